#pragma once

#include "comments/comment_statements.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/sql_log.h"
#include "grid/grid_columns.h"
#include "session/session.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace vanto {

inline const QString kNoCommentPermission = QStringLiteral("You do not have permission to edit comments");
inline const QString kCommentColumnTitle = QStringLiteral("Comment (without line breaks)");
inline const QString kCommentsSortKeys = QStringLiteral("table;timestamp DESC");
inline const QString kCommentedRecordNotFound =
    QStringLiteral("Cannot find the record that was commented on.");
inline const QString kCommentedCostNotFound =
    QStringLiteral("Cannot find the record that was commented on, even in the unused cost records.");
inline QString CommentedTableNotRecognized(const QString& table) {
    return "Commented Table not recognized: " + table;
}
inline constexpr int kCommentFirstColumnWidth = 140;
inline constexpr int kCommentColumnMinimum = 300;

// What the comments use of the main window. Pointers stay owned by the main window.
struct CommentServices {
    Connection* connection = nullptr;
    SqlLog* sqlLog = nullptr;
    // EnsureConnected; unset: whether the connection is open.
    std::function<bool()> ensureConnected;
    MessageSink report;
};

// The logged-in user as the comments see him: his log-in name and comment rights.
struct CommentUser {
    QString name;
    Rights rights;

    // The tab's edit areas: for writers who read all comments.
    bool editsInTab() const { return rights.canReadAllComments && rights.canWriteComments; }
};

// The current comment as the tab's edit areas show it.
struct CommentRowView {
    bool hasRow = false;
    QString comment;
    bool isPublic = false;
    int flag = -1;
    // "Update" and "Delete" are enabled: the user edits in the tab and wrote this comment.
    bool editable = false;
};

// The record the comments window follows.
struct CommentedRecord {
    QString table; // kCommentOnCatalog, kCommentOnMeasure or kCommentOnCost
    QString id;
    QString pa;
};

// The comments window's view of a followed record.
struct CommentThread {
    QString keyLabel; // "ImplementationID: " + the ID, and so on
    QString paLabel;  // "PA: " + the PA
    // Cost records on which nobody commented leave the window as it was, but for its labels.
    bool skipped = false;
    // The category of the record's first comment; nothing when it has none.
    std::optional<int> firstFlag;
    QStringList lines; // a header line, then the text, per comment
};

// An edit or withdrawal that changed no row: the comment is no longer as it was read (changed
// in another session, or refused by the server's row rules).
inline const QString kCommentNotChanged =
    QStringLiteral("The comment was not changed: it could not be found as it was read.");

enum class CommentWrite { Done, NotPermitted, NotFound };

// The reviewer comments without their windows: the comments data set (PgQ_Comments) with the
// grid's columns and filters, the category names, and the writes.
class CommentList : public QObject {
    Q_OBJECT
public:
    explicit CommentList(CommentServices services, QObject* parent = nullptr);

    DataSet& dataSet() { return m_data; }
    const DataSet& dataSet() const { return m_data; }
    GridColumns& columns() { return m_columns; }
    const GridColumns& columns() const { return m_columns; }
    const QStringList& categories() const { return m_categories; }

    // After each log-in. New rights may change the columns, so the comments are read again when
    // next shown.
    void setUser(const CommentUser& user);
    const CommentUser& user() const { return m_user; }

    // LoadComments: opens the comments when closed and the user may read them. False when the
    // connection check failed. Throws DbError.
    bool load();
    // "Reload Table" and the refresh after every change: the statement again, the current
    // comment kept where it still is, the filters of the grid re-applied.
    bool reload();
    bool isOpen() const { return m_data.isOpen(); }
    void closeData();
    int rowCount() const { return m_data.isOpen() ? m_data.recordCount() : 0; }
    // Reads the category names when fewer than 3 are known. Throws DbError.
    void fillCategories();

    // "Remove Filters and display all results". Returns the row count.
    int removeFilters();
    // ApplyCommentFilters: the search of the comment texts and record IDs. Returns the row count.
    int applySearch(const QString& searchText);
    // A changed column filter (title click). Returns the row count.
    int columnFilterChange();

    CommentRowView current() const;
    std::optional<CommentKey> currentKey() const;
    // The current comment's record, for "Go to commented record".
    std::optional<CommentedRecord> currentRecord() const;

    // The writes refresh the comments afterwards. They throw DbError.
    CommentWrite edit(const QString& text, int flag, bool isPublic);
    CommentWrite withdraw();
    // The new comment written now under the user's name; returns the row written.
    std::optional<NewComment> add(const CommentedRecord& record, const QString& text, int flag,
                                  bool isPublic);

    // The comments of a record as the window lists them, newest first.
    CommentThread threadFor(const CommentedRecord& record) const;

Q_SIGNALS:
    // The comments were (re)read.
    void loaded();
    // Another log-in: the user's name or rights may have changed.
    void userChanged();

private:
    bool connected() const;
    void run(const StatementText& statement);
    void prepareColumns();
    // Logs and runs a write; returns the number of rows it changed.
    int execute(const StatementText& statement);
    void refreshAfterWrite();
    void reapplyFilters();

    CommentServices m_services;
    DataSet m_data;
    GridColumns m_columns;
    QStringList m_categories;
    CommentUser m_user;
    QString m_searchText;
    bool m_searched = false;
};

// The header line of one comment in the window.
QString CommentHeaderLine(const QString& timestamp, const QString& user, bool readAllComments);
// The key label of a followed record.
QString CommentKeyLabel(const QString& table, const QString& id);

} // namespace vanto
