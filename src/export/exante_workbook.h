#pragma once

#include "db/connection.h"
#include "db/sql_log.h"
#include "export/csv_writer.h"

#include <QDate>
#include <QLocale>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

// The ex-ante workbook: for catalog records or measures, every source row behind them, one sheet
// per source table (implementations, measures, their costs, energy impacts and qualifiers, and the
// stored cost-effectiveness values of catalog records).
namespace vanto {

// Distinct values in the order first met, written as an SQL list: "(1,2)" for numbers (bare,
// each checked to be one), "('a','b')" for texts (quoted literals). An empty list is "(NULL)", a
// valid list that matches nothing.
class KeyList {
public:
    enum class Kind { Number, Text };
    explicit KeyList(Kind kind = Kind::Text) : m_kind(kind) {}

    // Throws std::invalid_argument for a number list value that is not a number.
    void add(const QString& value);
    bool isEmpty() const { return m_values.isEmpty(); }
    const QStringList& values() const { return m_values; }
    QString sqlList() const;

private:
    Kind m_kind;
    QStringList m_values;
    QSet<QString> m_seen;
};

// The qualifier groups worth a "MeasQual" sheet: not empty and not "None" (any letter case).
bool isQualifierGroup(const QString& group);

struct ExAnteSheet {
    QString name;
    QString title; // A3
    QString sql;
};
// The sheet's statement over a key list, as the Part's texts give them.
ExAnteSheet implementationSheet(const KeyList& ids);
ExAnteSheet measureSheet(const KeyList& measures);
ExAnteSheet measureCostSheet(const KeyList& costs);
ExAnteSheet energyImpactSheet(const KeyList& impacts);
ExAnteSheet measQualSheet(const KeyList& groups);
ExAnteSheet cevSheet(const KeyList& ids);

// Where the keys come from: catalog records (their "id") or measures (their "MeasureID").
struct ExAnteRequest {
    bool fromCatalog = true;
    QStringList keys;
    QString nameSuffix; // "ExAnte-" + suffix names the file
    // Where each sheet's statement is copied; none: not logged.
    SqlLog* log = nullptr;
};

// "ExAnte-" + suffix + ".xlsx".
QString exAnteWorkbookName(const QString& nameSuffix);
// The suffix of a filtered list: "Imp-" or "Msr-" + the date in the short date format with every
// "/" replaced by "-".
QString exAnteListSuffix(bool fromCatalog, QDate today, const QLocale& locale = QLocale());

// A table too large for its sheet: the sheet holds its titles and a note, the rows go elsewhere.
struct LeftOutTable {
    QString sheet;
    qint64 rows = 0;
    QString sql;
};
struct ExAnteResult {
    QStringList sheets;
    std::vector<LeftOutTable> leftOut;
};

// ExportExAnteTablesToExcel: builds and saves the workbook. Throws std::invalid_argument for an
// empty key list, DbError and WorkbookError (no file is then written).
ExAnteResult ExportExAnteTablesToExcel(Connection& connection, const ExAnteRequest& request,
                                       const CsvHeaderInfo& header, const QString& fileName);

inline const QString kNothingToExport = QStringLiteral("Nothing to export: the list is empty.");
inline const QString kWorkbookCreated = QStringLiteral("Excel workbook successfully created.");
inline const QString kExAnteWorkbookFailed =
    QStringLiteral("Unable to create Excel workbook on this computer.");
// More than MaxImpForEA rows in a filtered list.
QString tooManyForExAnteMessage(int limit);
// After the workbook is saved, for each table left out: its rows go to a CSV file.
QString leftOutTableMessage(const LeftOutTable& table);
// The CSV file proposed for a table left out of the workbook.
QString leftOutCsvName(const QString& workbookFile, const QString& sheet);

} // namespace vanto
