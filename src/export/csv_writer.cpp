/*
 * Turns query results and open data sets into quoted CSV lines, and adds the header blocks of the
 * export files. The export rules and column types fix one kind per column; a row formatter then
 * builds each line from either a data set record or a server row, so both sources share the
 * quoting, number and date rules. Extra fields, when the rules ask for them, follow the columns
 * and need a finish call after the last row. The streaming sink creates its formatter and file
 * when the columns arrive, so columns must come before rows.
 */
#include "export/csv_writer.h"

#include "db/dataset_guards.h"
#include "db/pg_text.h"
#include "db/pg_types.h"
#include "model/selection_options.h"

#include <QLocale>
#include <charconv>
#include <limits>
#include <stdexcept>
#include <unordered_map>

namespace vanto {

namespace {

// Type OIDs as PostgreSQL reports them in a result's column descriptions; kindForTypeOid compares
// against them.
constexpr unsigned kBoolOid = 16;
constexpr unsigned kFloat4Oid = 700;
constexpr unsigned kFloat8Oid = 701;

const QString kConnectionLabel = QStringLiteral("AmazonWS-RDS");
const QString kQualifierListTitle = QStringLiteral("List of all Measure Versions, Qualifiers");
const QString kGroupField = QStringLiteral("MeasQualifierGroup");
const QString kNoGroup = QStringLiteral("None");

std::string utf8(const QString& text) {
    return text.toStdString();
}

void appendQuoted(std::string& line, const QString& value) {
    appendQuotedField(line, utf8(value));
}

// The locale's long time format without its time-zone part, which the header never showed.
QString longTimeFormat() {
    // In a Qt time format an unquoted t stands for the time zone, while text between apostrophes
    // is literal. Only the unquoted ones are dropped: "H:mm:ss 'Uhr' t" becomes "H:mm:ss 'Uhr'",
    // the trim removing the blank left at the end.
    const QString format = QLocale().timeFormat(QLocale::LongFormat);
    QString kept;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (quoted || c != QLatin1Char('t'))
            kept += c;
    }
    return kept.trimmed();
}

// A date or time stamp in the user's short date (four-digit year) and long time formats, as
// the header's second line; the server's ISO text for a value Qt cannot hold (infinity).
std::string userDateText(CsvRowFormatter::Kind kind, std::string_view iso) {
    if (kind == CsvRowFormatter::Kind::Date) {
        const std::optional<std::int32_t> days = pgtext::parseDate(iso);
        const QDate date = days ? pgtext::toQDate(*days) : QDate();
        return date.isValid() ? formatShortDate(date).toStdString() : std::string(iso);
    }
    const std::optional<std::int64_t> micros = pgtext::parseTimestamp(iso);
    // A time-zone offset follows the seconds ("2016-01-31 13:45:00+01") for timestamptz.
    const bool utc = iso.size() > 19 && iso.substr(19).find_first_of("+-") != std::string_view::npos;
    const QDateTime when = micros ? pgtext::toQDateTime(*micros, utc) : QDateTime();
    return when.isValid() ? csvTimestampText(when).toStdString() : std::string(iso);
}

// Ends without a full stop because the two header blocks finish the sentence differently: one adds
// just the stop, the other the program and its version first.
QString createdLine(const CsvHeaderInfo& info) {
    return QStringLiteral("This file created on ") + csvTimestampText(info.createdAt) +
           QStringLiteral(" while connected to ") + kConnectionLabel + QStringLiteral(" as ") + info.userName;
}

// The first two lines are plain text, without quotes or a trailing comma; only the description is
// written as a quoted field. The blank line after the block is left to the callers, since only
// csvHeaderBlock adds it.
std::string headerLines(const QString& first, const QString& second, const CsvHeaderInfo& info) {
    std::string text = utf8(first) + "\r\n" + utf8(second) + "\r\n";
    appendQuoted(text, QStringLiteral("Program/Database Description: ") + info.programCaption);
    text += "\r\n";
    return text;
}

// Reads the server's text of a float independently of the locale, with a point as decimal
// separator. The number must take up the whole text: "12.5" gives 12.5, but "12.5x" gives nothing,
// and appendRow then writes the cell as it writes a null.
std::optional<double> parseNumber(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc() && end == text.data() + text.size())
        return value;
    if (text == "NaN")
        return std::numeric_limits<double>::quiet_NaN();
    if (text == "Infinity" || text == "-Infinity")
        return text[0] == '-' ? -std::numeric_limits<double>::infinity()
                              : std::numeric_limits<double>::infinity();
    return std::nullopt;
}

