/*
 * Builds one workbook by following keys from table to table: the rows read for one sheet supply
 * the key lists that select the rows of later sheets. ExportExAnteTablesToExcel owns the lists and
 * sets the order, the sheet functions turn a list into a statement, and ExAnteWriter runs and logs
 * it and feeds the watched columns back into the lists. A sheet must therefore be written before
 * the sheets whose keys it collects. A table too large for its sheet still supplies its keys and
 * is reported in the result.
 */
#include "export/exante_workbook.h"

#include "db/sql_quote.h"
#include "export/workbook_sheets.h"
#include "model/selection_options.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <stdexcept>

namespace vanto {

namespace {

// The key list is turned into text here, so keys added later do not reach a sheet already made.
// With no keys the statement ends in "(NULL);" and selects no rows.
ExAnteSheet sheetOf(const char* name, const char* title, const QString& select, const KeyList& keys) {
    return {QString::fromLatin1(name), QString::fromLatin1(title),
            select + keys.sqlList() + QLatin1Char(';')};
}

// The watch that puts a column's values in a key list.
ColumnWatch into(const char* field, KeyList& list) {
    // The lambda holds the list by reference, so the list must outlive the write that uses the
    // watch.
    return {QString::fromLatin1(field), [&list](const QString& value) { list.add(value); }};
}

// Filtering while collecting leaves the list empty when the measures have no real group, and an
// empty list is what makes the export skip the "MeasQual" sheet.
ColumnWatch groupsInto(KeyList& groups) {
    return {QStringLiteral("MeasQualifierGroup"), [&groups](const QString& value) {
                if (isQualifierGroup(value))
                    groups.add(value);
            }};
}

// The bold titles of the "CEV" sheet: columns A to K but C.
bool cevTitleBold(int column) {
    // Columns count from 1, so C is 3 and K is 11.
    return column <= 11 && column != 3;
}

// Carries the open workbook and the growing result through a run of write calls, which finish
// ends. The connection and header are held by reference and must outlive the writer.
class ExAnteWriter {
public:
    ExAnteWriter(Connection& connection, const CsvHeaderInfo& header, const QString& fileName, SqlLog* log)
        : m_connection(connection), m_header(header), m_book(fileName), m_log(log) {}

    void write(const ExAnteSheet& sheet, const std::vector<ColumnWatch>& watches = {},
               const std::function<void(SheetLayout&)>& adjust = {}) {
        WorkbookSheet& target = m_book.addSheet(sheet.name);
        SheetLayout layout = sourceTableLayout(sheet.title, m_header);
        if (adjust)
            adjust(layout);
        // The name is added before logging because logStatement recognises the first sheet by a
        // list size of 1.
        m_result.sheets << target.name();
        logStatement(sheet);
        try {
            writeQuerySheet(target, layout, m_connection, sheet.sql, watches);
        } catch (const SheetTooLargeError& e) {
            leaveOut(target, layout, sheet, e.rows(), watches);
        }
    }

    // Must come after the writes, with the name of a sheet that was added. Nothing is saved before
    // this call, and the selection is made first so that it is part of the saved file.
    ExAnteResult finish(const QString& shownFirst) {
        m_book.sheet(shownFirst)->select();
        m_book.save();
        return m_result;
    }

private:
    void logStatement(const ExAnteSheet& sheet) {
        if (m_log == nullptr)
            return;
        const QString header =
            QStringLiteral("-- SQL for the ") + sheet.name + QStringLiteral(" sheet of the Ex Ante workbook");
        // The first sheet goes through logStatement and later ones through appendStatement, so the
        // workbook's statements follow each other in one log.
        if (m_result.sheets.size() == 1)
            m_log->logStatement(header, sheet.sql);
        else
            m_log->appendStatement(header, sheet.sql);
    }

