/*
 * Exercises Connection, its Transaction guard and loads into a DataSet against a running
 * PostgreSQL server, so the expected codes and most messages are the server's own. ConnectionTest
 * gives each test a fresh connection to the scratch database; EventLoopTest adds an application
 * object, so that timers run while a statement waits. Statements go through exec, queryValue or
 * stream, and failures come back as DbError. Many tests end with one more query to show that the
 * connection can still be used. Tables created without TEMP outlive the test, which is why they
 * are created with IF NOT EXISTS.
 */
#include "db/connection.h"
#include "db/dataset.h"
#include "db/scratch_db.h"
#include "db/sql_quote.h"

#include <QCoreApplication>
#include <QDate>
#include <QTimer>
#include <arpa/inet.h>
#include <chrono>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace vanto;
using namespace vanto::test;

namespace {

using Clock = std::chrono::steady_clock;

// Uses the steady clock, so a change of the system time during a test can't falsify the measured
// duration.
double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Connects in the expectation of failure and hands the error back, so that the caller can check
// its code and text. If the connection succeeds, the test is marked as failed and an empty error
// is returned, which lets the caller's checks run on.
DbError connectFailure(Connection& c) {
    try {
        c.connectToServer();
    } catch (const DbError& e) {
        return e;
    }
    ADD_FAILURE() << "connecting to " << c.server().toStdString() << " succeeded";
    return DbError({});
}

// A TCP port that completes the handshake but never answers, like a server that hangs.
class SilentListener {
public:
    // Listens but doesn't call accept(). The kernel completes the handshake for connections
    // waiting in the queue, so a client sees an open connection on which no answer comes.
    SilentListener() {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        // Zeroes the address, and with it the port. Binding to port 0 lets the system choose a
        // free one, so tests don't collide on a fixed number.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(m_fd, 4);
        socklen_t len = sizeof addr;
        // Reads back which port the system chose; before this call addr still holds 0.
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
    }
    ~SilentListener() { close(m_fd); }
    int port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

class ConnectionTest : public ::testing::Test {
protected:
    void SetUp() override { connectScratch(conn); }
    Connection conn;
};

} // namespace

TEST_F(ConnectionTest, ExecReportsAffectedRowsAndParametersArriveUnchanged) {
    // A temporary table belongs to this session and vanishes with it, so the test needs no
    // clean-up.
    conn.exec("CREATE TEMP TABLE t (id int, txt text, day date)");
    const QStringList texts = {"O'Brien", "back\\slash \\' quote", "Ünïcødé – ✓", "'; DROP TABLE t; --", ""};
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_EQ(conn.exec("INSERT INTO t VALUES ($1, $2, $3)", {i, texts[i], QDate(2016, 2, 29)}), 1);
    // The ids run from 0 to 4, so the condition meets 3 and 4, and exec reports 2 rows.
    EXPECT_EQ(conn.exec("UPDATE t SET day = NULL WHERE id >= $1", {3}), 2);
    // An invalid QVariant is sent as NULL. A comparison with NULL is true for no row, so nothing
    // is deleted.
    EXPECT_EQ(conn.exec("DELETE FROM t WHERE id = $1", {QVariant()}), 0);
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_EQ(conn.queryValue("SELECT txt FROM t WHERE id = $1", {i}).toString(), texts[i]);
    EXPECT_EQ(conn.queryValue("SELECT day FROM t WHERE id = 0").toDate(), QDate(2016, 2, 29));
    // A NULL value and a missing row both come back as an invalid QVariant, as this line and the
    // next show. A caller that must tell them apart needs another query.
    EXPECT_FALSE(conn.queryValue("SELECT day FROM t WHERE id = 4").isValid());
    EXPECT_FALSE(conn.queryValue("SELECT txt FROM t WHERE id = 99").isValid());
}

TEST_F(ConnectionTest, ParameterlessScriptsRunAsOneUnit) {
    // For a script, exec reports the count of its last statement, here the three inserted rows.
    EXPECT_EQ(conn.exec("CREATE TEMP TABLE s (v int UNIQUE); INSERT INTO s VALUES (1), (2), (3)"), 3);
    // PostgreSQL runs several statements sent together as one implicit transaction. The duplicate
    // 1 therefore also undoes the 4 inserted just before it, and the count stays at 3.
    EXPECT_THROW(conn.exec("INSERT INTO s VALUES (4); INSERT INTO s VALUES (1)"), DbError);
    EXPECT_EQ(conn.queryValue("SELECT count(*) FROM s").toInt(), 3)
        << "the failed script left its first insert";
    // Parameters need the extended query protocol, which accepts a single statement, so the server
    // refuses the script as a whole.
    EXPECT_THROW(conn.exec("INSERT INTO s VALUES ($1); SELECT 1", {5}), DbError)
        << "parameters: one statement only";
}

TEST_F(ConnectionTest, QueryValueIsTypedByColumnType) {
    struct Case {
        const char* sql;
        QVariant expected;
    };
    const Case cases[] = {
        {"SELECT 42::int", QVariant::fromValue<qlonglong>(42)},
        {"SELECT 9007199254740993::bigint", QVariant::fromValue<qlonglong>(9007199254740993LL)},
        {"SELECT 0.1::float8", 0.1},
        {"SELECT true", true},
        {"SELECT date '2020-01-01'", QDate(2020, 1, 1)},
        {"SELECT 12345678901234567890.123456789::numeric", QString("12345678901234567890.123456789")},
        {"SELECT 'Any'::text", QString("Any")},
    };
    for (const Case& c : cases) {
        const QVariant v = conn.queryValue(c.sql);
        EXPECT_EQ(v, c.expected) << c.sql;
        // Comparing two QVariants can convert between number types, so equal values alone don't
        // prove the type.
        EXPECT_EQ(v.metaType(), c.expected.metaType()) << c.sql;
    }
    EXPECT_FALSE(conn.queryValue("SELECT NULL::int").isValid());
}

TEST_F(ConnectionTest, ServerErrorCarriesMessageCodeAndDetail) {
    conn.exec("CREATE TEMP TABLE u (k int PRIMARY KEY)");
    conn.exec("INSERT INTO u VALUES (1)");
    try {
        // The parts of the server's error are kept apart: message() and what() give the primary
        // text, and detail() names the key. The missing table further down has no detail, and an
        // empty string is expected then.
        conn.exec("INSERT INTO u VALUES ($1)", {1});
        FAIL() << "duplicate key accepted";
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), "23505");
        EXPECT_EQ(e.message(), "duplicate key value violates unique constraint \"u_pkey\"");
        EXPECT_EQ(e.detail(), "Key (k)=(1) already exists.");
        EXPECT_STREQ(e.what(), "duplicate key value violates unique constraint \"u_pkey\"");
    }
    try {
        conn.exec("SELECT * FROM no_such_table");
        FAIL() << "missing table accepted";
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), "42P01");
        EXPECT_EQ(e.detail(), "");
    }
    EXPECT_EQ(conn.queryValue("SELECT 1").toInt(), 1) << "the connection stays usable after errors";
}

