#pragma once

#include "db/connection.h"
#include "support/pg_env.h"

namespace vanto::test {

// Connects to a database of the local demo server as the public account, as the program does.
inline void connectAsPublic(Connection& db, const QString& database = QStringLiteral("exante")) {
    db.disconnectFromServer();
    db.setServer(pgHost());
    db.setPort(pgPort());
    db.setDatabase(database);
    db.setUserName(demoAccount("PublicUser"));
    db.setPassword(demoAccount("PublicPassword"));
    db.connectToServer();
}

} // namespace vanto::test
