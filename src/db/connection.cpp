#include "db/connection.h"

#include "db/pg_text.h"
#include "db/pg_types.h"

#include <QRegularExpression>
#include <algorithm>
#include <chrono>
#include <libpq-fe.h>
#include <optional>
#include <poll.h>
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
    case SslMode::Prefer:
        break;
    }
    return "prefer";
}

struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using ResultPtr = std::unique_ptr<PGresult, ResultDeleter>;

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

Connection::Connection(QObject* parent) : QObject(parent) {}

Connection::~Connection() {
    disconnectFromServer();
}

Connection::ConnPtr Connection::startConnecting() const {
    const QByteArray host = m_server.toUtf8(), port = QByteArray::number(m_port), db = m_database.toUtf8(),
                     user = m_user.toUtf8(), password = m_password.toUtf8(),
                     timeout = QByteArray::number(m_connectTimeout),
                     userTimeout = QByteArray::number(m_connectTimeout * 1000),
                     options = QByteArrayLiteral("-c DateStyle=ISO -c standard_conforming_strings=on "
                                                 "-c extra_float_digits=1 -c statement_timeout=") +
                               QByteArray::number(m_statementTimeout) +
                               "s -c lock_timeout=" + QByteArray::number(m_lockTimeout) + "s";
    // Keep-alives notice a silently dead server within the time-out; the TCP user time-out
    // bounds unacknowledged sends. Both apply to TCP links only (not to socket directories).
    const char* keywords[] = {"host",
                              "port",
                              "dbname",
                              "user",
                              "sslmode",
                              "connect_timeout",
                              "client_encoding",
                              "application_name",
                              "options",
                              "keepalives",
                              "keepalives_idle",
                              "keepalives_interval",
                              "keepalives_count",
                              "tcp_user_timeout",
                              password.isEmpty() ? nullptr : "password",
                              nullptr};
    const char* values[] = {host.constData(),
                            port.constData(),
                            db.constData(),
                            user.constData(),
                            sslModeName(m_sslMode),
                            timeout.constData(),
                            "UTF8",
                            "VANTO",
                            options.constData(),
                            "1",
                            "2",
                            "1",
                            "2",
                            userTimeout.constData(),
                            password.constData(),
                            nullptr};
    ConnPtr conn(PQconnectStartParams(keywords, values, 0));
    if (!conn)
        throw DbError(QStringLiteral("out of memory"), kCannotConnect);
    PQsetErrorVerbosity(conn.get(), PQERRORS_VERBOSE);
    return conn;
}