TEST(ConnectionLogin, FailedLoginsReportServerMessageAndCode) {
    ensureScratchDatabase();
    struct Case {
        QString database, user, password, code, messagePart;
    };
    // Both cases reach the server and are refused by it, the first for the password and the second
    // for the database, so the codes are the server's and differ.
    const Case cases[] = {
        {kScratchDb, kScratchRole, "wrong-Secret-42", "28P01", "password authentication failed"},
        {"vanto_no_such_db", kScratchRole, kScratchPassword, "3D000", "does not exist"},
    };
    for (const Case& c : cases) {
        Connection conn;
        conn.setServer(pgHost());
        conn.setPort(pgPort());
        conn.setDatabase(c.database);
        conn.setUserName(c.user);
        conn.setPassword(c.password);
        const DbError e = connectFailure(conn);
        EXPECT_EQ(e.code(), c.code) << e.what();
        EXPECT_TRUE(e.message().contains(c.messagePart)) << e.what();
        // Checked in both cases, so the password must not show up in an error that has nothing to
        // do with it either.
        EXPECT_FALSE(QString(e.what()).contains(c.password)) << e.what();
        EXPECT_FALSE(conn.isConnected());
    }
}

TEST(ConnectionLogin, PasswordsWithQuotesBlanksAndBackslashesWork) {
    ensureScratchDatabase();
    const QString role = "vanto_dbtest_odd";
    // In a connection string, blanks separate the settings and quotes and backslashes have
    // meanings of their own. A password passed on without escaping would be cut off, or its last
    // words read as a setting for another host.
    const QString password = "it's a \"pass\" \\ word=x host=evil";
    Connection admin;
    connectTo(admin, kScratchDb);
    // A role belongs to the whole server and outlives the test, so it is created only when
    // missing. Its password is set on each run, so an existing role has the right one too.
    if (admin.queryValue("SELECT count(*) FROM pg_roles WHERE rolname = $1", {role}).toInt() == 0)
        admin.exec("CREATE ROLE " + admin.escapeIdentifier(role) + " LOGIN");
    // ALTER ROLE takes no parameters, so name and password have to be written into the statement,
    // each with the escaping of its kind.
    admin.exec("ALTER ROLE " + admin.escapeIdentifier(role) + " PASSWORD " + admin.escapeLiteral(password));
    for (const QString& server : {pgHost(), QString("127.0.0.1")}) {
        Connection conn;
        conn.setServer(server);
        // A server name that starts with a slash is the directory of a Unix socket, and it goes
        // with the socket's port and without SSL. The second pass takes TCP with SSL, so the
        // password is tried on both ways in.
        conn.setPort(server.startsWith('/') ? pgPort() : pgTcpPort());
        conn.setDatabase(kScratchDb);
        conn.setUserName(role);
        conn.setPassword(password);
        conn.setSslMode(server.startsWith('/') ? SslMode::Disable : SslMode::Require);
        conn.connectToServer();
        EXPECT_EQ(conn.queryValue("SELECT current_user::text").toString(), role) << server.toStdString();
    }
}

