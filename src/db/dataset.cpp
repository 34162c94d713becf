/*
 * Loads query results into columnar storage and presents them as a sorted, filtered list with a
 * current row. loadRows() streams a statement through LoadedRowsSink into separate storage, and
 * adopt() then swaps the result in, so a failing statement leaves the data set as it was. From
 * there rebuildOrder() sorts the record numbers and rebuildView() picks the visible ones, in that
 * order, since the view is read off the sort order. Navigation and locate() work on positions in
 * that view and map them to records through recordAt(). Changes are announced through notifyView()
 * and notifyScroll(), which hold back while the bound controls are disabled.
 */
#include "db/dataset.h"

#include "db/pg_text.h"
#include "db/pg_types.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

namespace vanto {

namespace {

// Types not listed, fixed-length character among them, are read as Text. Where the exact type
// still matters, the code looks at typeOid, which is kept in FieldInfo beside this coarser type.
FieldType fieldTypeOf(unsigned oid) {
    switch (oid) {
    case pgtype::kBool:
        return FieldType::Boolean;
    case pgtype::kInt2:
    case pgtype::kInt4:
    case pgtype::kInt8:
    case pgtype::kOid:
        return FieldType::Integer;
    case pgtype::kFloat4:
    case pgtype::kFloat8:
        return FieldType::Float;
    case pgtype::kNumeric:
        return FieldType::Numeric;
    case pgtype::kDate:
        return FieldType::Date;
    case pgtype::kTimestamp:
    case pgtype::kTimestampTz:
        return FieldType::DateTime;
    default:
        return FieldType::Text;
    }
}

// An oid is unsigned and can exceed the signed 32-bit range, so it takes Int64, as do integer
// columns of a local data set, whose typeOid is 0. Numeric falls to the default and is stored as
// text, which keeps its digits exact but means sorting needs its own comparison (see
// rebuildOrder).
db::Storage storageOf(const FieldInfo& field) {
    switch (field.type) {
    case FieldType::Boolean:
        return db::Storage::Bool;
    case FieldType::Integer:
        return field.typeOid == pgtype::kInt2 || field.typeOid == pgtype::kInt4 ? db::Storage::Int32
                                                                                : db::Storage::Int64;
    case FieldType::Float:
        return db::Storage::Float;
    case FieldType::Date:
        return db::Storage::Date;
    case FieldType::DateTime:
        return db::Storage::Timestamp;
    default:
        return db::Storage::Text;
    }
}

// Unwraps a parse result, or throws with the SQLSTATE for an invalid text representation. While
// loading this ends the stream before adopt() runs, so no partly read rows reach a data set.
template <class T> T required(std::optional<T> value, const FieldInfo& field, std::string_view text) {
    if (!value)
        throw DbError(
            QStringLiteral("unexpected value \"%1\" in field %2")
                .arg(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), field.name),
            QStringLiteral("22P02"));
    return *value;
}

// A fixed-length character value as the server pads it, read without the trailing blanks: the
// padding is storage, not data (a pivot cast to char(255) would otherwise hold 255 characters).
std::string_view withoutPadding(std::string_view text) {
    // For "ab  " the last non-blank is at 1, so the first two characters are kept. Empty or
    // all-blank text has no such position and gives an empty view.
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

// Compares two records by one column, NULL first; dictionary ranks order the texts.
struct KeyComparer {
    // Points into the data set's store, so a comparer must not outlive the sort it was built for.
    // The ranks are indexed by dictionary code and stay empty for columns not stored as text.
    const db::Column* column;
    std::vector<std::uint32_t> ranks;
    bool descending;

    int compare(int a, int b) const {
        // Two NULLs are equal, so the next key decides. The caller reverses the result for a
        // descending key, which puts NULL last there.
        const bool na = column->isNull(a), nb = column->isNull(b);
        if (na || nb)
            return na == nb ? 0 : (na ? -1 : 1);
        switch (column->storage()) {
        case db::Storage::Text:
            return threeWay(ranks[column->code(a)], ranks[column->code(b)]);
        case db::Storage::Float:
            return compareReals(column->real(a), column->real(b));
        default:
            return threeWay(column->integer(a), column->integer(b));
        }
    }
    template <class T> static int threeWay(T x, T y) { return x < y ? -1 : (y < x ? 1 : 0); }
    // NaN sorts after every number, as the server sorts it.
    static int compareReals(double x, double y) {
        // Plain comparison would call NaN equal to every number, which is not a consistent
        // ordering, and std::stable_sort requires one.
        if (std::isnan(x) || std::isnan(y))
            return std::isnan(x) == std::isnan(y) ? 0 : (std::isnan(x) ? 1 : -1);
        return threeWay(x, y);
    }
};

// Appends exactly one value or throws, which keeps the columns equally long. The text must not
// stand for NULL; the caller handles that with appendNull().
void appendValue(db::Column& column, const FieldInfo& field, std::string_view text) {
    switch (column.storage()) {
    case db::Storage::Text:
        column.appendText(field.typeOid == pgtype::kBpchar ? withoutPadding(text) : text);
        break;
    case db::Storage::Float:
        column.appendReal(required(pgtext::parseFloat(text), field, text));
        break;
    case db::Storage::Bool:
        column.appendInteger(text == "t");
        break;
    case db::Storage::Date:
        column.appendInteger(required(pgtext::parseDate(text), field, text));
        break;
    case db::Storage::Timestamp:
        column.appendInteger(required(pgtext::parseTimestamp(text), field, text));
        break;
    default:
        column.appendInteger(required(pgtext::parseInteger(text), field, text));
        break;
    }
}

} // namespace

// Fields and storages are built in the same order, so one index serves the result column, its
// FieldInfo and its store column in row(). Fields are appended, not replaced, so a sink takes a
// single result.
void LoadedRowsSink::columns(const std::vector<ColumnInfo>& columns) {
    for (const ColumnInfo& c : columns)
        m_rows.fields.push_back({c.name, fieldTypeOf(c.typeOid), c.typeOid});
    std::vector<db::Storage> storages;
    for (const FieldInfo& f : m_rows.fields)
        storages.push_back(storageOf(f));
    m_rows.store.reset(storages);
}

bool LoadedRowsSink::row(const ResultRow& row) {
    const int n = m_rows.store.columnCount();
    // A result may have rows but no columns; with no column to grow, such a row has to be counted
    // explicitly.
    if (n == 0)
        m_rows.store.addRowWithoutColumns();
    for (int c = 0; c < n; ++c) {
        db::Column& column = m_rows.store[c];
        if (row.isNull(c))
            column.appendNull();
        else
            appendValue(column, m_rows.fields[c], row.bytes(c));
    }
    return true;
}

LoadedRows loadRows(Connection& connection, const QString& sql, const SqlParams& params) {
    LoadedRowsSink sink;
    connection.stream(sql, params, sink);
    sink.rows().sql = sql;
    sink.rows().params = params;
    // rows() returns a reference, so without the move the whole result would be copied.
    return std::move(sink.rows());
}

DataSet::DataSet(Connection* connection, QObject* parent) : QObject(parent), m_connection(connection) {}

DataSet::~DataSet() = default;

// --- SQL text

void DataSet::closeForChange() {
    // Rows still held would no longer belong to the statement about to be changed. Pending updates
    // go with them.
    if (m_open)
        close();
}

void DataSet::clearSql() {
    closeForChange();
    m_sqlLines.clear();
    m_params.clear();
}

void DataSet::addSql(const QString& line) {
    closeForChange();
    m_sqlLines.append(line);
}

void DataSet::setSql(const QString& sql) {
    closeForChange();
    m_sqlLines = QStringList{sql};
    m_params.clear();
}

void DataSet::setParams(const SqlParams& params) {
    closeForChange();
    m_params = params;
}

// --- Open and close

void DataSet::open() {
    if (m_open)
        return;
    loadFromServer();
}

void DataSet::loadFromServer() {
    if (!m_connection)
        throw std::logic_error("data set has no connection");
    // Loaded into a local first, so a DbError leaves the data set closed. Filter and sort settings
    // are not touched here, unlike in openLoaded().
    LoadedRows rows = loadRows(*m_connection, sql(), m_params);
    adopt(std::move(rows.fields), std::move(rows.store));
}

void DataSet::openStatement(const QString& sql, const SqlParams& params) {
    if (!m_connection)
        throw std::logic_error("data set has no connection");
    openLoaded(loadRows(*m_connection, sql, params));
}

void DataSet::openLoaded(LoadedRows rows) {
    m_sqlLines = QStringList{rows.sql};
    m_params = std::move(rows.params);
    // The filter has to go before adopt(), which builds the view and would otherwise apply the old
    // expression to the new fields. The filter-record callback is kept but has no effect until
    // filtering is turned on again.
    m_filterPredicate = {};
    m_filterText.clear();
    m_filtered = false;
    adopt(std::move(rows.fields), std::move(rows.store));
}

void DataSet::openRows(const std::vector<FieldInfo>& fields, const QList<QVariantList>& rows) {
    close();
    std::vector<db::Storage> storages;
    for (const FieldInfo& f : fields)
        storages.push_back(storageOf(f));
    m_store.reset(storages);
    m_fields = fields;
    try {
        for (const QVariantList& values : rows) {
            const int record = static_cast<int>(m_store.rowCount());
            // Starting each record as all NULL keeps the columns equally long and covers rows with
            // too few values. Values beyond the last field are ignored.
            for (int c = 0; c < fieldCount(); ++c)
                m_store[c].appendNull();
            for (int c = 0; c < std::min<int>(fieldCount(), static_cast<int>(values.size())); ++c)
                writeCell(record, c, values[c]);
        }
    } catch (...) {
        // close() would do nothing here because the data set is not open yet, so the partly filled
        // state is cleared directly.
        resetState();
        throw;
    }
    adopt(std::move(m_fields), std::move(m_store));
}

// Fields and store are taken by value so that openRows() can pass the members themselves: they are
// moved out into the parameters before resetState() clears them.
void DataSet::adopt(std::vector<FieldInfo> fields, db::ColumnStore store, int row) {
    resetState();
    m_fields = std::move(fields);
    m_store = std::move(store);
    // When two columns share a name, the later one replaces the earlier in the index: for columns
    // id, id the name finds column 1, and column 0 can be reached only by number.
    for (int c = 0; c < fieldCount(); ++c)
        m_fieldIndex.insert(m_fields[c].name, c);
    m_savedRecordCount = static_cast<int>(m_store.rowCount());
    m_open = true;
    // rebuildOrder() throws when a sort field is missing from the new columns. Closing first
    // avoids an open data set without a valid order.
    try {
        m_sortKeys = parseSortKeys(m_indexFieldNames);
        rebuildOrder();
    } catch (...) {
        close();
        throw;
    }
    rebuildView(-1);
    notifyView();
    // Row 7 with 3 visible rows becomes row 2. The inner max keeps the upper bound at 0 for an
    // empty view, as std::clamp requires bounds in order.
    moveToRow(std::clamp(row, 0, std::max(0, recordCount() - 1)));
}

// Clears what belongs to the loaded rows, without a signal. The statement and the filter and sort
// settings survive, so a later open() applies them again.
void DataSet::resetState() {
    m_open = false;
    m_fields.clear();
    m_fieldIndex.clear();
    m_store.reset({});
    m_identity = true;
    m_order.clear();
    m_view.clear();
    m_row = 0;
    m_eof = m_bof = true;
    m_changes.clear();
    m_changeIndex.clear();
    m_removed.clear();
    m_saveInDoubt.reset();
    m_savedRecordCount = 0;
}

void DataSet::close() {
    if (!m_open)
        return;
    resetState();
    notifyView();
}

void DataSet::refresh() {
    if (!m_open)
        throw std::logic_error("refresh of a closed data set");
    // adopt() drops the change list, so unsaved edits would be lost without a trace.
    if (hasPendingUpdates())
        throw std::logic_error("refresh would discard pending updates");
    LoadedRows rows = loadRows(*m_connection, sql(), m_params);
    // Keeps the position, not the record: if the server now returns other rows, a different one
    // may be current.
    adopt(std::move(rows.fields), std::move(rows.store), m_row);
}

// --- Navigation

void DataSet::moveToRow(int row) {
    // The row is not checked here, so callers must pass a visible one. Reaching the last row does
    // not set m_eof; next() or last() does that.
    m_row = isEmpty() ? 0 : row;
    m_bof = isEmpty() || row == 0;
    m_eof = isEmpty();
    notifyScroll();
}

void DataSet::first() {
    moveToRow(0);
}

void DataSet::next() {
    // At the last row nothing moves and no signal is sent; only eof() turns true. With 3 rows the
    // third call sets it while row 2 stays current, so a loop until eof() visits the last row too.
    if (m_row + 1 >= recordCount()) {
        m_eof = true;
        return;
    }
    moveToRow(m_row + 1);
}

void DataSet::prior() {
    if (m_row == 0 || isEmpty()) {
        m_bof = true;
        return;
    }
    moveToRow(m_row - 1);
}

void DataSet::last() {
    moveToRow(std::max(0, recordCount() - 1));
    // Must follow moveToRow(), which resets m_eof when there are rows.
    m_eof = true;
}

void DataSet::setRecNo(int row) {
    if (row < 0 || row >= recordCount())
        throw std::out_of_range("row " + std::to_string(row) + " does not exist");
    moveToRow(row);
}

// --- Fields

QStringList DataSet::fieldNames() const {
    QStringList names;
    for (const FieldInfo& f : m_fields)
        names.append(f.name);
    return names;
}

int DataSet::fieldIndex(const QString& name) const {
    return m_fieldIndex.value(name, -1);
}

// For callers that index fields and columns directly: the result is in range, so they need no
// check for -1.
int DataSet::requireField(const QString& name) const {
    const int c = fieldIndex(name);
    if (c < 0)
        throw std::out_of_range("field not found: " + name.toStdString());
    return c;
}

Field DataSet::field(const QString& name) const {
    return Field(this, requireField(name));
}

Field DataSet::field(int column) const {
    return Field(this, checkedColumn(column));
}

int DataSet::checkedColumn(int column) const {
    if (column < 0 || column >= fieldCount())
        throw std::out_of_range("column " + std::to_string(column) + " does not exist");
    return column;
}

// Checks against the store, not the view, so records that are filtered out or deleted still pass.
int DataSet::checkedRecord(int record) const {
    if (record < 0 || record >= static_cast<int>(m_store.rowCount()))
        throw std::out_of_range("record " + std::to_string(record) + " does not exist");
    return record;
}

bool DataSet::utcColumn(int column) const {
    return m_fields[column].typeOid == pgtype::kTimestampTz;
}

// --- View: sort order, filter, hidden records

void DataSet::rebuildOrder() {
    m_order.clear();
    // An empty order stands for loaded order and lets rebuildView() do without a record list.
    if (m_sortKeys.empty())
        return;
    std::vector<KeyComparer> comparers;
    for (const SortKey& key : m_sortKeys) {
        const db::Column& column = m_store[requireField(key.field)];
        comparers.push_back({&column, {}, key.descending});
        // Numerics are held as text, and code point order would put "10" before "9". Ranking the
        // dictionary once also lets the sort compare integers instead of texts.
        if (m_fields[fieldIndex(key.field)].type == FieldType::Numeric)
            comparers.back().ranks = column.dictionary().ranks(
                [](std::string_view a, std::string_view b) { return pgtext::compareNumeric(a, b) < 0; });
        else if (column.storage() == db::Storage::Text)
            comparers.back().ranks = column.dictionary().ranks();
    }
    m_order.resize(m_store.rowCount());
    std::iota(m_order.begin(), m_order.end(), 0);
    // The first key that differs decides. For "Version;PA DESC" with equal versions and PA 5
    // against 3, compare gives 1 and the descending key turns that into true, so 5 comes first.
    // The numbers start ascending, so the stable sort leaves equal records in loaded order.
    std::stable_sort(m_order.begin(), m_order.end(), [&comparers](int a, int b) {
        for (const KeyComparer& k : comparers) {
            if (const int c = k.compare(a, b); c != 0)
                return k.descending ? c > 0 : c < 0;
        }
        return false;
    });
}

bool DataSet::hidden(int record) const {
    // Deletions already saved are in m_removed; those still pending are marked in the change list.
    if (m_removed.contains(record))
        return true;
    const Change* change = findChange(record);
    return change && change->deleted;
}

bool DataSet::accepts(int record) const {
    if (m_filterPredicate && !m_filterPredicate(*this, record))
        return false;
    // A callback that leaves the flag alone accepts the record. It is not asked about records the
    // predicate has turned down.
    bool accept = true;
    if (m_onFilterRecord)
        m_onFilterRecord(*this, record, accept);
    return accept;
}

void DataSet::rebuildView(int keepRecord) {
    const int records = static_cast<int>(m_store.rowCount());
    const bool filtering = m_filtered && (m_filterPredicate || m_onFilterRecord);
    const bool anyHidden = !m_removed.isEmpty() || !m_changes.empty();
    m_view.clear();
    // When nothing reorders or hides records, row and record numbers coincide and m_view stays
    // empty.
    m_identity = m_order.empty() && !filtering && !anyHidden;
    if (!m_identity) {
        // Deleted records are ruled out first, so the filter is not run on them.
        const auto visible = [&](int record) {
            return (!anyHidden || !hidden(record)) && (!filtering || accepts(record));
        };
        for (int record : m_order)
            if (visible(record))
                m_view.push_back(record);
        // Records appended since the sort (or all, unsorted) follow in record order.
        for (int record = static_cast<int>(m_order.size()); record < records; ++record)
            if (visible(record))
                m_view.push_back(record);
    }
    // Falls back to row 0 when the record is no longer visible or -1 was passed. The eof and bof
    // flags and the signals are left to the caller.
    m_row = std::max(0, rowOf(keepRecord));
}

int DataSet::rowOf(int record) const {
    if (record < 0)
        return -1;
    if (m_identity)
        return record < recordCount() ? record : -1;
    const auto it = std::find(m_view.begin(), m_view.end(), record);
    return it == m_view.end() ? -1 : static_cast<int>(it - m_view.begin());
}

void DataSet::materializeView() {
    // Writes the implicit view out, for example 0, 1, 2 for three records, so that single entries
    // can be changed. From then on recordCount() counts m_view, and a record added to the store is
    // visible only once it is listed there.
    if (!m_identity)
        return;
    m_view.resize(m_store.rowCount());
    std::iota(m_view.begin(), m_view.end(), 0);
    m_identity = false;
}

// --- Filter and sort

void DataSet::setOnFilterRecord(FilterRecordCallback callback) {
    m_onFilterRecord = std::move(callback);
    if (m_filtered)
        refilter();
}

void DataSet::setFilter(const QString& text, RecordPredicate predicate) {
    m_filterText = text;
    m_filterPredicate = std::move(predicate);
    if (m_filtered)
        refilter();
}

void DataSet::setFiltered(bool filtered) {
    if (filtered == m_filtered)
        return;
    m_filtered = filtered;
    refilter();
}

void DataSet::refilter() {
    if (!m_open)
        return;
    // Taken before the rebuild, because afterwards the same row number may mean another record.
    // With record 3 current and only 1 and 3 left, the row changes from 3 to 1, but the record is
    // the same and no scroll is announced.
    const int before = currentRecord();
    rebuildView(before);
    notifyView();
    m_eof = isEmpty();
    m_bof = isEmpty() || m_row == 0;
    if (currentRecord() != before)
        notifyScroll();
}

void DataSet::setIndexFieldNames(const QString& fields) {
    // Parsed and checked before anything is assigned, so a bad list leaves the old sort in force.
    // On a closed data set the fields are not known yet, and the check falls to adopt().
    std::vector<SortKey> keys = parseSortKeys(fields);
    if (m_open)
        for (const SortKey& k : keys)
            requireField(k.field);
    m_indexFieldNames = fields;
    m_sortKeys = std::move(keys);
    if (!m_open)
        return;
    const int before = currentRecord();
    // Sorts all stored records anew, so those appended since the last sort move from the end to
    // their sorted place.
    rebuildOrder();
    rebuildView(before);
    notifyView();
    notifyScroll();
}

// --- Locate

bool DataSet::locate(const QString& fieldNames, const QVariantList& values) {
    const QStringList names = parseFieldList(fieldNames);
    if (names.size() != values.size() || names.isEmpty())
        throw std::invalid_argument("locate needs one value per field");
    std::vector<int> columns;
    std::vector<std::vector<char>> codes;
    for (qsizetype i = 0; i < names.size(); ++i) {
        columns.push_back(requireField(names[i]));
        // Prepared once per field, so the row loop does not repeat this work for each record.
        codes.push_back(matchingCodes(columns.back(), values[i]));
    }
    // The search starts at the first visible row wherever the current one is, so calling again
    // with the same values finds the same row.
    for (int row = 0; row < recordCount(); ++row) {
        const int record = recordAt(row);
        bool all = true;
        for (std::size_t i = 0; i < columns.size() && all; ++i)
            all = cellMatches(record, columns[i], values[static_cast<qsizetype>(i)], codes[i]);
        if (all) {
            moveToRow(row);
            return true;
        }
    }
    return false;
}

bool DataSet::locate(const QString& fieldName, const QVariant& value) {
    return locate(fieldName, QVariantList{value});
}

// --- Bound controls

void DataSet::enableControls() {
    // A surplus call is ignored, which keeps the count from going negative.
    if (m_disableCount == 0)
        return;
    if (--m_disableCount == 0 && m_changedWhileDisabled) {
        // Cleared before the signal, so that a slot which disables and enables the controls itself
        // does not announce the same change again.
        m_changedWhileDisabled = false;
        Q_EMIT viewChanged();
    }
}

void DataSet::notifyScroll() {
    // A muted scroll is later announced as viewChanged(), not afterScroll(), and any number of
    // muted changes becomes a single signal.
    if (controlsDisabled())
        m_changedWhileDisabled = true;
    else
        Q_EMIT afterScroll();
}

void DataSet::notifyView() {
    if (controlsDisabled())
        m_changedWhileDisabled = true;
    else
        Q_EMIT viewChanged();
}

} // namespace vanto
