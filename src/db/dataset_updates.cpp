/*
 * Records edits, appended rows and deletions as Change entries beside the column store and turns
 * them into DELETE, UPDATE and INSERT statements on one table. setValue, appendRecord and
 * deleteRecord go through changeFor, which copies a loaded record's cells before they are altered;
 * those copies later supply the key conditions, the changed-column test and the undo in
 * cancelUpdates. applyUpdates sends the statements but leaves the entries alone: they are cleared
 * when the transaction is known to have committed, through awaitCommit or, after an unclear end,
 * settledByEarlierCommit. m_editCount ties a save to the state it wrote, so an edit made after it
 * is not taken for saved.
 */
#include "db/dataset.h"
#include "db/sql_quote.h"

#include <QByteArray>
#include <QPointer>
#include <stdexcept>

// Cached updates of a DataSet: changes kept in memory, written in one transaction.
namespace vanto {

namespace {

// A missing text becomes an invalid QVariant, while an empty string stays a valid, empty byte
// array, so the two remain distinct.
QVariant paramValue(const std::optional<std::string>& text) {
    return text ? QVariant(QByteArray::fromStdString(*text)) : QVariant();
}

// An UPDATE or DELETE by key must hit its row and only it; anything else means the key does
// not identify the row, and the save must not pass as done.
void requireOneRow(int affected, const QString& what) {
    if (affected == 0)
        throw DbError(QStringLiteral("%1 failed: the row was not found").arg(what), QStringLiteral("02000"));
    // The statement has already touched the extra rows at this point; the exception makes
    // applyUpdates roll them back.
    if (affected > 1)
        throw DbError(QStringLiteral("%1 failed: the key matches %2 rows").arg(what).arg(affected),
                      QStringLiteral("21000"));
}

} // namespace

// The pointer leads into m_changes, so it must not be kept across a call that adds or clears
// changes, such as changeFor or markSaved.
const DataSet::Change* DataSet::findChange(int record) const {
    const auto it = m_changeIndex.constFind(record);
    return it == m_changeIndex.cend() ? nullptr : &m_changes[*it];
}

// Call this before the record's cells are altered: for a loaded record the first call copies the
// present cells as the originals. Records numbered from m_savedRecordCount up count as inserted
// and get no originals. With 10 saved records, 0 to 9 are loaded ones and 10 is the first
// appended.
DataSet::Change& DataSet::changeFor(int record) {
    if (const auto it = m_changeIndex.constFind(record); it != m_changeIndex.cend())
        return m_changes[*it];
    Change change;
    change.record = record;
    change.inserted = record >= m_savedRecordCount;
    // The whole row is copied, not just the edited column, because the key condition needs the old
    // key values and cancelUpdates puts back all columns.
    if (!change.inserted)
        for (int c = 0; c < fieldCount(); ++c)
            change.original.push_back(m_store[c].cell(record));
    // The size before push_back is the position the new entry will take, so the index must be
    // filled first.
    m_changeIndex.insert(record, static_cast<int>(m_changes.size()));
    m_changes.push_back(std::move(change));
    return m_changes.back();
}

void DataSet::setValue(int record, int column, const QVariant& value) {
    checkedRecord(record);
    db::Column& cells = m_store[checkedColumn(column)];
    if (const Change* change = findChange(record); change && change->deleted)
        throw std::logic_error("a deleted record cannot be edited");
    // Whether anything changed is judged on the stored cells after conversion: writing the text
    // "5" over an integer 5 leaves no change behind. If the conversion throws, no change has been
    // recorded either.
    const db::Cell before = cells.cell(record);
    writeCell(record, column, value);
    const db::Cell after = cells.cell(record);
    if (after == before)
        return;
    // The record's saved values are taken as they were before this edit.
    cells.setCell(record, before);
    // The flag stays set even if a later edit restores the old value; changedWriteColumns then
    // finds no difference and nothing is sent.
    changeFor(record).modified = true;
    cells.setCell(record, after);
    ++m_editCount;
    if (controlsDisabled())
        m_changedWhileDisabled = true;
    else
        Q_EMIT valueChanged(record, column);
}

void DataSet::setFieldValue(const QString& name, const QVariant& value) {
    if (currentRecord() < 0)
        throw std::logic_error("no current record to edit");
    setValue(currentRecord(), requireField(name), value);
}

// Values are matched to columns by position. Surplus values are ignored, and columns without a
// value stay NULL.
int DataSet::appendRecord(const QVariantList& values) {
    if (!m_open)
        throw std::logic_error("append to a closed data set");
    const int record = static_cast<int>(m_store.rowCount());
    for (int c = 0; c < fieldCount(); ++c)
        m_store[c].appendNull();
    // Without columns there is no cell to append, so the store has to be told about the new row
    // separately.
    if (fieldCount() == 0)
        m_store.addRowWithoutColumns();
    try {
        for (int c = 0; c < std::min<int>(fieldCount(), static_cast<int>(values.size())); ++c)
            writeCell(record, c, values[c]);
    } catch (...) {
        // A value that cannot be converted removes the half-filled row from the store, before a
        // change entry or a view row exists for it.
        m_store.truncate(static_cast<std::size_t>(record));
        throw;
    }
    // The new record number is not below m_savedRecordCount, so this entry is marked inserted,
    // which is what makes it pending even if all its values are NULL.
    changeFor(record);
    ++m_editCount;
    if (!m_identity)
        m_view.push_back(record);
    notifyView();
    moveToRow(recordCount() - 1);
    return record;
}

// The row stays in the store and only leaves the view, so the numbers of other records, which the
// change entries refer to, do not shift.
void DataSet::deleteRecord(int record) {
    checkedRecord(record);
    if (hidden(record))
        return;
    // The view must exist as an explicit list before a single record can be erased from it.
    materializeView();
    // Taken before the erase, since afterwards the same row number may stand for another record.
    const int current = currentRecord();
    changeFor(record).deleted = true;
    ++m_editCount;
    std::erase(m_view, record);
    notifyView();
    // Deleting the current record keeps the row number, which now shows the next record, or steps
    // back from the end. With five rows and row 4 deleted, min(4, 3) gives row 3. Deleting another
    // record instead looks up where the current one has moved: from row 3 to row 2 when row 1
    // goes.
    if (current == record)
        moveToRow(std::min(m_row, std::max(0, recordCount() - 1)));
    else
        m_row = std::max(0, rowOf(current));
    m_eof = isEmpty();
}

void DataSet::deleteCurrent() {
    if (currentRecord() < 0)
        throw std::logic_error("no current record to delete");
    deleteRecord(currentRecord());
}

// The order of the tests matters: a record appended and then deleted reports Deleted, and one
// appended and then edited reports Inserted.
UpdateStatus DataSet::updateStatus(int record) const {
    const Change* change = findChange(record);
    if (!change)
        return UpdateStatus::Unmodified;
    if (change->deleted)
        return UpdateStatus::Deleted;
    if (change->inserted)
        return UpdateStatus::Inserted;
    return change->modified ? UpdateStatus::Modified : UpdateStatus::Unmodified;
}

// An empty list of write fields stands for all columns.
std::vector<int> DataSet::writeColumns() const {
    std::vector<int> columns;
    if (m_writeFields.isEmpty()) {
        for (int c = 0; c < fieldCount(); ++c)
            columns.push_back(c);
        return columns;
    }
    for (const QString& name : m_writeFields)
        columns.push_back(requireField(name));
    return columns;
}

// Valid for loaded records only, since an inserted one has no originals to compare with.
// Differences in columns outside the write fields are left out.
std::vector<int> DataSet::changedWriteColumns(const Change& change) const {
    std::vector<int> changed;
    for (int c : writeColumns())
        if (!(m_store[c].cell(change.record) == change.original[c]))
            changed.push_back(c);
    return changed;
}

// Tells whether a change needs a statement at all. A record appended and deleted again never
// reached the table, and a value taken from 5 to 7 and back to 5 leaves nothing to update.
bool DataSet::pendingInDatabase(const Change& change) const {
    if (change.inserted)
        return !change.deleted;
    if (change.deleted)
        return true;
    return change.modified && !changedWriteColumns(change).empty();
}

bool DataSet::hasPendingUpdates() const {
    for (const Change& change : m_changes)
        if (pendingInDatabase(change))
            return true;
    return false;
}

void DataSet::setUpdateTarget(const QString& table, const QString& keyFields,
                              const QStringList& writeFields) {
    m_updateTable = table;
    m_keyFields = parseFieldList(keyFields);
    m_writeFields = writeFields;
}

// Runs before the transaction starts, so a bad setup is reported without any statement sent. Key
// fields are demanded only when a row must be updated or deleted; a save made up of inserts can do
// without them.
void DataSet::checkWritable() const {
    if (!m_connection)
        throw std::logic_error("data set has no connection");
    if (m_updateTable.isEmpty())
        throw std::logic_error("no table to write the updates to");
    bool needsKey = false;
    for (const Change& change : m_changes)
        needsKey = needsKey || (pendingInDatabase(change) && !change.inserted);
    if (needsKey && m_keyFields.isEmpty())
        throw std::logic_error("no key fields to find the rows to update or delete");
    for (const QString& name : m_keyFields)
        requireField(name);
    // The result is dropped; the call is there to resolve the write field names through
    // requireField.
    writeColumns();
}

// The value a column holds in the database: the original for records loaded from it.
std::optional<std::string> DataSet::savedParamText(const Change& change, int column) const {
    // The cells of an unmodified record still hold what was loaded. For a modified one the copy is
    // used: a key edited from 5 to 8 must be looked up as 5.
    if (change.inserted || !change.modified)
        return paramText(column, m_store[column].cell(change.record));
    return paramText(column, change.original[column]);
}

// Appends to the parameters already collected and numbers its placeholders from there. The result
// is empty when there are no key fields, which checkWritable rules out for updates and deletes.
QString DataSet::keyCondition(const Change& change, SqlParams& params) const {
    QStringList terms;
    for (const QString& name : m_keyFields) {
        const std::optional<std::string> key = savedParamText(change, requireField(name));
        // In SQL a comparison with NULL by "=" is not true even for a NULL column, so this term
        // needs IS NULL and takes no parameter.
        if (!key) {
            terms.append(quoteIdentifier(name) + QStringLiteral(" IS NULL"));
            continue;
        }
        params.append(paramValue(key));
        terms.append(quoteIdentifier(name) + QStringLiteral(" = $") + QString::number(params.size()));
    }
    return terms.join(QStringLiteral(" AND "));
}

void DataSet::applyDelete(const Change& change) {
    SqlParams params;
    const QString where = keyCondition(change, params);
    const QString sql =
        QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoteQualifiedName(m_updateTable), where);
    requireOneRow(m_connection->exec(sql, params), QStringLiteral("Delete"));
}

