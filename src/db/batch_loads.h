#pragma once

#include "db/connection.h"
#include "db/dataset.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

class QEventLoop;

namespace vanto {

// The rows of a statement already turned into the bytes of an output file, on the thread that
// loaded them.
struct FormattedRows {
    std::string bytes;
    std::int64_t rows = 0;
};
// Runs a statement on a connection and formats its rows as they arrive; called on a loader's
// thread, so it touches nothing but the connection and what it owns.
using RowFormat =
    std::function<FormattedRows(Connection& connection, const QString& sql, const SqlParams& params)>;

// The statements of a batch over a list, loaded ahead of the loop that writes their rows, so that
// the server works on the next measures while the current one is written.
//
// The loads run on a small pool of extra connections, each on a thread of its own (the server
// runs one statement per connection at a time, so only several connections keep it busy beyond
// one statement). Every extra connection takes the main connection's settings (server, account,
// SSL mode, time-outs) and connects when it gets its first statement. Rows come back strictly in
// the order the statements were submitted; at most lookAhead statements are queued, in flight or
// loaded but not yet taken, so memory does not grow with the length of the list.
//
// A batch that writes what it loaded (the measure energy-impact table) hands each measure's write
// to the writing connection, one more extra connection on a thread of its own, and prepares the
// next measure meanwhile; one write is in flight at a time.
//
// With no extra connections each statement runs on the main connection when it is taken, and each
// write when it is started, one at a time: the loop then works exactly as without a batch.
//
// When the server or a pooler in front of it refuses an extra connection for want of slots (its
// connection limit, the role's), the batch tries no further ones and goes on with those it has, down
// to the main connection alone; the main connection's notice handler hears once how many it got.
//
// submit(), take() and the destructor belong to the thread that created the batch; cancel() may
// come from any thread.
class BatchLoads {
public:
    static constexpr int kDefaultConnections = 4;
    static constexpr int kMostConnections = 16;

    // connections: extra connections (clamped to 0..kMostConnections); lookAhead 0: twice that.
    BatchLoads(Connection& main, int connections, int lookAhead = 0);
    ~BatchLoads();
    BatchLoads(const BatchLoads&) = delete;
    BatchLoads& operator=(const BatchLoads&) = delete;

    int connections() const { return static_cast<int>(m_pool.size()); }
    int lookAhead() const { return m_lookAhead; }
    // Whether another statement may be submitted before the oldest is taken.
    bool canSubmit() const;
    // Statements submitted and not yet taken.
    int pending() const;
    // With a format, the loader runs the statement through it and takeFormatted() hands out the
    // bytes; without, take() hands out the rows.
    void submit(const QString& sql, const SqlParams& params, RowFormat format = {});
    // The rows of the oldest statement not yet taken, once they are all in. Waits without
    // blocking the application thread's events. Throws the statement's DbError (a broken extra
    // connection among them: it connects again for its next statement), DbError::cancelledByUser()
    // for a statement submitted before cancel(), std::logic_error when none is pending.
    LoadedRows take();
    // The bytes of the oldest statement not yet taken, submitted with a format; throws as take().
    FormattedRows takeFormatted();
    // Takes the oldest statement not yet taken and drops what it brought; throws as take().
    void skip() { takeOutcome(); }
    // Cancels the statements in flight on every connection, the main one included, and drops the
    // queued ones: each take() of them throws the cancel. Statements submitted afterwards run.
    void cancel();
    // Drops every pending statement (those in flight on the extra connections are cancelled): the
    // next take() is for the next statement submitted.
    void clear();
    // Runs the job with the writing connection while the caller goes on (without extra connections:
    // with the main one, before returning). Finishes the write before first (and throws what it
    // threw); what this job throws, finishWrite() throws.
    void startWrite(std::function<void(Connection&)> job);
    // Waits for the write started last, if any, and throws what its job threw.
    void finishWrite();
    bool writing() const;

    // The server process of each extra connection that is connected, 0 for the others.
    std::vector<int> backendPids() const;

private:
    struct Job {
        std::uint64_t index = 0;
        QString sql;
        SqlParams params;
        RowFormat format;
    };
    struct Outcome {
        std::optional<LoadedRows> rows;
        std::optional<FormattedRows> formatted;
        std::optional<DbError> error;
        std::exception_ptr other;
    };