// Null stays distinct from false: it becomes an empty quoted field. The literals already carry
// their quotes and comma, so they bypass appendQuotedField.
void appendBoolean(std::string& line, bool null, bool value) {
    line += null ? "\"\"," : (value ? "\"True\"," : "\"False\",");
}

} // namespace

// --- Extra fields of the special data sets

class CsvRowFormatter::Extras {
public:
    virtual ~Extras() = default;
    virtual QStringList titles() const = 0;
    // The column whose text append() receives, -1 for none.
    virtual int groupColumn() const { return -1; }
    virtual void append(std::string& line, std::string_view group) = 0;
    virtual void finish() {}
};

namespace {

// The same nine values on every line.
class ExtendedInfoExtras final : public CsvRowFormatter::Extras {
public:
    // The order of the pointers must match extendedMeasureInfoTitles(), or values land under the
    // wrong titles. The quoted text is built here once and copied to each line, so the object
    // keeps no reference to info.
    explicit ExtendedInfoExtras(const ExtendedMeasureInfo& info) {
        for (const QString* value :
             {&info.measureID, &info.qualifier, &info.measureDesc, &info.measImpactType, &info.measTechEULID,
              &info.measTechDesc, &info.stdTechDesc, &info.baseTechDesc, &info.qualifierDesc})
            appendQuoted(m_fields, *value);
    }
    QStringList titles() const override { return extendedMeasureInfoTitles(); }
    void append(std::string& line, std::string_view) override { line += m_fields; }

private:
    std::string m_fields;
};

// Each measure of a qualifier group is followed by the Version and MeasQualifier of every
// qualifier of its group, in the qualifier data set's order. The fields are prepared once per
// group; the qualifier data set ends up filtered to the last group written, as filtering it per
// line would leave it.
class QualifierListExtras final : public CsvRowFormatter::Extras {
public:
    // Groups the qualifier records by their group name, with each group's fields already quoted
    // and joined. Two qualifiers in a group give four fields in the order version, qualifier,
    // version, qualifier. A closed data set, or one lacking any of the three columns, leaves the
    // map empty, so no line gets extra fields.
    QualifierListExtras(DataSet& qualifiers, int groupColumn)
        : m_qualifiers(qualifiers), m_groupColumn(groupColumn) {
        if (!qualifiers.isOpen())
            return;
        // The filter is turned off before reading, since a data set showing a single group would
        // give the other groups no qualifiers. The earlier state is kept for finish(), which
        // restores it when no row named a group.
        m_wasFiltered = qualifiers.isFiltered();
        qualifiers.setFiltered(false);
        const int group = qualifiers.fieldIndex(kGroupField);
        const int version = qualifiers.fieldIndex(QStringLiteral("Version"));
        const int qualifier = qualifiers.fieldIndex(QStringLiteral("MeasQualifier"));
        if (group < 0 || version < 0 || qualifier < 0)
            return;
        for (int row = 0; row < qualifiers.recordCount(); ++row) {
            const int record = qualifiers.recordAt(row);
            std::string& fields = m_fieldsByGroup[utf8(qualifiers.asString(record, group))];
            appendQuoted(fields, qualifiers.asString(record, version));
            appendQuoted(fields, qualifiers.asString(record, qualifier));
        }
    }
    // One title stands over a varying number of fields, so data lines may be longer than the title
    // line.
    QStringList titles() const override { return {kQualifierListTitle}; }
    int groupColumn() const override { return m_groupColumn; }
    void append(std::string& line, std::string_view group) override {
        if (group == "None")
            return;
        // The group is remembered even when it has no qualifiers. The filter set in finish() then
        // matches no record, just as filtering for this line would have done.
        m_lastGroup.assign(group);
        m_grouped = true;
        const auto found = m_fieldsByGroup.find(m_lastGroup);
        if (found != m_fieldsByGroup.end())
            line += found->second;
    }
    // Runs after the last row, because only then is the last group known. If every row was in
    // group "None", or there were no rows, the filter goes back to its state before the export.
    void finish() override {
        if (!m_qualifiers.isOpen())
            return;
        if (!m_grouped) {
            m_qualifiers.setFiltered(m_wasFiltered);
            return;
        }
        // The filter is given both as text and as a test on a record. In the text, apostrophes are
        // doubled, so a group A'B reads = 'A''B'. The test compares the raw name and captures the
        // column and name by value, as it stays with the data set after this object is gone.
        const QString group = QString::fromStdString(m_lastGroup);
        QString quoted = group;
        quoted.replace(QLatin1Char('\''), QLatin1String("''"));
        const int column = m_qualifiers.fieldIndex(kGroupField);
        m_qualifiers.setFilter(
            kGroupField + QStringLiteral(" = '") + quoted + QLatin1Char('\''),
            [column, group](const DataSet& ds, int record) { return ds.asString(record, column) == group; });
        m_qualifiers.setFiltered(true);
    }

private:
    // Held by reference, so the data set must outlive the formatter that owns this object.
    DataSet& m_qualifiers;
    int m_groupColumn;
    bool m_wasFiltered = false;
    bool m_grouped = false;
    std::string m_lastGroup;
    std::unordered_map<std::string, std::string> m_fieldsByGroup;
};

} // namespace

