// The program behind a transaction pooler (PgBouncer from scripts/pg-local start --pooler, started
// here when it is not running and stopped again afterwards): every transaction may run on another
// server connection, so nothing may rely on what a session set before.
#include "comments/comment_list.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/db_error.h"
#include "db/sql_log.h"
#include "session/session.h"
#include "settings/deploy_settings.h"
#include "support/pg_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

using namespace vanto;

namespace {

using Clock = std::chrono::steady_clock;

// The steady clock is not moved by changes of the system time, so the upper bounds in the tests
// hold.
double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

QString pgLocal() {
    return QStringLiteral(VANTO_SOURCE_DIR "/scripts/pg-local");
}

// Returns standard output and error together, after at most two minutes. The exit code is not
// passed on: callers look for a port line in the text and keep the text as the explanation when
// there is none.
QString runPgLocal(const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(pgLocal(), args);
    p.waitForFinished(120000);
    return QString::fromUtf8(p.readAll());
}

// Finds the port on a line of its own, so PGPOOLERPORT=6432 gives 6432. Without such a line the
// capture is empty and the result is 0, which the fixture takes as not running.
int poolerPortIn(const QString& status) {
    static const QRegularExpression port(QStringLiteral("^PGPOOLERPORT=(\\d+)$"),
                                         QRegularExpression::MultilineOption);
    return port.match(status).captured(1).toInt();
}

// Finds vanto-cli from the place of the test program, not from the working directory: a test at
// /b/tests/t gives /b/tests/../vanto-cli. readlink writes no terminating zero, so its length is
// passed on, and a failure (-1) becomes length 0.
QString cliPath() {
    char exe[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    return QFileInfo(QString::fromLocal8Bit(exe, static_cast<int>(n > 0 ? n : 0)))
        .dir()
        .filePath("../vanto-cli");
}

// A file that cannot be opened reads as empty, just like an empty one. Two missing files would
// therefore compare equal, so a comparison needs a check of the content beside it.
QByteArray read(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed ASSERT leaves only this helper; the caller runs on with the failure recorded. The file
// is closed on return, so a program started afterwards reads the whole text.
void write(const QString& file, const QByteArray& text) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// An export without its second line, the time stamp of the run.
QByteArray withoutTimestamp(const QByteArray& text) {
    // Only the line at index 1 goes: "a\nb\nc" becomes "a\nc". A text of a single line is returned
    // unchanged.
    QList<QByteArray> lines = text.split('\n');
    if (lines.size() > 1)
        lines.removeAt(1);
    return lines.join('\n');
}

// The exit code stays -1 for a program that ended by a crash, so a test expecting 0 or 2 fails on
// it.
struct CliRun {
    int exitCode = -1;
    std::string err;
};

// vanto-cli run as a user would, with a deployment file naming the server (or servers) it is given.
class DeploymentTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    // The root certificate that signed the certificate of the servers the deployment names.
    virtual QString rootCert() const { return test::pgRootCert(); }

    // vanto-cli with a deployment naming the given server, the account's password in libpq's file.
    CliRun cli(const QString& server, const QString& user, const QString& password, const QStringList& args) {
        // Each user gets a settings folder of its own under the test's temporary folder; the tests
        // also find the program's error files there.
        const QString settings = path("settings-" + user);
        QDir().mkpath(settings);
        write(QDir(settings).filePath("VANTO.ini"), ("[LogIn]\nUser=" + user + "\nPassword=none\n").toUtf8());
        // The demo deployment file is a template whose three markers are filled in here.
        // rootCert() is virtual, so a fixture with its own cluster supplies its own certificate.
        QString deploy = QString::fromUtf8(read(test::demoDeployFile()));
        deploy.replace("@SERVER@", server)
            .replace("@PUBLIC_PASSWORD@", test::demoAccount("PublicPassword"))
            .replace("@ROOTCERT@", rootCert());
        write(path("deploy.ini"), deploy.toUtf8());
        QByteArray pgpass;
        for (const QString& one : server.section(';', 0, 0).split(',')) {
            const QString host = one.section(':', 0, 0);
            const QString port = one.contains(':') ? one.section(':', 1) : QString::number(test::pgPort());
            pgpass += QStringLiteral("%1:%2:*:%3:%4\n").arg(host, port, user, password).toUtf8();
        }
        write(path("pgpass"), pgpass);
        // libpq ignores a password file that the group or others may read.
        QFile::setPermissions(path("pgpass"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PGPASSFILE", path("pgpass"));
        env.insert("VANTO_SETTINGS_DIR", settings);
        env.insert("VANTO_DEPLOY", path("deploy.ini"));
        env.insert("HOME", dir.path());
        env.insert("LC_ALL", "C.UTF-8");
        // PGPASSWORD would win over the password file and log in with whatever the tester's shell
        // holds.
        env.remove("PGPASSWORD");
        QProcess process;
        process.setProcessEnvironment(env);
        // Runs in the child between fork and exec. The new session has no controlling terminal, so
        // the program cannot stop to ask for a password there.
        process.setChildProcessModifier([] { setsid(); });
        process.start(cliPath(), args);
        // A run of more than three minutes is recorded as a failure here, whatever the returned
        // exit code says.
        EXPECT_TRUE(process.waitForFinished(180000));
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                process.readAllStandardError().toStdString()};
    }
    // Reads over the admin connection, so a check in the tables does not depend on the path under
    // test.
    QString value(const QString& sql, const QVariantList& params = {}) {
        return admin.queryValue(sql, params).toString();
    }

    QTemporaryDir dir;
    // Connected by SetUp() of the derived fixtures, straight to a server as postgres. Tests keep
    // temporary tables and open transactions on it, which need one lasting session.
    Connection admin;
};

// The suite finds or starts the pooler once and shares its port among the tests through static
// members, since GoogleTest makes a new fixture object for each test. Connections under test go
// through the pooler, while admin goes round it to prepare and check the tables.
class Pooler : public DeploymentTest {
protected:
    static void SetUpTestSuite() {
        s_port = poolerPortIn(runPgLocal({"status"}));
        // A pooler that is already running is used as it is, and s_startedHere stays false so that
        // the tear-down leaves it running.
        if (s_port > 0)
            return;
        const QString started = runPgLocal({"start", "--pooler"});
        s_port = poolerPortIn(started);
        s_startedHere = s_port > 0;
        // SetUp() shows this output in its failure, because a set-up for the whole suite has no
        // test of its own to report in.
        if (!s_startedHere)
            s_problem = started.toStdString();
    }
    static void TearDownTestSuite() {
        if (s_startedHere)
            runPgLocal({"stop", "--pooler"});
        // The static members outlive the suite when tests are repeated in one process. A stale
        // true would make the next round stop a pooler it did not start.
        s_startedHere = false;
        s_port = 0;
    }

    void SetUp() override {
        // A fatal failure in SetUp() makes GoogleTest skip the test body, so no test runs without
        // the pooler.
        ASSERT_GT(s_port, 0) << "the pooler did not start: " << s_problem;
        ASSERT_TRUE(dir.isValid());
        admin.setServer(test::pgHost());
        admin.setPort(test::pgPort());
        admin.setDatabase("exante");
        admin.setUserName("postgres");
        admin.connectToServer();
    }

    // Connects at once, so a test that wants its time-outs in force from the first statement sets
    // them on the connection before calling this.
    static void connectThroughPooler(Connection& c, const QString& user, const QString& password) {
        c.setServer(QStringLiteral("127.0.0.1"));
        c.setPort(s_port);
        c.setDatabase(QStringLiteral("exante"));
        c.setUserName(user);
        c.setPassword(password);
        c.connectToServer();
    }
    static void connectAsPublic(Connection& c) {
        connectThroughPooler(c, test::demoAccount("PublicUser"), test::demoAccount("PublicPassword"));
    }

    QString poolerServer() const { return QStringLiteral("127.0.0.1:%1").arg(s_port); }
    CliRun publicCli(const QString& server, const QStringList& args) {
        return cli(server, test::demoAccount("PublicUser"), test::demoAccount("PublicPassword"), args);
    }
    CliRun operatorCli(const QStringList& args) {
        return cli(poolerServer(), QStringLiteral("TARNop"), test::demoAccount("OperatorPassword"), args);
    }
    static inline int s_port = 0;
    static inline bool s_startedHere = false;
    static inline std::string s_problem;
};

// Spoils a server connection on purpose and then checks that the program's own settings hold in
// later transactions, both for single statements and inside a Transaction.
TEST_F(Pooler, DateStyleAndTimeOutsHoldInEveryTransactionWhateverASessionBeforeLeftBehind) {
    // Another client sets a session time-out and leaves; under transaction pooling the server
    // connection it used goes on serving the next transactions of any client of the same account.
    {
        // The block closes this connection before the next one opens, which leaves its server
        // connection free to be handed on with the two settings still on it.
        Connection leaving;
        connectAsPublic(leaving);
        leaving.exec("SET statement_timeout = '1ms'");
        leaving.exec("SET extra_float_digits = -3");
    }
    Connection db;
    db.setStatementTimeoutSeconds(45);
    db.setLockTimeoutSeconds(7);
    connectAsPublic(db);
    // The statements differ on purpose: one with a parameter outside a Transaction, one without
    // inside it. Each sleeps 50 ms, so a left-over time-out of 1 ms would end it with an error
    // rather than only show a wrong value.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(
            db.queryValue("SELECT current_setting('statement_timeout') || ' ' || "
                          "current_setting('lock_timeout') || ' ' || current_setting('DateStyle') || ' ' "
                          "|| current_setting('extra_float_digits') FROM pg_sleep($1)",
                          {0.05})
                .toString(),
            "45s 7s ISO, MDY 1");
        Transaction t(db);
        EXPECT_EQ(db.queryValue("SELECT current_setting('statement_timeout') || ' ' || "
                                "current_setting('lock_timeout') FROM pg_sleep(0.05)")
                      .toString(),
                  "45s 7s");
        t.commit();
    }
    // At extra_float_digits = -3 the server sends 12 significant digits, and the value read back
    // would differ from 1.0 / 3.
    EXPECT_EQ(db.queryValue("SELECT 1.0::float8 / 3").toDouble(), 1.0 / 3);
}

// First the statement time-out and then the lock time-out must end a wait, each with its own
// SQLSTATE and the program's message for the time that ran out.
TEST_F(Pooler, AStatementAndALockWaitRunOutOfTheTimesTheProgramSet) {
    Connection db;
    db.setStatementTimeoutSeconds(1);
    db.setLockTimeoutSeconds(1);
    connectAsPublic(db);
    auto start = Clock::now();
    try {
        // The sleep is 20 s and the limit 1 s, so the bound of 10 s below tells a time-out from a
        // statement that simply finished.
        db.queryValue("SELECT pg_sleep($1)", {20});
        ADD_FAILURE() << "the statement ran past its time-out";
    } catch (const DbError& e) {
        // 57014 is PostgreSQL's query_canceled, which it reports for a statement time-out as well
        // as for a cancel on request.
        EXPECT_EQ(e.code(), "57014");
        EXPECT_EQ(e.message(), timeOutMessage(1));
    }
    EXPECT_LT(secondsSince(start), 10.0);

    // Raised well above the lock time-out, so that the lock wait is what runs out. The message
    // must then name 1 second and not 20.
    db.setStatementTimeoutSeconds(20);
    // ACCESS EXCLUSIVE blocks even a plain SELECT, and the open transaction on admin holds the
    // lock until the ROLLBACK.
    admin.exec("BEGIN; LOCK TABLE spt.\"ProgramOptions\" IN ACCESS EXCLUSIVE MODE");
    start = Clock::now();
    try {
        // Declared inside the try block, so the Transaction is already destroyed when the handler
        // runs and db is free for the read at the end.
        Transaction t(db);
        db.queryValue("SELECT count(*) FROM spt.\"ProgramOptions\" WHERE \"Option\" <> $1", {"x"});
        ADD_FAILURE() << "the locked table was read";
    } catch (const DbError& e) {
        // 55P03 is lock_not_available, which sets a lock time-out apart from the 57014 of a
        // statement time-out.
        EXPECT_EQ(e.code(), "55P03");
        EXPECT_EQ(e.message(), timeOutMessage(1));
    }
    EXPECT_LT(secondsSince(start), 10.0);
    // The lock must go before the next read, which would otherwise wait for it and fail again.
    admin.exec("ROLLBACK");
    EXPECT_EQ(db.queryValue("SELECT count(*) > 0 FROM spt.\"ProgramOptions\"").toBool(), true);
}

TEST_F(Pooler, ACancelReachesTheStatementOnTheServerAndTheConnectionStaysUsable) {
    Connection db;
    connectAsPublic(db);
    const auto start = Clock::now();
    // queryValue blocks this thread, so the cancel has to come from another one. The 400 ms give
    // the statement time to reach the server; a cancel sent earlier could find nothing to stop.
    std::thread canceller([&db] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        db.cancel();
    });
    try {
        db.queryValue("SELECT pg_sleep($1) /* vt-pooler-cancel */", {30});
        ADD_FAILURE() << "the statement was not cancelled";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.cancelled()) << e.what();
    }
    // The thread uses db, so it is joined before db runs another statement.
    canceller.join();
    EXPECT_LT(secondsSince(start), 10.0);
    // The comment inside the statement makes it findable here. This query contains the same text,
    // so its own backend is left out; a count of 0 shows that the server stopped working and not
    // just that the client stopped waiting.
    EXPECT_EQ(value("SELECT count(*) FROM pg_stat_activity WHERE state = 'active' AND query LIKE "
                    "'%vt-pooler-cancel%' AND pid <> pg_backend_pid()"),
              "0");
    EXPECT_EQ(db.queryValue("SELECT $1::int + 1", {1}).toInt(), 2);
}

