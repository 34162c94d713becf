/*
 * Fills worksheets from a data set in memory or from a streamed query, using one layout: header
 * cells, a ruled title row, then one row per record. Either path first picks a cell kind per
 * column, from the field type or the server's type id, and that kind decides how values are
 * converted. Output must run downwards, because the sheet throws on a cell of an earlier row.
 * Column fitting is only requested here and takes effect when the workbook is saved.
 */
#include "export/workbook_sheets.h"

#include "db/pg_types.h"
#include "model/rounding.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace vanto {

namespace {

const QString kConnectionLabel = QStringLiteral("AmazonWS-RDS");
const QString kHtmlText = QStringLiteral("HTMLtext");

// The whole text must be consumed, so "12abc" and "" give nothing instead of a partial number.
// from_chars ignores the locale: the decimal separator is always a point.
std::optional<double> parseNumber(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The server's ISO text of a timestamp, with or without its offset ("2024-05-03 13:02:03.25+02").
QDateTime parseTimestamp(std::string_view text, bool withZone) {
    QString iso = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    if (iso.size() > 10 && iso[10] == QLatin1Char(' '))
        iso[10] = QLatin1Char('T');
    if (withZone) {
        // The hyphens of the date lie before index 10, so a later sign starts the offset. In
        // "2024-05-03T13:02:03.25+02" it is at 22 of 25 characters, which leaves 3, and the offset
        // becomes "+02:00"; "+05:30" leaves 6 and is kept.
        const qsizetype sign = std::max(iso.lastIndexOf(QLatin1Char('+')), iso.lastIndexOf(QLatin1Char('-')));
        if (sign > 10 && iso.size() - sign == 3)
            iso += QStringLiteral(":00");
    }
    const QDateTime when = QDateTime::fromString(iso, Qt::ISODateWithMs);
    // A cell holds a clock time without a zone, so a text with an offset is moved to local time;
    // one without keeps its clock time.
    return withZone ? when.toLocalTime() : when;
}

// Turns one value into one cell of its column's kind. The streaming path uses text(), the data set
// path number(), so rounding is the same in both.
class CellWriter {
public:
    CellWriter(WorkbookSheet& sheet) : m_sheet(sheet) {}

    void number(int row, int column, double value, bool rounded) {
        m_sheet.writeNumber(row, column, rounded ? RoundToSignificant(3, value) : value);
    }

    // A value in the server's text form.
    void text(int row, int column, CellKind kind, std::string_view value) {
        // A successful conversion returns; a failed one breaks out to the text write at the end,
        // so a date of "infinity" is still shown. Booleans have no such fallback: whatever is not
        // "t" or "true" becomes false.
        switch (kind) {
        case CellKind::Number:
        case CellKind::RoundedNumber:
            if (const std::optional<double> n = parseNumber(value)) {
                number(row, column, *n, kind == CellKind::RoundedNumber);
                return;
            }
            break;
        case CellKind::Boolean:
            m_sheet.writeBoolean(row, column, value == "t" || value == "true");
            return;
        case CellKind::Date:
            if (const QDate date = QDate::fromString(
                    QString::fromLatin1(value.data(), qsizetype(value.size())), Qt::ISODate);
                date.isValid()) {
                m_sheet.writeDate(row, column, date);
                return;
            }
            break;
        case CellKind::DateTime:
        case CellKind::TimestampTz:
            if (const QDateTime when = parseTimestamp(value, kind == CellKind::TimestampTz); when.isValid()) {
                m_sheet.writeDateTime(row, column, when);
                return;
            }
            break;
        case CellKind::Text:
            break;
        }
        // NaN, infinities and the like stay as the server wrote them.
        m_sheet.writeText(row, column, value);
    }

private:
    WorkbookSheet& m_sheet;
};

// The header cells must come in row order and above the title row. `columns` may be less than the
// number of titles, when a last column is dropped, but not more, since it bounds the index into
// titles.
void writeHeader(WorkbookSheet& sheet, const SheetLayout& layout, const QStringList& titles, int columns) {
    for (const HeaderCell& cell : layout.header) {
        CellStyle style;
        style.bold = cell.bold;
        // Otherwise a long header line would stretch its column when the columns are fitted.
        style.fits = false;
        sheet.writeText(cell.row, cell.column, cell.text, style);
    }
    for (int column = 1; column <= columns; ++column) {
        CellStyle style;
        style.titleRule = true;
        style.bold = layout.boldTitle && layout.boldTitle(column);
        sheet.writeText(layout.titleRow, column, titles[column - 1], style);
    }
}

// A count equal to the limit still fits: with the title in row 7 that is 1048569 records, the last
// in row 1048576.
void checkFits(const WorkbookSheet& sheet, const SheetLayout& layout, qint64 rows) {
    if (rows > sheetRecordLimit(layout.titleRow))
        throw SheetTooLargeError(sheet.name(), rows);
}

// Callers put the statement in parentheses as a subquery, where a closing semicolon would be a
// syntax error.
QString withoutClosingSemicolon(QString sql) {
    sql = sql.trimmed();
    while (sql.endsWith(QLatin1Char(';')))
        sql.chop(1);
    return sql;
}

// Streams rows into the sheet below its title row.
class SheetSink final : public RowSink {
public:
    // Sheet, layout and watches are held by reference and must outlive the sink. columns() has to
    // run before the first row(), which indexes the kinds and watch positions it fills.
    SheetSink(WorkbookSheet& sheet, const SheetLayout& layout, const std::vector<ColumnWatch>& watches)
        : m_sheet(sheet), m_layout(layout), m_watches(watches), m_cells(sheet) {}

    void columns(const std::vector<ColumnInfo>& columns) override {
        QStringList names;
        for (const ColumnInfo& c : columns)
            names << c.name;
        m_columns = writtenColumnCount(names, m_layout);
        for (int i = 0; i < m_columns; ++i)
            m_kinds.push_back(
                cellKindForTypeOid(columns[static_cast<std::size_t>(i)].typeOid, m_layout.roundFloats));
        // Searched among all names, so a watch can also collect a last column that is not written.
        // The match is case-sensitive; a field the result lacks gives -1 and is skipped in row().
        for (const ColumnWatch& watch : m_watches)
            m_watchColumns.push_back(static_cast<int>(names.indexOf(watch.field)));
        writeHeader(m_sheet, m_layout, names, m_columns);
        m_sheet.fitColumns(1, m_columns);
    }

    bool row(const ResultRow& row) override {
        const int sheetRow = m_layout.titleRow + 1 + static_cast<int>(m_rows);
        // A null writes nothing and its cell stays empty. Result columns count from 0, sheet
        // columns from 1.
        for (int column = 0; column < m_columns; ++column)
            if (!row.isNull(column))
                m_cells.text(sheetRow, column + 1, m_kinds[static_cast<std::size_t>(column)],
                             row.bytes(column));
        for (std::size_t i = 0; i < m_watches.size(); ++i)
            if (m_watchColumns[i] >= 0)
                m_watches[i].take(row.text(m_watchColumns[i]));
        ++m_rows;
        return true;
    }

    qint64 rows() const { return m_rows; }

private:
    WorkbookSheet& m_sheet;
    const SheetLayout& m_layout;
    const std::vector<ColumnWatch>& m_watches;
    CellWriter m_cells;
    int m_columns = 0;
    std::vector<CellKind> m_kinds;
    std::vector<int> m_watchColumns;
    qint64 m_rows = 0;
};

} // namespace

// Checks the form before converting, since a plain parse would also accept "007" or "inf". Allowed
// are a minus, integer digits, a point with a fraction and an exponent; anything left over, a
// leading "+" included, makes it text.
std::optional<double> numberInText(std::string_view text) {
    constexpr int kNumberDigits = 15;
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return std::nullopt;
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    std::size_t at = text.front() == '-' ? 1 : 0;
    const auto digitsFrom = [&text, &at] {
        const std::size_t start = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        return at - start;
    };
    const std::size_t integerStart = at;
    const std::size_t integerDigits = digitsFrom();
    // A lone zero passes, so "0.5" is a number, while "01.5" has two integer digits starting with
    // 0 and stays text.
    if (integerDigits > 1 && text[integerStart] == '0')
        return std::nullopt;
    std::size_t fractionDigits = 0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        fractionDigits = digitsFrom();
    }
    // Zeros count too: "0.12345678901234" has 1 + 14 = 15 digits and passes, one more would not. A
    // sum of 0 rejects "-" and ".".
    if (integerDigits + fractionDigits == 0 || integerDigits + fractionDigits > kNumberDigits)
        return std::nullopt;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            ++at;
        if (digitsFrom() == 0)
            return std::nullopt;
    }
    if (at != text.size())
        return std::nullopt;
    // The form is right by now, but the value can still be out of range: "1e999" gives nothing.
    const std::optional<double> value = parseNumber(text);
    return value && std::isfinite(*value) ? value : std::nullopt;
}

