/*
 * Turns loaded data sets and database queries into xlsx files, with one sheet for each table or
 * view. The three writers share a pattern: create a WorkbookBuilder for the target name, add
 * sheets, fill them through writeDataSetSheet (rows already loaded) or writeQuerySheet (a
 * statement run on the connection), and call save() last. An exception before save() leaves the
 * target untouched, because the builder's destructor discards the unfinished workbook. For support
 * tables, supportListEntries reads the list, supportTablesToWrite picks the entries in scope, and
 * writeSupportWorkbook runs their SQL inside a ReadOnly guard.
 */
#include "export/table_workbooks.h"

#include "db/sql_quote.h"

#include <stdexcept>

namespace vanto {

namespace {

// A column the list lacks reads as an empty string instead of an error, so an incomplete list
// still yields entries.
QString text(const DataSet& list, int record, const char* field) {
    const int column = list.fieldIndex(QString::fromLatin1(field));
    return column < 0 ? QString() : list.asString(record, column);
}

// The statements of the support-table list are server data: whatever one holds, it cannot write.
class ReadOnly {
public:
    // Inside a transaction the caller already opened nothing is begun, and m_began stays false so
    // that the destructor leaves that transaction to its owner.
    explicit ReadOnly(Connection& connection) : m_connection(connection) {
        if (!connection.inTransaction()) {
            connection.exec(QStringLiteral("BEGIN READ ONLY"));
            m_began = true;
        }
    }
    ~ReadOnly() {
        if (!m_began)
            return;
        // Rolling back loses nothing, as the guard surrounds a read. The catch is needed because a
        // destructor is noexcept by default: a DbError leaving it would end the program.
        try {
            m_connection.rollback();
        } catch (const DbError&) {
            // A broken link fails the rollback too; the statement's own error is the one reported.
        }
    }
    ReadOnly(const ReadOnly&) = delete;
    ReadOnly& operator=(const ReadOnly&) = delete;

private:
    Connection& m_connection;
    bool m_began = false;
};

} // namespace

void writeClassificationWorkbook(const DataSet& useSubCategories, const DataSet& technologyTypes,
                                 const CsvHeaderInfo& header, const QString& fileName) {
    // Tested before the builder exists, so a failed load creates no temporary file.
    if (!useSubCategories.isOpen() || !technologyTypes.isOpen())
        throw std::runtime_error("the classifications could not be loaded");
    WorkbookBuilder book(fileName);
    // The reference stays valid while further sheets are added: the builder holds its sheets
    // through pointers, so growing its list does not move them.
    WorkbookSheet& use = book.addSheet(QStringLiteral("Use Classification"));
    writeDataSetSheet(
        use, sourceTableLayout(QStringLiteral("Classification: Use Categories and Sub-categories"), header),
        useSubCategories);
    writeDataSetSheet(
        book.addSheet(QStringLiteral("Technology Classification")),
        sourceTableLayout(QStringLiteral("Classification: Technology Groups and Types"), header),
        technologyTypes);
    use.select();
    book.save();
}

std::vector<SupportListEntry> supportListEntries(const DataSet& list) {
    std::vector<SupportListEntry> entries;
    // Looked up once for all rows. Without a "Display" column each entry gets display = false,
    // despite the struct's default of true, and supportTablesToWrite then picks none.
    const int display = list.fieldIndex(QStringLiteral("Display"));
    for (int row = 0; row < list.recordCount(); ++row) {
        const int record = list.recordAt(row);
        SupportListEntry entry;
        entry.label = text(list, record, "Label");
        entry.tableName = text(list, record, "TableName");
        entry.group = text(list, record, "Group");
        entry.sql = text(list, record, "SQL");
        entry.display = display >= 0 && list.asBoolean(record, display);
        entries.push_back(entry);
    }
    return entries;
}

// The pointer leads into the caller's vector and is good only while that vector lives unchanged.
// Names are compared with letter case, and the first of several equal names wins.
const SupportListEntry* findSupportEntry(const std::vector<SupportListEntry>& entries,
                                         const QString& tableName) {
    for (const SupportListEntry& entry : entries)
        if (entry.tableName == tableName)
            return &entry;
    return nullptr;
}

std::vector<SupportListEntry> supportTablesToWrite(const std::vector<SupportListEntry>& entries,
                                                   SupportScope scope, const QString& group) {
    std::vector<SupportListEntry> chosen;
    for (const SupportListEntry& entry : entries) {
        if (!entry.display)
            continue;
        // The group matters for scope Group alone: with group "Lighting", an entry of group
        // "LIGHTING" stays and one of "Motors" goes. Scope All passes every displayed entry.
        if (scope == SupportScope::Group && entry.group.compare(group, Qt::CaseInsensitive) != 0)
            continue;
        chosen.push_back(entry);
    }
    return chosen;
}

QString supportWorkbookName(SupportScope scope, const QString& tableName, const QString& group) {
    switch (scope) {
    case SupportScope::Table:
        return QStringLiteral("SupportTable-") + tableName + QStringLiteral(".xlsx");
    case SupportScope::Group:
        return QStringLiteral("SupportGroup-") + group + QStringLiteral(".xlsx");
    case SupportScope::All:
        break;
    }
    return QStringLiteral("SupportTables-All.xlsx");
}

// Each header cell is row, column, text and bold flag, listed from the top down because
// WorkbookSheet refuses a row above the last one written.
SheetLayout supportSheetLayout(const QString& group, const QString& tableName, const CsvHeaderInfo& header) {
    SheetLayout layout;
    layout.header = {{1, 1, QStringLiteral("Ex Ante database Support Table Export"), true},
                     {2, 1, QStringLiteral("Support Table Group: ") + group, false},
                     {3, 1, QStringLiteral("Support Table: ") + tableName, true},
                     {4, 1, workbookCreatedLine(header), false},
                     {5, 1, workbookDescriptionLine(header), false}};
    layout.dropLastHtmlText = true;
    return layout;
}

QString supportScopeQuestion(SupportScope scope) {
    switch (scope) {
    case SupportScope::All:
        return QStringLiteral("With this download option, all support tables will be written to a single "
                              "workbook.  This could take awhile. Do you want to continue?");
    case SupportScope::Group:
        return QStringLiteral(
            "With this download option, all support tables associated with the table currently "
            "being displayed will be written to a single workbook.  Do you want to continue?");
    case SupportScope::Table:
        break;
    }
    return {};
}

void writeSupportWorkbook(Connection& connection, const SupportWorkbookRequest& request,
                          const std::vector<SupportListEntry>& entries, const CsvHeaderInfo& header,
                          const QString& fileName) {
    // Null when the shown table is not in the list. The export still runs, but no sheet is then
    // marked to open first.
    const SupportListEntry* shown = findSupportEntry(entries, request.shownTableName);
    // An explicit group wins over the shown table's own. If neither exists the group is empty, and
    // scope Group then matches just the entries whose group is empty too.
    const QString group = !request.group.isEmpty() ? request.group
                          : shown != nullptr       ? shown->group
                                                   : QString();
    WorkbookBuilder book(fileName);
    if (request.scope == SupportScope::Table) {
        // The data set is needed for scope Table alone; the other scopes query the database and
        // ignore this pointer.
        if (request.shownTable == nullptr)
            throw std::invalid_argument("writeSupportWorkbook: no table shown");
        writeDataSetSheet(book.addSheet(request.shownTableName),
                          supportSheetLayout(group, request.shownTableName, header), *request.shownTable);
        book.save();
        return;
    }
    WorkbookSheet* shownSheet = nullptr;
    for (const SupportListEntry& entry : supportTablesToWrite(entries, request.scope, group)) {
        WorkbookSheet& sheet = book.addSheet(entry.tableName);
        {
            // The inner braces end the guard after one statement, so each table gets its own
            // transaction and none stays open while the next sheet is prepared.
            const ReadOnly readOnly(connection);
            writeQuerySheet(sheet, supportSheetLayout(entry.group, entry.tableName, header), connection,
                            entry.sql);
        }
        // Compared by table name, not sheet name, since addSheet may alter the latter. If the list
        // holds the name twice, the first sheet is kept.
        if (shown != nullptr && entry.tableName == shown->tableName && shownSheet == nullptr)
            shownSheet = &sheet;
    }
    // An xlsx file needs at least one worksheet, and the selection can be empty, for instance when
    // no displayed entry belongs to the group.
    if (book.sheets().empty())
        book.addSheet(QStringLiteral("Sheet1"));
    if (shownSheet != nullptr)
        shownSheet->select();
    book.save();
}

QStringList kestraViews(Connection& connection) {
    QStringList views;
    // The query sets no order, so the sheets of the KESTRA workbook follow the order in which the
    // server returns the views.
    connection.stream(
        QStringLiteral(
            "SELECT viewname FROM pg_views WHERE schemaname = 'exante' and viewname like 'kestra_%'"),
        {}, [&views](const ResultRow& row) {
            views << row.text(0);
            return true;
        });
    return views;
}

void writeKestraWorkbook(Connection& connection, const CsvHeaderInfo& header, const QString& fileName) {
    // The names are collected in full first, so this query is finished before the same connection
    // runs the views' own statements.
    const QStringList views = kestraViews(connection);
    WorkbookBuilder book(fileName);
    for (const QString& view : views) {
        SheetLayout layout;
        layout.header = {{1, 1, QStringLiteral("KESTRA Ex Ante Support Tables"), true},
                         {3, 1, QStringLiteral("View:"), true},
                         {3, 2, view, true},
                         {4, 1, workbookCreatedLine(header), false},
                         {5, 1, workbookDescriptionLine(header), false}};
        // The sheet name may be shortened or changed to suit Excel, while cell B3 keeps the view's
        // full name. In the SQL the name is an identifier, hence the quoting.
        writeQuerySheet(book.addSheet(view), layout, connection,
                        QStringLiteral("Select * from exante.") + quoteIdentifier(view));
    }
    if (book.sheets().empty())
        book.addSheet(QStringLiteral("Sheet1"));
    book.save();
}

} // namespace vanto