// The exports a user downloads come out the same through the pooler as from the server itself.
TEST_F(Pooler, TheMainReadPathsGiveTheFilesTheServerItselfGives) {
    const QString direct = test::pgHost();
    const std::vector<QStringList> exports{
        {"export", "catalog"},
        {"export", "measures"},
        {"export", "costs"},
        {"export", "comments"},
        {"impacts", "--measure", "CLEDFIX-002"},
        {"impacts", "--measure", "RHPUMP-001", "--all-qualifiers"},
        {"workbook", "exante", "--measure", "RHPUMP-001"},
    };
    for (const QStringList& args : exports) {
        // Turns the arguments into a file name: "export catalog" becomes export-catalog, and
        // characters other than letters, digits and hyphens are dropped.
        const QString name = args.join('-').remove(QRegularExpression("[^A-Za-z0-9-]"));
        const QString suffix = args.first() == "workbook" ? ".xlsx" : ".csv";
        // The same command runs twice under the same account, first straight to the server and
        // then through the pooler; only the server and the output file differ.
        const CliRun ours = publicCli(direct, args + QStringList{"--out", path(name + "-direct" + suffix)});
        ASSERT_EQ(ours.exitCode, 0) << args.join(' ').toStdString() << ": " << ours.err;
        const CliRun pooled =
            publicCli(poolerServer(), args + QStringList{"--out", path(name + "-pooled" + suffix)});
        ASSERT_EQ(pooled.exitCode, 0) << args.join(' ').toStdString() << ": " << pooled.err;
        const QByteArray expected = read(path(name + "-direct" + suffix));
        const QByteArray got = read(path(name + "-pooled" + suffix));
        if (suffix == ".xlsx") {
            EXPECT_GT(got.size(), 1000) << name.toStdString();
            continue; // a workbook carries its time of creation; that it was written is what counts here
        }
        // Guards the comparison below, which two empty or missing files would pass.
        EXPECT_GT(expected.count('\n'), 3) << name.toStdString();
        EXPECT_EQ(withoutTimestamp(got), withoutTimestamp(expected)) << name.toStdString();
    }
}