TEST(ConnectionLogin, PasswordNeverAppearsInErrorTexts) {
    ensureScratchDatabase();
    Connection conn;
    connectTo(conn, kScratchDb, kScratchRole, kScratchPassword);
    ASSERT_TRUE(conn.isConnected());
    try {
        // The server echoes the bad value in its message.
        conn.exec("SELECT $1::int", {kScratchPassword});
        FAIL() << "text accepted as integer";
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), "22P02");
        EXPECT_FALSE(QString(e.what()).contains(kScratchPassword)) << e.what();
        EXPECT_FALSE(e.message().contains(kScratchPassword));
        EXPECT_TRUE(e.message().startsWith("invalid input syntax for type integer")) << e.what();
    }
}

TEST(ConnectionSsl, SslModeDecidesEncryptionOnTheTcpListener) {
    ensureScratchDatabase();
    ASSERT_GT(pgTcpPort(), 0) << "PGTCPPORT is not set";
    // The listener offers SSL, so preferring it encrypts too.
    for (const SslMode mode : {SslMode::Require, SslMode::Prefer, SslMode::Disable}) {
        Connection conn;
        conn.setServer("127.0.0.1");
        conn.setPort(pgTcpPort());
        conn.setDatabase(kScratchDb);
        conn.setUserName(kScratchRole);
        conn.setPassword(kScratchPassword);
        conn.setSslMode(mode);
        conn.connectToServer();
        const bool wanted = mode != SslMode::Disable;
        // Asks the server about its own end of this very connection. The check after it compares
        // the client's view, so the two sides must agree with the chosen mode.
        EXPECT_EQ(conn.queryValue("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()").toBool(),
                  wanted);
        EXPECT_EQ(conn.sslInUse(), wanted);
    }
}

TEST_F(ConnectionTest, TerminatedBackendIsReportedAsLostConnection) {
    int lost = 0;
    // Counts the notifications, because the test cares about exactly one, not just about at least
    // one.
    QObject::connect(&conn, &Connection::connectionLost, [&lost] { ++lost; });
    Connection killer;
    connectScratch(killer);
    // Ended from a second connection while conn is idle, so conn learns of it only with its next
    // statement.
    EXPECT_TRUE(killer.queryValue("SELECT pg_terminate_backend($1)", {conn.backendPid()}).toBool());

    const auto start = Clock::now();
    try {
        conn.exec("SELECT 1");
        FAIL() << "exec on a terminated backend succeeded";
    } catch (const DbError& e) {
        EXPECT_FALSE(e.message().isEmpty());
        // Which code arrives depends on timing: the server's parting message (57P01), if it can
        // still be read, or else just the broken connection (08006).
        EXPECT_TRUE(e.code() == "57P01" || e.code() == "08006") << e.code().toStdString();
    }
    EXPECT_LT(secondsSince(start), 5.0);
    EXPECT_EQ(lost, 1);
    EXPECT_FALSE(conn.isConnected());
    // There is no silent reconnect: a new session would lack the temporary tables and open
    // transactions of the old one. This second failure must not notify again either.
    EXPECT_THROW(conn.exec("SELECT 1"), DbError) << "a lost connection stays closed";
    EXPECT_EQ(lost, 1) << "no second notification for a connection already closed";

    // The settings survive the loss, so connecting again needs no new server, user or password.
    conn.connectToServer();
    EXPECT_EQ(conn.queryValue("SELECT 2").toInt(), 2);
}

TEST(ConnectionTimeout, SilentServerFailsWithinTheTimeout) {
    SilentListener silent;
    Connection conn;
    conn.setServer("127.0.0.1");
    conn.setPort(silent.port());
    conn.setDatabase("x");
    conn.setUserName("x");
    // The test relies on the default and pins it here; the time limits below are set around these
    // 5 seconds.
    EXPECT_EQ(conn.connectTimeoutSeconds(), 5);
    const auto start = Clock::now();
    const DbError e = connectFailure(conn);
    const double elapsed = secondsSince(start);
    EXPECT_EQ(e.code(), "08001");
    EXPECT_TRUE(e.message().contains("timeout")) << e.what();
    // The lower limit matters as much as the upper one. A failure well before 5 seconds would mean
    // that something other than the time-out ended the attempt.
    EXPECT_GE(elapsed, 4.5) << "gave up before the time-out";
    EXPECT_LT(elapsed, 6.0);
}

