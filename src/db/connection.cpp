#include "db/connection.h"

#include "db/pg_text.h"
#include "db/pg_types.h"

#include <QByteArrayList>
#include <QCoreApplication>
#include <QEventLoop>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <iterator>
#include <libpq-fe.h>
#include <optional>
#include <poll.h>
#include <stdexcept>
#include <string>

namespace vanto {

namespace {

// Codes for failures the client detects itself (SQLSTATE class 08: connection exception).
const QString kCannotConnect = QStringLiteral("08001");
const QString kNotConnected = QStringLiteral("08003");
const QString kLinkFailure = QStringLiteral("08006");
const QString kQueryCanceled = QStringLiteral("57014");
const QString kLockNotAvailable = QStringLiteral("55P03");

const char* sslModeName(SslMode mode) {
    switch (mode) {
    case SslMode::Disable:
        return "disable";
    case SslMode::Require:
        return "require";
    case SslMode::VerifyFull:
        return "verify-full";
    case SslMode::Prefer:
        break;
    }
    return "prefer";
}

// While streaming rows that arrive faster than they are waited for, the window is let repaint
// this often.
constexpr auto kReportInterval = std::chrono::milliseconds(100);

QString fromUtf8(const char* text) {
    return QString::fromUtf8(text ? text : "");
}

QString field(const PGresult* result, int code) {
    return fromUtf8(PQresultErrorField(result, code));
}

// Parameter texts kept alive for the call, with libpq's array of pointers into them.
class ParamArray {
public:
    explicit ParamArray(const SqlParams& params) {
        m_texts.reserve(params.size());
        for (const QVariant& p : params)
            m_texts.push_back(pgtext::toParamText(p));
        for (const auto& t : m_texts)
            m_values.push_back(t ? t->c_str() : nullptr);
    }
    int count() const { return static_cast<int>(m_values.size()); }
    const char* const* values() const { return m_values.data(); }

private:
    std::vector<std::optional<std::string>> m_texts;
    std::vector<const char*> m_values;
};

class SingleRow final : public ResultRow {
public:
    explicit SingleRow(const PGresult* result) : m_result(result) {}
    int columnCount() const override { return PQnfields(m_result); }
    bool isNull(int column) const override { return PQgetisnull(m_result, 0, column); }
    std::string_view bytes(int column) const override {
        return {PQgetvalue(m_result, 0, column), static_cast<std::size_t>(PQgetlength(m_result, 0, column))};
    }

private:
    const PGresult* m_result;
};

std::vector<ColumnInfo> columnsOf(const PGresult* result) {
    std::vector<ColumnInfo> columns;
    for (int c = 0; c < PQnfields(result); ++c)
        columns.push_back({fromUtf8(PQfname(result, c)), PQftype(result, c)});
    return columns;
}

bool succeeded(const PGresult* result) {
    const ExecStatusType status = PQresultStatus(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_SINGLE_TUPLE;
}

DbError errorOf(const PGresult* result, PGconn* conn) {
    QString message = field(result, PG_DIAG_MESSAGE_PRIMARY);
    if (message.isEmpty())
        message = fromUtf8(PQerrorMessage(conn)).trimmed();
    QString code = field(result, PG_DIAG_SQLSTATE);
    if (code.isEmpty() && PQstatus(conn) == CONNECTION_BAD)
        code = kLinkFailure;
    return DbError(message, code, field(result, PG_DIAG_MESSAGE_DETAIL));
}

// A failed connection attempt reports only libpq's message text; with verbose errors the
// server's part reads "FATAL:  28P01: password authentication failed ..." and "DETAIL:  ...".
DbError connectError(const QString& text) {
    static const QRegularExpression serverError(
        QStringLiteral("(?:FATAL|ERROR|PANIC):  ([0-9A-Z]{5}): ([^\\n]*)(?:\\nDETAIL:  ([^\\n]*))?"));
    const QRegularExpressionMatch m = serverError.match(text);
    if (m.hasMatch())
        return DbError(m.captured(2), m.captured(1), m.captured(3));
    return DbError(text.trimmed(), kCannotConnect);
}

QVariant typedValue(const PGresult* result) {
    if (PQntuples(result) == 0 || PQnfields(result) == 0 || PQgetisnull(result, 0, 0))
        return {};
    const std::string_view text(PQgetvalue(result, 0, 0),
                                static_cast<std::size_t>(PQgetlength(result, 0, 0)));
    switch (PQftype(result, 0)) {
    case pgtype::kInt2:
    case pgtype::kInt4:
    case pgtype::kInt8:
    case pgtype::kOid:
        return QVariant::fromValue<qlonglong>(pgtext::parseInteger(text).value_or(0));
    case pgtype::kFloat4:
    case pgtype::kFloat8:
        return pgtext::parseFloat(text).value_or(0);
    case pgtype::kBool:
        return text == "t";
    case pgtype::kDate:
        return pgtext::toQDate(pgtext::parseDate(text).value_or(pgtext::kDateInfinity));
    case pgtype::kTimestamp:
    case pgtype::kTimestampTz:
        return pgtext::toQDateTime(pgtext::parseTimestamp(text).value_or(pgtext::kTimestampInfinity),
                                   PQftype(result, 0) == pgtype::kTimestampTz);
    default:
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
}

bool isCopy(const PGresult* result) {
    const ExecStatusType status = PQresultStatus(result);
    return status == PGRES_COPY_IN || status == PGRES_COPY_OUT || status == PGRES_COPY_BOTH;
}

DbError copyNotSupported() {
    return DbError(QStringLiteral("COPY to or from the client is not supported here"),
                   QStringLiteral("0A000"));
}

// Reads and drops what is left of a statement's results. A COPY is ended, since libpq
// would otherwise report its state again on every call.
void drain(PGconn* conn) {
    while (PGresult* r = PQgetResult(conn)) {
        const ExecStatusType status = PQresultStatus(r);
        PQclear(r);
        if (status == PGRES_COPY_IN || status == PGRES_COPY_BOTH) {
            PQputCopyEnd(conn, "not supported");
        } else if (status == PGRES_COPY_OUT) {
            char* buffer = nullptr;
            while (PQgetCopyData(conn, &buffer, 0) > 0)
                PQfreemem(buffer);
        }
        if (PQstatus(conn) == CONNECTION_BAD)
            return;
    }
}

// Server notices (NOTICE, WARNING) are not errors; libpq would print them on stderr.
void ignoreNotice(void*, const char*) {}

class CallbackSink final : public RowSink {
public:
    CallbackSink(const std::function<bool(const ResultRow&)>& onRow,
                 const std::function<void(const std::vector<ColumnInfo>&)>& onColumns)
        : m_onRow(onRow), m_onColumns(onColumns) {}
    void columns(const std::vector<ColumnInfo>& columns) override {
        if (m_onColumns)
            m_onColumns(columns);
    }
    bool row(const ResultRow& row) override { return m_onRow(row); }

private:
    const std::function<bool(const ResultRow&)>& m_onRow;
    const std::function<void(const std::vector<ColumnInfo>&)>& m_onColumns;
};

} // namespace

bool connectionRefusedForLimit(const DbError& error) {
    // 53300 too_many_connections: the server's max_connections, a role's or a database's CONNECTION
    // LIMIT. PgBouncer 1.18 reports its max_client_conn as a protocol error with its own text.
    return error.code() == QLatin1String("53300") ||
           error.message().contains(QLatin1String("no more connections allowed"));
}

QString readOnlyServerMessage() {
    return QStringLiteral("The server is a read-only standby: nothing was written. Log in again to reach the "
                          "primary server (a server entry that names both, primary first).");
}

QString timeOutMessage(int seconds) {
    return QStringLiteral("The server did not answer within %1 s. Try again later, or narrow the selection.")
        .arg(seconds);
}

QString ResultRow::text(int column) const {
    const std::string_view b = bytes(column);
    return QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size()));
}

void Connection::ConnDeleter::operator()(pg_conn* c) const {
    PQfinish(c);
}
void Connection::CancelDeleter::operator()(pg_cancel* c) const {
    PQfreeCancel(c);
}
void Connection::ResultDeleter::operator()(pg_result* r) const {
    PQclear(r);
}

// One statement (or connection attempt) at a time: marks the connection busy, so that an event
// handled during a wait cannot start a second one, and ends the wait it announced.
class Connection::Running {
public:
    explicit Running(Connection& connection) : m_connection(connection) {
        if (m_connection.m_running)
            throw DbError(QStringLiteral("the connection is busy with another statement"),
                          QStringLiteral("55000"));
        m_connection.m_running = true;
        m_connection.m_waitAnnounced = false;
        m_connection.m_rowsSoFar = 0;
        m_connection.m_lastReport = Clock::now();
        m_connection.m_cancelRequested = false;
        m_connection.m_lastCommand.clear();
    }
    ~Running() {
        m_connection.m_running = false;
        m_connection.settleTransaction();
        if (m_connection.m_waitAnnounced && m_connection.m_monitor)
            m_connection.m_monitor->waitEnded();
    }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

private:
    Connection& m_connection;
};

Connection::Connection(QObject* parent) : QObject(parent) {}

Connection::~Connection() {
    disconnectFromServer();
}

Connection::ConnPtr Connection::startConnecting() const {
    const QByteArray host = m_server.toUtf8(),
                     port = m_ports.isEmpty() ? QByteArray::number(m_port) : m_ports.toUtf8(),
                     attrs = m_targetSessionAttrs.isEmpty() ? QByteArrayLiteral("any")
                                                            : m_targetSessionAttrs.toUtf8(),
                     db = m_database.toUtf8(), user = m_user.toUtf8(), password = m_password.toUtf8(),
                     timeout = QByteArray::number(m_connectTimeout),
                     userTimeout = QByteArray::number(m_connectTimeout * 1000);
    // Keep-alives notice a silently dead server within the time-out; the TCP user time-out
    // bounds unacknowledged sends. Both apply to TCP links only (not to socket directories).
    const QByteArray rootCert = m_sslRootCert.toUtf8();
    std::vector<const char*> keywords = {"host",
                                         "port",
                                         "dbname",
                                         "user",
                                         "sslmode",
                                         "channel_binding",
                                         "connect_timeout",
                                         "client_encoding",
                                         "application_name",
                                         "target_session_attrs",
                                         "keepalives",
                                         "keepalives_idle",
                                         "keepalives_interval",
                                         "keepalives_count",
                                         "tcp_user_timeout"};
    std::vector<const char*> values = {host.constData(),
                                       port.constData(),
                                       db.constData(),
                                       user.constData(),
                                       sslModeName(m_sslMode),
                                       m_channelBinding ? "require" : "prefer",
                                       timeout.constData(),
                                       "UTF8",
                                       "VANTO",
                                       attrs.constData(),
                                       "1",
                                       "2",
                                       "1",
                                       "2",
                                       userTimeout.constData()};
    if (!password.isEmpty()) {
        keywords.push_back("password");
        values.push_back(password.constData());
    }
    if (!rootCert.isEmpty()) {
        keywords.push_back("sslrootcert");
        values.push_back(rootCert.constData());
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    ConnPtr conn(PQconnectStartParams(keywords.data(), values.data(), 0));
    if (!conn)
        throw DbError(QStringLiteral("out of memory"), kCannotConnect);
    PQsetErrorVerbosity(conn.get(), PQERRORS_VERBOSE);
    return conn;
}

// Polls the non-blocking connection attempt, giving up at the deadline whatever number of
// addresses libpq still has to try.
void Connection::awaitConnection(pg_conn* conn) {
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(m_connectTimeout);
    PostgresPollingStatusType state = PGRES_POLLING_WRITING;
    while (state != PGRES_POLLING_OK) {
        if (state == PGRES_POLLING_FAILED || PQstatus(conn) == CONNECTION_BAD)
            throw connectError(fromUtf8(PQerrorMessage(conn))).redacted(m_password);
        if (!waitForSocket(conn, state != PGRES_POLLING_READING, deadline))
            throw DbError(QStringLiteral("timeout expired while connecting to %1").arg(m_server),
                          kCannotConnect);
        if (m_cancelRequested)
            throw DbError::cancelledByUser();
        state = PQconnectPoll(conn);
    }
}

bool Connection::eventWaitsHere() const {
    const QCoreApplication* app = QCoreApplication::instance();
    return m_eventWaits && app && QThread::currentThread() == app->thread();
}

bool Connection::waitForSocket(pg_conn* conn, bool forWrite, Clock::time_point deadline) {
    if (m_monitor && !m_waitAnnounced) {
        m_waitAnnounced = true;
        m_monitor->waitStarted();
    }
    if (m_monitor && m_rowsSoFar > 0)
        m_monitor->rowsReceived(m_rowsSoFar);
    const int socket = PQsocket(conn);
    if (socket < 0)
        return true; // libpq reports the broken link itself
    const bool bounded = deadline != Clock::time_point::max();
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (bounded && left.count() <= 0)
        return false;
    if (!eventWaitsHere()) {
        pollfd fd{socket, static_cast<short>(forWrite ? POLLOUT : POLLIN), 0};
        return poll(&fd, 1, bounded ? static_cast<int>(left.count()) : -1) != 0;
    }
    QEventLoop loop;
    QSocketNotifier notifier(static_cast<qintptr>(socket),
                             forWrite ? QSocketNotifier::Write : QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
    bool ready = true;
    QTimer timer;
    if (bounded) {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
            ready = false;
            loop.quit();
        });
        timer.start(left);
    }
    m_waitLoop = &loop;
    loop.exec();
    m_waitLoop = nullptr;
    return ready;
}

PGresult* Connection::nextResult(PGconn* conn) {
    while (PQisBusy(conn)) {
        waitForSocket(conn, false);
        if (!PQconsumeInput(conn))
            break; // the link broke: PQgetResult reports it without waiting
    }
    return PQgetResult(conn);
}

// Rows that stream in without waits still let the window repaint now and then.
void Connection::rowsArrived(std::int64_t rows) {
    m_rowsSoFar = rows;
    if (!m_monitor || Clock::now() - m_lastReport < kReportInterval)
        return;
    m_lastReport = Clock::now();
    m_monitor->rowsReceived(rows);
    if (eventWaitsHere())
        QCoreApplication::processEvents();
}

void Connection::copySettingsFrom(const Connection& other) {
    m_server = other.m_server;
    m_port = other.m_port;
    m_ports = other.m_ports;
    m_targetSessionAttrs = other.m_targetSessionAttrs;
    m_database = other.m_database;
    m_user = other.m_user;
    m_password = other.m_password;
    m_sslMode = other.m_sslMode;
    m_sslRootCert = other.m_sslRootCert;
    m_channelBinding = other.m_channelBinding;
    m_connectTimeout = other.m_connectTimeout;
    m_statementTimeout = other.m_statementTimeout;
    m_lockTimeout = other.m_lockTimeout;
}

void Connection::connectToServer() {
    disconnectFromServer();
    const Running running(*this);
    ConnPtr conn = startConnecting();
    awaitConnection(conn.get());
    PQsetErrorVerbosity(conn.get(), PQERRORS_DEFAULT);
    PQsetNoticeProcessor(conn.get(), ignoreNotice, nullptr);
    m_conn = std::move(conn);
    setCancelHandle(PQgetCancel(m_conn.get()));
}

void Connection::disconnectFromServer() {
    setCancelHandle(nullptr);
    m_conn.reset();
    // A link that broke during a statement is settled when that statement ends.
    if (!m_running)
        endCallbacks(TransactionEnd::RolledBack);
}

void Connection::setCancelHandle(pg_cancel* cancel) {
    std::lock_guard lock(m_cancelMutex);
    m_cancel.reset(cancel);
}

bool Connection::isConnected() const {
    return m_conn && PQstatus(m_conn.get()) == CONNECTION_OK;
}

bool Connection::sslInUse() const {
    return isConnected() && PQsslInUse(m_conn.get());
}

int Connection::backendPid() const {
    return isConnected() ? PQbackendPID(m_conn.get()) : 0;
}

int Connection::serverVersion() const {
    return isConnected() ? PQserverVersion(m_conn.get()) : 0;
}

pg_conn* Connection::requireConnection() const {
    if (!isConnected())
        throw DbError(QStringLiteral("not connected to the database"), kNotConnected);
    return m_conn.get();
}

DbError Connection::lastError() const {
    return DbError(fromUtf8(PQerrorMessage(m_conn.get())).trimmed(),
                   PQstatus(m_conn.get()) == CONNECTION_BAD ? kLinkFailure : QString());
}

DbError Connection::failure(DbError error) {
    // A time-out that struck first is reported as such, not as the user's cancel.
    if (m_cancelRequested && error.code() == kQueryCanceled &&
        !error.message().contains(QLatin1String("timeout")))
        error = DbError::cancelledByUser();
    if (m_conn && PQstatus(m_conn.get()) == CONNECTION_BAD) {
        disconnectFromServer();
        Q_EMIT connectionLost();
    }
    return withServerRoleMessage(withTimeOutMessage(error.redacted(m_password)));
}

// A hot standby refuses every write with the code of a read-only transaction; the user learns that
// the server, not the statement, is the cause (the transaction rolls back: nothing is half written).
DbError Connection::withServerRoleMessage(DbError error) const {
    const char* standby = m_conn ? PQparameterStatus(m_conn.get(), "in_hot_standby") : nullptr;
    if (error.code() != QLatin1String("25006") || !standby || std::string_view(standby) != "on")
        return error;
    return DbError(readOnlyServerMessage(), error.code(), error.message());
}

// The server says "canceling statement due to statement timeout" (or "lock timeout"); a cancel
// asked for by the user has the same code but another text.
DbError Connection::withTimeOutMessage(DbError error) const {
    const bool statement =
        error.code() == kQueryCanceled && error.message().contains(QLatin1String("statement timeout"));
    const bool lock = (error.code() == kQueryCanceled || error.code() == kLockNotAvailable) &&
                      error.message().contains(QLatin1String("lock timeout"));
    if (!statement && !lock)
        return error;
    return DbError(timeOutMessage(statement ? m_statementTimeout : m_lockTimeout), error.code(),
                   error.message());
}

// The connection's settings, each local to the transaction it is set in. A transaction pooler hands
// each transaction whichever server connection is free, so nothing set for the session would hold
// (and a pooler refuses settings in the start-up packet); every transaction starts with these.
std::vector<std::pair<QByteArray, QByteArray>> Connection::localSettings() const {
    std::vector<std::pair<QByteArray, QByteArray>> settings = {
        {"DateStyle", "ISO"}, {"standard_conforming_strings", "on"}, {"extra_float_digits", "1"}};
    // 0 leaves the server's own time-out in force.
    if (m_statementTimeout > 0)
        settings.emplace_back("statement_timeout", QByteArray::number(m_statementTimeout) + "s");
    if (m_lockTimeout > 0)
        settings.emplace_back("lock_timeout", QByteArray::number(m_lockTimeout) + "s");
    return settings;
}

// SET takes no snapshot, so a script's own BEGIN may still choose its isolation level.
QByteArray Connection::settingsScript() const {
    QByteArray sql;
    for (const auto& [name, value] : localSettings())
        sql += "SET LOCAL " + name + " = '" + value + "'; ";
    return sql;
}

// In a pipeline the statement and the settings before it share one transaction up to the sync.
QByteArray Connection::settingsQuery() const {
    QByteArrayList calls;
    for (const auto& [name, value] : localSettings())
        calls << "set_config('" + name + "', '" + value + "', true)";
    return "SELECT " + calls.join(", ");
}

// Outside a transaction a statement is a transaction of its own, so the settings travel with it: in
// front of a script (which then runs as one implicit transaction, or as the one its BEGIN opens), or
// ahead of a statement with parameters in one pipeline; one round trip either way.
bool Connection::sendsSettings(PGconn* conn) {
    return PQtransactionStatus(conn) == PQTRANS_IDLE;
}

namespace {

// Statements the server runs only outside a transaction block; administration, sent as they are.
bool outsideTransactionOnly(const QByteArray& text) {
    static const QRegularExpression statement(
        QStringLiteral("^\\s*(VACUUM|REINDEX|CLUSTER|DISCARD|ALTER\\s+SYSTEM|(COMMIT|ROLLBACK)\\s+PREPARED|"
                       "(CREATE|DROP)\\s+(DATABASE|TABLESPACE)|(CREATE|ALTER|DROP)\\s+SUBSCRIPTION|"
                       "(CREATE\\s+(UNIQUE\\s+)?|DROP\\s+)INDEX\\s+CONCURRENTLY)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return statement.match(QString::fromUtf8(text)).hasMatch();
}

} // namespace

int Connection::sendScript(PGconn* conn, const QByteArray& text) const {
    if (!sendsSettings(conn) || outsideTransactionOnly(text))
        return PQsendQuery(conn, text.constData());
    return PQsendQuery(conn, (settingsScript() + text).constData());
}

int Connection::sendWithParams(PGconn* conn, const QByteArray& text, const SqlParams& params) const {
    const ParamArray p(params);
    if (!sendsSettings(conn))
        return PQsendQueryParams(conn, text.constData(), p.count(), nullptr, p.values(), nullptr, nullptr, 0);
    return PQenterPipelineMode(conn) &&
           PQsendQueryParams(conn, settingsQuery().constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) &&
           PQsendQueryParams(conn, text.constData(), p.count(), nullptr, p.values(), nullptr, nullptr, 0) &&
           PQpipelineSync(conn);
}

// Reads the settings' result when they went ahead in a pipeline; their failure is the statement's.
std::optional<DbError> Connection::settingsOutcome(PGconn* conn) {
    if (PQpipelineStatus(conn) == PQ_PIPELINE_OFF)
        return std::nullopt;
    std::optional<DbError> error;
    while (PGresult* raw = nextResult(conn)) {
        const ResultPtr result(raw);
        if (!error && !succeeded(raw))
            error = errorOf(raw, conn);
    }
    return error;
}

// Reads up to the pipeline's sync and leaves pipeline mode; before any failure() that may close the link.
void Connection::endPipeline(PGconn* conn) {
    if (PQpipelineStatus(conn) == PQ_PIPELINE_OFF)
        return;
    while (PQstatus(conn) != CONNECTION_BAD) {
        const ResultPtr result(nextResult(conn));
        if (result && PQresultStatus(result.get()) == PGRES_PIPELINE_SYNC)
            break;
    }
    PQexitPipelineMode(conn);
}

Connection::ResultPtr Connection::run(PGconn* conn, const QString& sql, const SqlParams& params,
                                      bool script) {
    const QByteArray text = sql.toUtf8();
    // The simple protocol (no parameters) runs a script of several statements.
    const int sent = script ? sendScript(conn, text) : sendWithParams(conn, text, params);
    if (!sent) {
        endPipeline(conn);
        throw failure(lastError());
    }
    ResultPtr last;
    std::optional<DbError> error = settingsOutcome(conn);
    while (PGresult* raw = nextResult(conn)) {
        ResultPtr result(raw);
        if (error)
            continue;
        if (isCopy(raw)) {
            error = copyNotSupported();
            result.reset();
            drain(conn);
            break;
        }
        if (!succeeded(raw))
            error = errorOf(raw, conn);
        else
            last = std::move(result);
    }
    endPipeline(conn);
    if (last)
        m_lastCommand = PQcmdStatus(last.get());
    if (error)
        throw failure(*error);
    if (!last || PQstatus(conn) == CONNECTION_BAD)
        throw failure(lastError());
    return last;
}

int Connection::exec(const QString& sql, const SqlParams& params) {
    PGconn* conn = requireConnection();
    const Running running(*this);
    const ResultPtr result = run(conn, sql, params, params.isEmpty());
    const char* affected = PQcmdTuples(result.get());
    return affected && *affected ? std::atoi(affected) : 0;
}

QVariant Connection::queryValue(const QString& sql, const SqlParams& params) {
    PGconn* conn = requireConnection();
    const Running running(*this);
    const ResultPtr result = run(conn, sql, params, false);
    if (m_cancelRequested)
        throw DbError::cancelledByUser(); // a look-up asked to cancel is dropped even when it finished
    return typedValue(result.get());
}

std::int64_t Connection::stream(const QString& sql, const SqlParams& params, RowSink& sink) {
    PGconn* conn = requireConnection();
    const Running running(*this);
    if (!sendWithParams(conn, sql.toUtf8(), params)) {
        endPipeline(conn);
        throw failure(lastError());
    }
    std::optional<DbError> serverError = settingsOutcome(conn);
    PQsetSingleRowMode(conn);
    std::int64_t rows = 0;
    bool described = false;
    bool stopped = false;
    std::exception_ptr sinkError;
    while (PGresult* raw = nextResult(conn)) {
        ResultPtr result(raw);
        if (isCopy(raw)) {
            serverError = copyNotSupported();
            result.reset();
            drain(conn);
            break;
        }
        if (stopped)
            continue;
        if (!succeeded(raw)) {
            if (!serverError) // a failure of the settings ahead aborts the statement too
                serverError = errorOf(raw, conn);
            continue;
        }
        try {
            if (!described) {
                sink.columns(columnsOf(raw));
                described = true;
            }
            if (PQresultStatus(raw) == PGRES_SINGLE_TUPLE) {
                ++rows;
                stopped = !sink.row(SingleRow(raw));
                rowsArrived(rows);
            }
        } catch (...) {
            sinkError = std::current_exception();
            stopped = true;
        }
        if (stopped)
            sendCancel();
    }
    endPipeline(conn);
    if (PQstatus(conn) == CONNECTION_BAD && !serverError)
        serverError = lastError();
    if (serverError && (!stopped || PQstatus(conn) == CONNECTION_BAD))
        throw failure(*serverError);
    if (sinkError)
        std::rethrow_exception(sinkError);
    // A cancel that came too late to stop the server still discards what was read.
    if (m_cancelRequested && !stopped)
        throw DbError::cancelledByUser();
    return rows;
}

std::int64_t Connection::stream(const QString& sql, const SqlParams& params,
                                const std::function<bool(const ResultRow&)>& onRow,
                                const std::function<void(const std::vector<ColumnInfo>&)>& onColumns) {
    CallbackSink sink(onRow, onColumns);
    return stream(sql, params, sink);
}

std::int64_t Connection::copyIn(const QString& copySql, std::string_view data, std::int64_t* rejectedLine) {
    if (rejectedLine)
        *rejectedLine = 0;
    PGconn* conn = requireConnection();
    const Running running(*this);
    if (sendScript(conn, copySql.toUtf8()) != 1)
        throw failure(lastError());
    // The results of the statements before the COPY, then the COPY's own.
    ResultPtr start;
    for (;;) {
        start.reset(nextResult(conn));
        if (!start && PQstatus(conn) == CONNECTION_BAD)
            throw failure(lastError());
        if (!start)
            throw DbError(QStringLiteral("the statement is not a COPY FROM STDIN"), QStringLiteral("42601"));
        if (PQresultStatus(start.get()) == PGRES_COPY_IN)
            break;
        if (!succeeded(start.get())) {
            const DbError error = errorOf(start.get(), conn);
            start.reset();
            drain(conn);
            throw failure(error);
        }
    }
    start.reset();
    // libpq takes at most INT_MAX bytes a call; the server sees one stream.
    constexpr std::size_t kChunk = std::size_t{1} << 30;
    for (std::size_t at = 0; at < data.size(); at += kChunk) {
        const std::size_t size = std::min(kChunk, data.size() - at);
        if (PQputCopyData(conn, data.data() + at, static_cast<int>(size)) != 1) {
            const DbError error = lastError();
            drain(conn);
            throw failure(error);
        }
    }
    if (PQputCopyEnd(conn, nullptr) != 1) {
        const DbError error = lastError();
        drain(conn);
        throw failure(error);
    }
    ResultPtr end(nextResult(conn));
    if (!end)
        throw failure(lastError());
    if (!succeeded(end.get())) {
        const DbError error = errorOf(end.get(), conn);
        if (rejectedLine) {
            // The context names the row, after any trigger's lines: "COPY MeasEnImp, line 3: ...".
            static const QRegularExpression line(QStringLiteral("COPY [^,\\n]*, line (\\d+)"));
            const QRegularExpressionMatch m = line.match(field(end.get(), PG_DIAG_CONTEXT));
            if (m.hasMatch())
                *rejectedLine = m.captured(1).toLongLong();
        }
        end.reset();
        drain(conn);
        throw failure(error);
    }
    const char* rows = PQcmdTuples(end.get());
    const std::int64_t copied = rows && *rows ? std::atoll(rows) : 0;
    end.reset();
    drain(conn);
    return copied;
}

void Connection::cancel() {
    m_cancelRequested = true;
    sendCancel();
    // A connection attempt has no statement to cancel: its wait ends here and the attempt with it.
    if (m_waitLoop && QThread::currentThread() == thread())
        m_waitLoop->quit();
}

void Connection::sendCancel() {
    std::lock_guard lock(m_cancelMutex);
    if (!m_cancel)
        return;
    char message[256];
    PQcancel(m_cancel.get(), message, sizeof message);
}

QString Connection::savepointName() const {
    return QStringLiteral("vanto_level_%1").arg(m_savepoints);
}

void Connection::startTransaction() {
    if (!inTransaction()) {
        exec(QStringLiteral("BEGIN"));
        return;
    }
    ++m_savepoints;
    try {
        exec(QStringLiteral("SAVEPOINT ") + savepointName());
    } catch (...) {
        m_savepoints = std::max(0, m_savepoints - 1);
        throw;
    }
}

// COMMIT of a transaction in which a statement failed only rolls back, and the server reports
// that as success ("ROLLBACK"); the caller must learn that nothing was saved.
void Connection::commit() {
    PGconn* conn = requireConnection();
    const bool failedBefore = PQtransactionStatus(conn) == PQTRANS_INERROR;
    if (m_savepoints > 0 && inTransaction()) {
        // A failed statement inside the level: the caller rolls back to its savepoint.
        if (failedBefore) {
            rollback();
            throw DbError(QStringLiteral("the transaction was rolled back because a statement in it failed"),
                          QStringLiteral("25P02"));
        }
        exec(QStringLiteral("RELEASE SAVEPOINT ") + savepointName());
        for (EndCallback& callback : m_endCallbacks)
            callback.level = std::min(callback.level, m_savepoints - 1);
        --m_savepoints;
        return;
    }
    const Running running(*this);
    const ResultPtr result = run(conn, QStringLiteral("COMMIT"), {}, true);
    if (failedBefore || std::string_view(PQcmdStatus(result.get())) == "ROLLBACK")
        throw DbError(QStringLiteral("the transaction was rolled back because a statement in it failed"),
                      QStringLiteral("25P02"));
}

void Connection::rollback() {
    if (m_savepoints > 0 && inTransaction()) {
        const QString name = savepointName();
        exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name + QStringLiteral("; RELEASE SAVEPOINT ") + name);
        endCallbacks(TransactionEnd::RolledBack, m_savepoints);
        --m_savepoints;
        return;
    }
    exec(QStringLiteral("ROLLBACK"));
}

void Connection::whenTransactionEnds(std::function<void(TransactionEnd)> onEnd) {
    if (!inTransaction())
        throw std::logic_error("no transaction is open");
    m_endCallbacks.push_back({m_savepoints, std::move(onEnd)});
}

void Connection::settleTransaction() {
    if (isConnected() && PQtransactionStatus(m_conn.get()) != PQTRANS_IDLE)
        return;
    m_savepoints = 0;
    if (!isConnected())
        endCallbacks(TransactionEnd::InDoubt);
    else
        endCallbacks(m_lastCommand == "COMMIT" ? TransactionEnd::Committed : TransactionEnd::RolledBack);
}

// Callbacks registered at fromLevel or deeper, in the order they were registered.
void Connection::endCallbacks(TransactionEnd end, int fromLevel) {
    if (m_endCallbacks.empty())
        return; // the common case, after every statement
    std::vector<EndCallback> ending;
    const auto split =
        std::stable_partition(m_endCallbacks.begin(), m_endCallbacks.end(),
                              [fromLevel](const EndCallback& c) { return c.level < fromLevel; });
    std::move(split, m_endCallbacks.end(), std::back_inserter(ending));
    m_endCallbacks.erase(split, m_endCallbacks.end());
    for (const EndCallback& callback : ending)
        callback.onEnd(end);
}

bool Connection::inTransaction() const {
    if (!isConnected())
        return false;
    const PGTransactionStatusType s = PQtransactionStatus(m_conn.get());
    return s == PQTRANS_INTRANS || s == PQTRANS_INERROR || s == PQTRANS_ACTIVE;
}

QString Connection::escapeLiteral(const QString& value) const {
    PGconn* conn = requireConnection();
    const QByteArray utf8 = value.toUtf8();
    std::unique_ptr<char, decltype(&PQfreemem)> quoted(PQescapeLiteral(conn, utf8.constData(), utf8.size()),
                                                       &PQfreemem);
    if (!quoted)
        throw DbError(fromUtf8(PQerrorMessage(conn)).trimmed());
    return fromUtf8(quoted.get());
}

QString Connection::escapeIdentifier(const QString& name) const {
    PGconn* conn = requireConnection();
    const QByteArray utf8 = name.toUtf8();
    std::unique_ptr<char, decltype(&PQfreemem)> quoted(
        PQescapeIdentifier(conn, utf8.constData(), utf8.size()), &PQfreemem);
    if (!quoted)
        throw DbError(fromUtf8(PQerrorMessage(conn)).trimmed());
    return fromUtf8(quoted.get());
}

Transaction::Transaction(Connection& connection, Begin begin) : m_connection(connection) {
    if (begin == Begin::Now)
        m_connection.startTransaction();
}

Transaction::~Transaction() {
    if (!m_open || !m_connection.inTransaction())
        return;
    try {
        m_connection.rollback();
    } catch (const DbError&) {
        // The link broke; the server has rolled back already.
    }
}

// A commit that fails with the transaction still open (a savepoint that could not be released)
// leaves it to the destructor to roll back.
void Transaction::commit() {
    m_connection.commit();
    m_open = false;
}

} // namespace vanto
