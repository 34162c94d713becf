#pragma once

#include "db/column_store.h"
#include "db/connection.h"
#include "db/field_list.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace vanto {

class DataSet;

// How a column's values are read. Types without a match of their own are read as Text.
enum class FieldType { Text, Integer, Float, Numeric, Boolean, Date, DateTime };

struct FieldInfo {
    QString name;
    FieldType type = FieldType::Text;
    unsigned typeOid = 0; // the server's type, 0 for columns of a local data set
};

// Indexes: a "record" is a row in storage, stable while the data set is open whatever the
// sort order or filter; a "row" is a position among the visible records (filtered, sorted,
// not deleted), 0 .. recordCount()-1. recordAt(row) maps one to the other. Value readers take
// records, so a grid maps its view rows through recordAt() without copying anything, and a
// filter predicate sees every record.
//
// Value reads never fail for NULL: text "", numbers 0, false, invalid dates. Reading a text
// that is not a number (date, Boolean) as one throws std::invalid_argument. Texts of other
// types: floats in their shortest exact form, Booleans "True"/"False", dates and times in
// ISO 8601 ("2016-01-31", "2016-01-31 13:45:10.25"), numerics exactly as the server sent them.
// Fixed-length character (char(n)) values are read without their trailing blanks.
// A Field stays valid while its data set stays open.
class Field {
public:
    Field() = default;
    Field(const DataSet* dataSet, int column) : m_dataSet(dataSet), m_column(column) {}

    int index() const { return m_column; }
    const QString& name() const;
    FieldType type() const;

    // Of the current record.
    bool isNull() const;
    QString asString() const;
    qint64 asInteger() const;
    double asFloat() const;
    bool asBoolean() const;
    QDateTime asDateTime() const;
    QDate asDate() const;
    QVariant value() const;

    // Of any record.
    bool isNull(int record) const;
    QString asString(int record) const;
    qint64 asInteger(int record) const;
    double asFloat(int record) const;
    bool asBoolean(int record) const;
    QDateTime asDateTime(int record) const;
    QDate asDate(int record) const;
    QVariant value(int record) const;

private:
    const DataSet* m_dataSet = nullptr;
    int m_column = -1;
};

// The rows of one statement loaded into fresh storage, not yet shown by any data set: what a load
// on another connection (or thread) hands to DataSet::openLoaded.
struct LoadedRows {
    QString sql;
    SqlParams params;
    std::vector<FieldInfo> fields;
    db::ColumnStore store;
};

// Receives a streamed result into a LoadedRows, converting each value to its field's storage.
class LoadedRowsSink final : public RowSink {
public:
    void columns(const std::vector<ColumnInfo>& columns) override;
    bool row(const ResultRow& row) override;
    LoadedRows& rows() { return m_rows; }

private:
    LoadedRows m_rows;
};

// Runs the statement on the connection and returns all its rows. Throws DbError.
LoadedRows loadRows(Connection& connection, const QString& sql, const SqlParams& params);

// Whether a record holds changes not yet saved by applyUpdates().
enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };

// The rows of a query held in memory, compactly (columnar, floats as doubles, repeated texts
// stored once per column, numerics as their exact text), with a current row, client-side
// filter and sort, locate, and cached updates applied in one transaction.
//
// Signals are muted while the bound controls are disabled (disableControls() nests); a view
// change made meanwhile is announced once by the enableControls() that ends the muting.
class DataSet : public QObject {
    Q_OBJECT
public:
    explicit DataSet(Connection* connection = nullptr, QObject* parent = nullptr);
    ~DataSet() override;

    void setConnection(Connection* connection) { m_connection = connection; }
    Connection* connection() const { return m_connection; }

    // --- SQL text, one clause per line. Changing it closes an open data set; clearSql() and
    // setSql() also drop the parameters, which belong to the statement they were set for.
    void clearSql();
    void addSql(const QString& line);
    void setSql(const QString& sql);
    QString sql() const { return m_sqlLines.join(QLatin1Char('\n')); }
    const QStringList& sqlLines() const { return m_sqlLines; }
    void setParams(const SqlParams& params);
    const SqlParams& params() const { return m_params; }

