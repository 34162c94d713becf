#pragma once

// What the benchmarks share: the local server they run against, and their timing figures.

#include "db/connection.h"

#include <QString>
#include <algorithm>
#include <chrono>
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

// The local server of scripts/pg-local (PGHOST, PGPORT) as its superuser; not yet connected.
inline void setUpLocalServer(Connection& connection, const QString& database = QStringLiteral("exante")) {
    connection.setServer(env("PGHOST", "/tmp"));
    connection.setPort(env("PGPORT", "5432").toInt());
    connection.setDatabase(database);
    connection.setUserName(QStringLiteral("postgres"));
}

} // namespace vanto::bench