// The SET parameters go in before the key parameters: two changed columns use $1 and $2, and a
// single key field then gets $3. At least one column differs here, because applyPending has tested
// the change with pendingInDatabase.
void DataSet::applyUpdate(const Change& change) {
    SqlParams params;
    QStringList assignments;
    for (int c : changedWriteColumns(change)) {
        params.append(paramValue(paramText(c, m_store[c].cell(change.record))));
        assignments.append(quoteIdentifier(m_fields[c].name) + QStringLiteral(" = $") +
                           QString::number(params.size()));
    }
    const QString where = keyCondition(change, params);
    const QString sql =
        QStringLiteral("UPDATE %1 SET %2 WHERE %3")
            .arg(quoteQualifiedName(m_updateTable), assignments.join(QStringLiteral(", ")), where);
    requireOneRow(m_connection->exec(sql, params), QStringLiteral("Update"));
}

// NULL values are left out, so that the table's defaults (serial keys, for example) apply; the key
// fields and those defaults are read back.
void DataSet::applyInsert(const Change& change, std::vector<ReadBack>& readBack) {
    SqlParams params;
    QStringList columns, placeholders;
    std::vector<int> returned;
    for (int c : writeColumns()) {
        if (m_store[c].isNull(change.record)) {
            returned.push_back(c);
            continue;
        }
        params.append(paramValue(paramText(c, m_store[c].cell(change.record))));
        columns.append(quoteIdentifier(m_fields[c].name));
        placeholders.append(QStringLiteral("$") + QString::number(params.size()));
    }
    // Key fields join the list unless a NULL value has put them there already, so no column is
    // returned twice. They are added even when they are not among the write fields.
    for (const QString& name : m_keyFields)
        if (const int c = requireField(name);
            std::find(returned.begin(), returned.end(), c) == returned.end())
            returned.push_back(c);
    const QString table = quoteQualifiedName(m_updateTable);
    // PostgreSQL does not accept an empty column list, so a row with nothing but NULL values needs
    // the DEFAULT VALUES form.
    QString sql = columns.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                                    : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                          .arg(table, columns.join(QStringLiteral(", ")),
                                               placeholders.join(QStringLiteral(", ")));
    if (returned.empty()) {
        m_connection->exec(sql, params);
        return;
    }
    QStringList names;
    for (int c : returned)
        names.append(quoteIdentifier(m_fields[c].name));
    // The names follow the order of "returned", which lets the callback map result column i back
    // to its data set column.
    sql += QStringLiteral(" RETURNING ") + names.join(QStringLiteral(", "));
    m_connection->stream(sql, params, [&](const ResultRow& row) {
        for (int i = 0; i < row.columnCount(); ++i) {
            const int c = returned[static_cast<std::size_t>(i)];
            QVariant value;
            // PostgreSQL sends a Boolean as "t" or "f" in text form. A NULL leaves the variant
            // invalid, which writeCell stores as NULL.
            if (!row.isNull(i))
                value = m_fields[c].type == FieldType::Boolean ? QVariant(row.text(i) == QLatin1String("t"))
                                                               : QVariant(row.text(i));
            // The values are collected rather than written to the cells, because the transaction
            // may still be rolled back.
            readBack.push_back({change.record, c, value});
        }
        return true;
    });
}