// --- Header

QString csvTimestampText(const QDateTime& when) {
    // Date and time are both taken from the converted value, so they agree across midnight: 23:30
    // UTC on 31 January is written as 00:30 on 1 February in a zone one hour ahead.
    const QDateTime local = when.toLocalTime();
    return formatShortDate(local.date()) + QLatin1Char(' ') +
           QLocale().toString(local.time(), longTimeFormat());
}

std::string csvHeaderBlock(const CsvHeaderInfo& info, const QString& tableLabel) {
    return headerLines(info.databaseName + QStringLiteral(" database tables: ") + csvTableLabel(tableLabel),
                       createdLine(info) + QLatin1Char('.'), info) +
           "\r\n";
}

std::string impactListHeaderBlock(const CsvHeaderInfo& info) {
    return headerLines(info.databaseName + QStringLiteral(" database tables: Energy Impacts"),
                       createdLine(info) + QStringLiteral(" by VANTO (v") + QStringLiteral(VANTO_VERSION) +
                           QStringLiteral(")."),
                       info);
}

const QStringList& extendedMeasureInfoTitles() {
    static const QStringList titles{"MeasureID",      "Qualifier",      "MeasureDesc",
                                    "MeasImpactType", "MeasTechEUL_ID", "MeasTechDesc",
                                    "StdTechDesc",    "BaseTechDesc",   "QualifierDesc"};
    return titles;
}

// --- Rules

CsvExportRules CsvExportRules::supportTable() {
    CsvExportRules rules;
    rules.roundFloats = false;
    return rules;
}

CsvExportRules CsvExportRules::energyImpacts(std::optional<ExtendedMeasureInfo> info) {
    CsvExportRules rules;
    rules.extendedInfo = std::move(info);
    return rules;
}

CsvExportRules CsvExportRules::measureDefinitions(DataSet& qualifiers) {
    CsvExportRules rules;
    // Only the address is stored, so the data set must stay alive as long as these rules or a
    // formatter made from them are in use.
    rules.measureQualifiers = &qualifiers;
    return rules;
}

// --- Rows

CsvRowFormatter::CsvRowFormatter(const QStringList& names, const std::vector<Kind>& kinds,
                                 const CsvExportRules& rules, const QLocale& locale)
    : m_numbers(locale) {
    for (int c = 0; c < names.size(); ++c) {
        if (rules.skipHtmlText && names[c] == QLatin1String("HTMLtext"))
            continue;
        m_titles << names[c];
        // The original index is kept because skipping a column shifts the positions: from A,
        // HTMLtext, B the two written columns have sources 0 and 2, and rows are read by source.
        m_columns.push_back({c, kinds[static_cast<std::size_t>(c)]});
    }
    // A formatter has one set of extra fields at most; if the rules name both, the extended
    // measure info wins. The group column is looked up in the full list of names, since the rows
    // are read by that index, and is -1 when the column is absent.
    if (rules.extendedInfo)
        m_extras = std::make_unique<ExtendedInfoExtras>(*rules.extendedInfo);
    else if (rules.measureQualifiers)
        m_extras = std::make_unique<QualifierListExtras>(*rules.measureQualifiers,
                                                         static_cast<int>(names.indexOf(kGroupField)));
}

// Defined here, where Extras is a complete type, which the unique_ptr member needs in order to
// delete it.
CsvRowFormatter::~CsvRowFormatter() = default;

