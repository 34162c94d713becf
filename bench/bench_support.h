#pragma once

// What the benchmarks share: the local server they run against, logged in the way users log in,
// psql run over as many connections as the code it is compared with, and the timing figures.

#include "db/connection.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

namespace vanto::bench {

inline QString env(const char* name, const char* fallback) {
    const QByteArray value = qgetenv(name);
    return value.isEmpty() ? QString::fromLatin1(fallback) : QString::fromLocal8Bit(value);
}

inline double seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The numbers of a list such as "4 8 16" (VANTO_BENCH_CONNECTIONS).
inline std::vector<int> intList(const QString& text) {
    std::vector<int> values;
    for (const QString& item : text.split(QRegularExpression(QStringLiteral("[ ,]+")), Qt::SkipEmptyParts))
        values.push_back(item.toInt());
    return values;
}

// An account of the demo cluster scripts/pg-local creates, with its password log-in (SCRAM).
struct Account {
    QString user;
    QString password;
};

// The public account every client of the demo uses; the operator account, which may write.
inline Account demoAccount(bool operatorAccount = false) {
    const QString sql = QStringLiteral(VANTO_SOURCE_DIR "/sql/");
    if (!operatorAccount) {
        const QSettings deploy(sql + QStringLiteral("demo-deploy.ini"), QSettings::IniFormat);
        return {deploy.value(QStringLiteral("Accounts/PublicUser")).toString(),
                deploy.value(QStringLiteral("Accounts/PublicPassword")).toString()};
    }
    const QSettings accounts(sql + QStringLiteral("demo-accounts.ini"), QSettings::IniFormat);
    return {QStringLiteral("TARNop"), accounts.value(QStringLiteral("Accounts/OperatorPassword")).toString()};
}

// The cluster's superuser (trusted on the socket): only for set-up such as scratch databases.
inline Account superuserAccount() {
    return {QStringLiteral("postgres"), {}};
}

// The local server of scripts/pg-local (PGHOST, PGPORT) with a password log-in; not yet connected.
inline void setUpLocalServer(Connection& connection, const QString& database = QStringLiteral("exante"),
                             const Account& account = demoAccount()) {
    connection.setServer(env("PGHOST", "/tmp"));
    connection.setPort(env("PGPORT", "5432").toInt());
    connection.setDatabase(database);
    connection.setUserName(account.user);
    connection.setPassword(account.password);
}

// psql logging in as the benchmark does (the password from a file only this user reads), each
// process running its own script on a connection of its own.
class Psql {
public:
    explicit Psql(const QString& database = QStringLiteral("exante"), const Account& account = demoAccount())
        : m_database(database), m_user(account.user) {
        m_passFile = m_dir.filePath(QStringLiteral("pgpass"));
        QFile file(m_passFile);
        if (!file.open(QIODevice::WriteOnly) ||
            !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
            file.write(QStringLiteral("*:*:*:%1:%2\n").arg(account.user, account.password).toUtf8()) < 0)
            throw std::runtime_error("cannot write the psql password file");
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Writes the scripts (one per process) to files of their own.
    QStringList writeScripts(const QStringList& scripts, const QString& name) const {
        QStringList files;
        for (int i = 0; i < scripts.size(); ++i) {
            const QString fileName = path(QStringLiteral("%1-%2.sql").arg(name).arg(i));
            QFile file(fileName);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(scripts[i].toUtf8()) < 0)
                throw std::runtime_error("cannot write a psql script");
            files << fileName;
        }
        return files;
    }

    // Runs one psql per script at the same time; the time from the first start to the last end.
    // Each writes what it prints to outputs[i] (empty: discarded).
    double run(const QStringList& scriptFiles, const QStringList& outputs,
               const QStringList& extraArgs = {}) {
        std::vector<std::unique_ptr<QProcess>> processes;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < scriptFiles.size(); ++i) {
            auto psql = std::make_unique<QProcess>();
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("PGPASSFILE"), m_passFile);
            environment.remove(QStringLiteral("PGPASSWORD"));
            psql->setProcessEnvironment(environment);
            psql->setStandardOutputFile(outputs.value(i).isEmpty() ? QProcess::nullDevice() : outputs[i]);
            psql->start(QStringLiteral("psql"),
                        QStringList{"-X", "-q", "-v", "ON_ERROR_STOP=1", "-h", env("PGHOST", "/tmp"), "-p",
                                    env("PGPORT", "5432"), "-U", m_user, "-d", m_database, "-f",
                                    scriptFiles[i]} +
                            extraArgs);
            processes.push_back(std::move(psql));
        }
        for (const auto& psql : processes)
            if (!psql->waitForFinished(-1) || psql->exitStatus() != QProcess::NormalExit ||
                psql->exitCode() != 0) {
                std::fprintf(stderr, "psql failed: %s\n", psql->readAllStandardError().constData());
                std::exit(2);
            }
        return seconds(std::chrono::steady_clock::now() - start);
    }

private:
    QTemporaryDir m_dir;
    QString m_database;
    QString m_user;
    QString m_passFile;
};

// Statements dealt out in turn to n scripts, as n connections would share them.
inline QStringList dealScripts(const QStringList& statements, int n) {
    QStringList scripts(std::max(1, n));
    for (int i = 0; i < statements.size(); ++i)
        scripts[i % scripts.size()] += statements[i];
    return scripts;
}

// The machine's load when the figures were taken: they are noisy on a busy machine.
inline void printLoad() {
    QFile loadavg(QStringLiteral("/proc/loadavg"));
    if (loadavg.open(QIODevice::ReadOnly))
        std::printf("load average (1, 5, 15 min): %s\n",
                    loadavg.readAll().split(' ').mid(0, 3).join(' ').constData());
}

} // namespace vanto::bench
