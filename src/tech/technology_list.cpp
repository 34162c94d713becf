/*
 * Holds the technologies of one type for a grid: loads them through the technology table, derives
 * the grid's columns from the result, and narrows the rows by a text search or by column filters.
 * A load replaces rows and columns together, and the later operations work on that pair, answering
 * zero, empty or false while no type is open. Filter changes remember the current technology by
 * its ID and look it up again afterwards, because its position may have changed.
 */
#include "tech/technology_list.h"

#include "db/db_error.h"
#include "grid/record_filter.h"

namespace vanto {

namespace {

constexpr int kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr int kCentred = Qt::AlignHCenter | Qt::AlignVCenter;

// A text in the filter expression's double quotes, a quote doubled.
QString filterText(const QString& value) {
    // For example, 3/4" pipe becomes "3/4"" pipe", so the quote inside cannot end the text early.
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The flag, the record callback and the expression go together, so no earlier filter is left to
// act when filtering is next switched on.
void removeFilters(DataSet& data) {
    data.setFiltered(false);
    data.setOnFilterRecord({});
    data.setFilter({}, {});
}

} // namespace

QString ToggledSearchLabel(const QString& label) {
    return label == kSearchTechIdsLabel ? kSearchDescriptionsLabel : kSearchTechIdsLabel;
}

QString TechnologyNotFoundMessage(const QString& techName) {
    return QStringLiteral("Cannot find ") + techName + QStringLiteral(" in any of the Technology tables");
}

QString TechnologyNotInTypeMessage(const QString& techName) {
    return QStringLiteral("Cannot find ") + techName + QStringLiteral(" in this Technoloy Type table");
}

QString NoTechnologiesForMessage(const QString& groupDesc, const QString& typeDesc) {
    return QStringLiteral("There are no technologies for :") + groupDesc + QLatin1Char(':') + typeDesc;
}

void LayOutTechnologyColumns(GridColumns& columns, const std::vector<TechParameter>& parameters,
                             const TitleTextWidth& titleWidth) {
    // Outlives each pass of the loop: a column without a parameter of its own takes the one found
    // last.
    const TechParameter* parameter = nullptr;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        GridColumn& column = columns[i];
        column.titleFont.bold = false;
        if (i >= 2) {
            if (const TechParameter* matching = ParameterOfColumn(parameters, column.field))
                parameter = matching;
            if (parameter) {
                column.titleFont.bold = parameter->required;
                // The last column is the description; it keeps its own title, by which the width
                // test below recognises it.
                if (i + 1 < columns.size())
                    column.title = parameter->display;
            }
        }
        int width = kParameterColumnWidth;
        int alignment = kCentred;
        // The tests read the title after it was replaced, not the field. The 0 is a lower bound:
        // the description column still gets room for its title below.
        if (column.title == kTechDescField) {
            width = 0;
            alignment = kLeft;
        } else if (column.title == kTechSourceField) {
            width = kTechSourceColumnWidth;
            alignment = kLeft;
        } else if (column.title == kTechIdField) {
            width = kTechIdColumnWidth;
            alignment = kLeft;
        }
        // As a number, bold adds the extra width or nothing. A title 90 wide in a parameter column
        // gives max(100, 90 + 4 + 20) = 114 when bold and max(100, 90 + 4) = 100 when plain.
        const int bold = column.titleFont.bold;
        const int title = titleWidth ? titleWidth(column.title, bold) : 0;
        column.width = std::max(width, title + kTitlePadding + bold * kBoldTitleExtra);
        column.alignment = alignment;
        column.titleAlignment = alignment;
    }
}

QString FindMeasuresFilter(const QStringList& techIds) {
    QStringList terms;
    for (const QString& id : techIds) {
        const QString value = filterText(id);
        for (const char* field : {"MeasTechID", "StdTechID", "BaseTechID"})
            terms << QString::fromLatin1(field) + QStringLiteral(" = ") + value;
    }
    return terms.join(QStringLiteral(" OR "));
}

// The table takes the connection from m_services, not from the parameter, which has been moved
// from by then; this needs m_services declared before m_table.
TechnologyList::TechnologyList(BrowseServices services, QObject* parent)
    : QObject(parent), m_services(std::move(services)), m_table(m_services.connection) {}

// The connection is checked before anything is touched, so a false leaves the earlier type in
// place. A DbError from the table's load passes through, and loaded is then not emitted.
bool TechnologyList::load(int typeIndex) {
    if (!m_services.connected())
        return false;
    {
        BusyMessage busy(m_services, kGettingStructure);
        // The search and the column filters belong to the type they were set on.
        removeFilters(m_table.technologies());
        m_table.load(typeIndex, m_services.sqlLog, [&busy](const QString& text) { busy.update(text); });
        DataSet& data = m_table.technologies();
        data.disableControls();
        m_columns = ColumnsForFields(data);
        LayOutTechnologyColumns(m_columns, m_table.parameters(), m_titleWidth);
        busy.update(kSettingPickLists);
        FillColumnPickLists(m_columns, data, kFirstPickListColumn);
        data.enableControls();
    }
    // Emitted outside the block, so the busy message's object is gone and the columns are complete
    // when the receivers run.
    Q_EMIT loaded();
    return true;
}

void TechnologyList::close() {
    m_table.close();
    m_columns.clear();
}

int TechnologyList::search(const QString& text) {
    if (!isOpen())
        return 0;
    if (text.isEmpty())
        return resetFilters();
    const QString current = currentTechnology();
    // Starts from all rows of the type: column filters are dropped, not combined with the search.
    resetFilters();
    SearchContext context;
    context.techSearchLabel = searchLabel;
    const int rows = ApplyRecordFilter(technologies(), m_columns, RecordFilterHandler::TechnologyFilterRecord,
                                       context, text, m_services.report);
    keepCurrent(current);
    return rows;
}

int TechnologyList::resetFilters() {
    if (!isOpen())
        return 0;
    DataSet& data = technologies();
    const QString current = currentTechnology();
    // Filters go first, so the pick lists are filled from all rows of the type and not just from
    // those last shown.
    removeFilters(data);
    data.setIndexFieldNames(kTechIdField);
    for (std::size_t i = 1; i < m_columns.size(); ++i)
        m_columns[i].titleState = TitleState::Normal;
    FillColumnPickLists(m_columns, data, kFirstPickListColumn);
    keepCurrent(current);
    return rowCount();
}

// The filters are read from m_columns, so the caller must change the column there before calling.
int TechnologyList::columnFilterChange() {
    if (!isOpen())
        return 0;
    const QString current = currentTechnology();
    ApplyExpressionFilterChange(technologies(), m_columns);
    keepCurrent(current);
    return rowCount();
}

// An empty name means nothing was current. The result of locate is ignored: a technology the
// filter hides simply cannot be made current again.
void TechnologyList::keepCurrent(const QString& techName) {
    if (!techName.isEmpty())
        technologies().locate(kTechIdField, techName);
}

QStringList TechnologyList::shownTechnologies() const {
    QStringList ids;
    const DataSet& data = m_table.technologies();
    const int column = data.fieldIndex(kTechIdField);
    if (!data.isOpen() || column < 0)
        return ids;
    for (int row = 0; row < data.recordCount(); ++row)
        ids << data.asString(data.recordAt(row), column);
    return ids;
}

QString TechnologyList::currentTechnology() const {
    const DataSet& data = m_table.technologies();
    const int column = data.fieldIndex(kTechIdField);
    return !data.isOpen() || column < 0 || data.isEmpty() ? QString()
                                                          : data.asString(data.currentRecord(), column);
}

QString TechnologyList::currentDescription() const {
    const DataSet& data = m_table.technologies();
    const int column = data.fieldIndex(kTechDescField);
    return !data.isOpen() || column < 0 || data.isEmpty() ? QString()
                                                          : data.asString(data.currentRecord(), column);
}

// The role is set even when no row is current; the empty techId is then the sign that nothing was
// picked.
TechnologyPick TechnologyList::currentPick(TechnologyRole role) const {
    TechnologyPick pick;
    pick.role = role;
    const DataSet& data = m_table.technologies();
    if (!data.isOpen() || data.isEmpty())
        return pick;
    // Tells a missing column from an empty cell: a type without Case_Applicability gives "none",
    // while a blank cell in that column stays blank.
    const auto value = [&data](const QString& field) {
        const int column = data.fieldIndex(field);
        return column < 0 ? std::optional<QString>() : data.asString(data.currentRecord(), column);
    };
    pick.techId = value(kTechIdField).value_or(QString());
    pick.description = value(kTechDescField).value_or(QString());
    pick.basis = value(QStringLiteral("Scale_Basis_Type")).value_or(QString());
    pick.scaleValue = value(QStringLiteral("Scale_Basis_Value")).value_or(QString());
    pick.caseApplicability = value(QStringLiteral("Case_Applicability")).value_or(QStringLiteral("none"));
    const TechTypeInfo& type = m_table.type();
    pick.groupCode = type.groupCode;
    pick.groupDesc = type.groupDesc;
    pick.typeCode = type.typeCode;
    pick.typeDesc = type.typeDesc;
    return pick;
}

bool TechnologyList::selectTechnology(const QString& techName) {
    return isOpen() && technologies().locate(kTechIdField, techName);
}

// Asks the database rather than the loaded rows, so it finds technologies of any type; its own
// data set leaves the current row and filters as they are.
std::optional<int> TechnologyList::typeIndexOf(const QString& techName) const {
    if (!m_services.connection)
        return std::nullopt;
    const StatementText statement = TechnologyTypeStatement(techName);
    try {
        DataSet found(m_services.connection);
        found.setSql(statement.sql());
        found.setParams(statement.paramValues());
        found.open();
        if (found.isEmpty() || found.field(0).isNull())
            return std::nullopt;
        return static_cast<int>(found.field(0).asInteger());
    } catch (const DbError& e) {
        if (e.cancelled())
            throw; // the user's cancel ends the whole action
        return std::nullopt;
    }
}

// The entries come from memory, read when the type was loaded, so no query is needed here.
std::vector<ParamListEntries::Entry> TechnologyList::currentParameterEntries() const {
    const DataSet& params = m_table.parameterSet();
    const int column = params.fieldIndex(QStringLiteral("List"));
    if (!params.isOpen() || params.isEmpty() || column < 0)
        return {};
    const QString list = params.asString(params.currentRecord(), column);
    return list.isEmpty() ? std::vector<ParamListEntries::Entry>() : m_table.listEntries().entriesOf(list);
}

bool TechnologyList::linksTechnology(const QString& field) const {
    const TechParameter* parameter = m_table.parameterOfColumn(field);
    return parameter && parameter->isTechId();
}

} // namespace vanto