// Has to agree with kindForTypeOid, or the same table would be written differently by the two
// export paths. It has no case for padded text, as a data set already holds such values without
// the padding.
CsvRowFormatter::Kind CsvRowFormatter::kindForFieldType(FieldType type, const CsvExportRules& rules) {
    switch (type) {
    case FieldType::Float:
        return rules.roundFloats ? Kind::RoundedFloat : Kind::PlainFloat;
    case FieldType::Boolean:
        return Kind::Boolean;
    case FieldType::Date:
        return Kind::Date;
    case FieldType::DateTime:
        return Kind::DateTime;
    default:
        return Kind::Text;
    }
}

// Only the two binary float types are treated as numbers. Integers and numeric columns fall
// through to Text and keep the digits the server sent, without rounding or a locale's decimal
// separator.
CsvRowFormatter::Kind CsvRowFormatter::kindForTypeOid(unsigned oid, const CsvExportRules& rules) {
    if (oid == kFloat4Oid || oid == kFloat8Oid)
        return rules.roundFloats ? Kind::RoundedFloat : Kind::PlainFloat;
    if (oid == pgtype::kDate)
        return Kind::Date;
    if (oid == pgtype::kTimestamp || oid == pgtype::kTimestampTz)
        return Kind::DateTime;
    if (oid == pgtype::kBpchar)
        return Kind::PaddedText;
    return oid == kBoolOid ? Kind::Boolean : Kind::Text;
}

void CsvRowFormatter::appendTitles(std::string& line) const {
    for (const QString& title : m_titles)
        appendQuoted(line, title);
    if (m_extras)
        for (const QString& title : m_extras->titles())
            appendQuoted(line, title);
}

// A null becomes "0" in a rounded column but an empty field in an unrounded one. The quotes matter
// for numbers too: in a locale with a decimal comma, 1.5 is written as "1,5" and would otherwise
// split into two fields.
void CsvRowFormatter::appendNumber(std::string& line, Kind kind, bool null, double value) const {
    line += '"';
    if (kind == Kind::RoundedFloat) {
        if (null)
            line += '0';
        else
            m_numbers.appendRounded(line, value);
    } else if (!null) {
        m_numbers.appendGeneral(line, value);
    }
    line += "\",";
}

// The returned reference points into the cache and holds only until the next call, which may empty
// it; callers append the text at once. Dates and time stamps have separate caches because the same
// server text is formatted differently for each kind.
const std::string& CsvRowFormatter::dateText(Kind kind, std::string_view iso) {
    constexpr std::size_t kMostKept = 1 << 16; // a result of mostly distinct time stamps stays bounded
    DateTexts& texts = kind == Kind::Date ? m_dateTexts : m_stampTexts;
    if (const auto found = texts.find(iso); found != texts.end())
        return found->second;
    // Emptied before the new entry goes in, so the entry being returned survives. At 65536 texts
    // the whole cache is dropped and refills from the following rows.
    if (texts.size() >= kMostKept)
        texts.clear();
    return texts.emplace(std::string(iso), userDateText(kind, iso)).first->second;
}

void CsvRowFormatter::appendRow(std::string& line, const DataSet& dataSet, int record) {
    for (const Column& column : m_columns) {
        // Null is determined first so that asBoolean and asFloat are called only on cells that
        // hold a value.
        const bool null = dataSet.isNull(record, column.source);
        switch (column.kind) {
        case Kind::Text:
        case Kind::PaddedText:
            m_scratch.clear();
            dataSet.appendUtf8(record, column.source, m_scratch);
            appendQuotedField(line, m_scratch);
            break;
        case Kind::Boolean:
            appendBoolean(line, null, !null && dataSet.asBoolean(record, column.source));
            break;
        case Kind::Date:
        case Kind::DateTime:
            m_scratch.clear();
            dataSet.appendUtf8(record, column.source, m_scratch);
            appendQuotedField(line, null ? m_scratch : dateText(column.kind, m_scratch));
            break;
        default:
            appendNumber(line, column.kind, null, null ? 0 : dataSet.asFloat(record, column.source));
            break;
        }
    }
    if (!m_extras)
        return;
    // The buffer still holds the last text or date cell, so it is cleared before the group name is
    // read; without a group column the extras receive an empty text.
    m_scratch.clear();
    if (m_extras->groupColumn() >= 0)
        dataSet.appendUtf8(record, m_extras->groupColumn(), m_scratch);
    m_extras->append(line, m_scratch);
}

