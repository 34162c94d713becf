/*
 * Runs the SQL statements of a batch on extra connections, one thread to each, and hands the
 * results back in the order of submission. submit() numbers and queues a statement, a worker loads
 * it and files the outcome under its number, and takeOutcome() waits for the next number. A
 * further connection carries out one write at a time, begun by startWrite() and completed by
 * finishWrite(). Where the server has no slot for an extra connection, the work falls back to the
 * main one. The mutex guards queue, outcomes and counters; m_done and wake() end a wait.
 */
#include "db/batch_loads.h"

#include "db/db_error.h"
#include "db/loads_ahead.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <algorithm>
#include <stdexcept>
#include <utility>

namespace vanto {

QString connectionShortfallMessage(int opened, int asked) {
    return QStringLiteral("The server has no free connection for more of this batch: it goes on with %1 of "
                          "the %2 connections it asked for.")
        .arg(opened)
        .arg(asked);
}

// Creates the connections and starts their threads, but connects to nothing yet: a thread connects
// when its first job arrives, so construction does not wait for the server.
BatchLoads::BatchLoads(Connection& main, int connections, int lookAhead)
    : m_main(main), m_waker(std::make_unique<QObject>()) {
    const int n = std::clamp(connections, 0, kMostConnections);
    // Without a given look-ahead it is twice the number of connections: 4 give 8, and 0 give 1, so
    // that one statement can still be submitted.
    m_lookAhead = lookAhead > 0 ? lookAhead : std::max(1, 2 * n);
    for (int i = 0; i < n; ++i) {
        auto connection = std::make_unique<Connection>();
        connection->copySettingsFrom(main);
        connection->setEventWaits(false); // its thread has no event loop
        m_pool.push_back(std::move(connection));
    }
    // Sized before the threads start, because openExtra() tells a loading slot from the writer by
    // comparing with this size. A pid of 0 means not connected.
    m_pids.assign(m_pool.size(), 0);
    for (std::size_t slot = 0; slot < m_pool.size(); ++slot)
        m_workers.emplace_back([this, slot, c = m_pool[slot].get()] { work(*c, slot); });
    // No extra connections means no writer either; startWrite() and takeOutcome() then use the
    // main connection.
    if (n == 0)
        return;
    m_writer = std::make_unique<Connection>();
    m_writer->copySettingsFrom(main);
    m_writer->setEventWaits(false);
    m_writerThread = std::thread([this] { write(); });
}

// Stops in a fixed order: set the flag, wake the sleeping threads, cancel what is running, then
// join. Without the cancels the joins would last as long as the slowest statement.
BatchLoads::~BatchLoads() {
    {
        // Set under the lock, or a worker that has just tested the flag but is not yet asleep
        // could miss the notification and sleep on.
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_queue.clear();
    }
    m_work.notify_all();
    m_writeWork.notify_all();
    for (const auto& connection : m_pool)
        connection->cancel();
    // A write left unfinished (the loop failed) is cancelled: its transaction rolls back.
    if (m_writer)
        m_writer->cancel();
    for (std::thread& worker : m_workers)
        worker.join();
    if (m_writerThread.joinable())
        m_writerThread.join();
}

// Counts statements submitted but not taken, finished ones included, which also bounds the results
// held in memory. With a look-ahead of 8, 10 submitted and 3 taken leave 7 pending, so one more
// fits. submit() itself does not check this.
bool BatchLoads::canSubmit() const {
    return pending() < m_lookAhead;
}

int BatchLoads::pending() const {
    const std::lock_guard lock(m_mutex);
    return static_cast<int>(m_submitted - m_taken);
}

void BatchLoads::submit(const QString& sql, const SqlParams& params, RowFormat format) {
    {
        const std::lock_guard lock(m_mutex);
        // The number is given under the same lock as the push, so the queue stays in ascending
        // order, which takeOutcome() and retire() rely on. Without a pool the statement waits here
        // until it is taken.
        m_queue.push_back({m_submitted++, sql, params, std::move(format)});
    }
    if (!m_pool.empty())
        m_work.notify_one();
}

// The loop of a loading thread: take the lowest queued statement, connect if necessary, load, file
// the outcome. An error is filed as the outcome of that statement, and the thread goes on with the
// next one.
void BatchLoads::work(Connection& connection, std::size_t slot) {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_work.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_stopping)
                return;
            job = std::move(m_queue.front());
            m_queue.pop_front();
        }
        Outcome outcome;
        try {
            // A refusal for lack of slots ends this thread. Other connection errors are thrown and
            // become the statement's outcome, and the next statement tries to connect again.
            if (!connection.isConnected() && !openExtra(connection, slot)) {
                retire(std::move(job));
                return;
            }
            outcome = run(connection, job);
        } catch (const DbError& e) {
            outcome.error = e;
        } catch (...) {
            outcome.other = std::current_exception();
        }
        {
            const std::lock_guard lock(m_mutex);
            if (m_stopping)
                return;
            // A statement cancelled while it was running leaves no outcome behind; its result is
            // dropped here.
            if (job.index >= m_cancelledBelow)
                m_outcomes.emplace(job.index, std::move(outcome));
        }
        m_done.notify_all();
        wake();
    }
}

