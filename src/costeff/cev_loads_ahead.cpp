/*
 * Stands between the calculation and another CevInputs, passing calls through except where an
 * impact load was planned. For each row startRecord comes first; loadImpMeasure then notes the
 * pair shown, and loadEnergyImpacts looks that pair up among the row's planned loads. Planning
 * uses the same catalog cursor and measure list as the calculation, so both must be set again
 * after it.
 */
#include "costeff/cev_loads_ahead.h"

#include "costeff/cev_catalog_record.h"
#include "costeff/cev_store.h"

#include <algorithm>

namespace vanto {

// The planning callback holds this object's address, which a copy would not update.
CevLoadsAhead::CevLoadsAhead(CevInputs& inputs, DataSet& catalog, BatchLoads& batch, Connection& connection,
                             bool skipStored)
    : m_inputs(inputs), m_catalog(catalog), m_connection(connection), m_skipStored(skipStored),
      m_ahead(batch, catalog.recordCount(),
              [this](int row, PlannedLoads& loads) { return plan(row, loads); }) {}

// The cursor is set after moveTo because planning moves it to other rows. Planning also moves the
// measure list, so the pair noted earlier no longer counts as loaded.
void CevLoadsAhead::startRecord(int row) {
    m_ahead.moveTo(row);
    m_catalog.setRecNo(row);
    m_shownLoaded = false;
}

// The measure list is walked as LoadApplicValues walks it; the calculation walks it again itself.
std::vector<BatchStatement> CevLoadsAhead::plan(int row, PlannedLoads& loads) {
    std::vector<BatchStatement> statements;
    m_catalog.setRecNo(row);
    const IMPdata imp = impDataFor(m_catalog);
    // The stored rows are counted only when skipStored is set.
    if (m_skipStored && storedCevRowCount(m_connection, imp.ImpKey) > 0)
        return statements;
    QStringList qualifiers;
    QString message;
    if (!m_inputs.getMeasureQuals(imp.MeasureID, imp.MeasQual, imp.StartDateStr, imp.ExpiryDateStr,
                                  qualifiers, message))
        return statements;
    // With no qualifier listed, the record's own is tried.
    if (qualifiers.isEmpty())
        qualifiers << imp.MeasQual;
    for (const QString& qualifier : qualifiers) {
        if (!m_inputs.loadImpMeasure(imp.MeasureID, qualifier, message))
            continue;
        std::optional<BatchStatement> statement = m_inputs.impactStatement();
        if (!statement)
            continue;
        // Both lists grow together, so a position in one names the same load in the other;
        // loadEnergyImpacts relies on this when it counts loads to drop.
        statements.push_back(std::move(*statement));
        loads.push_back({imp.MeasureID, qualifier});
    }
    return statements;
}

bool CevLoadsAhead::getMeasureQuals(const QString& msrId, const QString& qualId, const QString& impStart,
                                    const QString& impExpiry, QStringList& qList, QString& msg) {
    return m_inputs.getMeasureQuals(msrId, qualId, impStart, impExpiry, qList, msg);
}

// plan calls the wrapped inputs directly, so planning never changes the pair noted here.
bool CevLoadsAhead::loadImpMeasure(const QString& msrId, const QString& qualId, QString& msg) {
    m_shown = {msrId, qualId};
    m_shownLoaded = m_inputs.loadImpMeasure(msrId, qualId, msg);
    return m_shownLoaded;
}

CevPeriod CevLoadsAhead::measurePeriod() const {
    return m_inputs.measurePeriod();
}

// Loads planned before the one asked for are not wanted by the calculation: they are dropped.
const DataSet* CevLoadsAhead::loadEnergyImpacts() {
    PlannedLoads* loads = m_shownLoaded ? m_ahead.current(m_catalog.recNo()) : nullptr;
    if (!loads)
        return m_inputs.loadEnergyImpacts();
    const auto wanted = std::find_if(loads->begin(), loads->end(), [this](const PlannedLoad& load) {
        return load.measure == m_shown.measure && load.qualifier == m_shown.qualifier;
    });
    // An unplanned pair leaves the list untouched, so later planned loads can still be taken.
    if (wanted == loads->end())
        return m_inputs.loadEnergyImpacts();
    // With A, B and C planned and B wanted, one load is dropped, A and B leave the list, and take
    // fetches B; C stays next.
    const auto before = wanted - loads->begin();
    m_ahead.drop(static_cast<int>(before));
    loads->erase(loads->begin(), wanted + 1);
    return m_inputs.openImpacts(m_ahead.take());
}

const DataSet& CevLoadsAhead::costs() {
    return m_inputs.costs();
}

std::optional<QString> CevLoadsAhead::baseLaborRate(const QString& category) const {
    return m_inputs.baseLaborRate(category);
}

std::optional<QString> CevLoadsAhead::costAdjustment(const QString& key) const {
    return m_inputs.costAdjustment(key);
}

} // namespace vanto
