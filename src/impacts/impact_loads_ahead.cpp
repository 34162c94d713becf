/*
 * Plans the impact loads of each measure in the list and hands their rows out later in the same
 * order. The look-ahead queue calls plan() with a row; plan() fills a PlannedMeasure and returns
 * the statements to submit. next() gives that measure to the caller, who passes its loads to
 * open() or takeFormatted(). Both take from the one queue, so they have to be called in the order
 * in which plan() added the statements.
 */
#include "impacts/impact_loads_ahead.h"

#include "model/catalog_row.h"

#include <algorithm>

namespace vanto {

// m_count is declared before m_ahead, so it is already set when m_ahead is built from it. The
// planning callback captures this, which ties the object to its address.
ImpactLoadsAhead::ImpactLoadsAhead(DataSet& measures, DataSet& qualifiers, BatchLoads& batch,
                                   ImpactLoadRules rules)
    : m_measures(measures), m_qualifiers(qualifiers), m_rules(std::move(rules)),
      m_count(measures.recordCount()),
      m_ahead(batch, m_count, [this](int row, PlannedMeasure& measure) { return plan(row, measure); }) {}

// Batch loads of the measure handed out before that were not opened are dropped by the move.
std::optional<PlannedMeasure> ImpactLoadsAhead::next() {
    const int row = m_nextRow++;
    m_ahead.moveTo(row);
    PlannedMeasure* measure = m_ahead.current(row);
    if (!measure)
        return std::nullopt;
    return std::move(*measure);
}

std::vector<BatchStatement> ImpactLoadsAhead::plan(int row, PlannedMeasure& measure) {
    std::vector<BatchStatement> statements;
    measure.row = row;
    m_measures.setRecNo(measure.row);
    measure.panel = measurePanelFor(m_measures, m_qualifiers, m_rules.preferredQualifiers, false);
    if (m_rules.skip && m_rules.skip(measure.panel)) {
        measure.skipped = true;
        return statements;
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
        // Each qualifier gets an entry, with or without a statement: a window load, an unknown
        // calculation type and a ready request make three loads but one statement.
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
        BatchStatement& planned =
            statements.emplace_back(statement.statement.sql(), statement.statement.paramValues());
        if (m_rules.format) {
            load.via = PlannedImpactLoad::Via::Formatted;
            // The format is asked for last, when the load already has its panel, request, notice
            // and Via.
            planned.format = m_rules.format(load);
        }
    }
    return statements;
}

ImpactLoad ImpactLoadsAhead::open(const PlannedImpactLoad& load, DataSet& impacts, const QString& filterText,
                                  const DataSet::RecordPredicate& filter) {
    ImpactLoad result;
    result.notice = load.notice;
    // Only a Batch load has rows to take here; taking for another kind would use up the rows of a
    // later load.
    if (load.via != PlannedImpactLoad::Via::Batch) {
        closeImpacts(impacts);
        return result;
    }
    impacts.openLoaded(m_ahead.take());
    filterImpacts(impacts, filterText, filter);
    result.opened = true;
    return result;
}

FormattedRows ImpactLoadsAhead::takeFormatted(const PlannedImpactLoad& load) {
    if (load.via != PlannedImpactLoad::Via::Formatted)
        throw std::logic_error("the impact load was not planned with a format");
    return m_ahead.takeFormatted();
}

} // namespace vanto
