#pragma once

#include <cstdint>

namespace vanto {

// Told how a connection waits for the server, so that a window can show the wait and offer to
// cancel it while the event loop runs. Calls come on the connection's thread, from inside the
// statement: waitStarted() before its first wait, rowsReceived() while rows stream in (also
// before each later wait), waitEnded() once its results are in or it failed.
class WaitMonitor {
public:
    virtual ~WaitMonitor() = default;
    virtual void waitStarted() = 0;
    virtual void rowsReceived(std::int64_t rows) = 0;
    virtual void waitEnded() = 0;
};

} // namespace vanto
