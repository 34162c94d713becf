#include "impacts/impact_loads_ahead.h"

#include "model/catalog_row.h"

#include <algorithm>

namespace vanto {

ImpactLoadsAhead::ImpactLoadsAhead(DataSet& measures, DataSet& qualifiers, BatchLoads& batch,
                                   ImpactLoadRules rules)
    : m_measures(measures), m_qualifiers(qualifiers), m_batch(batch), m_rules(std::move(rules)),
      m_count(measures.recordCount()) {}

ImpactLoadsAhead::~ImpactLoadsAhead() {
    m_batch.clear();
}

// Planned measures are kept within the look-ahead too, also when their loads are not submitted.
bool ImpactLoadsAhead::roomAhead() const {
    return m_nextRow < m_count && m_batch.canSubmit() &&
           static_cast<int>(m_planned.size()) < m_batch.lookAhead();
}

std::optional<PlannedMeasure> ImpactLoadsAhead::next() {
    for (; m_unopened > 0; --m_unopened) {
        try {
            m_batch.take();
        } catch (const DbError&) {
            // The measure failed already; its other loads do not matter.
        }
    }
    if (m_planned.empty() && m_nextRow < m_count)
        planNext();
    while (roomAhead())
        planNext();
    if (m_planned.empty())
        return std::nullopt;
    PlannedMeasure measure = std::move(m_planned.front());
    m_planned.pop_front();
    m_unopened =
        static_cast<int>(std::count_if(measure.loads.begin(), measure.loads.end(),
                                       [](const auto& l) { return l.via == PlannedImpactLoad::Via::Batch; }));
    return measure;
}

void ImpactLoadsAhead::planNext() {
    PlannedMeasure& measure = m_planned.emplace_back();
    measure.row = m_nextRow++;
    m_measures.setRecNo(measure.row);
    measure.panel = measurePanelFor(m_measures, m_qualifiers, m_rules.preferredQualifiers, false);
    if (m_rules.skip && m_rules.skip(measure.panel)) {
        measure.skipped = true;
        return;
    }
    const int m = measure.row + 1;
    const QDate measureExpiry = RowReader(m_measures).date("ExpiryDate");
    const SelectionOptions options = m_rules.options(measure.panel);
    MeasurePanel panel = measure.panel;
    const qsizetype loads = m_rules.allQualifiers ? panel.qualifiers.items.size()
                                                  : std::min<qsizetype>(1, panel.qualifiers.items.size());
    for (int i = 0; i < loads; ++i) {
        panel.qualifiers.selected = i;
        if (panel.qualifiers.visible)
            applyQualifier(panel, m_qualifiers, panel.qualifiers.items[i], measureExpiry);
        PlannedImpactLoad& load = measure.loads.emplace_back();
        load.panel = panel;
        load.item = impactItemFor(panel, options);
        load.prefix = m_rules.prefix(m, m_count);
        if (m_rules.windowLoad && m_rules.windowLoad(measure.row, i)) {
            load.via = PlannedImpactLoad::Via::Window;
            continue;
        }
        if (m_rules.request)
            load.item.request = m_rules.request(panel, load.item.request);
        const ImpactStatement statement = energyImpactStatement(load.item.request, load.prefix);
        load.notice = noticeOf(statement);
        if (statement.outcome != ImpactStatement::Outcome::Ready)
            continue;
        load.via = PlannedImpactLoad::Via::Batch;
        m_batch.submit(statement.statement.sql(), statement.statement.paramValues());
    }
}

ImpactLoad ImpactLoadsAhead::open(const PlannedImpactLoad& load, DataSet& impacts, const QString& filterText,
                                  const DataSet::RecordPredicate& filter) {
    ImpactLoad result;
    result.notice = load.notice;
    if (load.via != PlannedImpactLoad::Via::Batch) {
        closeImpacts(impacts);
        return result;
    }
    --m_unopened;
    impacts.openLoaded(m_batch.take());
    filterImpacts(impacts, filterText, filter);
    result.opened = true;
    return result;
}

} // namespace vanto