void CsvRowFormatter::appendRow(std::string& line, const ResultRow& row) {
    for (const Column& column : m_columns) {
        const std::string_view text = row.bytes(column.source);
        const bool null = row.isNull(column.source);
        switch (column.kind) {
        case Kind::Text:
            appendQuotedField(line, text);
            break;
        case Kind::PaddedText:
            // For "AB  " the last non-blank is at index 1, so two characters are kept. If the text
            // is all blanks, the search returns npos, and npos + 1 wraps to 0, which gives an
            // empty field.
            appendQuotedField(line, text.substr(0, text.find_last_not_of(' ') + 1));
            break;
        case Kind::Boolean:
            appendBoolean(line, null, text == "t");
            break;
        case Kind::Date:
        case Kind::DateTime:
            appendQuotedField(line, null ? text : std::string_view(dateText(column.kind, text)));
            break;
        default: {
            // A null cell and a text that is not a complete number both end up without a value and
            // are written alike.
            const std::optional<double> value = null ? std::nullopt : parseNumber(text);
            appendNumber(line, column.kind, !value, value.value_or(0));
            break;
        }
        }
    }
    if (m_extras)
        m_extras->append(line, m_extras->groupColumn() >= 0 ? row.bytes(m_extras->groupColumn())
                                                            : std::string_view());
}

void CsvRowFormatter::finish() {
    if (m_extras)
        m_extras->finish();
}

// --- Writing

namespace {

void writeFileStart(CsvOutputFile& file, const CsvHeaderInfo& header, const QString& tableLabel,
                    const CsvRowFormatter& formatter) {
    // When appending to an existing file, the pending line is empty, so ending it writes the blank
    // line that separates the new rows from the old ones. Header and titles are left out in that
    // case.
    if (!file.created()) {
        file.endLine();
        return;
    }
    file.text() += csvHeaderBlock(header, tableLabel);
    formatter.appendTitles(file.text());
    file.endLine();
}

CsvRowFormatter formatterFor(const DataSet& dataSet, const CsvExportRules& rules) {
    std::vector<CsvRowFormatter::Kind> kinds;
    for (const FieldInfo& field : dataSet.fields())
        kinds.push_back(CsvRowFormatter::kindForFieldType(field.type, rules));
    // The formatter can be neither copied nor moved, so it must be returned directly as a
    // temporary, built in the caller's variable; returning a named local would not compile.
    return CsvRowFormatter(dataSet.fieldNames(), kinds, rules);
}

// Writes rows to the file as the connection delivers them. The header, rules and control are held
// by reference, so a sink must not outlive the call that supplied them.
class CsvStreamSink final : public RowSink {
public:
    CsvStreamSink(const QString& fileName, bool append, const QString& tableLabel,
                  const CsvHeaderInfo& header, const CsvExportRules& rules, const CsvStreamControl& control)
        : m_fileName(fileName), m_append(append), m_tableLabel(tableLabel), m_header(header), m_rules(rules),
          m_control(control) {}

    void columns(const std::vector<ColumnInfo>& columns) override {
        QStringList names;
        std::vector<CsvRowFormatter::Kind> kinds;
        for (const ColumnInfo& column : columns) {
            names << column.name;
            kinds.push_back(CsvRowFormatter::kindForTypeOid(column.typeOid, m_rules));
        }
        m_formatter = std::make_unique<CsvRowFormatter>(names, kinds, m_rules);
        // The file is opened after the formatter is built, so a failure in preparing the columns
        // leaves no file behind.
        m_file = std::make_unique<CsvOutputFile>(m_fileName, m_append);
        writeFileStart(*m_file, m_header, m_tableLabel, *m_formatter);
    }

    bool row(const ResultRow& row) override {
        // Tested before the row is formatted, so the count covers only rows already handed to the
        // file. Relaxed ordering is enough because the flag announces no other data. Returning
        // false ends the stream.
        if (m_control.stop && m_control.stop->load(std::memory_order_relaxed)) {
            m_result.stopped = true;
            return false;
        }
        m_formatter->appendRow(m_file->text(), row);
        m_file->endLine();
        ++m_result.rows;
        // Only full intervals are reported: with 10000, a result of 25000 rows calls progress at
        // 10000 and 20000, and the final count comes from the result. The interval must not be
        // zero when progress is set.
        if (m_control.progress && m_result.rows % m_control.progressInterval == 0)
            m_control.progress(m_result.rows);
        return true;
    }

