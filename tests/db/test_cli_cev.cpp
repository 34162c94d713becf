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

QString cliPath() {
    char exe[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    return QFileInfo(QString::fromLocal8Bit(exe, static_cast<int>(n > 0 ? n : 0)))
        .dir()
        .filePath("../vanto-cli");
}

struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// vanto-cli cev as a user runs it against the local server, as the public or the operator account
// (their passwords in libpq's password file).
class CliCev : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath("settings"));
        write(QDir(dir.filePath("settings")).filePath("VANTO.ini"),
              "[LogIn]\nUser=rezavavev\nPassword=none\n");
        QString deploy = QString::fromUtf8(read(test::demoDeployFile()));
        deploy.replace("@SERVER@", test::pgHost());
        write(dir.filePath("deploy.ini"), deploy);
        QString pgpass;
        for (const auto& [user, password] :
             {std::pair{test::demoAccount("PublicUser"), test::demoAccount("PublicPassword")},
              std::pair{QStringLiteral("TARNop"), test::demoAccount("OperatorPassword")}})
            pgpass +=
                QStringLiteral("%1:%2:*:%3:%4\n").arg(test::pgHost()).arg(test::pgPort()).arg(user, password);
        write(dir.filePath("pgpass"), pgpass);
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
    static void write(const QString& file, const QString& text) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }

    void start(QProcess& process, const QStringList& args) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PGPASSFILE", dir.filePath("pgpass"));
        env.insert("VANTO_SETTINGS_DIR", dir.filePath("settings"));
        env.insert("VANTO_DEPLOY", dir.filePath("deploy.ini"));
        env.insert("HOME", dir.path());
        env.insert("LC_ALL", "C.UTF-8");
        env.remove("PGPASSWORD");
        process.setProcessEnvironment(env);
        process.setChildProcessModifier([] { setsid(); });
        process.start(cliPath(), QStringList{"cev"} + args);
        ASSERT_TRUE(process.waitForStarted());
    }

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

    QTemporaryDir dir;
    Connection super;
};

} // namespace

TEST_F(CliCev, OneRecordAsTheWindowDownloadsIt) {
    // Not stored: calculated; the data lines are the rows of the count printed.
    CliRun run = cli({"--catalog", "SCE00041", "--out", path("cev.csv")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QRegularExpressionMatch counted =
        QRegularExpression("Count: (\\d+) of (\\d+) checked").match(run.err);
    ASSERT_TRUE(counted.hasMatch()) << run.err.toStdString();
    QStringList lines = QString::fromUtf8(read(path("cev.csv"))).split("\r\n");
    ASSERT_EQ(lines.takeLast(), ""); // the last line ends too
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[0], "exante Implementation Cost Effectiveness Values for: SCE00041");
    EXPECT_TRUE(lines[1].startsWith("This file created on ")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith(" as rezavavev.")) << lines[1].toStdString();
    EXPECT_TRUE(
        lines[4].startsWith("ImplementationID,StartDate,ExpiryDate,PA,Bldg Type,Bldg Vint,Location,"));
    EXPECT_EQ(lines.size(), 5 + counted.captured(1).toInt());
    for (int i = 5; i < lines.size(); ++i)
        ASSERT_TRUE(lines[i].startsWith("SCE00041,")) << lines[i].toStdString();
    EXPECT_FALSE(QFile::exists(path("cev.csv.part")));
    EXPECT_EQ(count(R"(SELECT count(*) FROM costeff."CEV" WHERE imp_id = 41)"), 0);

    // Stored: its rows read from the table, to standard output.
    const int stored = count(R"(SELECT count(*) FROM costeff."CEV" WHERE imp_id = 1)");
    ASSERT_GT(stored, 0);
    run = cli({"--catalog", "SCE00001"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("Count: %1 (loaded from db)").arg(stored)))
        << run.err.toStdString();
    lines = run.out.split('\n');
    ASSERT_EQ(lines.takeLast(), "");
    EXPECT_EQ(lines.value(3), "");
    EXPECT_EQ(lines.size(), 5 + stored);

    EXPECT_EQ(cli({"--catalog", "NO-SUCH-RECORD"}).exitCode, 1);
    EXPECT_EQ(cli({}).exitCode, 1);
    EXPECT_EQ(cli({"--catalog", "SCE00041", "--all"}).exitCode, 1);
}

TEST_F(CliCev, TheBatchOverTheCatalogWritesEachRecordsStatusAndStoresNothingForThePublicAccount) {
    const int before = count(R"(SELECT count(*) FROM costeff."CEV")");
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
    EXPECT_TRUE(run.err.contains(QStringLiteral("%1 of %1 ").arg(records))) << run.err.toStdString();
    QMap<QString, QString> status;
    for (int i = 1; i < lines.size(); ++i) {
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
    process.setReadChannel(QProcess::StandardError);
    QString err;
    while (!err.contains(" of ") && process.waitForReadyRead(60000))
        err += QString::fromUtf8(process.readAllStandardError());
    ASSERT_TRUE(err.contains(" of ")) << err.toStdString();
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(60000));
    err += QString::fromUtf8(process.readAllStandardError());
    EXPECT_EQ(process.exitCode(), 130) << err.toStdString();
    EXPECT_TRUE(err.contains("interrupted")) << err.toStdString();
}
