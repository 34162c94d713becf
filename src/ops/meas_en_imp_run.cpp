/*
 * Runs the update or the download of measure energy impacts with the caller's feedback wired in.
 * Both runs set up a batch, turn the feedback into callbacks and hand these on with the batch's
 * loads.
 */
#include "ops/meas_en_imp_run.h"

#include "ops/impact_requests.h"

namespace vanto {

namespace {

// The callbacks hold references to the feedback and the connection, so both must outlive the run;
// the load hook is copied and may be unset.
MeasEnImpCallbacks callbacksFor(const MeasEnImpRun& run, OperationFeedback& feedback) {
    MeasEnImpCallbacks c;
    c.progress = [&feedback](int i, int n, const QString& status) { return feedback.progress(i, n, status); };
    c.status = [&feedback](const QString& text) { feedback.status(text); };
    c.notice = [&feedback](const QString& message) { feedback.notice(message); };
    c.stopRequested = [&feedback] { return feedback.stopRequested(); };
    c.reconnect = [&feedback] { return feedback.reconnect(); };
    c.load = run.load;
    c.request = [&connection = run.connection](const MeasurePanel& panel, const ImpactRequest& request) {
        return lookedUpRequest(connection, panel, request);
    };
    return c;
}

} // namespace

MeasEnImpResult runMeasEnImpUpdate(const MeasEnImpRun& run, MeasEnImpErrorLog& log,
                                   OperationFeedback& feedback) {
    // Must stay a named local: it keeps the user's cancel connected until the update has returned,
    // and its destructor then withdraws it.
    BatchRun batch(run.connection, run.extraConnections, feedback);
    return updateMeasEnImp(run.connection, run.measures, run.qualifiers, run.impacts, run.settings, log,
                           callbacksFor(run, feedback), &batch.loads());
}

MeasEnImpResult runMeasEnImpDownload(const MeasEnImpRun& run, const QString& fileName,
                                     OperationFeedback& feedback) {
    BatchRun batch(run.connection, run.extraConnections, feedback);
    return downloadMeasEnImp(fileName, run.measures, run.qualifiers, run.impacts, run.settings,
                             callbacksFor(run, feedback), &batch.loads());
}

} // namespace vanto
