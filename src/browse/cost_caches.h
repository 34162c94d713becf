#pragma once

#include "browse/cost_query.h"

#include <QString>
#include <QStringList>

namespace vanto {

class Connection;

inline const QString kLaborRatesLabel = QStringLiteral("Labor Rates");
inline const QString kCostAdjustmentsLabel = QStringLiteral("Cost Adjustments");

// The labour-rate and cost-adjustment caches of the cost tab and the cost-effectiveness
// calculation. Each is filled while it holds fewer than 10 entries, then kept for the run.
struct CostCaches {
    LaborRateCache laborRates;
    CostAdjustmentCache adjustments;
};

// Fill the cache from the support table of that label, read through its stored statement. The
// cache is replaced as a whole, so a second fill never doubles an entry and a failed one leaves
// the cache as it was. False when spt."SupportTables" has no such label. Throw DbError.
bool FillLaborRateCache(Connection& connection, LaborRateCache& cache);
bool FillCostAdjustmentCache(Connection& connection, CostAdjustmentCache& cache);

// Fills each cache that needs it; returns the messages of the support tables that are not listed
// ("could not find the support table entry for :Labor Rates"). Throws DbError.
QStringList FillCostCaches(Connection& connection, CostCaches& caches);

} // namespace vanto
