/*
 * Feeds the cost-effectiveness calculation by passing its questions on to the measure list, the
 * cost list and the impact load. The measure panel is the shared state: the period, the impact
 * load and the impact statement are all taken from what it holds at the time of the call.
 */
#include "ops/cev_list_inputs.h"

#include "ops/impact_requests.h"

namespace vanto {

bool CatalogCevInputs::getMeasureQuals(const QString& msrId, const QString& qualId, const QString& impStart,
                                       const QString& impExpiry, QStringList& qList, QString& msg) {
    return m_measures.getMeasureQuals(msrId, qualId, impStart, impExpiry, qList, msg);
}

bool CatalogCevInputs::loadImpMeasure(const QString& msrId, const QString& qualId, QString& msg) {
    return m_measures.loadImpMeasure(msrId, qualId, msg);
}

Connection& CatalogCevInputs::connection() const {
    return *m_measures.services().connection;
}

CevPeriod CatalogCevInputs::measurePeriod() const {
    const MeasurePanel& panel = m_measures.panel();
    return {parseShortDate(panel.startDate.text), parseShortDate(panel.expiryDate.text)};
}

// Returns the object's own data set, or null when the load did not open it; a later load or
// openImpacts() refills the same one.
const DataSet* CatalogCevInputs::loadEnergyImpacts() {
    const ImpactLoad load = loadPanelImpacts(connection(), m_impacts, m_measures.panel(), m_options);
    return load.opened ? &m_impacts : nullptr;
}

std::optional<BatchStatement> CatalogCevInputs::impactStatement() {
    return batchStatementOf(
        energyImpactStatement(lookedUpImpactItem(connection(), m_measures.panel(), m_options).request));
}

const DataSet* CatalogCevInputs::openImpacts(LoadedRows rows) {
    m_impacts.openLoaded(std::move(rows));
    return &m_impacts;
}

// An open cost list is not loaded again, but its caches are filled, which baseLaborRate() and
// costAdjustment() read.
const DataSet& CatalogCevInputs::costs() {
    if (!m_costs.isOpen())
        m_costs.load();
    else
        m_costs.fillCaches();
    return m_costs.dataSet();
}

std::optional<QString> CatalogCevInputs::baseLaborRate(const QString& category) const {
    return m_costs.caches().laborRates.baseRate(category);
}

std::optional<QString> CatalogCevInputs::costAdjustment(const QString& key) const {
    return m_costs.caches().adjustments.value(key);
}

} // namespace vanto