// Polls the non-blocking connection attempt, giving up at the deadline whatever number of
// addresses libpq still has to try.
void Connection::awaitConnection(pg_conn* conn) const {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(m_connectTimeout);
    PostgresPollingStatusType state = PGRES_POLLING_WRITING;
    while (state != PGRES_POLLING_OK) {
        if (state == PGRES_POLLING_FAILED || PQstatus(conn) == CONNECTION_BAD)
            throw connectError(fromUtf8(PQerrorMessage(conn))).redacted(m_password);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd fd{PQsocket(conn), static_cast<short>(state == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        if (left.count() <= 0 || (fd.fd >= 0 && poll(&fd, 1, static_cast<int>(left.count())) == 0))
            throw DbError(QStringLiteral("timeout expired while connecting to %1").arg(m_server),
                          kCannotConnect);
        state = PQconnectPoll(conn);
    }
}

void Connection::connectToServer() {
    disconnectFromServer();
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
    if (m_conn && PQstatus(m_conn.get()) == CONNECTION_BAD) {
        disconnectFromServer();
        Q_EMIT connectionLost();
    }
    return withTimeOutMessage(error.redacted(m_password));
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

int Connection::exec(const QString& sql, const SqlParams& params) {
    PGconn* conn = requireConnection();
    const ParamArray p(params);
    const QByteArray text = sql.toUtf8();
    // Without parameters the simple protocol runs a script of several statements.
    ResultPtr result(params.isEmpty() ? PQexec(conn, text.constData())
                                      : PQexecParams(conn, text.constData(), p.count(), nullptr, p.values(),
                                                     nullptr, nullptr, 0));
    if (!result)
        throw failure(lastError());
    if (!succeeded(result.get())) {
        const DbError error = isCopy(result.get()) ? copyNotSupported() : errorOf(result.get(), conn);
        result.reset();
        drain(conn);
        throw failure(error);
    }
    const char* affected = PQcmdTuples(result.get());
    return affected && *affected ? std::atoi(affected) : 0;
}

QVariant Connection::queryValue(const QString& sql, const SqlParams& params) {
    PGconn* conn = requireConnection();
    const ParamArray p(params);
    ResultPtr result(
        PQexecParams(conn, sql.toUtf8().constData(), p.count(), nullptr, p.values(), nullptr, nullptr, 0));
    if (!result)
        throw failure(lastError());
    if (!succeeded(result.get())) {
        const DbError error = isCopy(result.get()) ? copyNotSupported() : errorOf(result.get(), conn);
        result.reset();
        drain(conn);
        throw failure(error);
    }
    return typedValue(result.get());
}

std::int64_t Connection::stream(const QString& sql, const SqlParams& params, RowSink& sink) {
    PGconn* conn = requireConnection();
    const ParamArray p(params);
    if (!PQsendQueryParams(conn, sql.toUtf8().constData(), p.count(), nullptr, p.values(), nullptr, nullptr,
                           0))
        throw failure(lastError());
    PQsetSingleRowMode(conn);
    std::int64_t rows = 0;
    bool described = false;
    bool stopped = false;
    std::exception_ptr sinkError;
    std::optional<DbError> serverError;
    while (PGresult* raw = PQgetResult(conn)) {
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
            }
        } catch (...) {
            sinkError = std::current_exception();
            stopped = true;
        }
        if (stopped)
            cancel();
    }
    if (PQstatus(conn) == CONNECTION_BAD && !serverError)
        serverError = lastError();
    if (serverError && (!stopped || PQstatus(conn) == CONNECTION_BAD))
        throw failure(*serverError);
    if (sinkError)
        std::rethrow_exception(sinkError);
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
    const QByteArray text = copySql.toUtf8();
    if (PQsendQuery(conn, text.constData()) != 1)
        throw failure(lastError());
    // The results of the statements before the COPY, then the COPY's own.
    ResultPtr start;
    for (;;) {
        start.reset(PQgetResult(conn));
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
    ResultPtr end(PQgetResult(conn));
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
    std::lock_guard lock(m_cancelMutex);
    if (!m_cancel)
        return;
    char message[256];
    PQcancel(m_cancel.get(), message, sizeof message);
}

void Connection::startTransaction() {
    exec(QStringLiteral("BEGIN"));
}

// COMMIT of a transaction in which a statement failed only rolls back, and the server reports
// that as success ("ROLLBACK"); the caller must learn that nothing was saved.
void Connection::commit() {
    PGconn* conn = requireConnection();
    const bool failedBefore = PQtransactionStatus(conn) == PQTRANS_INERROR;
    ResultPtr result(PQexec(conn, "COMMIT"));
    if (!result)
        throw failure(lastError());
    if (!succeeded(result.get()))
        throw failure(errorOf(result.get(), conn));
    if (failedBefore || std::string_view(PQcmdStatus(result.get())) == "ROLLBACK")
        throw DbError(QStringLiteral("the transaction was rolled back because a statement in it failed"),
                      QStringLiteral("25P02"));
}

void Connection::rollback() {
    exec(QStringLiteral("ROLLBACK"));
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

Transaction::Transaction(Connection& connection) : m_connection(connection) {
    m_connection.startTransaction();
}

Transaction::~Transaction() {
    if (!m_open || !m_connection.isConnected())
        return;
    try {
        m_connection.rollback();
    } catch (const DbError&) {
        // The link broke; the server has rolled back already.
    }
}

void Transaction::commit() {
    m_open = false;
    m_connection.commit();
}

} // namespace vanto