TEST_F(Pooler, AReviewersCommentIsWrittenThroughThePooler) {
    // Clears what a run that failed half-way left, so the query below finds this run's comment
    // alone.
    admin.exec(R"(DELETE FROM comment."Comments" WHERE fn1val = 'VT-POOL-1')");
    Connection db;
    connectThroughPooler(db, test::demoReviewer("WriterUser"), test::demoReviewer("WriterPassword"));
    SqlLog log;
    CommentServices services;
    services.connection = &db;
    services.sqlLog = &log;
    CommentList list(services);
    list.setUser({test::demoReviewer("WriterUser"), {true, true, true}});
    ASSERT_TRUE(list.load());
    ASSERT_TRUE(list.add({kCommentOnMeasure, "VT-POOL-1", "PGE"}, "through the pooler", 3, true));
    // Read back over admin, which also shows that the row was committed. The author must be the
    // reviewer's own log-in, although the server connection belongs to the pooler.
    EXPECT_EQ(
        value(R"(SELECT "comment" || '|' || "user" FROM comment."Comments" WHERE fn1val = 'VT-POOL-1')"),
        "through the pooler|" + test::demoReviewer("WriterUser"));
    admin.exec(R"(DELETE FROM comment."Comments" WHERE fn1val = 'VT-POOL-1')");
}

