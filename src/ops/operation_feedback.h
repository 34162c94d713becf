#pragma once

#include "db/batch_loads.h"
#include "db/connection.h"

#include <QString>
#include <functional>

// What a long operation tells whoever started it, and how it learns to stop. The window implements
// it with its status bar and Escape (later a progress window with a count, a total and a Cancel
// button), the command line with standard error and Ctrl+C.
namespace vanto {

class OperationFeedback {
public:
    virtual ~OperationFeedback() = default;

    // Item `done` of `total` (1-based) starts, with its status line; false stops the run before it.
    virtual bool progress(int done, int total, const QString& status) = 0;
    // A step within the item.
    virtual void status(const QString& text) = 0;
    // A message for the user that does not stop the run.
    virtual void notice(const QString& message) = 0;
    // While the run goes, `cancel` ends the statements it has in flight (a Cancel button, Escape or
    // Ctrl+C calls it, from any thread); an empty function at the run's end.
    virtual void cancelThrough(std::function<void()> cancel) = 0;
    // True once the user asked to stop: a statement failing now was cancelled, it is no fault.
    virtual bool stopRequested() const = 0;
    // The link broke: connect again; false ends the run with the error.
    virtual bool reconnect() = 0;
};

// The set-up every batch over the measure list shares: the extra connections that load ahead and
// the user's cancel reaching every statement in flight on them, for as long as the run lives.
class BatchRun {
public:
    BatchRun(Connection& connection, int extraConnections, OperationFeedback& feedback)
        : m_loads(connection, extraConnections), m_feedback(feedback) {
        m_feedback.cancelThrough([this] { m_loads.cancel(); });
    }
    ~BatchRun() { m_feedback.cancelThrough({}); }
    BatchRun(const BatchRun&) = delete;
    BatchRun& operator=(const BatchRun&) = delete;

    BatchLoads& loads() { return m_loads; }

private:
    BatchLoads m_loads;
    OperationFeedback& m_feedback;
};

} // namespace vanto