TEST(ConnectionTimeout, RefusedPortFailsAtOnce) {
    Connection conn;
    conn.setServer("127.0.0.1");
    // Nothing is expected to listen on port 1, so the system refuses the connection at once.
    conn.setPort(1);
    conn.setDatabase("x");
    conn.setUserName("x");
    const auto start = Clock::now();
    const DbError e = connectFailure(conn);
    EXPECT_EQ(e.code(), "08001");
    EXPECT_TRUE(e.message().contains("refused")) << e.what();
    // Far below the 5 seconds of the time-out, so a refusal must not be waited out.
    EXPECT_LT(secondsSince(start), 2.0);
}

TEST_F(ConnectionTest, TransactionsCommitForOthersAndRollBack) {
    // Not a temporary table, because the second connection has to see it. Rows left by an earlier
    // run are removed by the TRUNCATE.
    conn.exec("CREATE TABLE IF NOT EXISTS conn_tx (v text)");
    conn.exec("TRUNCATE conn_tx");
    Connection other;
    connectScratch(other);

    conn.startTransaction();
    EXPECT_TRUE(conn.inTransaction());
    conn.exec("INSERT INTO conn_tx VALUES ('rolled back')");
    conn.rollback();
    conn.startTransaction();
    conn.exec("INSERT INTO conn_tx VALUES ('kept')");
    // Zero shows two things at once: the first row was rolled back, and the second is not yet
    // visible to others.
    EXPECT_EQ(other.queryValue("SELECT count(*) FROM conn_tx").toInt(), 0) << "visible before commit";
    conn.commit();
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(other.queryValue("SELECT string_agg(v, ',') FROM conn_tx").toString(), "kept");
}

TEST_F(ConnectionTest, CommitOfAFailedTransactionIsAnError) {
    conn.exec("CREATE TABLE IF NOT EXISTS conn_tx_fail (v int PRIMARY KEY)");
    conn.exec("TRUNCATE conn_tx_fail");
    {
        Transaction tx(conn);
        conn.exec("INSERT INTO conn_tx_fail VALUES (1)");
        // The duplicate key puts the transaction into the failed state, in which PostgreSQL
        // accepts nothing but its end.
        EXPECT_THROW(conn.exec("INSERT INTO conn_tx_fail VALUES (1)"), DbError);
        try {
            // PostgreSQL answers COMMIT in a failed transaction with a rollback and reports no
            // error. The guard has to turn this into an exception, or the caller would take the
            // lost row for saved.
            tx.commit();
            FAIL() << "commit of a failed transaction reported success";
        } catch (const DbError& e) {
            EXPECT_EQ(e.code(), "25P02");
        }
    }
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(conn.queryValue("SELECT count(*) FROM conn_tx_fail").toInt(), 0);
}

TEST_F(ConnectionTest, TransactionGuardRollsBackWhenLeftUncommitted) {
    conn.exec("CREATE TABLE IF NOT EXISTS conn_tx_guard (v int)");
    conn.exec("TRUNCATE conn_tx_guard");
    try {
        Transaction tx(conn);
        conn.exec("INSERT INTO conn_tx_guard VALUES (1)");
        // Leaves the block without a commit. The guard is destroyed while the exception travels to
        // the handler, so the transaction is already closed when the checks below run.
        throw std::runtime_error("interrupted");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(conn.queryValue("SELECT count(*) FROM conn_tx_guard").toInt(), 0);
}

// BEGIN sent with the first statement: a failure after it rolls back, a failure before it (no
// transaction yet) leaves nothing to roll back, and a commit keeps the rows.
TEST_F(ConnectionTest, TransactionBegunInTheFirstStatementRollsBackOnlyWhatItBegan) {
    conn.exec("CREATE TABLE IF NOT EXISTS conn_tx_first (v int)");
    conn.exec("TRUNCATE conn_tx_first");
    for (const bool sent : {true, false}) {
        SCOPED_TRACE(sent);
        try {
            // In this mode the guard sends no BEGIN itself; the first statement carries it. When
            // the guard is destroyed, it has to find out whether a transaction was really begun.
            Transaction tx(conn, Transaction::Begin::InFirstStatement);
            if (sent) {
                conn.exec("BEGIN; INSERT INTO conn_tx_first VALUES (1)");
                EXPECT_TRUE(conn.inTransaction());
            }
            // With sent false this comes before any statement. There is no transaction then, and
            // the guard must leave the block without an error of its own.
            throw std::runtime_error("interrupted");
        } catch (const std::runtime_error&) {
        }
        EXPECT_FALSE(conn.inTransaction());
        EXPECT_EQ(conn.queryValue("SELECT count(*) FROM conn_tx_first").toInt(), 0);
    }
    {
        Transaction tx(conn, Transaction::Begin::InFirstStatement);
        conn.exec("BEGIN; INSERT INTO conn_tx_first VALUES (2)");
        tx.commit();
    }
    // A sum of 2 means that the committed row is there and that the 1 of the interrupted pass is
    // not.
    EXPECT_EQ(conn.queryValue("SELECT sum(v) FROM conn_tx_first").toInt(), 2);
}

TEST_F(ConnectionTest, CancelStopsARunningStatement) {
    std::thread canceller([this] {
        // The pause lets exec reach the server first, so that there is a running statement to
        // cancel. The cancel comes from another thread because exec holds this one.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        conn.cancel();
    });
    const auto start = Clock::now();
    try {
        conn.exec("SELECT pg_sleep(20)");
        // Doesn't leave the test the way FAIL() would. Returning here would skip the join below,
        // and destroying a thread that has not been joined ends the program.
        ADD_FAILURE() << "the statement was not cancelled";
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), "57014");
    }
    canceller.join();
    EXPECT_LT(secondsSince(start), 5.0);
    EXPECT_TRUE(conn.isConnected());
    EXPECT_EQ(conn.queryValue("SELECT 3").toInt(), 3);
}

