/*
 * Fills the labor-rate and cost-adjustment caches from statements that are themselves stored as
 * text in the database. A label finds the stored SQL, a statement function turns it into the cache
 * query, and the resulting rows are added to the cache as texts. FillCostCaches drives both fills
 * and reports the entries it could not find.
 */
#include "browse/cost_caches.h"

#include "db/dataset.h"
#include "db/read_only.h"
#include "model/support_statement.h"

#include <optional>

namespace vanto {

namespace {

std::optional<QString> storedStatement(Connection& connection, const QString& label) {
    const StatementText entry = supportTableEntryStatement(label);
    DataSet list(&connection);
    list.setSql(entry.sql());
    list.setParams(entry.paramValues());
    list.open();
    // A missing entry is reported as nullopt, which callers can tell apart from an entry whose SQL
    // text is empty.
    if (list.isEmpty())
        return std::nullopt;
    return list.field(QStringLiteral("SQL")).asString();
}

// The cache statement's rows, each as its column texts.
std::optional<QList<QStringList>> cacheRows(Connection& connection, const QString& label,
                                            StatementText (*statementFor)(const QString&)) {
    const std::optional<QString> stored = storedStatement(connection, label);
    if (!stored)
        return std::nullopt;
    const StatementText statement = statementFor(*stored);
    DataSet rows(&connection);
    // No parameters are passed on, so the statement must be complete as text.
    rows.setSql(statement.sql());
    openReadOnly(rows);
    QList<QStringList> texts;
    for (int r = 0; r < rows.recordCount(); ++r) {
        QStringList row;
        for (int c = 0; c < rows.fieldCount(); ++c)
            row << rows.asString(rows.recordAt(r), c);
        texts << row;
    }
    return texts;
}

} // namespace

bool FillLaborRateCache(Connection& connection, LaborRateCache& cache) {
    const auto rows = cacheRows(connection, kLaborRatesLabel, &laborRateCacheStatement);
    if (!rows)
        return false;
    // Filled separately and moved over at the end, so a missing entry or an exception while
    // reading leaves the caller's cache as it was.
    LaborRateCache filled;
    for (const QStringList& row : *rows)
        filled.add(row[0], row[1]);
    cache = std::move(filled);
    return true;
}

bool FillCostAdjustmentCache(Connection& connection, CostAdjustmentCache& cache) {
    const auto rows = cacheRows(connection, kCostAdjustmentsLabel, &costAdjustmentCacheStatement);
    if (!rows)
        return false;
    CostAdjustmentCache filled;
    // Columns are taken by position: the query must return at least four, in the order add
    // expects.
    for (const QStringList& row : *rows)
        filled.add(row[0], row[1], row[2], row[3]);
    cache = std::move(filled);
    return true;
}

// A cache that needs no filling causes no query, and a missing entry for one does not stop the
// other. An empty result means no entry was missing; database exceptions pass through to the
// caller.
QStringList FillCostCaches(Connection& connection, CostCaches& caches) {
    QStringList missing;
    if (caches.laborRates.needsFilling() && !FillLaborRateCache(connection, caches.laborRates))
        missing << supportEntryNotFoundMessage(kLaborRatesLabel);
    if (caches.adjustments.needsFilling() && !FillCostAdjustmentCache(connection, caches.adjustments))
        missing << supportEntryNotFoundMessage(kCostAdjustmentsLabel);
    return missing;
}

} // namespace vanto