// Opens an extra connection; false when the server (or its pooler) has no slot left for it. After
// the first such refusal no other extra connection is tried: it would only take a slot that another
// client is waiting for.
bool BatchLoads::openExtra(Connection& connection, std::size_t slot) {
    {
        const std::lock_guard lock(m_mutex);
        if (m_limitReached) {
            ++m_refused;
            return false;
        }
        // Counts attempts under way, so that reportShortfall() can hold its message until the
        // number of open connections is settled.
        ++m_connecting;
    }
    try {
        connection.connectToServer();
    } catch (const DbError& e) {
        const std::lock_guard lock(m_mutex);
        --m_connecting;
        if (!connectionRefusedForLimit(e))
            throw;
        m_limitReached = true;
        ++m_refused;
        return false;
    }
    const std::lock_guard lock(m_mutex);
    --m_connecting;
    // The writer passes m_pids.size() as its slot, one past the last loading slot, so it is
    // recorded by a flag and not among the pids.
    if (slot < m_pids.size())
        m_pids[slot] = connection.backendPid();
    else
        m_writerOpen = true;
    return true;
}

// A loading connection that got no slot ends; its statement goes back into the queue, in its order,
// for the others, or for the main connection once none is left.
void BatchLoads::retire(Job job) {
    {
        const std::lock_guard lock(m_mutex);
        // Counted under the same lock as the requeue: a waiter that sees the last extra connection
        // gone also finds the statement back in the queue.
        ++m_retired;
        if (!m_stopping && job.index >= m_cancelledBelow) {
            // Goes before the first later number: statement 4 returning to a queue of 5 and 6 ends
            // up in front of 5.
            const auto later = std::find_if(m_queue.begin(), m_queue.end(),
                                            [&job](const Job& queued) { return queued.index > job.index; });
            m_queue.insert(later, std::move(job));
        }
    }
    m_work.notify_one();
    m_done.notify_all();
    wake();
}

// The caller must hold m_mutex.
bool BatchLoads::everyExtraRefused() const {
    return m_retired == m_pool.size();
}

// Says once, on the creating thread, how many connections the batch works with when the server
// refused some; after the attempts under way have ended, so that the number holds.
void BatchLoads::reportShortfall() {
    // Both counts start at 1 for the main connection. Four loading connections and a writer make 6
    // asked for; if two loading ones open and the writer does not, the message says 3 of 6.
    int opened = 1;
    int asked = 1;
    {
        const std::lock_guard lock(m_mutex);
        if (m_shortfallReported || m_refused == 0 || m_connecting > 0)
            return;
        m_shortfallReported = true;
        opened +=
            static_cast<int>(std::count_if(m_pids.begin(), m_pids.end(), [](int pid) { return pid != 0; }));
        opened += m_writerOpen ? 1 : 0;
        asked += static_cast<int>(m_pool.size()) + (m_writer ? 1 : 0);
    }
    // Outside the lock, so that handling the notice does not hold up the workers.
    m_main.notice(connectionShortfallMessage(opened, asked));
}

