/*
 * Serves measures, impacts and costs from the measure list, impact data set and cost list held in
 * the adapter's members, and turns a catalog row into an IMPdata record. measurePeriod and
 * loadEnergyImpacts both read the measure panel as it stands at the call. baseLaborRate and
 * costAdjustment only read caches, so costs(), which loads the cost list or refills those caches,
 * has to run before them.
 */
#include "app/cev_inputs_adapter.h"

#include "browse/catalog_panel.h"
#include "export/impact_list_export.h"

namespace vanto {

bool CatalogCevInputs::getMeasureQuals(const QString& msrId, const QString& qualId, const QString& impStart,
                                       const QString& impExpiry, QStringList& qList, QString& msg) {
    return m_measures.getMeasureQuals(msrId, qualId, impStart, impExpiry, qList, msg);
}

bool CatalogCevInputs::loadImpMeasure(const QString& msrId, const QString& qualId, QString& msg) {
    return m_measures.loadImpMeasure(msrId, qualId, msg);
}

CevPeriod CatalogCevInputs::measurePeriod() const {
    const MeasurePanel& panel = m_measures.panel();
    return {parseShortDate(panel.startDate.text), parseShortDate(panel.expiryDate.text)};
}

const DataSet* CatalogCevInputs::loadEnergyImpacts() {
    // The rows land in the one m_impacts data set, so a pointer returned earlier shows whatever
    // the latest load put there. A load that did not open gives null.
    const ImpactLoad load =
        vanto::loadEnergyImpacts(m_impacts, impactItemFor(m_measures.panel(), m_options), {});
    return load.opened ? &m_impacts : nullptr;
}

const DataSet& CatalogCevInputs::costs() {
    // An open list is not loaded again; only its caches are refilled for the two lookups below.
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

namespace {

QString costId(const DetailField& measure, const DetailField& catalog) {
    // An enabled measure field wins even when it is blank, with no fall back to the catalog's. An
    // enabled " NONE " beside a catalog "C12" therefore gives an empty ID.
    const QString id = (measure.enabled ? measure.text : catalog.text).trimmed();
    return id.compare(QLatin1String("None"), Qt::CaseInsensitive) == 0 ? QString() : id;
}

} // namespace

IMPdata impDataFor(const DataSet& catalog) {
    const CatalogPanel p = catalogPanelFor(catalog);
    IMPdata imp;
    imp.ImpID = p.catalogId.text.trimmed();
    imp.ImpPA = p.pa.text.trimmed();
    imp.StartDateStr = p.startDate.text.trimmed();
    imp.ExpiryDateStr = p.expiryDate.text.trimmed();
    imp.DelivType = p.delivType.text.trimmed();
    imp.MeasAppType = p.measAppType.text.trimmed();
    imp.MeasureID = p.measureId.text.trimmed();
    imp.MeasQual = p.measQualifier.text.trimmed();
    imp.NTG_ID = p.ntgId.text.trimmed();
    imp.GSIA_ID = p.gsiaId.text.trimmed();
    imp.MsrCostID = costId(p.measMsrCostId, p.impMsrCostId);
    imp.StdCostID = costId(p.measStdCostId, p.impStdCostId);
    imp.CostQual = p.costQualifier.text.trimmed();
    imp.EUL_ID = p.eulId.text.trimmed();
    imp.RUL_ID = p.rulId.text.trimmed();
    imp.ImpKey = RowReader(catalog).text("id").trimmed();
    imp.Source = p.source.text.trimmed();
    return imp;
}

} // namespace vanto
