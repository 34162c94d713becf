#pragma once

#include "db/connection.h"
#include "db/dataset.h"
#include "export/csv_writer.h"
#include "export/workbook_sheets.h"

#include <QString>
#include <QStringList>
#include <vector>

// The classification, support-table and KESTRA workbooks, over the data sets and list rows their
// pages hold.
namespace vanto {

// --- Classification

inline const QString kClassificationWorkbookName = QStringLiteral("ExAnteClassification.xlsx");
inline const QString kIncludeAllClassificationsQuestion =
    QStringLiteral("Do you want to include All classifications (not just those currently used)?");
inline const QString kClassificationWorkbookFailed =
    QStringLiteral("Cannot create an Excel workbook on this computer.");

// Sheets "Use Classification" and "Technology Classification", opening on the first.
void writeClassificationWorkbook(const DataSet& useSubCategories, const DataSet& technologyTypes,
                                 const CsvHeaderInfo& header, const QString& fileName);

// --- Support tables

// A row of the support-table list (spt."SupportTables").
struct SupportListEntry {
    QString label;
    QString tableName;
    QString group;
    QString sql;
    bool display = true;
};
std::vector<SupportListEntry> supportListEntries(const DataSet& list);
// The entry of the shown table, by "TableName"; nullptr when none.
const SupportListEntry* findSupportEntry(const std::vector<SupportListEntry>& entries,
                                         const QString& tableName);

enum class SupportScope { Table, Group, All };
// The tables a group or all-tables workbook holds, in list order: those whose "Display" is true
// and, for a group, whose "Group" is the shown table's group (letter case ignored, as the group
// panels compare it).
std::vector<SupportListEntry> supportTablesToWrite(const std::vector<SupportListEntry>& entries,
                                                   SupportScope scope, const QString& group);

// "SupportTable-" + table name, "SupportGroup-" + group or "SupportTables-All", with ".xlsx".
QString supportWorkbookName(SupportScope scope, const QString& tableName, const QString& group);
// A1 "Ex Ante database Support Table Export" (bold), A2 "Support Table Group: " + group, A3
// "Support Table: " + table name (bold), A4 and A5 created and description lines; title row 7; a
// last "HTMLtext" column left out.
SheetLayout supportSheetLayout(const QString& group, const QString& tableName, const CsvHeaderInfo& header);

// The question asked before a group or all-tables workbook; empty for one table.
QString supportScopeQuestion(SupportScope scope);
inline const QString kWorkbookFailedCsvInstead =
    QStringLiteral("Cannot create Excel workbook on this computer, creating CSV file instead.");

struct SupportWorkbookRequest {
    SupportScope scope = SupportScope::Table;
    // The table shown: written as it is (its visible rows) for one table, opened first otherwise.
    const DataSet* shownTable = nullptr;
    QString shownTableName;
    // The group of a group workbook; empty: the shown table's group.
    QString group;
};
// One table: the shown data set. Group or all: each table's statement from the list, one sheet
// each after the other, every statement in a read-only transaction (they are server data). Opens
// on the shown table's sheet. Throws DbError, WorkbookError.
void writeSupportWorkbook(Connection& connection, const SupportWorkbookRequest& request,
                          const std::vector<SupportListEntry>& entries, const CsvHeaderInfo& header,
                          const QString& fileName);

// --- KESTRA

inline const QString kKestraWorkbookName = QStringLiteral("KESTRA_ExAnteSupportTables.xlsx");
inline const QString kKestraWorkbookFailed =
    QStringLiteral("Could not create Excel workbook on this computer.");
// The database's views whose names begin "kestra_". Throws DbError.
QStringList kestraViews(Connection& connection);
// One sheet per view. Throws DbError, WorkbookError.
void writeKestraWorkbook(Connection& connection, const CsvHeaderInfo& header, const QString& fileName);

} // namespace vanto
