#pragma once

#include "model/selection_options.h"
#include "model/statement_text.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace vanto {

// The statement of LoadMeasCosts: the technology cost records (exante."MeasureCost"), each
// described by its linked technology, restricted by the data-selection options.
StatementText measCostStatement(const SelectionOptions& options);

// The WHERE conditions of the cost statement, in order, without the joining ANDs.
QStringList measCostConditions(const SelectionOptions& options);

// The catalogue row of a support table by its label ("Labor Rates", "Cost Adjustments"):
// columns "SQL", "TableName" and "Schema".
StatementText supportTableEntryStatement(const QString& label);

// The rows of the labour-rate cache ("LaborRate", "BaseLaborRate") and of the cost-adjustment
// cache ("AdjustType", "BldgLoc", "MatlMult", "LaborMult"), read through the statement that
// loads the support table (its "SQL" entry).
StatementText laborRateCacheStatement(const QString& supportTableSql);
StatementText costAdjustmentCacheStatement(const QString& supportTableSql);

// Labour categories and their base rates, in two parallel lists.
struct LaborRateCache {
    QStringList names;
    QStringList rates;

    // Filled once: while it holds fewer than 10 entries.
    bool needsFilling() const { return names.size() < 10; }
    void add(const QString& laborRate, const QString& baseLaborRate);
    std::optional<QString> baseRate(const QString& laborRate) const;
};

// Cost adjustments keyed by adjustment type immediately followed by location ("CZ" + "IOU"),
// each value the material multiplier, a comma and the labour multiplier.
struct CostAdjustmentCache {
    QStringList keys;
    QStringList values;

    bool needsFilling() const { return keys.size() < 10; }
    void add(const QString& adjustType, const QString& bldgLoc, const QString& matlMult,
             const QString& laborMult);
    std::optional<QString> value(const QString& key) const;
};

} // namespace vanto