// Deletes first, so that a key freed by a delete can be taken by an update or insert.
void DataSet::applyPending(std::vector<ReadBack>& readBack) {
    for (const Change& change : m_changes)
        if (pendingInDatabase(change) && change.deleted)
            applyDelete(change);
    // Updates come before inserts for the same reason: a row moved from key 5 to 6 frees 5 for an
    // appended one.
    for (const Change& change : m_changes)
        if (pendingInDatabase(change) && !change.deleted && !change.inserted)
            applyUpdate(change);
    for (const Change& change : m_changes)
        if (pendingInDatabase(change) && change.inserted)
            applyInsert(change, readBack);
}

void DataSet::applyUpdates() {
    if (!hasPendingUpdates())
        return;
    checkWritable();
    // A nonzero number means that an earlier save sits in an outer transaction still open; writing
    // the same changes again would repeat its inserts.
    if (m_awaitedSave != 0)
        throw std::logic_error("the changes are written in a transaction that has not ended yet");
    // An earlier save of unclear outcome is settled first, so that rows the server has already
    // taken are not written twice.
    if (settledByEarlierCommit())
        return;
    // Inside a caller's transaction this is a savepoint, and the caller's COMMIT decides.
    m_connection->startTransaction();
    try {
        // The number identifies the transaction on the server, and txid_status can be asked about
        // it even over a later connection.
        const qint64 transactionId =
            m_connection->queryValue(QStringLiteral("SELECT txid_current()")).toLongLong();
        std::vector<ReadBack> readBack;
        applyPending(readBack);
        // Registered before the commit, since that commit may be what ends the transaction and
        // triggers the callback.
        awaitCommit(transactionId, std::move(readBack));
        m_connection->commit();
    } catch (...) {
        // Nothing in memory was touched. A broken link may have come after the server committed:
        // the transaction's end told, and the next save asks the server before writing again.
        if (m_connection->isConnected() && m_connection->inTransaction()) {
            try {
                m_connection->rollback();
            } catch (const DbError&) {
                // The first error is the one to report.
            }
        }
        throw;
    }
}