QString workbookCreatedLine(const CsvHeaderInfo& info) {
    return QStringLiteral("This file created on ") + csvTimestampText(info.createdAt) +
           QStringLiteral(" while connected to ") + kConnectionLabel + QStringLiteral(" as ") +
           info.userName + QLatin1Char('.');
}

QString workbookDescriptionLine(const CsvHeaderInfo& info) {
    return QStringLiteral("Program/Database Description: ") + info.programCaption;
}

SheetTooLargeError::SheetTooLargeError(const QString& sheet, qint64 rows)
    : WorkbookError(tooManyRowsMessage(sheet, rows).toStdString()), m_sheet(sheet), m_rows(rows) {}

qint64 sheetRecordLimit(int titleRow) {
    return kSheetRowLimit - titleRow;
}

QString tooManyRowsMessage(const QString& sheet, qint64 rows) {
    return QStringLiteral("The %1 table has %2 rows, more than a workbook sheet holds (%3 rows).")
        .arg(sheet)
        .arg(rows)
        .arg(kSheetRowLimit);
}

// The cells are listed in ascending rows, as writeHeader needs. Rounding and the column predicates
// keep their defaults, which a caller can change in the returned layout.
SheetLayout sourceTableLayout(const QString& title, const CsvHeaderInfo& info) {
    SheetLayout layout;
    layout.header = {{1, 1, QStringLiteral("Ex Ante Source Tables Export"), true},
                     {3, 1, title, true},
                     {4, 1, workbookCreatedLine(info), false},
                     {5, 1, workbookDescriptionLine(info), false}};
    return layout;
}