    // The table's titles and a note in the sheet; its keys are still collected.
    void leaveOut(WorkbookSheet& target, const SheetLayout& layout, const ExAnteSheet& sheet, qint64 rows,
                  const std::vector<ColumnWatch>& watches) {
        writeSheetWithoutRows(target, layout, statementFieldNames(m_connection, sheet.sql),
                              QStringLiteral("<%1 %2 records not included: more than a workbook sheet holds>")
                                  .arg(rows)
                                  .arg(sheet.name));
        m_result.leftOut.push_back({sheet.name, rows, sheet.sql});
        // Without watches no later sheet needs keys from these rows, so the statement is not run
        // again.
        if (watches.empty())
            return;
        // Runs parallel to the watches: entry i is the result column of watch i, or -1 when the
        // result has no such field, and that watch then receives nothing.
        std::vector<int> columns;
        // This second run only collects keys. Values already taken before the sheet proved too
        // large do no harm, since KeyList drops repeats.
        m_connection.stream(
            sheet.sql, {},
            [&](const ResultRow& row) {
                for (std::size_t i = 0; i < watches.size(); ++i)
                    if (columns[i] >= 0)
                        watches[i].take(row.text(columns[i]));
                return true;
            },
            [&](const std::vector<ColumnInfo>& info) {
                for (const ColumnWatch& watch : watches) {
                    int found = -1;
                    for (std::size_t c = 0; c < info.size(); ++c)
                        if (info[c].name == watch.field)
                            found = static_cast<int>(c);
                    columns.push_back(found);
                }
            });
    }

