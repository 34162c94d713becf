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

BatchLoads::BatchLoads(Connection& main, int connections, int lookAhead)
    : m_main(main), m_waker(std::make_unique<QObject>()) {
    const int n = std::clamp(connections, 0, kMostConnections);
    m_lookAhead = lookAhead > 0 ? lookAhead : std::max(1, 2 * n);
    for (int i = 0; i < n; ++i) {
        auto connection = std::make_unique<Connection>();
        connection->copySettingsFrom(main);
        connection->setEventWaits(false); // its thread has no event loop
        m_pool.push_back(std::move(connection));
    }
    m_pids.assign(m_pool.size(), 0);
    for (std::size_t slot = 0; slot < m_pool.size(); ++slot)
        m_workers.emplace_back([this, slot, c = m_pool[slot].get()] { work(*c, slot); });
    if (n == 0)
        return;
    m_writer = std::make_unique<Connection>();
    m_writer->copySettingsFrom(main);
    m_writer->setEventWaits(false);
    m_writerThread = std::thread([this] { write(); });
}

BatchLoads::~BatchLoads() {
    {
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

bool BatchLoads::canSubmit() const {
    return pending() < m_lookAhead;
}

int BatchLoads::pending() const {
    const std::lock_guard lock(m_mutex);
    return static_cast<int>(m_submitted - m_taken);
}

void BatchLoads::submit(const QString& sql, const SqlParams& params) {
    {
        const std::lock_guard lock(m_mutex);
        m_queue.push_back({m_submitted++, sql, params});
    }
    if (!m_pool.empty())
        m_work.notify_one();
}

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
            if (!connection.isConnected()) {
                connection.connectToServer();
                const std::lock_guard lock(m_mutex);
                m_pids[slot] = connection.backendPid();
            }
            outcome.rows = loadRows(connection, job.sql, job.params);
        } catch (const DbError& e) {
            outcome.error = e;
        } catch (...) {
            outcome.other = std::current_exception();
        }
        {
            const std::lock_guard lock(m_mutex);
            if (m_stopping)
                return;
            if (job.index >= m_cancelledBelow)
                m_outcomes.emplace(job.index, std::move(outcome));
        }
        m_done.notify_all();
        wake();
    }
}

void BatchLoads::write() {
    for (;;) {
        std::function<void(Connection&)> job;
        {
            std::unique_lock lock(m_mutex);
            m_writeWork.wait(lock, [this] { return m_stopping || m_writeJob; });
            if (m_stopping)
                return;
            job = std::move(m_writeJob);
            m_writeJob = nullptr;
        }
        std::exception_ptr error;
        try {
            if (!m_writer->isConnected())
                m_writer->connectToServer();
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
    finishWrite();
    if (!m_writer) {
        std::exception_ptr error;
        try {
            job(m_main);
        } catch (...) {
            error = std::current_exception();
        }
        const std::lock_guard lock(m_mutex);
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
    waitFor(lock, [this] { return m_written; });
    m_writing = false;
    const std::exception_ptr error = std::exchange(m_writeError, nullptr);
    lock.unlock();
    if (error)
        std::rethrow_exception(error);
}

bool BatchLoads::writing() const {
    const std::lock_guard lock(m_mutex);
    return m_writing;
}

void BatchLoads::waitFor(std::unique_lock<std::mutex>& lock, const std::function<bool()>& ready) {
    while (!ready()) {
        if (!waitsInEventLoop()) {
            m_done.wait(lock);
            continue;
        }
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
            if (m_waitLoop)
                m_waitLoop->quit();
        },
        Qt::QueuedConnection);
}

bool BatchLoads::waitsInEventLoop() const {
    const QCoreApplication* app = QCoreApplication::instance();
    return m_main.eventWaits() && app && QThread::currentThread() == app->thread() &&
           m_waker->thread() == app->thread();
}

LoadedRows BatchLoads::take() {
    std::unique_lock lock(m_mutex);
    if (m_taken == m_submitted)
        throw std::logic_error("no statement of the batch is pending");
    const std::uint64_t index = m_taken++;
    if (m_pool.empty()) {
        Job job = std::move(m_queue.front());
        m_queue.pop_front();
        const bool cancelled = index < m_cancelledBelow;
        lock.unlock();
        if (cancelled)
            throw DbError::cancelledByUser();
        return loadRows(m_main, job.sql, job.params);
    }
    waitFor(lock, [this, index] { return index < m_cancelledBelow || m_outcomes.count(index) > 0; });
    if (index < m_cancelledBelow) {
        m_outcomes.erase(index);
        throw DbError::cancelledByUser();
    }
    const auto found = m_outcomes.find(index);
    Outcome outcome = std::move(found->second);
    m_outcomes.erase(found);
    lock.unlock();
    return outcomeRows(std::move(outcome));
}

LoadedRows BatchLoads::outcomeRows(Outcome outcome) {
    if (outcome.error)
        throw *outcome.error;
    if (outcome.other)
        std::rethrow_exception(outcome.other);
    return std::move(*outcome.rows);
}

void BatchLoads::cancel() {
    {
        const std::lock_guard lock(m_mutex);
        m_cancelledBelow = m_submitted;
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

std::vector<int> BatchLoads::backendPids() const {
    const std::lock_guard lock(m_mutex);
    return m_pids;
}

ItemLoadsAhead::ItemLoadsAhead(BatchLoads& batch, int count, Plan plan)
    : m_ahead(
          std::make_unique<LoadsAhead<>>(batch, count, [plan = std::move(plan)](int item, std::monostate&) {
              std::vector<BatchStatement> statements;
              if (std::optional<BatchStatement> statement = plan(item))
                  statements.push_back(std::move(*statement));
              return statements;
          })) {}

ItemLoadsAhead::~ItemLoadsAhead() = default;

std::optional<LoadedRows> ItemLoadsAhead::take(int item) {
    m_ahead->moveTo(item);
    if (!m_ahead->current(item) || m_ahead->untaken() == 0)
        return std::nullopt;
    return m_ahead->take();
}

} // namespace vanto