// The loop of the writing thread, which holds a single job. Its error is kept for finishWrite() to
// throw on the caller's thread.
void BatchLoads::write() {
    for (;;) {
        std::function<void(Connection&)> job;
        {
            std::unique_lock lock(m_mutex);
            m_writeWork.wait(lock, [this] { return m_stopping || m_writeJob; });
            if (m_stopping)
                return;
            job = std::move(m_writeJob);
            // A moved-from std::function may still test as set, and the wait above would then run
            // the job again.
            m_writeJob = nullptr;
        }
        std::exception_ptr error;
        try {
            if (!m_writer->isConnected() && !openExtra(*m_writer, m_pids.size())) {
                // No slot for the writing connection: the main one writes, in finishWrite().
                {
                    const std::lock_guard lock(m_mutex);
                    m_writerRefused = true;
                    // The job is handed back whole, not yet started, and the thread ends;
                    // startWrite() later sees m_writerRefused and uses the main connection
                    // directly.
                    m_refusedWrite = std::move(job);
                }
                m_done.notify_all();
                wake();
                return;
            }
            job(*m_writer);
        } catch (...) {
            error = std::current_exception();
        }
        {
            const std::lock_guard lock(m_mutex);
            m_writeError = error;
            m_written = true;
        }
        m_done.notify_all();
        wake();
    }
}

void BatchLoads::startWrite(std::function<void(Connection&)> job) {
    // Waits for the write before, so there is one at a time. An error of that write is thrown from
    // here, and the new job is then not started.
    finishWrite();
    if (!m_writer || writerRefused()) {
        std::exception_ptr error;
        try {
            job(m_main);
        } catch (...) {
            error = std::current_exception();
        }
        const std::lock_guard lock(m_mutex);
        // A write done at once on the main connection is recorded as finished, with its error, so
        // that the caller learns of a failure in finishWrite() just as with a background write.
        m_writing = m_written = true;
        m_writeError = error;
        return;
    }
    {
        const std::lock_guard lock(m_mutex);
        m_writeJob = std::move(job);
        m_writing = true;
        m_written = false;
        m_writeError = nullptr;
    }
    m_writeWork.notify_one();
}

void BatchLoads::finishWrite() {
    std::unique_lock lock(m_mutex);
    if (!m_writing)
        return;
    waitFor(lock, [this] { return m_written || m_writerRefused; });
    // The state is reset before anything below can throw, so a failed write is reported once and
    // the next one starts afresh.
    m_writing = false;
    std::function<void(Connection&)> refused = std::exchange(m_refusedWrite, nullptr);
    const std::exception_ptr error = std::exchange(m_writeError, nullptr);
    lock.unlock();
    reportShortfall();
    if (refused)
        refused(m_main);
    if (error)
        std::rethrow_exception(error);
}

bool BatchLoads::writerRefused() const {
    const std::lock_guard lock(m_mutex);
    return m_writerRefused;
}

bool BatchLoads::writing() const {
    const std::lock_guard lock(m_mutex);
    return m_writing;
}

// Enters and returns with the lock held, and tests the condition again after each wake-up, so a
// stray one costs just another round.
void BatchLoads::waitFor(std::unique_lock<std::mutex>& lock, const std::function<bool()>& ready) {
    while (!ready()) {
        if (!waitsInEventLoop()) {
            m_done.wait(lock);
            continue;
        }
        // Released while the event loop runs, because workers need the lock to file outcomes. A
        // wake() queued between here and exec() is not lost: it is delivered once the loop runs.
        lock.unlock();
        QEventLoop loop;
        m_waitLoop = &loop;
        loop.exec();
        m_waitLoop = nullptr;
        lock.lock();
    }
}

// Ends a wait in take() on the creating thread; queued, so it is seen only by a wait that began
// after the outcome was stored or that is running.
void BatchLoads::wake() {
    QMetaObject::invokeMethod(
        m_waker.get(),
        [this] {
            // Runs on the thread that owns m_waker, the one that waits in the event loop, so
            // m_waitLoop needs no lock.
            if (m_waitLoop)
                m_waitLoop->quit();
        },
        Qt::QueuedConnection);
}

// An event loop is used only on the application's thread and only if m_waker lives there too;
// otherwise the queued call from wake() would not reach the waiting loop.
bool BatchLoads::waitsInEventLoop() const {
    const QCoreApplication* app = QCoreApplication::instance();
    return m_main.eventWaits() && app && QThread::currentThread() == app->thread() &&
           m_waker->thread() == app->thread();
}

// Called on a worker thread or, as the fallback, on the taking thread, so a format function must
// be able to run on either.
BatchLoads::Outcome BatchLoads::run(Connection& connection, Job& job) {
    Outcome outcome;
    if (job.format)
        outcome.formatted = job.format(connection, job.sql, job.params);
    else
        outcome.rows = loadRows(connection, job.sql, job.params);
    return outcome;
}

