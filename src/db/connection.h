#pragma once

#include "db/db_error.h"
#include "db/wait_monitor.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

struct pg_conn;
struct pg_cancel;
struct pg_result;
class QEventLoop;

namespace vanto {

// Statement parameters $1, $2, ... in order; a null QVariant is SQL NULL.
// See pgtext::toParamText for how each value type is sent.
using SqlParams = QVariantList;

// Prefer: encrypted whenever the server offers it, plain otherwise. Require: encrypted, the server
// unverified. VerifyFull: encrypted, and the server's certificate must be signed by the root
// certificate given and name the host connected to.
enum class SslMode { Disable, Prefer, Require, VerifyFull };

// Whether a server setting names a socket directory (a local link) rather than a host.
inline bool isSocketDirectory(const QString& server) {
    return server.startsWith(QLatin1Char('/'));
}

// Whether the server or a pooler in front of it refused a new connection for want of free slots
// (its own limit, the role's or the database's), as opposed to a fault.
bool connectionRefusedForLimit(const DbError& error);

// The message of a write refused because the server is a read-only standby (SQLSTATE 25006; the
// server's text as detail).
QString readOnlyServerMessage();

// The one message of a statement or lock wait that ran out of time.
QString timeOutMessage(int seconds);

// A result column as the server describes it.
struct ColumnInfo {
    QString name;
    unsigned typeOid = 0;
};

// One row of a streamed result. Valid only during the callback that receives it.
class ResultRow {
public:
    virtual ~ResultRow() = default;
    virtual int columnCount() const = 0;
    virtual bool isNull(int column) const = 0;
    // The server's text form in UTF-8; empty for NULL.
    virtual std::string_view bytes(int column) const = 0;
    QString text(int column) const;
};

// Receives a streamed result: the columns once (also for an empty result), then each row.
class RowSink {
public:
    virtual ~RowSink() = default;
    virtual void columns(const std::vector<ColumnInfo>& columns) = 0;
    // Return false to stop: the rest of the result is cancelled on the server and discarded.
    virtual bool row(const ResultRow& row) = 0;
};

// The one connection to the PostgreSQL server. Fixed settings: connect time-out
// 5 seconds (for the whole attempt, all addresses of the host together), client_encoding
// UTF8, DateStyle ISO, standard_conforming_strings on, TCP keep-alives that notice a dead
// server within the time-out, and the statement and lock time-outs below. A statement that
// runs out of either throws DbError with timeOutMessage() as its message (the server's text as
// its detail), SQLSTATE 57014 or 55P03. The password is handed to libpq as a separate parameter and
// appears in no text this class produces. DateStyle, standard_conforming_strings and the time-outs
// are set locally in every transaction (the statement alone, outside an explicit one), never for the
// session, so that they hold behind a transaction pooler.
//
// A failed statement throws DbError. When a failure leaves the link broken (server gone,
// backend terminated) the connection is closed, connectionLost() is emitted once, and the
// DbError is thrown after it; isConnected() is then false and connectToServer() may be
// called again. Not thread-safe, except cancel().
//
// Every wait for the server is non-blocking: on the thread of the application object it runs a
// local event loop woken by the socket, so that windows repaint and timers run meanwhile; elsewhere
// (or with event waits switched off) it polls the socket. A statement started while another one
// waits (from an event handled during that wait) throws DbError 55000 instead of corrupting the
// link.
class Connection : public QObject {
    Q_OBJECT
public:
    explicit Connection(QObject* parent = nullptr);
    ~Connection() override;

    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Server: a host name, an IP address or a socket directory (a path starting with "/").
    void setServer(const QString& server) { m_server = server; }
    const QString& server() const { return m_server; }
    void setPort(int port) { m_port = port; }
    int port() const { return m_port; }
    // Several servers: setServer() with the hosts separated by commas, and here their ports
    // likewise; empty: every host on port(). libpq tries them in order.
    void setPortList(const QString& ports) { m_ports = ports; }
    const QString& portList() const { return m_ports; }
    // Which of several servers is taken: "read-write", "prefer-standby" and the others of libpq's
    // target_session_attrs; empty: the first that answers.
    void setTargetSessionAttrs(const QString& attrs) { m_targetSessionAttrs = attrs; }
    const QString& targetSessionAttrs() const { return m_targetSessionAttrs; }
    void setDatabase(const QString& database) { m_database = database; }
    const QString& database() const { return m_database; }
    void setUserName(const QString& user) { m_user = user; }
    const QString& userName() const { return m_user; }
    void setPassword(const QString& password) { m_password = password; }
    const QString& password() const { return m_password; }
    void setSslMode(SslMode mode) { m_sslMode = mode; }
    SslMode sslMode() const { return m_sslMode; }
    // The root certificate file that VerifyFull checks the server against; empty: libpq's default.
    void setSslRootCert(const QString& path) { m_sslRootCert = path; }
    const QString& sslRootCert() const { return m_sslRootCert; }
    // With channel binding required, the log-in succeeds only by SCRAM bound to the TLS link: the
    // client never sends a clear-text or MD5 password, and a middlebox with a certificate of its own
    // cannot pass the authentication on to the real server.
    void setChannelBindingRequired(bool on) { m_channelBinding = on; }
    bool channelBindingRequired() const { return m_channelBinding; }
    void setConnectTimeoutSeconds(int seconds) { m_connectTimeout = seconds; }
    int connectTimeoutSeconds() const { return m_connectTimeout; }
    // Who is told about waits; not owned, nullptr for nobody.
    void setWaitMonitor(WaitMonitor* monitor) { m_monitor = monitor; }
    // Whether waits run the event loop when they can (the default) or only poll the socket.
    void setEventWaits(bool on) { m_eventWaits = on; }
    bool eventWaits() const { return m_eventWaits; }
    // Set as statement_timeout and lock_timeout in every transaction; 0: the server's.
    void setStatementTimeoutSeconds(int seconds) { m_statementTimeout = seconds; }
    int statementTimeoutSeconds() const { return m_statementTimeout; }
    void setLockTimeoutSeconds(int seconds) { m_lockTimeout = seconds; }
    int lockTimeoutSeconds() const { return m_lockTimeout; }

