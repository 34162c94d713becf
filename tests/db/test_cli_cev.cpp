/*
 * Runs the vanto-cli cev command as a child process against a live PostgreSQL server and checks
 * its exit codes, output, files and the rows it leaves. The CliCev fixture gives every test a
 * temporary directory with settings and passwords, plus a superuser connection, super, that looks
 * at the tables independently of the command. Tests call cli() when they only need the finished
 * run, and start() when they must interrupt the process midway. CliCevStore adds a trigger that
 * disturbs an insert at a known row, and puts the record's status back afterwards. Both fixtures
 * work on the same server tables, so what one test leaves there is visible to the next.
 */
#include "db/connection.h"
#include "support/pg_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace vanto;

namespace {

// Finds the command relative to the running test binary, so the working directory doesn't matter:
// a test at /b/tests/t gives /b/tests/../vanto-cli. It relies on Linux's /proc.
QString cliPath() {
    char exe[4096] = {};
    // readlink adds no terminating zero and returns -1 on failure, so the length is passed on
    // explicitly and a failure becomes an empty path.
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    return QFileInfo(QString::fromLocal8Bit(exe, static_cast<int>(n > 0 ? n : 0)))
        .dir()
        .filePath("../vanto-cli");
}

// What cli() returns. An exitCode of -1 stands for a process that crashed or was killed, so it
// can't be mistaken for a code the command chose.
struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// vanto-cli cev as a user runs it against the local server, as the public or the operator account
// (their passwords in libpq's password file).
class CliCev : public ::testing::Test {
protected:
    // A fatal assertion here or in write() keeps googletest from running the test body.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath("settings"));
        // The User set here is the name the first test expects at the end of the CSV's second
        // line.
        write(QDir(dir.filePath("settings")).filePath("VANTO.ini"),
              "[LogIn]\nUser=rezavavev\nPassword=none\n");
        QString deploy = QString::fromUtf8(read(test::demoDeployFile()));
        deploy.replace("@SERVER@", test::pgHost());
        write(dir.filePath("deploy.ini"), deploy);
        QString pgpass;
        // Each line has libpq's form host:port:database:user:password, with * for any database.
        // User and password go in through one arg() call, so a % sign in the user name is not
        // taken for a placeholder.
        for (const auto& [user, password] :
             {std::pair{test::demoAccount("PublicUser"), test::demoAccount("PublicPassword")},
              std::pair{QStringLiteral("TARNop"), test::demoAccount("OperatorPassword")}})
            pgpass +=
                QStringLiteral("%1:%2:*:%3:%4\n").arg(test::pgHost()).arg(test::pgPort()).arg(user, password);
        write(dir.filePath("pgpass"), pgpass);
        // libpq ignores a password file that group or others can access, and the logins would then
        // fail.
        QFile::setPermissions(dir.filePath("pgpass"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        super.setServer(test::pgHost());
        super.setPort(test::pgPort());
        super.setDatabase("exante");
        super.setUserName("postgres");
        super.connectToServer();
    }

    static QByteArray read(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Returns void because ASSERT_TRUE needs that. A failure leaves only this function, and the
    // caller goes on.
    static void write(const QString& file, const QString& text) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }

    // Starts the command without waiting for its end. The environment points it at the files SetUp
    // wrote; HOME is moved too, so that personal files there don't influence the run.
    void start(QProcess& process, const QStringList& args) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PGPASSFILE", dir.filePath("pgpass"));
        env.insert("VANTO_SETTINGS_DIR", dir.filePath("settings"));
        env.insert("VANTO_DEPLOY", dir.filePath("deploy.ini"));
        env.insert("HOME", dir.path());
        env.insert("LC_ALL", "C.UTF-8");
        // libpq prefers PGPASSWORD to the password file, so a value inherited from the shell would
        // be used for both accounts.
        env.remove("PGPASSWORD");
        process.setProcessEnvironment(env);
        // Runs in the child before the program is loaded. A new session has no controlling
        // terminal, so the command can't ask for a password there, and Ctrl+C typed at the test
        // run doesn't reach it.
        process.setChildProcessModifier([] { setsid(); });
        process.start(cliPath(), QStringList{"cev"} + args);
        ASSERT_TRUE(process.waitForStarted());
    }

