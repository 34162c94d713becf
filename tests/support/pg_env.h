#pragma once

#include <QFile>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <cstdlib>
#include <libpq-fe.h>
#include <memory>
#include <string>
#include <vector>

// Where the local server of scripts/pg-local is, and the demo accounts of its deployment file.
namespace vanto::test {

inline QString envOr(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return QString::fromLocal8Bit(v && *v ? v : fallback);
}

inline QString pgHost() {
    return envOr("PGHOST", VANTO_SOURCE_DIR "/.pg-local/sock");
}
inline int pgPort() {
    return envOr("PGPORT", "5432").toInt();
}
inline int pgTcpPort() {
    return envOr("PGTCPPORT", "0").toInt();
}
// The root certificate that signs the local server's (scripts/pg-local status names it).
inline QString pgRootCert() {
    return envOr("VANTO_PG_ROOTCERT", "");
}

inline QString demoDeployFile() {
    return QStringLiteral(VANTO_SOURCE_DIR "/sql/demo-deploy.ini");
}

// The demo deployment file as scripts/demo fills it in for the local server.
inline QString demoDeployText() {
    QFile file(demoDeployFile());
    file.open(QIODevice::ReadOnly);
    QString text = QString::fromUtf8(file.readAll());
    QSettings accounts(QStringLiteral(VANTO_SOURCE_DIR "/sql/demo-accounts.ini"), QSettings::IniFormat);
    text.replace(QStringLiteral("@SERVER@"), pgHost());
    text.replace(QStringLiteral("@PUBLIC_PASSWORD@"), accounts.value("Accounts/PublicPassword").toString());
    text.replace(QStringLiteral("@ROOTCERT@"), pgRootCert());
    return text;
}

// The demo accounts' passwords: the public account's, the operator's and the reviewers'.
inline QString demoAccountsFile() {
    return QStringLiteral(VANTO_SOURCE_DIR "/sql/demo-accounts.ini");
}

// A value of the demo deployment file or of the demo accounts file, for example
// demoAccount("PublicPassword") or demoAccount("OperatorPassword").
inline QString demoAccount(const QString& key) {
    for (const QString& file : {demoAccountsFile(), demoDeployFile()}) {
        QSettings ini(file, QSettings::IniFormat);
        if (ini.contains("Accounts/" + key))
            return ini.value("Accounts/" + key).toString();
    }
    return {};
}

// A demo reviewer of the demo accounts file, for example demoReviewer("WriterUser").
inline QString demoReviewer(const QString& key) {
    QSettings ini(demoAccountsFile(), QSettings::IniFormat);
    return ini.value("DemoReviewers/" + key).toString();
}

// The psql variables that scripts/pg-local hands the SQL files of sql/, from the deployment file.
inline QStringList demoSqlVariables() {
    const QList<QPair<const char*, QString>> values = {
        {"public_password", demoAccount("PublicPassword")},
        {"operator_password", demoAccount("OperatorPassword")},
        {"writer_user", demoReviewer("WriterUser")},
        {"writer_password", demoReviewer("WriterPassword")},
        {"proxy_user", demoReviewer("ProxyUser")},
        {"proxy_password", demoReviewer("ProxyPassword")},
        {"halfproxy_user", demoReviewer("HalfProxyUser")},
        {"halfproxy_password", demoReviewer("HalfProxyPassword")},
        {"reader_user", demoReviewer("ReaderUser")},
        {"reader_password", demoReviewer("ReaderPassword")},
    };
    QStringList args;
    for (const auto& [name, value] : values)
        args << QStringLiteral("-v") << QString::fromLatin1(name) + QLatin1Char('=') + value;
    return args;
}

// Runs sql/<file> with psql as the superuser, stopping at the first error; true on success.
// `errors` receives the error output of psql.
inline bool runSqlFile(const QString& db, const QString& file, const QStringList& extraArgs,
                       QString* errors) {
    QProcess psql;
    QStringList args = {"-X", "-q",       "-v", "ON_ERROR_STOP=1",
                        "-h", pgHost(),   "-p", QString::number(pgPort()),
                        "-U", "postgres", "-d", db};
    args << demoSqlVariables() << extraArgs << "-f" << QStringLiteral(VANTO_SOURCE_DIR "/sql/") + file;
    psql.start(QStringLiteral("psql"), args);
    const bool finished = psql.waitForFinished(10 * 60 * 1000);
    if (errors)
        *errors = QString::fromLocal8Bit(psql.readAllStandardError());
    return finished && psql.exitStatus() == QProcess::NormalExit && psql.exitCode() == 0;
}

// libpq connection string to the local server; the superuser needs no password on the socket.
inline std::string conninfo(const QString& db, const QString& user = "postgres",
                            const QString& password = {}) {
    QString s = QStringLiteral("host='%1' port=%2 dbname='%3' user='%4' connect_timeout=5")
                    .arg(pgHost())
                    .arg(pgPort())
                    .arg(db, user);
    if (!password.isEmpty())
        s += QStringLiteral(" password='%1'").arg(password);
    return s.toStdString();
}

// The outcome of one statement: its rows as text (NULL as an empty text, see isNull), or the
// error's SQLSTATE and message.
struct PgResult {
    bool ok = false;
    std::string sqlstate;
    std::string message;
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;
    std::vector<std::vector<bool>> nulls;

    const std::string& at(std::size_t row, std::size_t col) const { return rows.at(row).at(col); }
    bool isNull(std::size_t row, std::size_t col) const { return nulls.at(row).at(col); }
    // The first column of the first row, or "" when there is none.
    std::string scalar() const { return rows.empty() || rows[0].empty() ? std::string() : rows[0][0]; }
};

// A plain libpq session for tests that look at rows and privileges directly.
class PgSession {
public:
    explicit PgSession(const std::string& conninfo) : conn_(PQconnectdb(conninfo.c_str()), &PQfinish) {
        PQsetNoticeProcessor(
            conn_.get(), [](void*, const char*) {}, nullptr);
    }

    bool connected() const { return PQstatus(conn_.get()) == CONNECTION_OK; }
    std::string error() const { return PQerrorMessage(conn_.get()); }

    // Runs one statement with text parameters $1, $2, ...
    PgResult exec(const std::string& sql, const std::vector<std::string>& params = {}) const {
        std::vector<const char*> values;
        for (const auto& p : params)
            values.push_back(p.c_str());
        std::unique_ptr<PGresult, decltype(&PQclear)> res(
            PQexecParams(conn_.get(), sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                         nullptr, nullptr, 0),
            &PQclear);
        PgResult out;
        const ExecStatusType status = PQresultStatus(res.get());
        out.ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
        if (!out.ok) {
            const char* state = PQresultErrorField(res.get(), PG_DIAG_SQLSTATE);
            out.sqlstate = state ? state : "";
            out.message = PQresultErrorMessage(res.get());
            return out;
        }
        for (int c = 0; c < PQnfields(res.get()); ++c)
            out.columns.emplace_back(PQfname(res.get(), c));
        for (int r = 0; r < PQntuples(res.get()); ++r) {
            std::vector<std::string> row;
            std::vector<bool> nulls;
            for (int c = 0; c < PQnfields(res.get()); ++c) {
                row.emplace_back(PQgetvalue(res.get(), r, c));
                nulls.push_back(PQgetisnull(res.get(), r, c) == 1);
            }
            out.rows.push_back(std::move(row));
            out.nulls.push_back(std::move(nulls));
        }
        return out;
    }

private:
    std::unique_ptr<PGconn, decltype(&PQfinish)> conn_;
};

} // namespace vanto::test
