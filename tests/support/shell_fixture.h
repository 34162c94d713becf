#pragma once

#include "db/connection.h"
#include "settings/deploy_settings.h"
#include "support/pg_env.h"

#include <QString>
#include <QStringList>

// Accounts and rows the log-in and rights tests rely on, put on the local server next to the demo data.
// Test reviewers carry a "vt_" prefix and are removed again; shared rows are only added when missing.
namespace vanto::test {

inline const QString reviewerUser = QStringLiteral("vt_reviewer");
inline const QString reviewerPassword = QStringLiteral("vt-Reviewer-pw-1");
inline const QString proxyUser = QStringLiteral("vt_proxy");
inline const QString proxyPassword = QStringLiteral("vt-Proxy-pw-2");
inline const QString halfProxyUser = QStringLiteral("vt_halfproxy");
inline const QString halfProxyPassword = QStringLiteral("vt-Half-pw-3");

// A superuser connection over the private socket.
inline void superuserConnect(Connection& c, const QString& db) {
    c.setServer(pgHost());
    c.setPort(pgPort());
    c.setDatabase(db);
    c.setUserName("postgres");
    c.connectToServer();
}

inline DeploySettings testDeploy() {
    DeploySettings d;
    d.servers = {pgHost(), QStringLiteral("/nonexistent/vanto-test-socket"),
                 QStringLiteral("127.0.0.1:%1").arg(pgTcpPort())};
    d.labels = {QStringLiteral("local test server"), QStringLiteral("Amazon RDS URL"),
                QStringLiteral("127.0.0.1")};
    d.publicUser = QStringLiteral("rezavavev");
    d.publicPassword = demoAccount("PublicPassword");
    d.path = demoDeployFile();
    return d;
}

// A log-in role with the given group roles of sql/roles.sql (its rights), and only those.
inline void ensureRole(Connection& c, const QString& role, const QString& password,
                       const QStringList& groups) {
    c.exec(
        QStringLiteral("DO $$BEGIN CREATE ROLE %1 LOGIN; EXCEPTION WHEN duplicate_object OR unique_violation "
                       "THEN NULL; END$$")
            .arg(c.escapeIdentifier(role)));
    c.exec(QStringLiteral("ALTER ROLE %1 LOGIN PASSWORD %2")
               .arg(c.escapeIdentifier(role), c.escapeLiteral(password)));
    for (const QString& group : groups)
        c.exec(QStringLiteral("GRANT %1 TO %2").arg(c.escapeIdentifier(group), c.escapeIdentifier(role)));
}

// Roles, reviewer rows, the version register row and the program options the tests need, in one database.
// Test programs run side by side, so a statement that meets a concurrent update of the catalog is retried.
inline void prepareLogInDataOnce(const QString& db) {
    Connection c;
    superuserConnect(c, db);
    // Roles are the server's, shared by both databases.
    ensureRole(c, reviewerUser, reviewerPassword,
               {"vanto_data_readers", "vanto_comment_readers", "vanto_comment_writers"});
    ensureRole(
        c, proxyUser, proxyPassword,
        {"vanto_data_readers", "vanto_comment_readers", "vanto_comment_writers", "vanto_all_comments"});
    ensureRole(c, halfProxyUser, halfProxyPassword, {"vanto_data_readers", "vanto_comment_readers"});
    c.exec(R"(INSERT INTO spt."rezavavev" ("version", "index", "compindex", "updateURL", "comment")
              SELECT '2.4.7', 247, 24, 'https://example.org/vanto/download/', 'current release'
              WHERE NOT EXISTS (SELECT 1 FROM spt."rezavavev" WHERE "version" = '2.4.7')
              ON CONFLICT DO NOTHING)");
    for (const char* option : {"AddMeasure", "ScreenOptionsIM", "ScreenOptionsXM", "ScreenOptionsImp",
                               "ScreenOptionsCom", "ScreenOptionsCost", "ScreenOptionsTT"})
        c.exec(
            R"(INSERT INTO spt."ProgramOptions" ("Option", "Enabled") VALUES ($1, true) ON CONFLICT DO NOTHING)",
            {QString::fromLatin1(option)});
}

inline void prepareLogInData(const QString& db) {
    for (int attempt = 1;; ++attempt) {
        try {
            prepareLogInDataOnce(db);
            return;
        } catch (const DbError&) {
            if (attempt == 5)
                throw;
        }
    }
}

// Ends every backend of a role in a database, as a second connection would.
inline int terminateBackends(const QString& db, const QString& user) {
    Connection c;
    superuserConnect(c, db);
    return c
        .queryValue("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity "
                    "WHERE datname = $1 AND usename = $2 AND pid <> pg_backend_pid()",
                    {db, user})
        .toInt();
}

inline int terminateBackend(int pid) {
    Connection c;
    superuserConnect(c, "postgres");
    return c.queryValue("SELECT pg_terminate_backend($1)", {pid}).toBool() ? 1 : 0;
}

} // namespace vanto::test