    // Runs the command to its end, with a limit of three minutes, and collects both streams. The
    // timeout check is an EXPECT because ASSERT can't be used in a function that returns a value.
    CliRun cli(const QStringList& args) const {
        QProcess process;
        start(process, args);
        EXPECT_TRUE(process.waitForFinished(180000));
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    int count(const QString& sql) { return super.queryValue(sql).toInt(); }
    QString path(const QString& name) const { return dir.filePath(name); }

    // Deleted with its contents when the fixture object is destroyed, so each test starts with an
    // empty directory.
    QTemporaryDir dir;
    Connection super;
};

} // namespace

TEST_F(CliCev, OneRecordAsTheWindowDownloadsIt) {
    // Not stored: calculated; the data lines are the rows of the count printed.
    CliRun run = cli({"--catalog", "SCE00041", "--out", path("cev.csv")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The count is printed on standard error, which keeps standard output free for the CSV.
    const QRegularExpressionMatch counted =
        QRegularExpression("Count: (\\d+) of (\\d+) checked").match(run.err);
    ASSERT_TRUE(counted.hasMatch()) << run.err.toStdString();
    // The file's lines end in CR LF. Splitting text that ends so leaves one empty last piece,
    // which takeLast() removes.
    QStringList lines = QString::fromUtf8(read(path("cev.csv"))).split("\r\n");
    ASSERT_EQ(lines.takeLast(), ""); // the last line ends too
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[0], "exante Implementation Cost Effectiveness Values for: SCE00041");
    EXPECT_TRUE(lines[1].startsWith("This file created on ")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith(" as rezavavev.")) << lines[1].toStdString();
    EXPECT_TRUE(
        lines[4].startsWith("ImplementationID,StartDate,ExpiryDate,PA,Bldg Type,Bldg Vint,Location,"));
    // Five lines come before the data, the last of them the column names, so a printed count of
    // 100 means 105 lines.
    EXPECT_EQ(lines.size(), 5 + counted.captured(1).toInt());
    for (int i = 5; i < lines.size(); ++i)
        ASSERT_TRUE(lines[i].startsWith("SCE00041,")) << lines[i].toStdString();
    EXPECT_FALSE(QFile::exists(path("cev.csv.part")));
    // A calculation without --store must leave the table as it was.
    EXPECT_EQ(count(R"(SELECT count(*) FROM costeff."CEV" WHERE imp_id = 41)"), 0);

    // Stored: its rows read from the table, to standard output.
    const int stored = count(R"(SELECT count(*) FROM costeff."CEV" WHERE imp_id = 1)");
    // The server's data must already hold values for this record, or the run would not take the
    // path that reads them.
    ASSERT_GT(stored, 0);
    run = cli({"--catalog", "SCE00001"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("Count: %1 (loaded from db)").arg(stored)))
        << run.err.toStdString();
    lines = run.out.split('\n');
    ASSERT_EQ(lines.takeLast(), "");
    // On standard output the lines end in a bare LF: with CR LF this blank line would be "\r" and
    // the check would fail.
    EXPECT_EQ(lines.value(3), "");
    EXPECT_EQ(lines.size(), 5 + stored);

    // Exit code 1 covers an unknown record, no choice of records at all, and --catalog together
    // with --all.
    EXPECT_EQ(cli({"--catalog", "NO-SUCH-RECORD"}).exitCode, 1);
    EXPECT_EQ(cli({}).exitCode, 1);
    EXPECT_EQ(cli({"--catalog", "SCE00041", "--all"}).exitCode, 1);
}

TEST_F(CliCev, TheBatchOverTheCatalogWritesEachRecordsStatusAndStoresNothingForThePublicAccount) {
    const int before = count(R"(SELECT count(*) FROM costeff."CEV")");
    // One string holds the status and comment of every record, ordered by id so that two snapshots
    // can be compared. Without coalesce a NULL in either column would make the whole entry NULL,
    // and string_agg would skip that record.
    const QString statuses =
        super
            .queryValue(R"(SELECT string_agg(coalesce("CEVStatus", '') || coalesce("CEVComment", ''), '|'
ORDER BY id) FROM exante."Implementation")")
            .toString();
    const CliRun run = cli({"--all", "--missing-only", "--store"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("only the operator account stores values")) << run.err.toStdString();
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_GT(lines.size(), 10);
    EXPECT_EQ(lines[0], "ImplementationID,Status,Rows,Comment");
    // Progress for every record on standard error.
    const int records = lines.size() - 1;
    // Both places take the same number: with 40 records the text must contain "40 of 40 ", which
    // shows that progress reached the last one.
    EXPECT_TRUE(run.err.contains(QStringLiteral("%1 of %1 ").arg(records))) << run.err.toStdString();
    QMap<QString, QString> status;
    for (int i = 1; i < lines.size(); ++i) {
        // A plain split is enough because only the first two fields are used. A comment may hold
        // commas itself, hence at least four fields and not exactly four.
        const QStringList f = lines[i].split(',');
        ASSERT_GE(f.size(), 4) << lines[i].toStdString();
        status[f[0]] = f[1];
        EXPECT_TRUE(QStringList({"Success", "Partial", "Failed", "Stored"}).contains(f[1]))
            << lines[i].toStdString();
    }
    // A record with stored values is only read; one without is calculated.
    EXPECT_EQ(status.value("SCE00001"), "Stored");
    EXPECT_EQ(status.value("SCE00041"), "Success");
    EXPECT_EQ(status.value("PGE00002"), "Failed");
    EXPECT_EQ(count(R"(SELECT count(*) FROM costeff."CEV")"), before);
    EXPECT_EQ(
        super
            .queryValue(R"(SELECT string_agg(coalesce("CEVStatus", '') || coalesce("CEVComment", ''), '|'
ORDER BY id) FROM exante."Implementation")")
            .toString(),
        statuses);
}

TEST_F(CliCev, CtrlCStopsBetweenRecords) {
    QProcess process;
    start(process, {"--all"});
    // waitForReadyRead() watches the current read channel, by default standard output, while
    // progress arrives on standard error.
    process.setReadChannel(QProcess::StandardError);
    QString err;
    // Ends at the first progress text, or when 60 seconds pass without output or the process
    // finishes.
    while (!err.contains(" of ") && process.waitForReadyRead(60000))
        err += QString::fromUtf8(process.readAllStandardError());
    ASSERT_TRUE(err.contains(" of ")) << err.toStdString();
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(60000));
    err += QString::fromUtf8(process.readAllStandardError());
    // 130 is the shell convention of 128 plus the signal number, 2 for SIGINT. The command returns
    // it as an ordinary exit code.
    EXPECT_EQ(process.exitCode(), 130) << err.toStdString();
    EXPECT_TRUE(err.contains("interrupted")) << err.toStdString();
}