    // --- Open and close.
    // Runs the statement and loads all its rows (single-row fetch: the server's result is
    // never held alongside). Does nothing when open. Throws DbError and stays closed on failure.
    // Afterwards the current row is the first; filter and sort settings are applied.
    virtual void open();
    // Drops the rows and any pending updates.
    void close();
    bool isOpen() const { return m_open; }
    // Re-runs the statement, keeping filter, sort and the current row position (clamped).
    // Throws std::logic_error when closed or while updates are pending (apply or cancel them
    // first), DbError when the statement fails (the loaded rows then stay as they were).
    void refresh();
    // Runs a new statement and opens the data set on its rows in place of the loaded ones, once
    // every row is in: SQL text and parameters replaced, filter expression dropped and filtering
    // off, sort and filter-record callback kept, first row current. On failure (a cancel among them) nothing
    // changes: the rows, the statement, the filter and the current row stay as they were. Throws DbError.
    void openStatement(const QString& sql, const SqlParams& params);
    // The same with rows loaded already (see loadRows): their statement becomes the data set's.
    void openLoaded(LoadedRows rows);
    // Opens the data set on rows given by the program instead of a query (for example rows read
    // from a local file). Values are converted to the field types (see setValue); missing ones
    // are NULL. Throws std::invalid_argument for a value of the wrong kind and stays closed.
    void openRows(const std::vector<FieldInfo>& fields, const QList<QVariantList>& rows);

    // --- Navigation over the visible rows. eof() turns true when next() finds no further row,
    // on last(), and for an empty data set; bof() likewise at the first row.
    void first();
    void next();
    void prior();
    void last();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    int recordCount() const {
        return m_identity ? static_cast<int>(m_store.rowCount()) : static_cast<int>(m_view.size());
    }
    bool isEmpty() const { return recordCount() == 0; }
    // Position of the current row among the visible rows, -1 when there is none.
    int recNo() const { return isEmpty() ? -1 : m_row; }
    // Makes a visible row current; throws std::out_of_range for a row that does not exist.
    void setRecNo(int row);
    // The current record, -1 when there is none.
    int currentRecord() const { return isEmpty() ? -1 : recordAt(m_row); }
    int recordAt(int row) const { return m_identity ? row : m_view[row]; }
    // Every record held, visible or filtered out; records are numbered 0..storedRecordCount()-1.
    int storedRecordCount() const { return static_cast<int>(m_store.rowCount()); }

    // --- Fields (names matched exactly, case-sensitive).
    int fieldCount() const { return static_cast<int>(m_fields.size()); }
    const std::vector<FieldInfo>& fields() const { return m_fields; }
    QStringList fieldNames() const;
    int fieldIndex(const QString& name) const; // -1 when there is no such field
    // Throws std::out_of_range naming the field when there is none.
    Field field(const QString& name) const;
    Field field(int column) const;

    // --- Values by record and column (see Field for the rules).
    bool isNull(int record, int column) const;
    QString asString(int record, int column) const;
    qint64 asInteger(int record, int column) const;
    double asFloat(int record, int column) const;
    bool asBoolean(int record, int column) const;
    QDateTime asDateTime(int record, int column) const;
    QDate asDate(int record, int column) const;
    // Typed: QString (Text, Numeric), qlonglong, double, bool, QDate, QDateTime; null QVariant for NULL.
    QVariant value(int record, int column) const;
    // Appends the value's text (as asString gives it) in UTF-8, without a QString per cell.
    void appendUtf8(int record, int column, std::string& out) const;

    // --- Filtering. While filtered, a record is visible when the filter-record callback
    // accepts it and the filter predicate holds (either may be unset).
    using FilterRecordCallback = std::function<void(const DataSet&, int record, bool& accept)>;
    using RecordPredicate = std::function<bool(const DataSet&, int record)>;
    void setOnFilterRecord(FilterRecordCallback callback);
    // The filter expression: its text (kept for display and settings) and the predicate the
    // expression engine compiled from it. An empty text with no predicate removes it.
    void setFilter(const QString& text, RecordPredicate predicate);
    const QString& filterText() const { return m_filterText; }
    void setFiltered(bool filtered);
    bool isFiltered() const { return m_filtered; }
    // Evaluates the filter again (when the state a callback reads has changed).
    void refilter();