// Only Float obeys roundFloats; Integer and Numeric keep their value. TimestampTz never comes from
// here.
CellKind cellKindFor(FieldType type, bool roundFloats) {
    switch (type) {
    case FieldType::Integer:
    case FieldType::Numeric:
        return CellKind::Number;
    case FieldType::Float:
        return roundFloats ? CellKind::RoundedNumber : CellKind::Number;
    case FieldType::Boolean:
        return CellKind::Boolean;
    case FieldType::Date:
        return CellKind::Date;
    case FieldType::DateTime:
        return CellKind::DateTime;
    case FieldType::Text:
        break;
    }
    return CellKind::Text;
}

// The counterpart for streamed results. Zoned timestamps get their own kind because their text
// carries an offset that parseTimestamp must handle.
CellKind cellKindForTypeOid(unsigned oid, bool roundFloats) {
    switch (oid) {
    case pgtype::kInt2:
    case pgtype::kInt4:
    case pgtype::kInt8:
    case pgtype::kOid:
    case pgtype::kNumeric:
        return CellKind::Number;
    case pgtype::kFloat4:
    case pgtype::kFloat8:
        return roundFloats ? CellKind::RoundedNumber : CellKind::Number;
    case pgtype::kBool:
        return CellKind::Boolean;
    case pgtype::kDate:
        return CellKind::Date;
    case pgtype::kTimestamp:
        return CellKind::DateTime;
    case pgtype::kTimestampTz:
        return CellKind::TimestampTz;
    default:
        return CellKind::Text;
    }
}

// Only the last position matters: an "HTMLtext" column elsewhere is written. The count test keeps
// last() off an empty list.
int writtenColumnCount(const QStringList& names, const SheetLayout& layout) {
    const auto count = static_cast<int>(names.size());
    if (layout.dropLastHtmlText && count > 0 && names.last().compare(kHtmlText, Qt::CaseInsensitive) == 0)
        return count - 1;
    return count;
}