namespace {

// Stores of one catalog record (SCE00041, calculated with its rows) that the server cannot
// complete, as the operator: a trigger on costeff."CEV" refuses the second row (P0001), raises the
// disk-full error at it (SQLSTATE 53100, as PostgreSQL reports a full disk; a real full disk needs
// a tablespace of its own), or makes it wait on an advisory lock the test holds, so that Ctrl+C or
// an ended backend lands while the record is half written.
class CliCevStore : public CliCev {
protected:
    // The base SetUp must come first because it opens super. The record's status and comment are
    // saved before anything changes, and its rows are deleted so that later counts include only
    // what the test stores.
    void SetUp() override {
        CliCev::SetUp();
        saved = super
                    .queryValue(R"(SELECT coalesce("CEVStatus", '') || '|' || coalesce("CEVComment", '')
FROM exante."Implementation" WHERE id = 41)")
                    .toString();
        super.exec(R"(DELETE FROM costeff."CEV" WHERE imp_id = 41)");
        super.exec(R"(CREATE TABLE costeff.cev_test_fault (mode text NOT NULL))");
        super.exec(R"(CREATE SEQUENCE costeff.cev_test_rows)");
        // SECURITY DEFINER runs the function with its creator's rights, so the operator account
        // needs none on the helper table and sequence. A sequence does not go back when a
        // transaction rolls back, so the number 2 comes up once for each call of fault(), and the
        // rows after it pass.
        super.exec(R"(CREATE FUNCTION costeff.cev_test_fault() RETURNS trigger LANGUAGE plpgsql
SECURITY DEFINER SET search_path = pg_catalog AS $f$
DECLARE
    fault text := (SELECT mode FROM costeff.cev_test_fault LIMIT 1);
BEGIN
    IF NEW.imp_id = 41 AND nextval('costeff.cev_test_rows') = 2 THEN
        IF fault = 'refuse' THEN
            RAISE EXCEPTION 'this row is refused by the test' USING ERRCODE = 'P0001';
        ELSIF fault = 'disk' THEN
            RAISE EXCEPTION 'could not extend file: No space left on device' USING ERRCODE = '53100';
        ELSIF fault = 'wait' THEN
            PERFORM pg_advisory_xact_lock(730041);
        END IF;
    END IF;
    RETURN NEW;
END $f$)");
        super.exec(R"(CREATE TRIGGER cev_test_fault BEFORE INSERT ON costeff."CEV"
FOR EACH ROW EXECUTE FUNCTION costeff.cev_test_fault())");
    }
    // The lock is released first, so that a backend still waiting on it can't keep the table
    // locked against DROP TRIGGER. The trigger goes before the function it depends on. IF EXISTS
    // lets this run after a SetUp that stopped halfway.
    void TearDown() override {
        super.exec("SELECT pg_advisory_unlock_all()");
        super.exec(R"(DROP TRIGGER IF EXISTS cev_test_fault ON costeff."CEV")");
        super.exec("DROP FUNCTION IF EXISTS costeff.cev_test_fault()");
        super.exec("DROP SEQUENCE IF EXISTS costeff.cev_test_rows");
        super.exec("DROP TABLE IF EXISTS costeff.cev_test_fault");
        super.exec(R"(DELETE FROM costeff."CEV" WHERE imp_id = 41)");
        // Only the first '|' separates status from comment: "Partial|a|b" gives "Partial" and
        // "a|b". NULLIF turns empty parts back into NULL.
        const QStringList parts = saved.split('|');
        super.exec(
            R"(UPDATE exante."Implementation" SET "CEVStatus" = NULLIF($1, ''), "CEVComment" = NULLIF($2, '')
WHERE id = 41)",
            {parts.value(0), parts.mid(1).join('|')});
    }