    // Who hears what work on this connection's behalf has to say once (a batch short of the extra
    // connections it asked for): a status bar, standard error. Called on this connection's thread.
    void setNoticeHandler(std::function<void(const QString&)> handler) {
        m_noticeHandler = std::move(handler);
    }
    void notice(const QString& text) const {
        if (m_noticeHandler)
            m_noticeHandler(text);
    }

    // Takes another connection's server, port, database, account, SSL settings and time-outs (not its
    // link, monitor or wait mode), so that an extra connection meets the server as that one does.
    void copySettingsFrom(const Connection& other);

    // Opens the connection with the settings above (closing an open one first).
    // Throws DbError: the server's message and SQLSTATE (for example 28P01 for a wrong
    // password, 3D000 for an unknown database), or 08001 when the server cannot be reached
    // or does not answer within the time-out.
    void connectToServer();
    // Closes the connection; does nothing when closed. Emits nothing.
    void disconnectFromServer();
    bool isConnected() const;
    // Whether a statement (or connection attempt) is waiting for the server now; work started from
    // an event handled during that wait must wait its turn.
    bool isBusy() const { return m_running; }
    // Whether the open connection is encrypted.
    bool sslInUse() const;
    int backendPid() const;
    int serverVersion() const;

    // Runs one statement (with $1... parameters) and returns the number of rows it affected
    // (0 for statements that report none). A statement that returns rows is run to its end.
    // Without parameters the text may hold several statements separated by ";": they run as
    // one implicit transaction (unless the text opens its own) and the last one's count is returned.
    int exec(const QString& sql, const SqlParams& params = {});
    // First column of the first row, typed by its column type (bigint/int -> qlonglong, float
    // -> double, bool, date -> QDate, timestamp -> QDateTime, numeric and others -> QString);
    // a null QVariant for SQL NULL or when there is no row.
    QVariant queryValue(const QString& sql, const SqlParams& params = {});
    // Runs a query and hands its rows to sink one at a time (libpq single-row mode), so the
    // whole result is never held in memory. Returns the number of rows delivered. When the
    // sink throws, the query is cancelled and the exception passed on.
    std::int64_t stream(const QString& sql, const SqlParams& params, RowSink& sink);
    // The same with callbacks; onColumns may be empty.
    std::int64_t stream(const QString& sql, const SqlParams& params,
                        const std::function<bool(const ResultRow&)>& onRow,
                        const std::function<void(const std::vector<ColumnInfo>&)>& onColumns = {});

    // Runs "COPY ... FROM STDIN" and sends data, rows in the format the statement names (see
    // copy_rows.h for the binary one), in one stream; returns the number of rows the server took.
    // The text may put statements without parameters before the COPY, separated by ";" (say
    // "BEGIN; DELETE ...; COPY ..."): they travel with it in one round trip. When the server rejects a row
    // the copy ends, nothing of it is kept, and DbError is thrown; rejectedLine (when given) is then set to
    // the 1-based number of that row, or 0 when the server named none.
    std::int64_t copyIn(const QString& copySql, std::string_view data, std::int64_t* rejectedLine = nullptr);

    // Asks the server to cancel the statement that is running now (or the connection attempt);
    // safe from any thread. The interrupted call throws DbError::cancelledByUser(), and the
    // connection stays usable. A stream() asked to cancel throws so even when the server finished
    // first: its rows are dropped.
    void cancel();