qint64 writeDataSetSheet(WorkbookSheet& sheet, const SheetLayout& layout, const DataSet& dataSet) {
    const int rows = dataSet.recordCount();
    checkFits(sheet, layout, rows);
    const QStringList names = dataSet.fieldNames();
    const int columns = writtenColumnCount(names, layout);
    std::vector<CellKind> kinds;
    for (int column = 0; column < columns; ++column)
        kinds.push_back(
            cellKindFor(dataSet.fields()[static_cast<std::size_t>(column)].type, layout.roundFloats));
    writeHeader(sheet, layout, names, columns);
    sheet.fitColumns(1, columns);

    CellWriter cells(sheet);
    std::string text;
    for (int row = 0; row < rows; ++row) {
        // `row` is a position in the view, `record` the index to read values with; confusing them
        // would put another record's values in the row.
        const int record = dataSet.recordAt(row);
        const int sheetRow = layout.titleRow + 1 + row;
        for (int column = 0; column < columns; ++column) {
            if (dataSet.isNull(record, column))
                continue;
            const CellKind kind = kinds[static_cast<std::size_t>(column)];
            switch (kind) {
            case CellKind::Number:
            case CellKind::RoundedNumber:
                cells.number(sheetRow, column + 1, dataSet.asFloat(record, column),
                             kind == CellKind::RoundedNumber);
                break;
            case CellKind::Boolean:
                sheet.writeBoolean(sheetRow, column + 1, dataSet.asBoolean(record, column));
                break;
            case CellKind::Date:
                sheet.writeDate(sheetRow, column + 1, dataSet.asDate(record, column));
                break;
            case CellKind::DateTime:
            case CellKind::TimestampTz:
                // This path bypasses parseTimestamp, so the change to local time happens here.
                sheet.writeDateTime(sheetRow, column + 1, dataSet.asDateTime(record, column).toLocalTime());
                break;
            case CellKind::Text:
                text.clear();
                dataSet.appendUtf8(record, column, text);
                // The predicate takes columns from 1 and may be unset. Where it says yes, "14 "
                // becomes the number 14 and "007" stays text.
                if (const std::optional<double> number =
                        layout.numbersInText && layout.numbersInText(column + 1) ? numberInText(text)
                                                                                 : std::nullopt)
                    sheet.writeNumber(sheetRow, column + 1, *number);
                else
                    sheet.writeText(sheetRow, column + 1, std::string_view(text));
                break;
            }
        }
    }
    return rows;
}

qint64 writeQuerySheet(WorkbookSheet& sheet, const SheetLayout& layout, Connection& connection,
                       const QString& sql, const std::vector<ColumnWatch>& watches, bool limitRows) {
    if (limitRows) {
        // The count runs the statement once more as a subquery; limitRows = false saves that cost.
        const qint64 rows =
            connection
                .queryValue(
                    QStringLiteral("SELECT count(*) FROM (%1) AS counted").arg(withoutClosingSemicolon(sql)))
                .toLongLong();
        checkFits(sheet, layout, rows);
    }
    SheetSink sink(sheet, layout, watches);
    connection.stream(sql, {}, sink);
    return sink.rows();
}

void writeSheetWithoutRows(WorkbookSheet& sheet, const SheetLayout& layout, const QStringList& titles,
                           const QString& note) {
    const int columns = writtenColumnCount(titles, layout);
    writeHeader(sheet, layout, titles, columns);
    sheet.fitColumns(1, columns);
    CellStyle noteStyle;
    // Keeps a long note from widening the first column.
    noteStyle.fits = false;
    sheet.writeText(layout.titleRow + 1, 1, note, noteStyle);
}

// LIMIT 0 makes the server describe the columns but return no rows. A last "HTMLtext" is still
// among the names; writeSheetWithoutRows drops it if the layout says so.
QStringList statementFieldNames(Connection& connection, const QString& sql) {
    QStringList names;
    connection.stream(
        QStringLiteral("SELECT * FROM (%1) AS described LIMIT 0").arg(withoutClosingSemicolon(sql)), {},
        [](const ResultRow&) { return true; },
        [&names](const std::vector<ColumnInfo>& columns) {
            for (const ColumnInfo& c : columns)
                names << c.name;
        });
    return names;
}

void CreateExcelWBfromGrid(const DataSet& dataSet, const QString& tableName, const QString& sheetName,
                           const QString& fileName, const CsvHeaderInfo& info) {
    // If writing throws, for example on too many rows, the builder's destructor discards the
    // unsaved workbook, so save() must come last.
    WorkbookBuilder book(fileName);
    writeDataSetSheet(book.addSheet(sheetName), sourceTableLayout(tableName, info), dataSet);
    book.save();
}

} // namespace vanto