    // --- Sorting by an index-field list such as "Version;PA DESC" (see parseSortKeys). Text sorts
    // by code point, NULL before everything; records with equal keys keep their loaded order.
    // An empty list restores the loaded order. Throws std::out_of_range for an unknown field.
    void setIndexFieldNames(const QString& fields);
    const QString& indexFieldNames() const { return m_indexFieldNames; }

    // --- Locate among the visible rows: the first row whose fields (names separated by ";")
    // equal the values exactly (texts case-sensitive; a null QVariant matches NULL). Makes the
    // found row current and returns true; leaves the current row alone and returns false when
    // there is none.
    bool locate(const QString& fieldNames, const QVariantList& values);
    bool locate(const QString& fieldName, const QVariant& value);
    // For a braced list of values, which would otherwise match both forms above.
    bool locate(const QString& fieldNames, std::initializer_list<QVariant> values) {
        return locate(fieldNames, QVariantList(values));
    }

    // --- Bound controls.
    void disableControls() { ++m_disableCount; }
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    // --- Cached updates: changes are kept in memory until applyUpdates(). An edited record
    // stays where it is in the view; filter and sort are applied to it at their next change.
    // setValue converts the value to the field's type (texts of numbers, dates in ISO 8601,
    // Booleans as true/false, yes/no, 1/0); a value that does not fit throws
    // std::invalid_argument and changes nothing. Editing a deleted record throws std::logic_error.
    void setValue(int record, int column, const QVariant& value);
    void setFieldValue(const QString& name, const QVariant& value); // of the current record
    // Adds a record at the end of the view (values in field order, missing ones NULL) and makes
    // it current; returns the record.
    int appendRecord(const QVariantList& values = {});
    void deleteRecord(int record);
    void deleteCurrent();
    UpdateStatus updateStatus(int record) const;
    bool hasPendingUpdates() const;
    // Where applyUpdates() writes: a schema-qualified table (as quoteQualifiedName reads it), the
    // key fields that identify a row (";"-separated), and the fields written (empty: all).
    void setUpdateTarget(const QString& table, const QString& keyFields, const QStringList& writeFields = {});
    // Start transaction, DELETE / UPDATE / INSERT each pending record (in that order, values as
    // parameters, each UPDATE and DELETE must hit exactly one row), commit, mark the changes
    // saved. An INSERT leaves NULL fields out, so that the table's defaults apply, and reads back
    // the key fields and those defaults, so that the new record can be edited and saved again. On
    // any error the transaction is rolled back, every pending change stays exactly as it was
    // before the call, and the DbError is rethrown.
    // When the link breaks during the save, whether the server committed is not known: the next
    // call asks the server about that transaction first, and marks the changes saved (when it
    // committed and nothing was edited since) instead of writing them twice.
    // Inside a transaction the caller opened, a savepoint takes the place of the transaction, and
    // the changes stay pending until the caller's outermost COMMIT succeeds: a rollback of that
    // transaction (or a commit the server refuses) leaves them pending to be saved again; a commit
    // whose reply was lost is settled as above; a commit after further edits leaves the next call
    // reporting that the rows must be loaded again. Saving again before that transaction ends
    // throws std::logic_error, as does a missing update target (or key for updates and deletes).
    void applyUpdates();
    // Discards every pending change: edited values return, inserted records go, deleted come back.
    void cancelUpdates();

Q_SIGNALS:
    // The current row changed (open, navigation, locate, filter or sort change).
    void afterScroll();
    // The visible rows changed as a whole (open, close, filter, sort, insert, delete, cancel):
    // a grid should reset. Single values changed by setValue are announced by valueChanged().
    void viewChanged();
    void valueChanged(int record, int column);

protected:
    // Runs the statement into fresh storage and opens the data set on it.
    void loadFromServer();

private:
    // A value the server filled in for an inserted record, stored once the save committed.
    struct ReadBack {
        int record = -1;
        int column = -1;
        QVariant value;
    };
    // A save whose commit may or may not have reached the server (the link broke).
    struct SaveInDoubt {
        qint64 transactionId = 0;
        quint64 editCount = 0;
        std::vector<ReadBack> readBack;
    };
    struct Change {
        int record = -1;
        bool inserted = false;
        bool modified = false;
        bool deleted = false;
        std::vector<db::Cell> original; // values as saved, for records loaded from the database
    };