    // The fault of the next store: "refuse", "disk", "wait" or "none"; the row count starts again.
    void fault(const QString& mode) {
        // The table is kept at one row, since the trigger reads its mode with LIMIT 1.
        super.exec("DELETE FROM costeff.cev_test_fault");
        super.exec("INSERT INTO costeff.cev_test_fault VALUES ($1)", {mode});
        // With false the next nextval() returns 1, so the second insert gets 2. With true the
        // first insert would already get 2.
        super.exec("SELECT setval('costeff.cev_test_rows', 1, false)");
    }
    // --recalculate is given because a record with stored values may otherwise just be read back,
    // and no insert would reach the trigger. The user matches the second line of the password
    // file.
    QStringList store() const {
        return {"--catalog", "SCE00041", "--recalculate", "--store",
                "--user",    "TARNop",   "--out",         path("cev.csv")};
    }
    int storedRows() { return count(R"(SELECT count(*) FROM costeff."CEV" WHERE imp_id = 41)"); }
    QString status() {
        return super
            .queryValue(R"(SELECT coalesce("CEVStatus", '') FROM exante."Implementation" WHERE id = 41)")
            .toString();
    }
    QString comment() {
        return super
            .queryValue(R"(SELECT coalesce("CEVComment", '') FROM exante."Implementation" WHERE id = 41)")
            .toString();
    }
    // The record stored cleanly, then its status marked, so that a failed store shows it kept both.
    int storeCleanly() {
        fault("none");
        const CliRun run = cli(store());
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        // "Before" is not a status the command writes in these tests, so finding it later shows
        // that the update was rolled back or never made.
        super.exec(R"(UPDATE exante."Implementation" SET "CEVStatus" = 'Before' WHERE id = 41)");
        return storedRows();
    }
    // Starts the store and returns once its backend waits on the test's lock.
    int startWaiting(QProcess& process) {
        fault("wait");
        // Taken before the command starts, or the second row could pass without waiting. The lock
        // belongs to super's session and lasts until the test calls pg_advisory_unlock_all().
        super.exec("SELECT pg_advisory_lock(730041)");
        start(process, store());
        // Up to 600 rounds of about 100 ms, so roughly a minute. waitForFinished() serves as the
        // pause and also returns early if the command ends. The result 0 means that no backend was
        // seen waiting.
        for (int i = 0; i < 600; ++i) {
            const int pid = super
                                .queryValue(R"(SELECT coalesce(max(pid), 0) FROM pg_stat_activity
WHERE usename = 'TARNop' AND wait_event_type = 'Lock' AND wait_event = 'advisory')")
                                .toInt();
            if (pid != 0)
                return pid;
            process.waitForFinished(100);
            if (process.state() == QProcess::NotRunning)
                break;
        }
        return 0;
    }

    // The record's status and comment from before the test, joined by '|' for TearDown.
    QString saved;
};

} // namespace

