#pragma once

#include <QFile>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <cstdlib>
#include <string>

// Where the local server of scripts/pg-local is, and the demo accounts of its deployment file.
namespace vanto::test {

inline QString envOr(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return QString::fromLocal8Bit(v && *v ? v : fallback);
}

inline QString pgHost() { return envOr("PGHOST", VANTO_SOURCE_DIR "/.pg-local/sock"); }
inline int pgPort() { return envOr("PGPORT", "5432").toInt(); }
inline int pgTcpPort() { return envOr("PGTCPPORT", "0").toInt(); }

inline QString demoDeployFile() { return QStringLiteral(VANTO_SOURCE_DIR "/sql/demo-deploy.ini"); }

// A value of the demo deployment file, for example demoAccount("PublicPassword").
inline QString demoAccount(const QString& key) {
    QSettings ini(demoDeployFile(), QSettings::IniFormat);
    return ini.value("Accounts/" + key).toString();
}

// libpq connection string to the local server; the superuser needs no password on the socket.
inline std::string conninfo(const QString& db, const QString& user = "postgres", const QString& password = {}) {
    QString s = QStringLiteral("host='%1' port=%2 dbname='%3' user='%4' connect_timeout=5")
                    .arg(pgHost())
                    .arg(pgPort())
                    .arg(db, user);
    if (!password.isEmpty())
        s += QStringLiteral(" password='%1'").arg(password);
    return s.toStdString();
}

} // namespace vanto::test