// The save gets its own number and remembers the edit count. The callback acts only while
// m_awaitedSave still holds that number, which cancelUpdates resets to 0.
void DataSet::awaitCommit(qint64 transactionId, std::vector<ReadBack> readBack) {
    const quint64 save = ++m_saveCount;
    const quint64 editCount = m_editCount;
    m_awaitedSave = save;
    // The transaction may end after the data set is gone; the QPointer is null then and the
    // callback does nothing.
    m_connection->whenTransactionEnds([self = QPointer<DataSet>(this), save, editCount, transactionId,
                                       readBack = std::move(readBack)](Connection::TransactionEnd end) {
        if (!self || self->m_awaitedSave != save)
            return; // discarded or reloaded meanwhile
        self->m_awaitedSave = 0;
        // After a rollback the change entries are still in place, so the next save writes them
        // again.
        if (end == Connection::TransactionEnd::RolledBack)
            return;
        // If the save was made at edit count 7 and an edit raised it to 8 before the commit,
        // clearing the changes would lose that edit, so the save is kept as in doubt.
        if (end == Connection::TransactionEnd::Committed && editCount == self->m_editCount)
            self->markSaved(readBack);
        else // the server decides on the next save; edits since make it refuse
            self->m_saveInDoubt = SaveInDoubt{transactionId, editCount, readBack};
    });
}