// The operator's writes through the pooler, each checked in the tables and put back afterwards.
TEST_F(Pooler, TheOperatorsWeightsMeasEnImpAndCevStoresCompleteThroughThePooler) {
    // The copies are temporary tables of the admin session, so they last only as long as that
    // connection. They are taken before the first change, since restore() puts back exactly what
    // they hold.
    admin.exec(R"(CREATE TEMP TABLE kept_impacts AS SELECT * FROM exante."EnergyImpact"
                  WHERE "EnergyImpactID" LIKE 'RHPUMP-001-%')");
    admin.exec(
        R"(CREATE TEMP TABLE kept_mei AS SELECT * FROM meas."MeasEnImp" WHERE "MeasureID" = 'CLEDFIX-002')");
    const QString impId =
        value(R"(SELECT "id" FROM exante."Implementation" WHERE "ImplementationID" = 'SCE00001')");
    // The id is cast to numeric in the statements below, where an empty text would be an error.
    ASSERT_FALSE(impId.isEmpty());
    admin.exec(R"(CREATE TEMP TABLE kept_cev AS SELECT * FROM costeff."CEV" WHERE imp_id = $1::numeric)",
               {impId});
    admin.exec(
        R"(CREATE TEMP TABLE kept_imp AS SELECT * FROM exante."Implementation" WHERE "id" = $1::numeric)",
        {impId});
    // Called as the last step. From the first store on, the checks are EXPECT and not ASSERT, so a
    // failed one still lets the test get here.
    const auto restore = [&] {
        // Sent as one text without parameters, because a statement with parameters must stand
        // alone. The transaction makes both tables change together, so no reader sees one emptied
        // and not refilled.
        admin.exec(R"(BEGIN;
            DELETE FROM exante."EnergyImpact" WHERE "EnergyImpactID" LIKE 'RHPUMP-001-%';
            INSERT INTO exante."EnergyImpact" SELECT * FROM kept_impacts;
            DELETE FROM meas."MeasEnImp" WHERE "MeasureID" = 'CLEDFIX-002';
            INSERT INTO meas."MeasEnImp" SELECT * FROM kept_mei;
            COMMIT)");
        admin.exec(R"(DELETE FROM costeff."CEV" WHERE imp_id = $1::numeric)", {impId});
        admin.exec(R"(INSERT INTO costeff."CEV" SELECT * FROM kept_cev)");
        // Only the two columns that hold the status are put back; the record itself is never
        // deleted.
        admin.exec(
            R"(UPDATE exante."Implementation" i SET "CEVStatus" = k."CEVStatus", "CEVComment" = k."CEVComment"
                      FROM kept_imp k WHERE i."id" = k."id")");
    };
    const QString weighted =
        R"(SELECT count(*) FROM exante."EnergyImpact" WHERE "EnergyImpactID" LIKE 'RHPUMP-001-%'
                                AND "Flag" = 2)";

    // Weighted impacts: the rows a dry run names are stored.
    const QStringList weight{"weight", "--measure", "RHPUMP-001", "--groups", "ResVintEx", "--all-vintages"};
    // With the old rows gone, a count above zero after the store can only come from this run.
    admin.exec(
        R"(DELETE FROM exante."EnergyImpact" WHERE "EnergyImpactID" LIKE 'RHPUMP-001-%' AND "Flag" = 2)");
    ASSERT_EQ(value(weighted), "0");
    // Without --store this writes the report only; the run that stores must then report the same
    // rows.
    CliRun run = operatorCli(weight + QStringList{"--out", path("dry.csv")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    run = operatorCli(weight + QStringList{"--store", "--connections", "2", "--out", path("stored.csv")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_GT(value(weighted).toInt(), 100);
    EXPECT_EQ(withoutTimestamp(read(path("stored.csv"))), withoutTimestamp(read(path("dry.csv"))));

    // The measure energy-impact table: the old row replaced by the measure's rows.
    admin.exec(
        R"(INSERT INTO meas."MeasEnImp" ("MeasureID", "MeasQualifier") VALUES ('CLEDFIX-002', 'old'))");
    // The row marked 'old' was planted just before. It must be gone and others present, which
    // tells a replacement from rows merely added.
    run = operatorCli({"meas-en-imp", "--update", "--measure", "CLEDFIX-002", "--connections", "2"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(value(R"(SELECT count(*) FROM meas."MeasEnImp" WHERE "MeasureID" = 'CLEDFIX-002'
                       AND "MeasQualifier" = 'old')"),
              "0");
    EXPECT_GT(value(R"(SELECT count(*) FROM meas."MeasEnImp" WHERE "MeasureID" = 'CLEDFIX-002')").toInt(), 0);

    // Cost-effectiveness values of one record, calculated and stored with the record's status.
    admin.exec(R"(DELETE FROM costeff."CEV" WHERE imp_id = $1::numeric)", {impId});
    // Emptied first, so a status found after the run was written by it.
    admin.exec(R"(UPDATE exante."Implementation" SET "CEVStatus" = NULL WHERE "id" = $1::numeric)", {impId});
    run = operatorCli({"cev", "--catalog", "SCE00001", "--recalculate", "--store", "--out", path("cev.csv")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_GT(value(R"(SELECT count(*) FROM costeff."CEV" WHERE imp_id = $1::numeric)", {impId}).toInt(), 0);
    EXPECT_FALSE(value(R"(SELECT "CEVStatus" FROM exante."Implementation" WHERE "id" = $1::numeric)", {impId})
                     .isEmpty());
    restore();
}

// The command line under a role allowed one connection: the export is whole, and standard error
// says once that the batch went on with the main connection alone.
TEST_F(Pooler, AnExportUnderARoleLimitOfOneGoesOnOnTheMainConnectionAndSaysSoOnce) {
    const QString role = QStringLiteral("vt_budget_cli");
    const QString password = QStringLiteral("vt-Budget-cli-7");
    // CREATE ROLE has no IF NOT EXISTS, so the block swallows the duplicate. The role stays in the
    // cluster between runs, as it is only disabled at the end.
    admin.exec(
        QStringLiteral("DO $$BEGIN CREATE ROLE %1 LOGIN; EXCEPTION WHEN duplicate_object THEN NULL; END$$")
            .arg(role));
    // LOGIN is given again because an earlier run ended with NOLOGIN. ALTER ROLE takes no
    // parameters, hence the password as an escaped literal.
    admin.exec(QStringLiteral("ALTER ROLE %1 LOGIN CONNECTION LIMIT 1 PASSWORD %2")
                   .arg(role, admin.escapeLiteral(password)));
    // Membership lends the role the public account's rights, so both runs may read the same data
    // and their files can be compared.
    admin.exec(QStringLiteral("GRANT %1 TO %2").arg(test::demoAccount("PublicUser"), role));
    const QStringList args{"impacts", "--measure", "RHPUMP-001", "--all-qualifiers", "--connections", "4"};
    // Goes straight to the server, where the role's connection limit is counted.
    const CliRun limited =
        cli(test::pgHost(), role, password, args + QStringList{"--out", path("limited.csv")});
    // Left a member of the public account, the role would be one more way into a log-in role.
    admin.exec(QStringLiteral("ALTER ROLE %1 NOLOGIN").arg(role));
    admin.exec(QStringLiteral("REVOKE %1 FROM %2").arg(test::demoAccount("PublicUser"), role));
    // Checked only after the role has been disabled, so that a failed export does not leave it
    // able to log in.
    ASSERT_EQ(limited.exitCode, 0) << limited.err;
    const CliRun full = publicCli(test::pgHost(), args + QStringList{"--out", path("full.csv")});
    ASSERT_EQ(full.exitCode, 0) << full.err;
    EXPECT_EQ(withoutTimestamp(read(path("limited.csv"))), withoutTimestamp(read(path("full.csv"))));
    const QString err = QString::fromStdString(limited.err);
    // Counted rather than searched for: a line for each refused connection would fail the test.
    EXPECT_EQ(
        err.count("The server has no free connection for more of this batch: it goes on with 1 of the 6 "
                  "connections it asked for."),
        1)
        << limited.err;
}

// A primary with a streaming hot standby in a cluster folder of their own (never the suite's
// cluster), made for each test and removed afterwards.
class Failover : public DeploymentTest {
protected:
    // Every call to the script for this pair must carry this environment; with the folder missing,
    // start and stop could act on another cluster.
    static QProcessEnvironment pairEnvironment() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VANTO_PG_DIR", s_folder);
        env.insert("VANTO_PG_SCALE", "1");
        return env;
    }
    static QString pair(const QStringList& args) {
        QProcess p;
        p.setProcessEnvironment(pairEnvironment());
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(pgLocal(), args);
        p.waitForFinished(240000);
        return QString::fromUtf8(p.readAll());
    }
    // Like poolerPortIn, with the key as an argument: the line PGSTANDBYPORT=5434 gives 5434 for
    // that name, and a missing line gives 0.
    static int portIn(const QString& status, const char* name) {
        const QRegularExpression line(QStringLiteral("^%1=(\\d+)$").arg(QLatin1String(name)),
                                      QRegularExpression::MultilineOption);
        return line.match(status).captured(1).toInt();
    }
    // Runs once for the suite, so the tests share one pair. The fail-over test leaves the primary
    // stopped, and SetUp() connects admin to s_primary, so that test has to stay the last.
    static void SetUpTestSuite() {
        // The process id keeps test programs running side by side in separate folders.
        s_folder = QStringLiteral("/tmp/vanto-failover-%1").arg(getpid());
        const QString started = pair({"start", "--standby"});
        s_primary = portIn(started, "PGTCPPORT");
        s_standby = portIn(started, "PGSTANDBYPORT");
        if (s_standby == 0)
            s_problem = started.toStdString();
    }
    static void TearDownTestSuite() {
        // The servers must stop before their folder is deleted under them.
        pair({"stop"});
        QDir(s_folder).removeRecursively();
    }
    void SetUp() override {
        ASSERT_GT(s_standby, 0) << "the standby did not start: " << s_problem;
        ASSERT_TRUE(dir.isValid());
        connectTo(admin, s_primary, "postgres", {});
    }
    // Other accounts use TCP with a password. For postgres the server and port set first are
    // replaced by the socket folder of the cluster that the given port stands for.
    static void connectTo(Connection& c, int port, const QString& user, const QString& password) {
        c.setServer(QStringLiteral("127.0.0.1"));
        c.setPort(port);
        c.setDatabase(QStringLiteral("exante"));
        c.setUserName(user);
        c.setPassword(password);
        if (user == QLatin1String("postgres")) // the superuser has no password: its own socket
            c.setServer(s_folder + (port == s_primary ? "/sock" : "/standby-sock"));
        // Over a socket the port only chooses the socket's file name. Both clusters use 5432 there
        // and differ by folder.
        if (user == QLatin1String("postgres"))
            c.setPort(5432);
        c.connectToServer();
    }
    // Keeps the first primary at the front even after a fail-over, so a client then has to get
    // past a dead host.
    static QString both() {
        return QStringLiteral("127.0.0.1:%1,127.0.0.1:%2").arg(s_primary).arg(s_standby);
    }
    // Waits until the standby has replayed what the primary committed so far.
    void awaitReplay() {
        // The position is read on the primary after the commits to wait for; once the standby has
        // replayed up to it, those rows are readable there.
        const QString lsn = value("SELECT pg_current_wal_lsn()::text");
        Connection standby;
        connectTo(standby, s_standby, "postgres", {});
        // 200 rounds of 25 ms, about 5 seconds in all. Running out records a failure but does not
        // end the calling test.
        for (int i = 0; i < 200; ++i) {
            if (standby.queryValue("SELECT pg_last_wal_replay_lsn() >= $1::pg_lsn", {lsn}).toBool())
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        ADD_FAILURE() << "the standby did not catch up";
    }
    QString operatorPassword() const { return test::demoAccount("OperatorPassword"); }
    // The pair's own root: its primary signed its certificate, and the standby copied it.
    QString rootCert() const override { return s_folder + "/root.crt"; }

    static inline QString s_folder;
    static inline int s_primary = 0;
    static inline int s_standby = 0;
    static inline std::string s_problem;
};

// Keeps plain messages and database errors in one list, so an empty list means that the user saw
// nothing. The log-in dialog is always declined, so a reconnection can only succeed without
// asking.
class RecordingView : public SessionView {
public:
    void showMessage(const QString& text) override { messages << text; }
    bool confirm(const QString&) override { return true; }
    bool runLoginDialog(LoginDialogValues&) override { return false; }
    void showPGError(const QString& message, const QString&, const QString&) override { messages << message; }
    QStringList messages;
};

// Three accounts use the pair: a browsing one that lands on the standby, an operator that lands on
// the primary, and an operator sent to the standby alone, whose writes must fail without a trace.
TEST_F(Failover, TheStandbyServesBrowsingAndRefusesWritesWithAClearMessageWritingNothing) {
    // The public account on an entry that lets browsing go to the standby reads there.
    Connection reader;
    reader.setDatabase(QStringLiteral("exante"));
    reader.setUserName(test::demoAccount("PublicUser"));
    reader.setPassword(test::demoAccount("PublicPassword"));
    // The last argument says whether this connection only browses; with the same entry, true leads
    // to the standby here and false to the primary below.
    useEndpoint(reader, parseServerEntry(both() + ";browse=standby"), true);
    reader.connectToServer();
    // inet_server_port() names the server that answered. It is NULL over a Unix socket, so these
    // connections have to use TCP.
    EXPECT_EQ(reader.queryValue("SELECT inet_server_port()").toInt(), s_standby);
    EXPECT_GT(reader.queryValue(R"(SELECT count(*) FROM exante."Implementation")").toInt(), 0);
    // The operator on the same entry writes on the primary.
    Connection writer;
    writer.setDatabase(QStringLiteral("exante"));
    writer.setUserName("TARNop");
    writer.setPassword(operatorPassword());
    useEndpoint(writer, parseServerEntry(both() + ";browse=standby"), false);
    writer.connectToServer();
    EXPECT_EQ(writer.queryValue("SELECT inet_server_port()").toInt(), s_primary);

    // An operator whose entry names the standby alone: the update is refused and says why; no
    // measure has lost its rows.
    admin.exec(
        R"(INSERT INTO meas."MeasEnImp" ("MeasureID", "MeasQualifier") VALUES ('CLEDFIX-002', 'old'))");
    // A fingerprint of the whole table: the row count and a hash of all rows as text. Sorting the
    // rows first makes it independent of their order on disk.
    const QString before = value(R"(SELECT count(*) || ' ' || md5(string_agg(t::text, ',' ORDER BY t::text))
                                    FROM meas."MeasEnImp" t)");
    // The planted row has to be on the standby before the command line reads there.
    awaitReplay();
    const CliRun run = cli(QStringLiteral("127.0.0.1:%1").arg(s_standby), "TARNop", operatorPassword(),
                           {"meas-en-imp", "--update", "--measure", "CLEDFIX-002", "--measure", "RCLW-001"});
    EXPECT_EQ(run.exitCode, 2) << run.err;
    const QString errors = QString::fromUtf8(read(path("settings-TARNop/exante/MeasEnImp_err.txt")));
    // Two measures were asked for, so the refusal must appear twice: the first one does not end
    // the batch.
    EXPECT_EQ(errors.count(readOnlyServerMessage()), 2) << errors.toStdString();
    // Read on the primary, where a write that got through would show.
    EXPECT_EQ(value(R"(SELECT count(*) || ' ' || md5(string_agg(t::text, ',' ORDER BY t::text))
                       FROM meas."MeasEnImp" t)"),
              before);
    // The same refusal through the library: the transaction is gone, the connection usable.
    Connection direct;
    connectTo(direct, s_standby, "TARNop", operatorPassword());
    try {
        Transaction t(direct);
        direct.exec(R"(DELETE FROM meas."MeasEnImp" WHERE "MeasureID" = $1)", {"CLEDFIX-002"});
        t.commit();
        ADD_FAILURE() << "the standby took a write";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), readOnlyServerMessage());
        // 25006 is read_only_sql_transaction, PostgreSQL's answer to a write on a hot standby.
        EXPECT_EQ(e.code(), "25006");
    }
    // A transaction left open after its error would refuse even this SELECT.
    EXPECT_EQ(direct.queryValue("SELECT 1").toInt(), 1);
}

// A session logs in on the primary, loads rows and loses its server; its next action must find the
// promoted standby, and a separate update run must then complete there.
TEST_F(Failover, AfterThePrimaryStopsAndTheStandbyIsPromotedTheSessionReconnectsAndAnUpdateCompletes) {
    RecordingView view;
    DeploySettings deploy;
    // The same pair stands in every entry, so the session reaches it whichever one it picks.
    deploy.servers = {both(), both(), both()};
    deploy.publicUser = test::demoAccount("PublicUser");
    deploy.publicPassword = test::demoAccount("PublicPassword");
    Session session(deploy, view);
    session.user = QStringLiteral("TARNop");
    session.password = operatorPassword();
    session.connection().setUserName(session.user);
    session.connection().setPassword(session.password);
    int reconnects = 0;
    QObject::connect(&session, &Session::reconnected, [&reconnects] { ++reconnects; });
    QString msg;
    ASSERT_TRUE(session.logInToDB(true, msg)) << view.messages.join('\n').toStdString();
    // The session's own connection object, which the data set below points to. Reconnecting has to
    // renew the link inside this object, or both would keep using a dead one.
    Connection& db = session.connection();
    EXPECT_EQ(db.queryValue("SELECT inet_server_port()").toInt(), s_primary);
    // What a tab holds: rows loaded before the fail-over.
    DataSet catalog(&db);
    catalog.setSql(R"(SELECT "ImplementationID" FROM exante."Implementation" ORDER BY 1)");
    catalog.open();
    const int rows = catalog.recordCount();
    ASSERT_GT(rows, 0);
    admin.exec(
        R"(INSERT INTO meas."MeasEnImp" ("MeasureID", "MeasQualifier") VALUES ('CLEDFIX-002', 'old'))");
    // Without this wait the planted row might not reach the standby, and the check at the end that
    // it is gone would prove nothing.
    awaitReplay();

    const QString failedOver = pair({"failover"});
    ASSERT_TRUE(failedOver.contains("is the primary now")) << failedOver.toStdString();

    // The next action finds the link dead and logs in again, silently, on the new primary.
    EXPECT_TRUE(session.ensureConnected());
    // Exactly one: a second signal would mean a repeated log-in.
    EXPECT_EQ(reconnects, 1);
    EXPECT_TRUE(view.messages.isEmpty()) << view.messages.join('\n').toStdString();
    // Together these two show that the session sits on the former standby and that it now accepts
    // writes.
    EXPECT_EQ(db.queryValue("SELECT inet_server_port()").toInt(), s_standby);
    EXPECT_FALSE(db.queryValue("SELECT pg_is_in_recovery()").toBool());
    // The rows loaded before must survive the reconnection; opening the set again then proves that
    // it can query over the new link.
    EXPECT_EQ(catalog.recordCount(), rows);
    catalog.open();
    EXPECT_EQ(catalog.recordCount(), rows);

    // The operator's update started afterwards completes on the new primary.
    const CliRun run = cli(both(), "TARNop", operatorPassword(),
                           {"meas-en-imp", "--update", "--measure", "CLEDFIX-002", "--connections", "2"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The admin connection led to the primary that was stopped, so the result is read over a new
    // one.
    Connection promoted;
    connectTo(promoted, s_standby, "postgres", {});
    EXPECT_EQ(promoted
                  .queryValue(R"(SELECT count(*) FROM meas."MeasEnImp" WHERE "MeasureID" = 'CLEDFIX-002'
                                 AND "MeasQualifier" = 'old')")
                  .toInt(),
              0);
    EXPECT_GT(
        promoted.queryValue(R"(SELECT count(*) FROM meas."MeasEnImp" WHERE "MeasureID" = 'CLEDFIX-002')")
            .toInt(),
        0);
}

} // namespace