    CsvStreamResult finish() {
        // The file exists only once columns() has run, so its absence means the statement produced
        // no result set, which differs from a result with no rows.
        if (!m_file)
            throw std::logic_error("exportQueryToCSV: the statement returned no result");
        if (m_result.stopped)
            return m_result; // the temporary file goes with m_file; the target stays as it was
        m_file->endLine();
        m_formatter->finish();
        m_file->close();
        return m_result;
    }

private:
    QString m_fileName;
    bool m_append;
    QString m_tableLabel;
    const CsvHeaderInfo& m_header;
    const CsvExportRules& m_rules;
    const CsvStreamControl& m_control;
    std::unique_ptr<CsvRowFormatter> m_formatter;
    std::unique_ptr<CsvOutputFile> m_file;
    CsvStreamResult m_result;
};

// The data lines of a result in memory, for the thread that loads it.
class CsvLinesSink final : public RowSink {
public:
    explicit CsvLinesSink(const CsvExportRules& rules) : m_rules(rules) {}

    void columns(const std::vector<ColumnInfo>& columns) override {
        QStringList names;
        std::vector<CsvRowFormatter::Kind> kinds;
        for (const ColumnInfo& column : columns) {
            names << column.name;
            kinds.push_back(CsvRowFormatter::kindForTypeOid(column.typeOid, m_rules));
        }
        m_formatter = std::make_unique<CsvRowFormatter>(names, kinds, m_rules);
    }

    bool row(const ResultRow& row) override {
        m_formatter->appendRow(m_lines.bytes, row);
        m_lines.bytes += "\r\n";
        ++m_lines.rows;
        return true;
    }

    // Moves the lines out, so it is meant to be called once, after the stream has ended.
    FormattedRows take() { return std::move(m_lines); }

private:
    const CsvExportRules& m_rules;
    std::unique_ptr<CsvRowFormatter> m_formatter;
    FormattedRows m_lines;
};

} // namespace

void ExportDataSetToCSV(const QString& fileName, bool append, DataSet& dataSet, const QString& tableLabel,
                        const CsvHeaderInfo& header, const CsvExportRules& rules) {
    // Tested before the file is opened, so a closed data set neither creates nor changes a file.
    if (!dataSet.isOpen())
        throw std::logic_error("ExportDataSetToCSV: the data set is not open");
    CsvRowFormatter formatter = formatterFor(dataSet, rules);
    CsvOutputFile file(fileName, append);
    writeFileStart(file, header, tableLabel, formatter);
    // The guards are destroyed in reverse order: the controls are enabled again first, then the
    // data set moves to its first row. Both also run when a write throws.
    const FirstRowOnExit firstRow(dataSet);
    const ControlsDisabled disabled(dataSet);
    for (int row = 0; row < dataSet.recordCount(); ++row) {
        // The loop counts positions in the view, and recordAt() turns each into a record number,
        // so sorting and filtering of the data set carry over to the file.
        formatter.appendRow(file.text(), dataSet, dataSet.recordAt(row));
        file.endLine();
    }
    file.endLine();
    formatter.finish();
    file.close();
}

CsvStreamResult exportQueryToCSV(Connection& connection, const QString& sql, const SqlParams& params,
                                 const QString& fileName, bool append, const QString& tableLabel,
                                 const CsvHeaderInfo& header, const CsvExportRules& rules,
                                 const CsvStreamControl& control) {
    CsvStreamSink sink(fileName, append, tableLabel, header, rules, control);
    // If the stream throws, finish() is not reached, and neither the closing blank line nor the
    // close takes place.
    connection.stream(sql, params, sink);
    return sink.finish();
}

RowFormat csvLinesFormat(CsvExportRules rules) {
    // Refused when the format is made, so the error reaches the code that chose the rules and not
    // a loader thread in the middle of a batch.
    if (rules.measureQualifiers)
        throw std::logic_error("csvLinesFormat: a qualifier data set cannot be read off its thread");
    // The rules are moved into the function object, which can outlive the caller's copy. Each call
    // builds its own sink and formatter, so loaders running at the same time share only the rules,
    // which they do not change.
    return [rules = std::move(rules)](Connection& connection, const QString& sql, const SqlParams& params) {
        CsvLinesSink sink(rules);
        connection.stream(sql, params, sink);
        return sink.take();
    };
}

} // namespace vanto
