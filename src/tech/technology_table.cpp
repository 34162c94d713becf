/*
 * Builds the SQL for technology types and loads one type into memory. A load runs in a fixed
 * order: the parameter definitions, the entries of their lists, the technologies pivoted to one
 * column per parameter, and last the descriptions of the type and its group. The pivot is written
 * from the parameters just read, and its column names are also the key by which a column or a
 * value finds its parameter again. From the loaded data the code makes the parameter sheet of the
 * current technology and the name and label of a CSV file.
 */
#include "tech/technology_table.h"

#include "db/connection.h"
#include "db/sql_log.h"
#include "db/sql_quote.h"

namespace vanto {

namespace {

const QChar kListSeparator = QLatin1Char('|');

QString text(const DataSet& data, int record, const QString& field) {
    const int column = data.fieldIndex(field);
    return column < 0 ? QString() : data.asString(record, column);
}

} // namespace

// The steps turn "Cost (per ft/yr)" into "Cost_per_ft_yr". Outer blanks are trimmed first, so they
// do not become underscores.
QString ParamColumnName(const QString& code) {
    QString name = code.trimmed();
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.remove(QLatin1Char('('));
    name.remove(QLatin1Char(')'));
    return name;
}

StatementText TechTypeListStatement() {
    StatementText s;
    s.logHeader = QStringLiteral("-- SQL for retrieving the technology types");
    s.lines << QStringLiteral(
                   "SELECT \"TechType\".\"Index\", \"TechType\".\"TechGroup\", \"TechType\".\"TechType\", "
                   "\"TechType\".\"TechTypeDesc\", \"TechGroup\".\"TechGroupDesc\"")
            << QStringLiteral(
                   "FROM tech.\"TechType\" LEFT JOIN tech.\"TechGroup\" ON \"TechType\".\"TechGroup\" = "
                   "\"TechGroup\".\"TechGroup\"")
            << QStringLiteral("ORDER BY \"TechType\".\"Index\"");
    return s;
}

// The inner join leaves out an assignment whose parameter has no definition. The order by ParamOrd
// carries through to the parameter vector, the pivot's columns and the sheet's rows.
StatementText TechParamsStatement(int typeIndex) {
    StatementText s;
    s.logHeader = sqlheader::techParams(QString::number(typeIndex));
    s.lines << QStringLiteral("SELECT \"TypeID2ParamID\".\"TechTypeID\", \"TypeID2ParamID\".\"ParamID\", "
                              "\"TypeID2ParamID\".\"ParamOrd\",")
            << QStringLiteral(
                   " \"ParamDefn\".\"Code\", \"ParamDefn\".\"Display\", \"ParamDefn\".\"Units\", "
                   "\"ParamDefn\".\"ValueType\", \"ParamDefn\".\"ValMin\", \"ParamDefn\".\"ValMax\", "
                   "\"ParamDefn\".\"List\", \"ParamDefn\".\"Required\"")
            << QStringLiteral("FROM tech.\"TypeID2ParamID\" INNER JOIN tech.\"ParamDefn\" ON "
                              "\"TypeID2ParamID\".\"ParamID\" = \"ParamDefn\".\"ID\"");
    // The index is bound, not written in, so the statement must be run together with its
    // paramValues.
    s.lines << QStringLiteral("WHERE \"TypeID2ParamID\".\"TechTypeID\" = ") +
                   s.addParam(QString::number(typeIndex))
            << QStringLiteral("ORDER BY \"TypeID2ParamID\".\"ParamOrd\"");
    return s;
}

QStringList ParameterListNames(const std::vector<TechParameter>& parameters) {
    QStringList names;
    for (const TechParameter& p : parameters)
        if (p.isList() && !p.list.isEmpty())
            names << p.list;
    return names;
}

// Nothing for no names, because an IN list with empty brackets is not valid in standard SQL;
// readListEntries then skips its query.
std::optional<StatementText> ParamListStatement(const QStringList& listNames) {
    if (listNames.isEmpty())
        return std::nullopt;
    QStringList literals;
    for (const QString& name : listNames)
        literals << quoteLiteral(name);
    StatementText s;
    s.logHeader = QStringLiteral("-- SQL for retrieving the parameter lists");
    s.lines << QStringLiteral(
                   "Select \"List\", \"Code\", \"Description\" from tech.\"ParamList\" Where \"List\" in") +
                   QStringLiteral(" (") + literals.join(QStringLiteral(", ")) + QLatin1Char(')');
    return s;
}

// The inner SELECT yields one row per technology and parameter value; grouping folds these into
// one row per technology. For each parameter, CASE keeps the value on its own rows and gives NULL
// on the others, and max ignores NULL: rows A = 5 and B = 7 give 5 in column A and 7 in column B.
// A parameter without a value gives NULL.
StatementText TechnologyPivotStatement(const std::vector<TechParameter>& parameters, int typeIndex) {
    StatementText s;
    s.logHeader = sqlheader::technology(QString::number(typeIndex));
    s.lines << QStringLiteral(" SELECT ") << QStringLiteral(" r.\"name\" AS \"TechID\", ")
            << QStringLiteral(" r.\"source\" AS \"TechSource\", ");
    // The code is a string literal and the column name an identifier, so a quote in either
    // cannot change the statement.
    for (const TechParameter& p : parameters)
        s.lines << QStringLiteral(" CAST(max(CASE WHEN (r.\"param\" = ") + quoteLiteral(p.code) +
                       QStringLiteral(") THEN r.\"val\" ELSE NULL END) as char(255)) AS ") +
                       quoteIdentifier(p.columnName()) + QStringLiteral(", ");
    // The description ends the list without a comma, so the statement also holds with no
    // parameters. Rows start from TechID2Param, so a technology without an entry there does not
    // appear. The type index is written in as a number, which leaves nothing to bind.
    s.lines << QStringLiteral(" r.\"desc\" AS \"Tech Desc\" ") << QStringLiteral(" FROM ( ")
            << QStringLiteral(" SELECT ") << QStringLiteral(" \"Technology\".\"Name\" AS \"name\", ")
            << QStringLiteral(" \"Technology\".\"Description\" AS \"desc\", ")
            << QStringLiteral(" \"Technology\".\"SrcCode\" AS \"source\", ")
            << QStringLiteral(" \"ParamDefn\".\"Code\" AS \"param\", ")
            << QStringLiteral(" \"TechID2Param\".\"ParamVal\" AS \"val\" ")
            << QStringLiteral(" FROM (((tech.\"TechID2Param\" ")
            << QStringLiteral(" LEFT JOIN tech.\"Technology\" ON \"TechID2Param\".\"TechName\" = "
                              "\"Technology\".\"Name\") ")
            << QStringLiteral(" LEFT JOIN tech.\"ParamDefn\" ON \"TechID2Param\".\"ParamID\" = "
                              "\"ParamDefn\".\"ID\") ")
            << QStringLiteral(" LEFT JOIN tech.\"TypeID2ParamID\" ON (\"Technology\".\"TypeID\" = "
                              "\"TypeID2ParamID\".\"TechTypeID\") AND (\"TechID2Param\".\"ParamID\" = "
                              "\"TypeID2ParamID\".\"ParamID\")) ")
            << QStringLiteral(" WHERE (tech.\"Technology\".\"TypeID\" = ") + QString::number(typeIndex) +
                   QStringLiteral(") ")
            << QStringLiteral(" ) r ") << QStringLiteral(" GROUP BY r.\"name\", r.\"desc\", r.\"source\" ")
            << QStringLiteral(" ORDER BY r.\"name\"; ");
    return s;
}

// The type's code is selected as TTCode, the name readTypeInfo reads it by.
StatementText TechTypeDescriptionStatement(int typeIndex) {
    StatementText s;
    s.lines << QStringLiteral("SELECT \"TechType\".\"TechTypeDesc\", \"TechType\".\"TechGroup\", "
                              "\"TechType\".\"TechType\" AS \"TTCode\", \"TechGroup\".\"TechGroupDesc\"")
            << QStringLiteral(
                   "FROM tech.\"TechType\" LEFT JOIN tech.\"TechGroup\" ON \"TechType\".\"TechGroup\" = "
                   "\"TechGroup\".\"TechGroup\"");
    s.lines << QStringLiteral("WHERE \"TechType\".\"Index\" = ") + s.addParam(QString::number(typeIndex));
    return s;
}

StatementText TechnologyTypeStatement(const QString& techName) {
    StatementText s;
    s.lines << QStringLiteral("SELECT \"TypeID\" FROM tech.\"Technology\"");
    s.lines << QStringLiteral("WHERE \"Name\" = ") + s.addParam(techName);
    return s;
}

std::vector<TechParameter> TechParametersOf(const DataSet& parameters) {
    std::vector<TechParameter> result;
    if (!parameters.isOpen())
        return result;
    const int required = parameters.fieldIndex(QStringLiteral("Required"));
    for (int row = 0; row < parameters.recordCount(); ++row) {
        const int record = parameters.recordAt(row);
        TechParameter p;
        p.paramId = text(parameters, record, QStringLiteral("ParamID")).toInt();
        p.order = text(parameters, record, QStringLiteral("ParamOrd")).toInt();
        p.code = text(parameters, record, QStringLiteral("Code"));
        p.display = text(parameters, record, QStringLiteral("Display"));
        p.units = text(parameters, record, QStringLiteral("Units"));
        p.valueType = text(parameters, record, QStringLiteral("ValueType"));
        p.list = text(parameters, record, QStringLiteral("List"));
        // Without a Required column in the result, every parameter counts as optional.
        p.required = required >= 0 && parameters.asBoolean(record, required);
        result.push_back(p);
    }
    return result;
}

void ParamListEntries::clear() {
    m_keys.clear();
    m_descriptions.clear();
}

// The two lists run in parallel: position i of one belongs to position i of the other, so entries
// are added and cleared in both at once. List "Fuel" with code "Gas" gets the key "Fuel|Gas".
void ParamListEntries::add(const QString& list, const QString& code, const QString& description) {
    m_keys << list + kListSeparator + code;
    m_descriptions << description;
}

std::vector<ParamListEntries::Entry> ParamListEntries::entriesOf(const QString& list) const {
    std::vector<Entry> entries;
    // The separator is part of the prefix, so "Fuel" does not also match the keys of a list
    // "Fuel2"; cutting the prefix off "Fuel|Gas" leaves the code "Gas".
    const QString prefix = list + kListSeparator;
    for (qsizetype i = 0; i < m_keys.size(); ++i)
        if (m_keys[i].startsWith(prefix))
            entries.push_back({m_keys[i].mid(prefix.size()), m_descriptions[i]});
    return entries;
}

// Needs the exact list and code, and takes the first entry of a duplicate. An unknown code gives
// nothing, which stays distinct from an entry with an empty description.
std::optional<QString> ParamListEntries::description(const QString& list, const QString& code) const {
    const qsizetype i = m_keys.indexOf(list + kListSeparator + code);
    if (i < 0)
        return std::nullopt;
    return m_descriptions[i];
}

QString TechnologyCsvFileName(const TechTypeInfo& type) {
    return QStringLiteral("TechTable-") + type.groupCode + QLatin1Char('-') + type.typeCode +
           QStringLiteral(".csv");
}

QString TechnologyCsvLabel(const TechTypeInfo& type) {
    return QStringLiteral("Technology: ") + type.groupDesc + QStringLiteral(": ") + type.typeDesc;
}

TechnologyTable::TechnologyTable(Connection* connection)
    : m_connection(connection), m_parameterSet(connection), m_technologies(connection) {}

// Clearing the parameters ends the life of the objects that parameterOfColumn points to. The type
// index is kept; load sets it anew.
void TechnologyTable::close() {
    m_technologies.close();
    m_parameterSet.close();
    m_parameters.clear();
    m_entries.clear();
    m_type = {};
}

// The earlier type is closed before the first query, so when a query throws, that type is not
// restored and the table is left partly loaded.
void TechnologyTable::load(int typeIndex, SqlLog* log, const std::function<void(const QString&)>& progress) {
    // Calling an empty std::function would throw; the test lets the caller leave progress out.
    const auto tell = [&progress](const QString& text) {
        if (progress)
            progress(text);
    };
    close();
    m_typeIndex = typeIndex;
    const StatementText params = TechParamsStatement(typeIndex);
    m_parameterSet.setSql(params.sql());
    m_parameterSet.setParams(params.paramValues());
    // Logged before it is opened, so a statement that fails is in the log too.
    if (log)
        log->logStatement(params.logHeader, params.sql());
    m_parameterSet.open();
    m_parameters = TechParametersOf(m_parameterSet);
    readListEntries();

    tell(kGettingTechnologies);
    const StatementText pivot = TechnologyPivotStatement(m_parameters, typeIndex);
    m_technologies.setSql(pivot.sql());
    if (log) {
        log->appendLine(QString());
        log->appendStatement(pivot.logHeader, pivot.sql());
    }
    m_technologies.open();

    tell(kGettingDescriptions);
    readTypeInfo();
}

// Adds to m_entries without clearing them, so it relies on the close at the start of load. One
// query reads the codes of all lists.
void TechnologyTable::readListEntries() {
    const std::optional<StatementText> lists = ParamListStatement(ParameterListNames(m_parameters));
    if (!lists)
        return;
    DataSet entries(m_connection);
    entries.setSql(lists->sql());
    entries.open();
    for (int row = 0; row < entries.recordCount(); ++row) {
        const int record = entries.recordAt(row);
        m_entries.add(text(entries, record, QStringLiteral("List")),
                      text(entries, record, QStringLiteral("Code")),
                      text(entries, record, QStringLiteral("Description")));
    }
}

void TechnologyTable::readTypeInfo() {
    const StatementText statement = TechTypeDescriptionStatement(m_typeIndex);
    DataSet info(m_connection);
    info.setSql(statement.sql());
    info.setParams(statement.paramValues());
    info.open();
    // With no row for the type index, m_type stays blank as close left it.
    if (info.isEmpty())
        return;
    const int record = info.currentRecord();
    m_type.typeDesc = text(info, record, QStringLiteral("TechTypeDesc"));
    m_type.typeCode = text(info, record, QStringLiteral("TTCode"));
    m_type.groupDesc = text(info, record, QStringLiteral("TechGroupDesc"));
    m_type.groupCode = text(info, record, QStringLiteral("TechGroup"));
}

// The first match wins. The pointer reaches into the vector passed in and is valid only until that
// changes; a column that belongs to no parameter gives null.
const TechParameter* ParameterOfColumn(const std::vector<TechParameter>& parameters, const QString& field) {
    for (const TechParameter& p : parameters)
        if (p.columnName() == field)
            return &p;
    return nullptr;
}

const TechParameter* TechnologyTable::parameterOfColumn(const QString& field) const {
    return ParameterOfColumn(m_parameters, field);
}

std::vector<TechSheetRow> TechnologySheetRows(const TechnologyTable& table) {
    return TechnologySheetRows(table.parameters(), table.listEntries(), table.technologies());
}

// Turns the current technology's row on its side, one sheet row per parameter. Without a current
// record the rows still come, with blank values.
std::vector<TechSheetRow> TechnologySheetRows(const std::vector<TechParameter>& parameters,
                                              const ParamListEntries& entries, const DataSet& technologies) {
    std::vector<TechSheetRow> rows;
    const int record = technologies.isOpen() ? technologies.currentRecord() : -1;
    for (const TechParameter& p : parameters) {
        TechSheetRow row;
        row.parameter = p.display;
        if (record >= 0)
            row.value = text(technologies, record, p.columnName());
        // The order of the cases matters: a list code is explained by its entry, a technology
        // reference gets the link text even when its value is blank, and units appear only beside
        // a value. Value 5 with units kW shows kW; a blank value shows nothing.
        if (p.isList() && !row.value.isEmpty())
            row.description = entries.description(p.list, row.value).value_or(kListCodeNotFound);
        else if (p.isTechId())
            row.description = kLinkedTechnology;
        else if (!row.value.isEmpty())
            row.description = p.units;
        rows.push_back(row);
    }
    return rows;
}

} // namespace vanto
