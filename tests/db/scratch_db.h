#pragma once

#include "db/connection.h"
#include "support/pg_env.h"

#include <QString>

// The data-access tests' own database and login role, created on first use so that a fresh
// cluster works; they never touch the demo databases.
namespace vanto::test {

inline const QString kScratchDb = QStringLiteral("vanto_dbtest");
inline const QString kScratchRole = QStringLiteral("vanto_dbtest_user");
inline const QString kScratchPassword = QStringLiteral("dbtest-Pw-7391");

inline void connectTo(Connection& c, const QString& db, const QString& user = QStringLiteral("postgres"),
                      const QString& password = {}) {
    c.setServer(pgHost());
    c.setPort(pgPort());
    c.setDatabase(db);
    c.setUserName(user);
    c.setPassword(password);
    c.connectToServer();
}

// Creates the scratch database and role when missing (once per process) and resets the role's
// password, so a test may rely on both.
inline void ensureScratchDatabase() {
    static bool ready = false;
    if (ready)
        return;
    Connection admin;
    connectTo(admin, QStringLiteral("postgres"));
    if (admin.queryValue(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = $1"), {kScratchDb})
            .toInt() == 0) {
        try {
            admin.exec(QStringLiteral("CREATE DATABASE ") + admin.escapeIdentifier(kScratchDb));
        } catch (const DbError& e) {
            if (e.code() != QLatin1String("42P04")) // created meanwhile by another test process
                throw;
        }
    }
    if (admin.queryValue(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = $1"), {kScratchRole})
            .toInt() == 0)
        admin.exec(QStringLiteral("CREATE ROLE ") + admin.escapeIdentifier(kScratchRole) +
                   QStringLiteral(" LOGIN"));
    admin.exec(QStringLiteral("ALTER ROLE ") + admin.escapeIdentifier(kScratchRole) +
               QStringLiteral(" LOGIN PASSWORD ") + admin.escapeLiteral(kScratchPassword));
    ready = true;
}

inline void connectScratch(Connection& c) {
    ensureScratchDatabase();
    connectTo(c, kScratchDb);
}

} // namespace vanto::test
