#pragma once

#include "impacts/meas_en_imp.h"
#include "ops/operation_feedback.h"

// "Update Measure Energy Impact table" and "Download MeasEnImp records for Filtered List" as both
// front ends run them: the batch set-up, the loads' requests with their look-ups, the feedback.
namespace vanto {

struct MeasEnImpRun {
    Connection& connection;
    int extraConnections = 0; // the batch's connections that load ahead
    DataSet& measures;        // the measure list: its visible rows are the run's measures
    DataSet& qualifiers;
    DataSet& impacts; // where each measure's impacts load
    MeasEnImpSettings settings;
    // The window's own load of a measure's impacts (shown as they come); unset: loadEnergyImpacts.
    // It loads with the options of the item's request, never the program's.
    std::function<ImpactLoad(const MeasurePanel& panel, const ImpactExportItem& item, const QString& prefix)>
        load;
};

// Throws DbError when a broken link cannot be mended.
MeasEnImpResult runMeasEnImpUpdate(const MeasEnImpRun& run, MeasEnImpErrorLog& log,
                                   OperationFeedback& feedback);
// Throws DbError and CsvWriteError.
MeasEnImpResult runMeasEnImpDownload(const MeasEnImpRun& run, const QString& fileName,
                                     OperationFeedback& feedback);

} // namespace vanto
