#include "costeff/cev_loads_ahead.h"

#include "costeff/cev_catalog_record.h"
#include "costeff/cev_store.h"
#include "db/db_error.h"

#include <algorithm>

namespace vanto {

CevLoadsAhead::CevLoadsAhead(CevInputs& inputs, DataSet& catalog, BatchLoads& batch, Connection& connection,
                             bool skipStored)
    : m_inputs(inputs), m_catalog(catalog), m_batch(batch), m_connection(connection),
      m_skipStored(skipStored) {}

CevLoadsAhead::~CevLoadsAhead() {
    m_batch.clear();
}

void CevLoadsAhead::dropLoad() {
    try {
        m_batch.take();
    } catch (const DbError&) {
        // The calculation did not ask for these rows; how their load ended does not matter.
    }
}

// Records planned are kept within the look-ahead too, also those without loads.
bool CevLoadsAhead::roomAhead() const {
    return m_nextRow < m_catalog.recordCount() && m_batch.canSubmit() &&
           static_cast<int>(m_planned.size()) < m_batch.lookAhead();
}

void CevLoadsAhead::startRecord(int row) {
    while (!m_planned.empty() && m_planned.front().row < row) {
        for (std::size_t i = 0; i < m_planned.front().loads.size(); ++i)
            dropLoad();
        m_planned.pop_front();
    }
    m_nextRow = std::max(m_nextRow, row);
    if (m_planned.empty() && m_nextRow < m_catalog.recordCount())
        planNext();
    while (roomAhead())
        planNext();
    m_catalog.setRecNo(row);
    m_shownLoaded = false;
}

// The measure list is walked as LoadApplicValues walks it; the calculation walks it again itself.
void CevLoadsAhead::planNext() {
    PlannedRecord& record = m_planned.emplace_back();
    record.row = m_nextRow++;
    m_catalog.setRecNo(record.row);
    const IMPdata imp = impDataFor(m_catalog);
    if (m_skipStored && storedCevRowCount(m_connection, imp.ImpKey) > 0)
        return;
    QStringList qualifiers;
    QString message;
    if (!m_inputs.getMeasureQuals(imp.MeasureID, imp.MeasQual, imp.StartDateStr, imp.ExpiryDateStr,
                                  qualifiers, message))
        return;
    if (qualifiers.isEmpty())
        qualifiers << imp.MeasQual;
    for (const QString& qualifier : qualifiers) {
        if (!m_inputs.loadImpMeasure(imp.MeasureID, qualifier, message))
            continue;
        const std::optional<BatchStatement> statement = m_inputs.impactStatement();
        if (!statement)
            continue;
        m_batch.submit(statement->sql, statement->params);
        record.loads.push_back({imp.MeasureID, qualifier});
    }
}

bool CevLoadsAhead::getMeasureQuals(const QString& msrId, const QString& qualId, const QString& impStart,
                                    const QString& impExpiry, QStringList& qList, QString& msg) {
    return m_inputs.getMeasureQuals(msrId, qualId, impStart, impExpiry, qList, msg);
}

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
    if (!m_shownLoaded || m_planned.empty() || m_planned.front().row != m_catalog.recNo())
        return m_inputs.loadEnergyImpacts();
    std::deque<PlannedLoad>& loads = m_planned.front().loads;
    const auto wanted = std::find_if(loads.begin(), loads.end(), [this](const PlannedLoad& load) {
        return load.measure == m_shown.measure && load.qualifier == m_shown.qualifier;
    });
    if (wanted == loads.end())
        return m_inputs.loadEnergyImpacts();
    const auto before = wanted - loads.begin();
    for (auto i = before; i > 0; --i)
        dropLoad();
    loads.erase(loads.begin(), loads.begin() + before + 1);
    return m_inputs.openImpacts(m_batch.take());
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