// A row refused: the others are stored, the record says "Partial" with the reason, and the
// command says so and exits 2.
TEST_F(CliCevStore, ARefusedRowMakesTheRecordPartialAndTheExitCodeTwo) {
    fault("refuse");
    const CliRun run = cli(store());
    EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
    const QRegularExpressionMatch counted =
        QRegularExpression("Count: (\\d+) of \\d+ checked").match(run.err);
    ASSERT_TRUE(counted.hasMatch()) << run.err.toStdString();
    const int calculated = counted.captured(1).toInt();
    // With fewer than two rows the trigger would never reach the row it refuses.
    ASSERT_GE(calculated, 2);
    // Exactly one row is missing: 99 stored if 100 were calculated.
    EXPECT_EQ(storedRows(), calculated - 1);
    EXPECT_EQ(status(), "Partial");
    EXPECT_TRUE(comment().contains(
        QStringLiteral("1 of %1 rows not stored: this row is refused by the test").arg(calculated)))
        << comment().toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("SCE00041: 1 of %1 rows not stored").arg(calculated)))
        << run.err.toStdString();
}

// Disk full at the second row: the record keeps its old rows and status, the command exits 2.
TEST_F(CliCevStore, ADiskFullRollsTheRecordBackAndFails) {
    const int before = storeCleanly();
    // A second row must exist for the fault to strike, and the first one is then already inserted,
    // so the checks below prove a real rollback.
    ASSERT_GE(before, 2);
    fault("disk");
    const CliRun run = cli(store());
    EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("No space left on device")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("53100")) << run.err.toStdString();
    EXPECT_EQ(storedRows(), before);
    EXPECT_EQ(status(), "Before");
}

// Ctrl+C while the second row waits: the whole record rolls back (exit 130); an ended backend
// likewise (exit 2). Neither leaves a record with one row less and a new status.
TEST_F(CliCevStore, CtrlCOrAnEndedBackendMidRecordRollsTheRecordBack) {
    const int before = storeCleanly();
    ASSERT_GE(before, 2);
    // The clean store has written this file, so it is removed to make sure that one found later
    // comes from the interrupted run.
    QFile::remove(path("cev.csv"));
    {
        QProcess process;
        ASSERT_NE(startWaiting(process), 0) << "the store never waited on the lock";
        ::kill(static_cast<pid_t>(process.processId()), SIGINT);
        ASSERT_TRUE(process.waitForFinished(60000));
        const QString err = QString::fromUtf8(process.readAllStandardError());
        EXPECT_EQ(process.exitCode(), 130) << err.toStdString();
        EXPECT_TRUE(err.contains("interrupted")) << err.toStdString();
        // Released only after the command has ended, so the signal must break the wait by itself
        // and not be helped by the lock coming free.
        super.exec("SELECT pg_advisory_unlock_all()");
        EXPECT_EQ(storedRows(), before);
        EXPECT_EQ(status(), "Before");
        EXPECT_FALSE(QFile::exists(path("cev.csv"))) << "an interrupted command writes nothing";
    }
    {
        QProcess process;
        const int pid = startWaiting(process);
        ASSERT_NE(pid, 0) << "the store never waited on the lock";
        // Ends only the server side of the connection. The command itself gets no signal, and must
        // notice the lost connection and report failure with 2.
        super.queryValue("SELECT pg_terminate_backend($1)", {pid});
        ASSERT_TRUE(process.waitForFinished(60000));
        const QString err = QString::fromUtf8(process.readAllStandardError());
        EXPECT_EQ(process.exitCode(), 2) << err.toStdString();
        super.exec("SELECT pg_advisory_unlock_all()");
        EXPECT_EQ(storedRows(), before);
        EXPECT_EQ(status(), "Before");
    }
}

// Interrupted, the batch writes nothing: the file of an earlier run stays as it was.
TEST_F(CliCev, AnInterruptedBatchKeepsTheEarlierFile) {
    const QString out = path("batch.csv");
    const CliRun first = cli({"--all", "--missing-only", "--out", out});
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    const QByteArray earlier = read(out);
    // read() returns nothing for a missing file, so without this check two empty results could
    // pass as equal at the end.
    ASSERT_GT(earlier.size(), 100);
    QProcess process;
    start(process, {"--all", "--out", out, "--connections", "0"});
    process.setReadChannel(QProcess::StandardError);
    QString err;
    // Waits for progress as in the Ctrl+C test, so that the signal arrives while the batch is
    // working.
    while (!err.contains(" of ") && process.waitForReadyRead(60000))
        err += QString::fromUtf8(process.readAllStandardError());
    ASSERT_TRUE(err.contains(" of ")) << err.toStdString();
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(60000));
    err += QString::fromUtf8(process.readAllStandardError());
    ASSERT_EQ(process.exitCode(), 130) << err.toStdString();
    // Compared byte for byte, so even a file rewritten with partial results would be noticed.
    EXPECT_EQ(read(out), earlier);
}