// A statement or lock wait that runs out of its time-out ends with one message that names the
// time-out; a cancel the user asked for keeps the server's own text.
TEST_F(ConnectionTest, TimeOutsEndStatementsAndLockWaitsWithTheirOwnMessage) {
    conn.exec("CREATE TABLE IF NOT EXISTS timeout_probe (a integer)");
    Connection holder;
    connectScratch(holder);
    holder.startTransaction();
    // The strongest lock mode: it blocks plain reads as well, which the SELECT case below depends
    // on.
    holder.exec("LOCK TABLE timeout_probe IN ACCESS EXCLUSIVE MODE");
    // In each case one limit is short and the other is 30 seconds, so it is clear which one ended
    // the statement. The message must give the short one: 1 s, 1 s and 2 s.
    const struct {
        int statementSeconds;
        int lockSeconds;
        const char* sql;
        const char* code;
        const char* message;
    } cases[] = {
        {1, 30, "SELECT pg_sleep(20)", "57014",
         "The server did not answer within 1 s. Try again later, or narrow the selection."},
        {30, 1, "SELECT count(*) FROM timeout_probe", "55P03",
         "The server did not answer within 1 s. Try again later, or narrow the selection."},
        {30, 2, "INSERT INTO timeout_probe VALUES (1)", "55P03",
         "The server did not answer within 2 s. Try again later, or narrow the selection."},
    };
    for (const auto& c : cases) {
        Connection client;
        // Both limits are set before connecting, so they are in force from the first statement of
        // the session.
        client.setStatementTimeoutSeconds(c.statementSeconds);
        client.setLockTimeoutSeconds(c.lockSeconds);
        connectScratch(client);
        const auto start = Clock::now();
        try {
            client.exec(c.sql);
            ADD_FAILURE() << c.sql << " did not time out";
        } catch (const DbError& e) {
            EXPECT_EQ(e.code(), c.code) << c.sql;
            EXPECT_EQ(e.message(), c.message) << c.sql;
            // The message is replaced, but the server's own wording is kept in the detail, where
            // it still tells the kind of time-out.
            EXPECT_TRUE(e.detail().contains("timeout")) << qPrintable(e.detail());
        }
        EXPECT_LT(secondsSince(start), 10.0) << c.sql;
        EXPECT_EQ(client.queryValue("SELECT 5").toInt(), 5) << "the connection stays usable";
    }
    holder.rollback();

    // A cancel by the user has the same code, 57014, as a statement that ran out of time. This
    // part makes sure that the two are not mixed up and that the friendly text is kept for
    // time-outs.
    std::thread canceller([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        conn.cancel();
    });
    try {
        conn.exec("SELECT pg_sleep(20)");
        ADD_FAILURE() << "the statement was not cancelled";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), "canceling statement due to user request");
    }
    canceller.join();
}

TEST_F(ConnectionTest, StreamDeliversEveryRowInOrderAndStopsEarly) {
    std::vector<ColumnInfo> columns;
    qint64 sum = 0, expectedNext = 1;
    bool ordered = true;
    const std::int64_t rows = conn.stream(
        "SELECT g AS n, 'row ' || g AS label FROM generate_series(1, $1) g", {200000},
        [&](const ResultRow& row) {
            const qint64 n = row.text(0).toLongLong();
            // The && stops at the first false, so after one row out of order expectedNext no
            // longer moves and ordered stays false to the end.
            ordered = ordered && n == expectedNext++ && row.text(1) == "row " + QString::number(n);
            sum += n;
            return true;
        },
        [&](const std::vector<ColumnInfo>& c) { columns = c; });
    EXPECT_EQ(rows, 200000);
    EXPECT_TRUE(ordered);
    // The sum of 1 to 200000 is 20,000,100,000, too large for 32 bits, hence the LL. Together with
    // the order check it rules out missing and repeated rows.
    EXPECT_EQ(sum, 200000LL * 200001 / 2);
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[0].name, "n");
    EXPECT_EQ(columns[1].name, "label");

    int seen = 0;
    const auto start = Clock::now();
    conn.stream("SELECT generate_series(1, 100000000)", {},
                [&seen](const ResultRow&) { return ++seen < 10; });
    EXPECT_EQ(seen, 10);
    EXPECT_LT(secondsSince(start), 5.0) << "an early stop must not read the whole result";
    // Rows still on their way when the sink stops must be out of the way before the next
    // statement, and this query would fail if they were not.
    EXPECT_EQ(conn.queryValue("SELECT 4").toInt(), 4);
}