// After a save whose outcome was not known: true when the server did commit it, and the changes are
// now marked saved.
bool DataSet::settledByEarlierCommit() {
    if (!m_saveInDoubt)
        return false;
    const QString status =
        m_connection->queryValue(QStringLiteral("SELECT txid_status($1)"), {m_saveInDoubt->transactionId})
            .toString();
    if (status == QLatin1String("in progress"))
        throw DbError(QStringLiteral("the previous save is still being finished on the server; try again"),
                      QStringLiteral("55006"));
    // Any answer other than "committed" drops the doubt and lets applyUpdates write the changes
    // again.
    if (status != QLatin1String("committed")) {
        m_saveInDoubt.reset();
        return false;
    }
    if (m_saveInDoubt->editCount != m_editCount)
        throw DbError(QStringLiteral("the previous save reached the server, but the rows were changed since; "
                                     "discard the changes and load the rows again"),
                      QStringLiteral("40001"));
    // Moved to a local first, because markSaved resets m_saveInDoubt and would destroy the list it
    // is reading.
    const std::vector<ReadBack> readBack = std::move(m_saveInDoubt->readBack);
    markSaved(readBack);
    return true;
}

// Makes the current cells the saved state. Read-back values go through writeCell and not setValue,
// which would record them as new edits.
void DataSet::markSaved(const std::vector<ReadBack>& readBack) {
    m_saveInDoubt.reset();
    for (const ReadBack& value : readBack) {
        try {
            writeCell(value.record, value.column, value.value);
        } catch (const std::exception&) {
            // The row is saved; a value this data set cannot hold stays empty until the next load.
        }
    }
    // Deleted rows remain in the store, so they are noted in m_removed before the entries that
    // mark them as deleted are cleared.
    for (const Change& change : m_changes)
        if (change.deleted)
            m_removed.insert(change.record);
    m_changes.clear();
    m_changeIndex.clear();
    // Appended records now count as loaded: with 10 saved and 2 appended the limit becomes 12, and
    // a later edit of record 11 leads to an UPDATE.
    m_savedRecordCount = static_cast<int>(m_store.rowCount());
}

// Clearing both save marks makes a callback still to come ignore this data set's changes.
void DataSet::cancelUpdates() {
    m_saveInDoubt.reset();
    m_awaitedSave = 0;
    if (m_changes.empty())
        return;
    const int current = currentRecord();
    // Appended records have no originals; the truncation below removes them instead.
    for (const Change& change : m_changes)
        if (!change.inserted)
            for (int c = 0; c < fieldCount(); ++c)
                m_store[c].setCell(change.record, change.original[c]);
    m_changes.clear();
    m_changeIndex.clear();
    m_store.truncate(static_cast<std::size_t>(m_savedRecordCount));
    // Record numbers past the truncated store must leave the sort order before the view is
    // rebuilt.
    std::erase_if(m_order, [this](int record) { return record >= m_savedRecordCount; });
    // A current record that was itself appended no longer exists, hence -1.
    rebuildView(current < m_savedRecordCount ? current : -1);
    notifyView();
    moveToRow(m_row);
}

} // namespace vanto
