#pragma once

#include "browse/cost_list.h"
#include "browse/measure_list.h"
#include "costeff/cev_inputs.h"
#include "db/dataset.h"
#include "model/selection_options.h"

namespace vanto {

// The cost-effectiveness calculation's inputs over the measure list, the impact load and the cost
// list, for the main window and vanto-cli alike. The impacts go to a data set of their own, so the
// window's impacts tab keeps what it shows.
class CatalogCevInputs : public CevInputs {
public:
    CatalogCevInputs(MeasureList& measures, CostList& costs, const SelectionOptions& options)
        : m_measures(measures), m_costs(costs), m_options(options),
          m_impacts(measures.services().connection) {}

    bool getMeasureQuals(const QString& msrId, const QString& qualId, const QString& impStart,
                         const QString& impExpiry, QStringList& qList, QString& msg) override;
    bool loadImpMeasure(const QString& msrId, const QString& qualId, QString& msg) override;
    CevPeriod measurePeriod() const override;
    const DataSet* loadEnergyImpacts() override;
    std::optional<BatchStatement> impactStatement() override;
    const DataSet* openImpacts(LoadedRows rows) override;
    const DataSet& costs() override;
    std::optional<QString> baseLaborRate(const QString& category) const override;
    std::optional<QString> costAdjustment(const QString& key) const override;

private:
    Connection& connection() const;

    MeasureList& m_measures;
    CostList& m_costs;
    const SelectionOptions& m_options;
    DataSet m_impacts;
};

} // namespace vanto