    Connection& m_connection;
    const CsvHeaderInfo& m_header;
    WorkbookBuilder m_book;
    SqlLog* m_log;
    ExAnteResult m_result;
};

} // namespace

void KeyList::add(const QString& value) {
    // Numbers are written into the SQL without quotes, so this check decides what text can reach
    // the statement: "12" and "-3.5" pass, while "", "+4" and "1e5" throw before anything is
    // stored.
    if (m_kind == Kind::Number) {
        static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
        if (!number.match(value).hasMatch())
            throw std::invalid_argument("not a record number: " + value.toStdString());
    }
    // Repeats are compared as text: 7, 3, 7 gives "(7,3)", but "1" and "1.0" stay two entries.
    if (m_seen.contains(value))
        return;
    m_seen.insert(value);
    m_values << value;
}

QString KeyList::sqlList() const {
    // "IN ()" is not valid in standard SQL, while a comparison with NULL is never true.
    if (m_values.isEmpty())
        return QStringLiteral("(NULL)");
    QStringList items;
    for (const QString& value : m_values)
        items << (m_kind == Kind::Number ? value : quoteLiteral(value));
    return QLatin1Char('(') + items.join(QLatin1Char(',')) + QLatin1Char(')');
}

bool isQualifierGroup(const QString& group) {
    return !group.isEmpty() && group.compare(QStringLiteral("NONE"), Qt::CaseInsensitive) != 0;
}

ExAnteSheet implementationSheet(const KeyList& ids) {
    return sheetOf("Implementation", "Implementation Table (exante.Implementation)",
                   QStringLiteral("SELECT * FROM exante.\"Implementation\" WHERE \"id\" in "), ids);
}

ExAnteSheet measureSheet(const KeyList& measures) {
    return sheetOf("Measure", "Measure Table (exante.Measure)",
                   QStringLiteral("SELECT * FROM exante.\"Measure\" WHERE \"MeasureID\" in "), measures);
}

ExAnteSheet measureCostSheet(const KeyList& costs) {
    return sheetOf("MeasureCost", "MeasureCost Table (exante.MeasureCost)",
                   QStringLiteral("SELECT * FROM exante.\"MeasureCost\" WHERE \"MeasCostID\" in "), costs);
}

ExAnteSheet energyImpactSheet(const KeyList& impacts) {
    return sheetOf("EnergyImpact", "EnergyImpact Table (exante.EnergyImpact)",
                   QStringLiteral("SELECT * FROM exante.\"EnergyImpact\" WHERE \"EnergyImpactID\" in "),
                   impacts);
}

ExAnteSheet measQualSheet(const KeyList& groups) {
    return sheetOf("MeasQual", "Measure Qualifier (meas.MeasQual)",
                   QStringLiteral("SELECT * FROM meas.\"MeasQual\" WHERE \"MeasQualifierGroup\" in "),
                   groups);
}

ExAnteSheet cevSheet(const KeyList& ids) {
    return sheetOf("CEV", "Cost Effectiveness Values (costeff.CEV)",
                   QStringLiteral("SELECT * FROM costeff.\"CEV\" WHERE \"imp_id\" IN "), ids);
}

QString exAnteWorkbookName(const QString& nameSuffix) {
    return QStringLiteral("ExAnte-") + nameSuffix + QStringLiteral(".xlsx");
}

QString exAnteListSuffix(bool fromCatalog, QDate today, const QLocale& locale) {
    // A slash cannot stand in a file name, so 3/7/2024 becomes 3-7-2024. Other separators, such as
    // dots, stay as the locale writes them.
    QString date = locale.toString(today, shortDateFormat(locale));
    date.replace(QLatin1Char('/'), QLatin1Char('-'));
    return (fromCatalog ? QStringLiteral("Imp-") : QStringLiteral("Msr-")) + date;
}

ExAnteResult ExportExAnteTablesToExcel(Connection& connection, const ExAnteRequest& request,
                                       const CsvHeaderInfo& header, const QString& fileName) {
    if (request.keys.isEmpty())
        throw std::invalid_argument(kNothingToExport.toStdString());
    KeyList ids(KeyList::Kind::Number);
    KeyList measures;
    KeyList costs;
    KeyList impacts;
    KeyList groups;
    ExAnteWriter writer(connection, header, fileName, request.log);
    // Catalog records reach their measures through the implementation rows. For a measure request
    // the keys are the measures themselves, and ids stays empty and unused.
    if (request.fromCatalog) {
        for (const QString& id : request.keys)
            ids.add(id);
        writer.write(implementationSheet(ids),
                     {into("MeasureID", measures), into("MeasCostID", costs), into("StdCostID", costs)});
    } else {
        for (const QString& id : request.keys)
            measures.add(id);
    }
    // Both cost columns feed one list, which for catalog records already holds the costs of the
    // implementation rows. The cost, impact and qualifier sheets below depend on this write.
    writer.write(measureSheet(measures), {into("MeasCostID", costs), into("StdCostID", costs),
                                          into("EnergyImpactID", impacts), groupsInto(groups)});
    writer.write(measureCostSheet(costs));
    writer.write(energyImpactSheet(impacts), {}, [](SheetLayout& layout) { layout.roundFloats = true; });
    if (!groups.isEmpty())
        writer.write(measQualSheet(groups));
    if (request.fromCatalog)
        writer.write(cevSheet(ids), {}, [](SheetLayout& layout) { layout.boldTitle = cevTitleBold; });
    return writer.finish(request.fromCatalog ? QStringLiteral("Implementation") : QStringLiteral("Measure"));
}

QString tooManyForExAnteMessage(int limit) {
    return QStringLiteral(
               "Too many records in the List to create a single Ex Ante workbook. Filter table to ") +
           QString::number(limit) + QStringLiteral(" or less rows");
}

QString leftOutTableMessage(const LeftOutTable& table) {
    return tooManyRowsMessage(table.sheet, table.rows) +
           QStringLiteral(" The workbook was saved without its rows; save them as a CSV file instead.");
}

QString leftOutCsvName(const QString& workbookFile, const QString& sheet) {
    // completeBaseName drops only the last suffix, so a dotted date survives:
    // "ExAnte-Imp-3.7.2024.xlsx" and sheet "CEV" give "ExAnte-Imp-3.7.2024-CEV.csv" in the
    // workbook's folder.
    const QFileInfo info(workbookFile);
    return info.dir().filePath(info.completeBaseName() + QLatin1Char('-') + sheet + QStringLiteral(".csv"));
}

} // namespace vanto