TEST_F(ConnectionTest, StreamReportsColumnsOfAnEmptyResultAndPassesSinkErrors) {
    std::vector<ColumnInfo> columns;
    EXPECT_EQ(conn.stream(
                  "SELECT 1 AS \"Flag\", 'x'::text AS \"PA\" WHERE false", {},
                  [](const ResultRow&) { return true; },
                  [&](const std::vector<ColumnInfo>& c) { columns = c; }),
              0);
    // The columns are reported even when no row follows, so a grid or an export can still show its
    // headings.
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[1].name, "PA");

    // The sink throws at the fifth row of a million. Its exception must arrive with its own type,
    // not wrapped in a DbError, and the connection must be ready for the query after it.
    EXPECT_THROW(conn.stream("SELECT g FROM generate_series(1, 1000000) g", {},
                             [](const ResultRow& row) -> bool {
                                 if (row.text(0) == "5")
                                     throw std::runtime_error("disk full");
                                 return true;
                             }),
                 std::runtime_error);
    EXPECT_EQ(conn.queryValue("SELECT 5").toInt(), 5);
    EXPECT_THROW(conn.stream("SELECT 1/0", {}, [](const ResultRow&) { return true; }), DbError);
    EXPECT_EQ(conn.queryValue("SELECT 6").toInt(), 6);
}

// Both escaping routes must give back exactly the original text through the server.
TEST_F(ConnectionTest, EscapedLiteralsAndIdentifiersRoundTrip) {
    const QStringList texts = {"plain",     "O'Brien",           "a\\b", "\\'", "say \"hi\"",
                               "Ünïcødé ✓", "; DROP TABLE x; --"};
    for (const QString& text : texts) {
        // The first route asks the connection to escape the text, the second works on the text
        // alone. Both must bring the same text back.
        EXPECT_EQ(conn.queryValue("SELECT " + conn.escapeLiteral(text)).toString(), text);
        EXPECT_EQ(conn.queryValue("SELECT " + quoteLiteral(text)).toString(), text);
        for (const QString& ident : {conn.escapeIdentifier(text), quoteIdentifier(text)}) {
            // Uses the name for the table and for its column. The column name can then be read
            // from the catalogue as the server stored it.
            conn.exec("CREATE TEMP TABLE " + ident + " (" + ident + " int)");
            // The cast to regclass parses its text like a name in SQL, so the quoted form is
            // passed. The first column, attnum 1, is the one just created.
            EXPECT_EQ(
                conn.queryValue(
                        "SELECT attname::text FROM pg_attribute WHERE attrelid = $1::regclass AND attnum = 1",
                        {ident})
                    .toString(),
                text);
            conn.exec("DROP TABLE " + ident);
        }
    }
    conn.exec("CREATE SCHEMA IF NOT EXISTS \"Mixed.Schema\"");
    // quoteQualified takes the bare parts, while quoteQualifiedName takes a name that is already
    // quoted. In the latter, the dot inside "Mixed.Schema" must not split the name and the doubled
    // quote stands for one. The insert works only if both lead to the same table.
    conn.exec("CREATE TABLE IF NOT EXISTS " + quoteQualified(u"Mixed.Schema", u"Energy\"Impact") +
              " (v int)");
    EXPECT_EQ(conn.exec("INSERT INTO " + quoteQualifiedName(u"\"Mixed.Schema\".\"Energy\"\"Impact\"") +
                        " VALUES (1)"),
              1);
}

TEST_F(ConnectionTest, CopyThroughTheClientIsRefusedAndLeavesTheConnectionUsable) {
    conn.exec("CREATE TEMP TABLE c (v int)");
    // True only for a DbError with the code for an unsupported feature. A run without an error and
    // one with another code both give false; a different exception type would pass through and
    // fail the test.
    const auto refused = [](const std::function<void()>& run) {
        try {
            run();
        } catch (const DbError& e) {
            return e.code() == "0A000";
        }
        return false;
    };
    // COPY switches the connection into a transfer mode of its own. Each way in, exec, queryValue
    // and stream, must leave that mode again, or the next call would already find the connection
    // blocked.
    EXPECT_TRUE(refused([this] { conn.exec("COPY (SELECT generate_series(1, 100000)) TO STDOUT"); }));
    EXPECT_TRUE(refused([this] { conn.exec("COPY c FROM STDIN"); }));
    EXPECT_TRUE(refused([this] { conn.queryValue("COPY c TO STDOUT"); }));
    EXPECT_TRUE(refused(
        [this] { conn.stream("COPY (SELECT 1) TO STDOUT", {}, [](const ResultRow&) { return true; }); }));
    EXPECT_EQ(conn.queryValue("SELECT count(*) FROM c").toInt(), 0);
}