    // Takes freshly loaded rows and makes the given row (clamped) current.
    void adopt(std::vector<FieldInfo> fields, db::ColumnStore store, int row = 0);
    void resetState();
    void rebuildOrder();
    void rebuildView(int keepRecord);
    bool accepts(int record) const;
    bool hidden(int record) const;
    void materializeView();
    int rowOf(int record) const; // -1 when the record is not visible
    void moveToRow(int row);
    void notifyScroll();
    void notifyView();
    void closeForChange();
    int checkedColumn(int column) const;
    int checkedRecord(int record) const;
    int requireField(const QString& name) const;
    bool utcColumn(int column) const;

    // Values (dataset_values.cpp).
    void writeCell(int record, int column, const QVariant& value);
    std::optional<std::string> paramText(int column, const db::Cell& cell) const;
    std::vector<char> matchingCodes(int column, const QVariant& value) const;
    bool cellMatches(int record, int column, const QVariant& value, const std::vector<char>& codes) const;

    // Cached updates (dataset_updates.cpp).
    Change& changeFor(int record);
    const Change* findChange(int record) const;
    bool pendingInDatabase(const Change& change) const;
    std::vector<int> changedWriteColumns(const Change& change) const;
    void checkWritable() const;
    void applyPending(std::vector<ReadBack>& readBack);
    void applyDelete(const Change& change);
    void applyUpdate(const Change& change);
    void applyInsert(const Change& change, std::vector<ReadBack>& readBack);
    bool settledByEarlierCommit();
    // Marks the changes saved once the transaction the save ran in has committed.
    void awaitCommit(qint64 transactionId, std::vector<ReadBack> readBack);
    QString keyCondition(const Change& change, SqlParams& params) const;
    std::optional<std::string> savedParamText(const Change& change, int column) const;
    void markSaved(const std::vector<ReadBack>& readBack);
    std::vector<int> writeColumns() const;

    Connection* m_connection = nullptr;
    QStringList m_sqlLines;
    SqlParams m_params;
    bool m_open = false;

    std::vector<FieldInfo> m_fields;
    QHash<QString, int> m_fieldIndex;
    db::ColumnStore m_store;

    // The visible records in order. While nothing is sorted, filtered or removed the view is
    // every record in loaded order and the vectors stay empty.
    bool m_identity = true;
    std::vector<int> m_order; // all records in sort order; empty: loaded order
    std::vector<int> m_view;
    int m_row = 0;
    bool m_eof = true;
    bool m_bof = true;

    FilterRecordCallback m_onFilterRecord;
    RecordPredicate m_filterPredicate;
    QString m_filterText;
    bool m_filtered = false;
    QString m_indexFieldNames;
    std::vector<SortKey> m_sortKeys;

    int m_disableCount = 0;
    bool m_changedWhileDisabled = false;

    QString m_updateTable;
    QStringList m_keyFields;
    QStringList m_writeFields;
    std::vector<Change> m_changes;
    QHash<int, int> m_changeIndex; // record -> index in m_changes
    QSet<int> m_removed;           // records deleted from the database by a save
    int m_savedRecordCount = 0;    // records that exist in the database; inserted ones follow
    quint64 m_editCount = 0;       // edits, inserts and deletes made so far
    std::optional<SaveInDoubt> m_saveInDoubt;
    quint64 m_awaitedSave = 0; // the save written in a transaction still open; 0: none
    quint64 m_saveCount = 0;
};

// A data set over one table: SELECT * FROM the table, ordered by its order-by field list, with
// cached updates keyed by the table's primary key unless other key fields are set.
class TableDataSet : public DataSet {
    Q_OBJECT
public:
    explicit TableDataSet(Connection* connection = nullptr, QObject* parent = nullptr);

    // A schema-qualified table name, for example spt."SupportTables" or exante.EnergyImpact.
    void setTableName(const QString& table);
    const QString& tableName() const { return m_tableName; }
    // Field names separated by ";" (or ","), each optionally followed by DESC: the ORDER BY.
    void setOrderFields(const QString& fields);
    const QString& orderFields() const { return m_orderFields; }
    // Key fields for applyUpdates(); empty (the default) means the table's primary key.
    void setKeyFields(const QString& fields);

    void open() override;

private:
    void buildSql();
    QStringList primaryKey();

    QString m_tableName;
    QString m_orderFields;
    QString m_keyFields;
};

} // namespace vanto