    // Transactions nest: inside an open transaction startTransaction() sets a savepoint, and the
    // matching commit() releases it and rollback() rolls back to it; only the outermost commit()
    // sends COMMIT.
    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;
    // Runs onEnd once the transaction open now is over: Committed after its COMMIT succeeded;
    // RolledBack after a rollback (also one to the savepoint that was the innermost level when this
    // was called), a failed COMMIT or a disconnect; InDoubt when the link broke during a statement,
    // since the server may have committed before the reply was lost. Throws std::logic_error when
    // no transaction is open.
    enum class TransactionEnd { Committed, RolledBack, InDoubt };
    void whenTransactionEnds(std::function<void(TransactionEnd)> onEnd);

    // libpq's escaping for the open connection (PQescapeLiteral / PQescapeIdentifier);
    // throw DbError when not connected. See sql_quote.h for connection-free versions.
    QString escapeLiteral(const QString& value) const;
    QString escapeIdentifier(const QString& name) const;

Q_SIGNALS:
    // The link to the server broke during an operation (not emitted by disconnectFromServer).
    void connectionLost();

private:
    struct ConnDeleter {
        void operator()(pg_conn* c) const;
    };
    struct CancelDeleter {
        void operator()(pg_cancel* c) const;
    };
    using ConnPtr = std::unique_ptr<pg_conn, ConnDeleter>;

    using Clock = std::chrono::steady_clock;
    class Running;
    struct ResultDeleter {
        void operator()(pg_result* r) const;
    };
    using ResultPtr = std::unique_ptr<pg_result, ResultDeleter>;

    pg_conn* requireConnection() const;
    ConnPtr startConnecting() const;
    void awaitConnection(pg_conn* conn);
    // Waits until the socket is readable (or writable); false when the deadline passed first.
    bool waitForSocket(pg_conn* conn, bool forWrite, Clock::time_point deadline = Clock::time_point::max());
    bool eventWaitsHere() const;
    // The next result of the statement sent, waiting without blocking; nullptr after the last.
    pg_result* nextResult(pg_conn* conn);
    // Sends one statement and collects its results: the last one, or throws the first error.
    ResultPtr run(pg_conn* conn, const QString& sql, const SqlParams& params, bool script);
    std::vector<std::pair<QByteArray, QByteArray>> localSettings() const;
    QByteArray settingsScript() const;
    QByteArray settingsQuery() const;
    static bool sendsSettings(pg_conn* conn);
    int sendScript(pg_conn* conn, const QByteArray& text) const;
    int sendWithParams(pg_conn* conn, const QByteArray& text, const SqlParams& params) const;
    std::optional<DbError> settingsOutcome(pg_conn* conn);
    void endPipeline(pg_conn* conn);
    void rowsArrived(std::int64_t rows);
    void sendCancel();
    // Closes a broken link and announces it; returns the error to throw (password masked).
    DbError failure(DbError error);
    DbError withTimeOutMessage(DbError error) const;
    DbError withServerRoleMessage(DbError error) const;
    DbError lastError() const;
    void setCancelHandle(pg_cancel* cancel);
    // Tells the waiting callbacks how the transaction ended, once it has (after each statement).
    void settleTransaction();
    void endCallbacks(TransactionEnd end, int fromLevel = 0);
    QString savepointName() const;

    struct EndCallback {
        int level; // the savepoint level that was innermost when it was registered
        std::function<void(TransactionEnd)> onEnd;
    };

    QString m_server;
    int m_port = 5432;
    QString m_ports;
    QString m_targetSessionAttrs;
    QString m_database;
    QString m_user;
    QString m_password;
    SslMode m_sslMode = SslMode::Prefer;
    QString m_sslRootCert;
    bool m_channelBinding = false;
    int m_connectTimeout = 5;
    int m_statementTimeout = 60;
    int m_lockTimeout = 10;
    ConnPtr m_conn;
    WaitMonitor* m_monitor = nullptr;
    std::function<void(const QString&)> m_noticeHandler;
    QEventLoop* m_waitLoop = nullptr; // the wait running now, on this thread
    bool m_eventWaits = true;
    bool m_running = false;
    bool m_waitAnnounced = false;
    std::int64_t m_rowsSoFar = 0;
    Clock::time_point m_lastReport;
    std::atomic_bool m_cancelRequested{false};
    std::mutex m_cancelMutex;
    std::unique_ptr<pg_cancel, CancelDeleter> m_cancel;
    int m_savepoints = 0;     // nested startTransaction() levels open now
    QByteArray m_lastCommand; // the command tag of the last statement that succeeded
    std::vector<EndCallback> m_endCallbacks;
};

// Runs a block in a transaction: rolls back on destruction unless commit() was called (nothing
// to do when the server has ended the transaction already, as when the link broke).
class Transaction {
public:
    // Now: starts the transaction (a savepoint inside an open one). InFirstStatement: the caller
    // sends BEGIN with its first statement, to spare a round trip; the connection is not in a
    // transaction then.
    enum class Begin { Now, InFirstStatement };
    explicit Transaction(Connection& connection, Begin begin = Begin::Now);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Connection& m_connection;
    bool m_open = true;
};

} // namespace vanto