BatchLoads::Outcome BatchLoads::takeOutcome() {
    std::unique_lock lock(m_mutex);
    if (m_taken == m_submitted)
        throw std::logic_error("no statement of the batch is pending");
    // Counted before the wait, so a statement that fails or is cancelled is used up as well and
    // the next take gets the one after it.
    const std::uint64_t index = m_taken++;
    if (!m_pool.empty())
        waitFor(lock, [this, index] {
            return index < m_cancelledBelow || m_outcomes.count(index) > 0 || everyExtraRefused();
        });
    const bool cancelled = index < m_cancelledBelow;
    if (const auto found = m_outcomes.find(index); found != m_outcomes.end()) {
        Outcome outcome = std::move(found->second);
        m_outcomes.erase(found);
        lock.unlock();
        reportShortfall();
        if (cancelled)
            throw DbError::cancelledByUser();
        if (outcome.error)
            throw *outcome.error;
        if (outcome.other)
            std::rethrow_exception(outcome.other);
        return outcome;
    }
    // Loaded on the main connection: without extra connections, or when the server had a slot for none.
    std::optional<Job> job;
    // Earlier statements are already taken, so this one can only be at the front. If it is not
    // there, it was removed by a cancel.
    if (!m_queue.empty() && m_queue.front().index == index) {
        job = std::move(m_queue.front());
        m_queue.pop_front();
    }
    lock.unlock();
    reportShortfall();
    if (cancelled || !job)
        throw DbError::cancelledByUser();
    return run(m_main, *job);
}

// For statements submitted without a format; takeFormatted() serves the others. The wrong choice
// throws, and the outcome is already used up by then.
LoadedRows BatchLoads::take() {
    Outcome outcome = takeOutcome();
    if (!outcome.rows)
        throw std::logic_error("the statement of the batch was submitted with a format");
    return std::move(*outcome.rows);
}

FormattedRows BatchLoads::takeFormatted() {
    Outcome outcome = takeOutcome();
    if (!outcome.formatted)
        throw std::logic_error("the statement of the batch was submitted without a format");
    return std::move(*outcome.formatted);
}

// Cancels what has been submitted so far, on loading, writing and main connections. With 7
// submitted and 4 taken, numbers 4 to 6 each throw a cancellation when taken; statements submitted
// afterwards run normally.
void BatchLoads::cancel() {
    {
        const std::lock_guard lock(m_mutex);
        m_cancelledBelow = m_submitted;
        // Without a pool the queue is kept; takeOutcome() removes the entries one by one as it
        // reports them cancelled.
        if (!m_pool.empty())
            m_queue.clear();
        for (auto it = m_outcomes.begin(); it != m_outcomes.end();)
            it = it->first < m_cancelledBelow ? m_outcomes.erase(it) : std::next(it);
    }
    m_main.cancel();
    for (const auto& connection : m_pool)
        connection->cancel();
    if (m_writer)
        m_writer->cancel();
    m_done.notify_all();
    wake();
}

// Drops the untaken statements without a trace: unlike after cancel(), they no longer count as
// pending and no take reports them. The main connection and a write under way are not touched.
void BatchLoads::clear() {
    {
        const std::lock_guard lock(m_mutex);
        m_cancelledBelow = m_taken = m_submitted;
        m_queue.clear();
        m_outcomes.clear();
    }
    for (const auto& connection : m_pool)
        connection->cancel();
}

// Returns a copy, with 0 for loading connections that are not open; the writer is not included.
std::vector<int> BatchLoads::backendPids() const {
    const std::lock_guard lock(m_mutex);
    return m_pids;
}

// Narrows LoadsAhead to at most one statement per item; an item whose plan returns nothing gets
// none.
ItemLoadsAhead::ItemLoadsAhead(BatchLoads& batch, int count, Plan plan)
    : m_ahead(
          std::make_unique<LoadsAhead<>>(batch, count, [plan = std::move(plan)](int item, std::monostate&) {
              std::vector<BatchStatement> statements;
              if (std::optional<BatchStatement> statement = plan(item))
                  statements.push_back(std::move(*statement));
              return statements;
          })) {}

// Defined here, where LoadsAhead is a complete type, as unique_ptr needs for deleting it.
ItemLoadsAhead::~ItemLoadsAhead() = default;

// Moves the look-ahead to the item, then returns its rows, or nullopt when the item is not current
// or has no statement left to take.
std::optional<LoadedRows> ItemLoadsAhead::take(int item) {
    m_ahead->moveTo(item);
    if (!m_ahead->current(item) || m_ahead->untaken() == 0)
        return std::nullopt;
    return m_ahead->take();
}

} // namespace vanto
