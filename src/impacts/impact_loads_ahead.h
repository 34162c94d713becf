#pragma once

#include "db/batch_loads.h"
#include "db/dataset.h"
#include "db/loads_ahead.h"
#include "impacts/impact_list_export.h"
#include "model/measure_panel.h"
#include "model/measure_qualifiers.h"
#include "model/selection_options.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace vanto {

// One impact load of a batch over the measure list: the panel with the qualifier selected, the
// item loaded and how its rows come.
struct PlannedImpactLoad {
    enum class Via {
        Nothing,   // no statement (no impact ID, unknown calculation type): the notice says why
        Batch,     // the statement was submitted to the batch: its rows are taken in turn
        Formatted, // ... with the rules' format: its loader formatted the rows into bytes
        Window,    // the window's own load runs when the rows are wanted
    };
    MeasurePanel panel;
    ImpactExportItem item;
    QString prefix;
    QString notice;
    Via via = Via::Nothing;
};

// A measure of the list with its loads, in qualifier order.
struct PlannedMeasure {
    int row = 0;        // among the visible rows of the measure list
    MeasurePanel panel; // as the row change fills it
    bool skipped = false;
    std::vector<PlannedImpactLoad> loads;
};

// How a batch picks the loads of a measure.
struct ImpactLoadRules {
    PreferredQualifiers preferredQualifiers;
    bool allQualifiers = true; // else the first qualifier entry only
    // The options of the measure's loads.
    std::function<SelectionOptions(const MeasurePanel&)> options;
    // The progress prefix of the loads of measure m of n (1-based).
    std::function<QString(int m, int n)> prefix;
    // The request as the window's load would send it (technology scale values looked up); unset:
    // the panel's as it stands.
    std::function<ImpactRequest(const MeasurePanel&, const ImpactRequest&)> request;
    // A measure left alone: planned without loads.
    std::function<bool(const MeasurePanel&)> skip;
    // The format of a batch load's rows, applied by the loader that brings them (see
    // BatchLoads::submit); unset: the rows come as they are.
    std::function<RowFormat(const PlannedImpactLoad&)> format;
    // Which loads the window's load runs (the first only, or all when nothing is loaded ahead);
    // unset: none.
    std::function<bool(int row, int qualifier)> windowLoad;
};

// Walks the measure list ahead of a batch loop: each measure's panel as its row change fills it,
// its qualifier entries applied in turn, and each load's statement submitted to the batch, so that
// the server loads the next measures while the loop writes the current one. At most the batch's
// look-ahead of statements is pending (one measure's loads may exceed it), so memory stays flat
// in the list length. The measure list's current row and the qualifier data set's filter follow
// the walk.
class ImpactLoadsAhead {
public:
    ImpactLoadsAhead(DataSet& measures, DataSet& qualifiers, BatchLoads& batch, ImpactLoadRules rules);
    // The loads planned and not opened are dropped from the batch.
    ImpactLoadsAhead(const ImpactLoadsAhead&) = delete;
    ImpactLoadsAhead& operator=(const ImpactLoadsAhead&) = delete;

    // The next measure in list order; nullopt after the last. Measures beyond it are planned as far
    // as the batch takes them. Batch loads of the measure before that were not opened (it failed
    // half-way) are dropped first.
    std::optional<PlannedMeasure> next();

    // The rows of a load into the impact data set as loadEnergyImpacts leaves them (the filter
    // applied when given). Batch loads must be opened in plan order.
    ImpactLoad open(const PlannedImpactLoad& load, DataSet& impacts, const QString& filterText,
                    const DataSet::RecordPredicate& filter);

    // The bytes of a load planned with a format. Batch loads must be taken in plan order.
    FormattedRows takeFormatted(const PlannedImpactLoad& load);

private:
    std::vector<BatchStatement> plan(int row, PlannedMeasure& measure);

    DataSet& m_measures;
    DataSet& m_qualifiers;
    ImpactLoadRules m_rules;
    int m_count = 0;
    int m_nextRow = 0; // the row next() hands out
    LoadsAhead<PlannedMeasure> m_ahead;
};

} // namespace vanto