TEST(ConnectionState, UnopenedConnectionRefusesWork) {
    Connection conn;
    EXPECT_FALSE(conn.isConnected());
    try {
        conn.exec("SELECT 1");
        FAIL() << "exec without a connection";
    } catch (const DbError& e) {
        // The SQLSTATE for a connection that does not exist. It is raised on the client's side,
        // since no server has been asked.
        EXPECT_EQ(e.code(), "08003");
    }
    // Escaping through the connection needs an open one, because it depends on the session's
    // settings.
    EXPECT_THROW(conn.escapeLiteral("x"), DbError);
}

// --- Waits in the event loop: with an application object, timers run while the server works,
// and a cancel from one of them ends the statement.
namespace {

class EventLoopTest : public ConnectionTest {
protected:
    // Declared before app on purpose: QCoreApplication keeps references to argc and argv, so they
    // have to exist before it and outlive it. Members are created in this order and destroyed in
    // reverse.
    int argc = 1;
    char name[8] = "db_test";
    char* argv[1] = {name};
    QCoreApplication app{argc, argv};
};

// Records what the connection reports and cancels once the given number of rows is in.
class CancellingMonitor : public WaitMonitor {
public:
    // Keeps a reference to the connection, which has to outlive the monitor. With cancelAt at
    // 100000, the cancel goes out on the first report of that many rows or more.
    CancellingMonitor(Connection& connection, std::int64_t cancelAt)
        : m_connection(connection), m_cancelAt(cancelAt) {}
    void waitStarted() override { ++started; }
    void rowsReceived(std::int64_t rows) override {
        lastRows = rows;
        // Reports can still come in after the cancel has been sent, so the flag keeps it to a
        // single one.
        if (rows >= m_cancelAt && !cancelled) {
            cancelled = true;
            m_connection.cancel();
        }
    }
    void waitEnded() override { ++ended; }
    int started = 0;
    int ended = 0;
    bool cancelled = false;
    std::int64_t lastRows = 0;

private:
    Connection& m_connection;
    std::int64_t m_cancelAt;
};

} // namespace

TEST_F(EventLoopTest, ATimerCancelsASleepingStatementAndTheConnectionStaysUsable) {
    bool fired = false;
    // Runs on the same thread as exec, so it can only fire if exec handles events while it waits.
    // A blocking wait would leave fired false and last the full 30 seconds.
    QTimer::singleShot(200, [&] {
        fired = true;
        conn.cancel();
    });
    try {
        conn.exec("SELECT pg_sleep(30)");
        FAIL() << "the statement was not cancelled";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.cancelled());
        EXPECT_EQ(e.message(), "canceling statement due to user request");
        EXPECT_EQ(e.code(), "57014");
    }
    EXPECT_TRUE(fired) << "the timer did not run during the wait";
    EXPECT_TRUE(conn.isConnected());
    EXPECT_EQ(conn.queryValue("SELECT 5").toInt(), 5);
    EXPECT_EQ(
        conn.queryValue(
                "SELECT count(*) FROM pg_stat_activity WHERE pid = pg_backend_pid() AND state = 'active'")
            .toInt(),
        1);
}

TEST_F(EventLoopTest, AStatementStartedDuringAWaitIsRefusedAndTheFirstGoesOn) {
    QString refused;
    // The timer fires inside the wait of the statement below, on the same connection. The error is
    // caught within the callback because an exception must not travel through Qt's event loop.
    QTimer::singleShot(100, [&] {
        try {
            conn.queryValue("SELECT 1");
        } catch (const DbError& e) {
            refused = e.code();
        }
    });
    // The outer statement must still give its 7: the refused one may neither replace it nor take
    // its result.
    EXPECT_EQ(conn.queryValue("SELECT 7 FROM pg_sleep(0.4)").toInt(), 7);
    EXPECT_EQ(refused, "55000");
}

