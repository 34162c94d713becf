/*
 * Holds the reviewer comments in one data set and keeps the grid columns, filters and current row
 * in step with it. load() opens the data set through run(), which prepares the columns and emits
 * loaded(). The writes take the current row's key, execute a statement and then call
 * refreshAfterWrite(), which reads the rows again and looks for the same comment. The user's
 * rights decide which statement is read, which columns show and which writes are allowed, so
 * setUser() closes the data when the reading rights change.
 */
#include "comments/comment_list.h"

#include "db/dataset_guards.h"
#include "grid/record_filter.h"

#include <algorithm>

namespace vanto {

namespace {

const QString kUserField = QStringLiteral("user");
const QString kCommentField = QStringLiteral("comment");
const QString kLocateFields = QStringLiteral("table;timestamp;fn1val");
constexpr int kUserColumnWidth = 110;
constexpr int kUserColumnWidest = 200;

// A missing field and a null value both read as an empty string. The column test comes first, so
// isNull is not asked about column -1.
QString text(const DataSet& data, int record, const QString& field) {
    const int column = data.fieldIndex(field);
    return column < 0 || data.isNull(record, column) ? QString() : data.asString(record, column);
}

// True when the counts match and every column's field is in the data; the order is ignored.
// Columns "user, table" still fit data with "table, user", and so keep their settings.
bool sameFields(const GridColumns& columns, const DataSet& data) {
    if (columns.size() != static_cast<std::size_t>(data.fieldCount()))
        return false;
    return std::all_of(columns.begin(), columns.end(),
                       [&](const GridColumn& c) { return data.fieldIndex(c.field) >= 0; });
}

} // namespace

QString CommentHeaderLine(const QString& timestamp, const QString& user, bool readAllComments) {
    if (readAllComments)
        return "   on " + timestamp + ", " + user + " commented:";
    return "   comment added on " + timestamp + ":";
}

// Any table other than the catalog and measure ones is labelled as a cost record.
QString CommentKeyLabel(const QString& table, const QString& id) {
    if (table == kCommentOnCatalog)
        return "ImplementationID: " + id;
    if (table == kCommentOnMeasure)
        return "MeasureID: " + id;
    return "MeasCostID: " + id;
}

CommentList::CommentList(CommentServices services, QObject* parent)
    : QObject(parent), m_services(std::move(services)), m_data(m_services.connection) {}

// The callback, when set, decides alone. Without it a null connection counts as not connected.
bool CommentList::connected() const {
    if (m_services.ensureConnected)
        return m_services.ensureConnected();
    return m_services.connection && m_services.connection->isConnected();
}

void CommentList::setUser(const CommentUser& user) {
    // The statement and the visibility of the user column depend on these two rights, so the open
    // rows no longer fit when either changes. The comparison needs the old user, hence it comes
    // before the assignment. A change of name alone keeps the data open, as current() works out
    // editable afresh on each call.
    if (user.rights.canReadAllComments != m_user.rights.canReadAllComments ||
        user.rights.canReadComments != m_user.rights.canReadComments)
        m_data.close();
    m_user = user;
    Q_EMIT userChanged();
}

void CommentList::closeData() {
    m_data.close();
}

// True means only that the connection check passed: a user who may not read comments gets true
// with the data still closed. Data already open is not read again; reload() does that.
bool CommentList::load() {
    if (!connected())
        return false;
    if (m_user.editsInTab())
        fillCategories();
    if (!m_data.isOpen() && m_user.rights.canReadComments) {
        const StatementText statement = LoadCommentsStatement(m_user.rights.canReadAllComments);
        if (m_services.sqlLog)
            m_services.sqlLog->logStatement(statement.logHeader, statement.sql());
        run(statement);
    }
    return true;
}

void CommentList::fillCategories() {
    // Fewer than three names count as incomplete, so each later call reads them again until three
    // are known.
    if (m_categories.size() >= 3)
        return;
    const StatementText statement = CommentCategoriesStatement();
    QStringList names;
    m_services.connection->stream(statement.sql(), {}, [&](const ResultRow& row) {
        names << row.text(1);
        return true;
    });
    // A shorter or equally long result does not replace what is held: with two names known and two
    // read, the old ones stay.
    if (names.size() > m_categories.size())
        m_categories = names;
}

void CommentList::run(const StatementText& statement) {
    {
        ControlsDisabled disabled(m_data);
        m_data.close();
        // The old filters are cleared before opening, or they would be carried over to the rows of
        // the new statement.
        m_data.setOnFilterRecord({});
        m_data.setFilter({}, {});
        m_data.setFiltered(false);
        m_data.setSql(statement.sql());
        m_data.setParams(statement.paramValues());
        m_data.open();
        m_searched = false;
        // Needs the open data set, because the columns are matched with its fields. The pick lists
        // follow later, as they are filled from the rows and columns.
        prepareColumns();
        m_data.setIndexFieldNames(kCommentsSortKeys);
        RefillAllPickLists(m_columns, m_data);
        m_data.first();
    }
    Q_EMIT loaded();
}

void CommentList::prepareColumns() {
    // Columns are rebuilt only when the fields differ, so a reread of the same fields keeps the
    // widths already set.
    if (!sameFields(m_columns, m_data))
        m_columns = ColumnsForFields(m_data);
    ClearTitleStates(m_columns);
    const int user = FindColumnByField(m_columns, kUserField);
    if (user >= 0) {
        GridColumn& c = m_columns[user];
        c.visible = m_user.rights.canReadAllComments;
        // Only a width above 200 or one still at the default is replaced. A width of 250 becomes
        // 110, while 200 stays unless it is the default.
        if (c.width > kUserColumnWidest || c.width == kDefaultColumnWidth)
            c.width = kUserColumnWidth;
    }
    ApplyLoadedWidths(m_columns, kCommentFirstColumnWidth);
    const int comment = FindColumnByField(m_columns, kCommentField);
    // Replaced only while the title is still the bare field name, so a title set otherwise is
    // kept.
    if (comment >= 0 && m_columns[comment].title == kCommentField)
        m_columns[comment].title = kCommentColumnTitle;
}

bool CommentList::reload() {
    // Comments not yet read, or closed since, have nothing to refresh and go through load()
    // instead.
    if (m_data.sql().isEmpty() || !m_data.isOpen())
        return load();
    if (!connected())
        return false;
    refreshAfterWrite();
    return true;
}

void CommentList::refreshAfterWrite() {
    // Someone who may write but not read has no open data, so a write by that user ends here
    // without a signal.
    if (!m_data.isOpen())
        return;
    // Taken before the refresh, since a record number may stand for another comment afterwards.
    const std::optional<CommentKey> key = currentKey();
    {
        ControlsDisabled disabled(m_data);
        m_data.refresh();
        RefillAllPickLists(m_columns, m_data);
        // The row is found by table, timestamp and ID. The text is not part of the search, so a
        // changed text alone does not lose the place; a comment that is gone moves it to the first
        // row.
        if (!key || !m_data.locate(kLocateFields, {key->table, key->timestamp, key->fn1val}))
            m_data.first();
    }
    Q_EMIT loaded();
}

int CommentList::removeFilters() {
    if (!m_data.isOpen())
        return 0;
    m_searched = false;
    ControlsDisabled disabled(m_data);
    // The sort goes back to the order used after loading, by table and then newest first, so a
    // sort chosen in the grid is dropped as well.
    m_data.setIndexFieldNames(kCommentsSortKeys);
    const int rows = ResetFilters(m_data, m_columns);
    m_data.first();
    return rows;
}

int CommentList::applySearch(const QString& searchText) {
    if (!m_data.isOpen())
        return 0;
    m_searchText = searchText;
    m_searched = true;
    ControlsDisabled disabled(m_data);
    // The title states are cleared before the search is applied, and the pick lists are refilled
    // after it.
    ClearTitleStates(m_columns);
    const int rows = ApplyRecordFilter(m_data, m_columns, RecordFilterHandler::CommentFilterRecord, {},
                                       searchText, m_services.report);
    RefillAllPickLists(m_columns, m_data);
    m_data.first();
    return rows;
}

int CommentList::columnFilterChange() {
    if (!m_data.isOpen())
        return 0;
    m_searched = false;
    ControlsDisabled disabled(m_data);
    const int rows = ApplyExpressionFilterChange(m_data, m_columns);
    m_data.first();
    return rows;
}

std::optional<CommentKey> CommentList::currentKey() const {
    const int record = m_data.isOpen() ? m_data.currentRecord() : -1;
    if (record < 0)
        return std::nullopt;
    CommentKey key;
    // This is the logged-in user, not the author in the row; the other values come from the row as
    // it was last read.
    key.user = m_user.name;
    key.comment = text(m_data, record, kCommentField);
    key.table = text(m_data, record, QStringLiteral("table"));
    key.timestamp = text(m_data, record, QStringLiteral("timestamp"));
    key.fn1val = text(m_data, record, QStringLiteral("fn1val"));
    key.fn2val = text(m_data, record, QStringLiteral("fn2val"));
    return key;
}

std::optional<CommentedRecord> CommentList::currentRecord() const {
    const std::optional<CommentKey> key = currentKey();
    if (!key)
        return std::nullopt;
    return CommentedRecord{key->table, key->fn1val, key->fn2val};
}

CommentRowView CommentList::current() const {
    CommentRowView view;
    const int record = m_data.isOpen() ? m_data.currentRecord() : -1;
    if (record < 0)
        return view;
    view.hasRow = true;
    view.comment = text(m_data, record, kCommentField);
    view.isPublic = m_data.asBoolean(record, m_data.fieldIndex(QStringLiteral("public")));
    view.flag = static_cast<int>(m_data.asInteger(record, m_data.fieldIndex(QStringLiteral("flag"))));
    // Names are compared without outer spaces or case, so "KIM " in the row matches the log-in
    // name "kim". The right to edit in the tab is needed as well.
    view.editable =
        m_user.editsInTab() &&
        text(m_data, record, kUserField).trimmed().compare(m_user.name.trimmed(), Qt::CaseInsensitive) == 0;
    return view;
}

int CommentList::execute(const StatementText& statement) {
    // Logged before it runs, so a statement that fails with an exception is in the log too.
    if (m_services.sqlLog)
        m_services.sqlLog->logStatement(statement.logHeader, statement.sql());
    return m_services.connection->exec(statement.sql(), statement.paramValues());
}

// With no current comment there is nothing to change and the result is Done. NotFound means the
// statement ran but matched no row; the refresh comes first in that case too, so the list shows
// what the database holds now.
CommentWrite CommentList::edit(const QString& newText, int flag, bool isPublic) {
    if (!m_user.rights.canWriteComments)
        return CommentWrite::NotPermitted;
    const std::optional<CommentKey> key = currentKey();
    if (!key)
        return CommentWrite::Done;
    const int changed = execute(EditCommentStatement(*key, newText, flag, isPublic));
    refreshAfterWrite();
    return changed > 0 ? CommentWrite::Done : CommentWrite::NotFound;
}

CommentWrite CommentList::withdraw() {
    if (!m_user.rights.canWriteComments) {
        // Unlike edit(), a refused withdrawal still rereads the comments.
        refreshAfterWrite();
        return CommentWrite::NotPermitted;
    }
    const std::optional<CommentKey> key = currentKey();
    const int changed = key ? execute(WithdrawCommentStatement(*key)) : 0;
    refreshAfterWrite();
    // No current comment counts as Done: changed is 0 then, but !key decides.
    return !key || changed > 0 ? CommentWrite::Done : CommentWrite::NotFound;
}

// Needs no current comment and no open list, because the record comes from the caller. The result
// is the comment as it was sent, with the timestamp made here, not a row read back.
std::optional<NewComment> CommentList::add(const CommentedRecord& record, const QString& newText, int flag,
                                           bool isPublic) {
    if (!m_user.rights.canWriteComments)
        return std::nullopt;
    NewComment c;
    c.table = record.table;
    c.fn1val = record.id;
    c.fn2val = record.pa;
    c.timestamp = CommentTimestamp(QDateTime::currentDateTime());
    c.user = m_user.name;
    c.isPublic = isPublic;
    c.comment = newText;
    c.flag = flag;
    execute(AddCommentStatement(c));
    refreshAfterWrite();
    return c;
}

// Works from the rows already held and runs no query. With the comments closed, only the two
// labels are filled in.
CommentThread CommentList::threadFor(const CommentedRecord& record) const {
    CommentThread thread;
    thread.keyLabel = CommentKeyLabel(record.table, record.id);
    thread.paLabel = "PA: " + record.pa;
    if (!m_data.isOpen())
        return thread;
    struct Found {
        QString timestamp;
        QString user;
        QString comment;
        int flag;
    };
    std::vector<Found> found;
    bool anyForId = false;
    const int flagColumn = m_data.fieldIndex(QStringLiteral("flag"));
    // Every comment held, whatever the tab's filters hide.
    for (int r = 0; r < m_data.storedRecordCount(); ++r) {
        if (text(m_data, r, QStringLiteral("table")) != record.table ||
            text(m_data, r, QStringLiteral("fn1val")) != record.id)
            continue;
        // Set before the PA is compared. If cost 42 has comments under PA "A" only and "B" is
        // asked for, the thread is empty but not skipped; it is skipped only when no PA of that ID
        // has any.
        anyForId = true;
        if (text(m_data, r, QStringLiteral("fn2val")) != record.pa)
            continue;
        found.push_back({text(m_data, r, QStringLiteral("timestamp")), text(m_data, r, kUserField),
                         text(m_data, r, kCommentField), static_cast<int>(m_data.asInteger(r, flagColumn))});
    }
    if (record.table == kCommentOnCost && !anyForId) {
        thread.skipped = true;
        return thread;
    }
    // Timestamps are compared as text, in descending order. The stable sort keeps comments with
    // equal timestamps in the order they are held.
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.timestamp > b.timestamp; });
    for (const Found& f : found)
        thread.lines << CommentHeaderLine(f.timestamp, f.user, m_user.rights.canReadAllComments) << f.comment;
    // After the sort the front is the newest comment, so its flag is the one given.
    if (!found.empty())
        thread.firstFlag = found.front().flag;
    return thread;
}

} // namespace vanto
