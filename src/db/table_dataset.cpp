/*
 * Turns a table name and a sort list into a SELECT over the whole table. Changing either rebuilds
 * the statement at once, while the key columns are settled only in open(), which sets the update
 * target before it loads the rows.
 */
#include "db/dataset.h"
#include "db/sql_quote.h"

namespace vanto {

TableDataSet::TableDataSet(Connection* connection, QObject* parent) : DataSet(connection, parent) {}

void TableDataSet::setTableName(const QString& table) {
    m_tableName = table;
    buildSql();
}

void TableDataSet::setOrderFields(const QString& fields) {
    // Parsed before anything is stored: if this throws, the previous order and statement stay in
    // place.
    parseSortKeys(fields);
    m_orderFields = fields;
    buildSql();
}

void TableDataSet::setKeyFields(const QString& fields) {
    m_keyFields = fields;
}

void TableDataSet::buildSql() {
    clearSql();
    addSql(QStringLiteral("SELECT * FROM ") + quoteQualifiedName(m_tableName));
    QStringList order;
    for (const SortKey& key : parseSortKeys(m_orderFields))
        order.append(quoteIdentifier(key.field) + (key.descending ? QStringLiteral(" DESC") : QString()));
    if (!order.isEmpty())
        addSql(QStringLiteral("ORDER BY ") + order.join(QStringLiteral(", ")));
}

QStringList TableDataSet::primaryKey() {
    QStringList names;
    // array_position() sorts the columns by their place in the key, not in the table: a key
    // declared (b, a) yields b, then a. A table without a primary key yields an empty list.
    connection()->stream(
        QStringLiteral("SELECT a.attname FROM pg_index i"
                       " JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = ANY (i.indkey)"
                       " WHERE i.indrelid = $1::regclass AND i.indisprimary"
                       " ORDER BY array_position(i.indkey::int2[], a.attnum)"),
        {quoteQualifiedName(m_tableName)}, [&names](const ResultRow& row) {
            names.append(row.text(0));
            return true;
        });
    return names;
}

void TableDataSet::open() {
    if (isOpen())
        return;
    if (!connection())
        throw std::logic_error("data set has no connection");
    const QString keys = m_keyFields.isEmpty() ? primaryKey().join(QLatin1Char(';')) : m_keyFields;
    setUpdateTarget(m_tableName, keys);
    loadFromServer();
}

} // namespace vanto