TEST_F(EventLoopTest, AStreamingLoadCancelledMidwayLeavesTheDataSetAsItWas) {
    DataSet data(&conn);
    // Gives the data set a known content of one row first, so that it shows whether the cancelled
    // load has touched it.
    data.setSql("SELECT 1 AS g, 'before' AS txt");
    data.open();
    CancellingMonitor monitor(conn, 100000);
    conn.setWaitMonitor(&monitor);
    const QString million = "SELECT g, md5(g::text) AS txt FROM generate_series(1, 1000000) g";
    try {
        data.openStatement(million, {});
        FAIL() << "the load was not cancelled";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.cancelled()) << e.what();
    }
    // Detached before the next load, which must run without being watched. The connection also
    // outlives this local object and must not keep a pointer to it.
    conn.setWaitMonitor(nullptr);
    EXPECT_TRUE(monitor.cancelled);
    EXPECT_LT(monitor.lastRows, 1000000) << "the whole result came before the cancel";
    // One load is one wait, however many batches of rows it brings, and the end is reported for a
    // cancelled load as well.
    EXPECT_EQ(monitor.started, 1);
    EXPECT_EQ(monitor.ended, 1);
    ASSERT_TRUE(data.isOpen());
    // By now at least 100000 new rows had arrived, yet the old row, its value and the old
    // statement are all still there. The new content takes over only once a load is complete.
    EXPECT_EQ(data.recordCount(), 1);
    EXPECT_EQ(data.field("txt").asString(), "before");
    EXPECT_EQ(data.sql(), "SELECT 1 AS g, 'before' AS txt");
    // The connection serves the next load in full.
    data.openStatement("SELECT g FROM generate_series(1, 3000) g", {});
    EXPECT_EQ(data.recordCount(), 3000);
    EXPECT_EQ(data.sql(), "SELECT g FROM generate_series(1, 3000) g");
}

TEST_F(EventLoopTest, ALoadWaitingForALockedTableIsCancelled) {
    conn.exec("CREATE TABLE IF NOT EXISTS conn_locked (v int)");
    conn.exec("TRUNCATE conn_locked; INSERT INTO conn_locked VALUES (1), (2)");
    Connection holder;
    connectScratch(holder);
    // The holder keeps the lock until its rollback, so the load below waits for the lock and has
    // no rows to deliver when the cancel comes.
    holder.exec("BEGIN; LOCK TABLE conn_locked IN ACCESS EXCLUSIVE MODE");
    DataSet data(&conn);
    QTimer::singleShot(300, [&] { conn.cancel(); });
    try {
        data.openStatement("SELECT v FROM conn_locked ORDER BY v", {});
        FAIL() << "the load did not wait for the lock";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.cancelled()) << e.what();
    }
    // This data set was not open before, so the cancelled load leaves it closed rather than open
    // and empty.
    EXPECT_FALSE(data.isOpen());
    holder.rollback();
    data.openStatement("SELECT v FROM conn_locked ORDER BY v", {});
    EXPECT_EQ(data.recordCount(), 2);
}

TEST_F(EventLoopTest, ABackendTerminatedDuringALoadIsALostConnection) {
    int lost = 0;
    QObject::connect(&conn, &Connection::connectionLost, [&lost] { ++lost; });
    Connection killer;
    connectScratch(killer);
    // Read before the load starts, since conn refuses other statements while it waits.
    const int pid = conn.backendPid();
    // Goes through a second connection: on conn itself the statement would be refused as one
    // started during a wait.
    QTimer::singleShot(300, [&] { killer.queryValue("SELECT pg_terminate_backend($1)", {pid}); });
    DataSet data(&conn);
    try {
        data.openStatement("SELECT g FROM generate_series(1, 10) g, pg_sleep(20)", {});
        FAIL() << "the load survived its backend";
    } catch (const DbError& e) {
        // The load ended from outside, but not because the user cancelled it. A caller that stays
        // silent on cancelled() would otherwise hide the loss.
        EXPECT_FALSE(e.cancelled());
        EXPECT_TRUE(e.code() == "57P01" || e.code() == "08006") << e.code().toStdString();
    }
    EXPECT_EQ(lost, 1);
    EXPECT_FALSE(conn.isConnected());
    // The same data set works again after the reconnect, as it refers to the connection object and
    // not to the lost session.
    conn.connectToServer();
    data.openStatement("SELECT 1 AS one", {});
    EXPECT_EQ(data.recordCount(), 1);
}

TEST(ConnectionEventLoop, ConnectingToASilentServerRunsTimersAndCanBeCancelled) {
    int argc = 1;
    char name[] = "db_test";
    char* argv[] = {name};
    // Created in the test itself because there is no fixture here. Its arguments are declared
    // above it and so outlive it.
    QCoreApplication app(argc, argv);
    SilentListener silent;
    Connection conn;
    conn.setServer("127.0.0.1");
    conn.setPort(silent.port());
    conn.setDatabase("x");
    conn.setUserName("x");
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        // Cancels on the third tick, after about 300 ms and long before the 5 second time-out. The
        // check of cancelled() below then tells the two endings apart.
        if (++ticks == 3)
            conn.cancel();
    });
    ticker.start(100);
    const DbError e = connectFailure(conn);
    EXPECT_TRUE(e.cancelled()) << e.what();
    // Exactly three: the ticks show that timers ran while connecting, and the lack of a fourth
    // shows that the wait ended promptly after the cancel.
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(conn.isConnected());
}