    void work(Connection& connection, std::size_t slot);
    bool openExtra(Connection& connection, std::size_t slot);
    void retire(Job job);
    bool everyExtraRefused() const;
    bool writerRefused() const;
    void reportShortfall();
    void write();
    void wake();
    bool waitsInEventLoop() const;
    // Waits (events processed on the application thread) until ready() holds; the lock is held
    // whenever ready() is called.
    void waitFor(std::unique_lock<std::mutex>& lock, const std::function<bool()>& ready);
    static Outcome run(Connection& connection, Job& job);
    Outcome takeOutcome();

    Connection& m_main;
    int m_lookAhead;
    std::vector<std::unique_ptr<Connection>> m_pool;
    std::vector<std::thread> m_workers;
    std::unique_ptr<QObject> m_waker; // lives on the creating thread; ends its waits
    QEventLoop* m_waitLoop = nullptr;

    mutable std::mutex m_mutex;
    std::condition_variable m_work; // a job was queued, or the batch ends
    std::condition_variable m_done; // a job finished (waits off the application thread)
    std::deque<Job> m_queue;
    std::map<std::uint64_t, Outcome> m_outcomes;
    std::uint64_t m_submitted = 0;
    std::uint64_t m_taken = 0;
    std::uint64_t m_cancelledBelow = 0; // jobs with a lower index were cancelled
    std::vector<int> m_pids;            // per extra connection, 0 until it connects
    bool m_stopping = false;
    bool m_limitReached = false; // a connection was refused for want of slots: no more are tried
    int m_refused = 0;           // connections of the batch that got no slot
    int m_connecting = 0;        // connection attempts under way
    std::size_t m_retired = 0;   // loading connections ended for want of a slot
    bool m_writerOpen = false;
    bool m_shortfallReported = false;

    std::unique_ptr<Connection> m_writer; // none without extra connections
    std::thread m_writerThread;
    std::condition_variable m_writeWork;
    std::function<void(Connection&)> m_writeJob; // set while a write waits for the writer
    bool m_writing = false;                      // a write was started and not finished
    bool m_written = false;                      // ... and its job has ended
    std::exception_ptr m_writeError;
    bool m_writerRefused = false;                    // the writing connection got no slot
    std::function<void(Connection&)> m_refusedWrite; // ... and left this write to the main connection
};

// The notice of a batch that works with fewer connections than it asked for.
QString connectionShortfallMessage(int opened, int asked);

// A statement of a batch; with a format its rows come formatted (BatchLoads::takeFormatted).
struct BatchStatement {
    QString sql;
    SqlParams params;
    RowFormat format = {};
};

template <typename Payload> class LoadsAhead;

// The loads of a list's items through a batch, one statement at most per item, each submitted as
// far ahead of the item taken as the batch's look-ahead goes. plan(i) names item i's statement
// (nothing: the item loads nothing); it is called once per item, in list order, and may move
// whatever the caller walks the list with, so the caller sets its own position after take().
// Without extra connections an item is planned when it is taken and its statement runs then on
// the main connection.
class ItemLoadsAhead {
public:
    using Plan = std::function<std::optional<BatchStatement>(int item)>;

    ItemLoadsAhead(BatchLoads& batch, int count, Plan plan);
    // The statements planned and not taken are dropped from the batch.
    ~ItemLoadsAhead();
    ItemLoadsAhead(const ItemLoadsAhead&) = delete;
    ItemLoadsAhead& operator=(const ItemLoadsAhead&) = delete;

    // The rows of the item's statement; nullopt when it has none. Items are taken in ascending
    // order; the loads of items passed over are dropped. Throws what BatchLoads::take throws.
    std::optional<LoadedRows> take(int item);

    // The batch wrote into the rows the key names (an impact set): rows of that key loaded ahead
    // may miss what was written, and the caller loads them again.
    void markWritten(const QString& key) { m_written.insert(key); }
    bool stale(const QString& key) const { return m_written.contains(key); }

private:
    std::unique_ptr<LoadsAhead<std::monostate>> m_ahead;
    QSet<QString> m_written;
};

} // namespace vanto
