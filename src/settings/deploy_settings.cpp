/*
 * Finds the deployment file, reads it into a DeploySettings and applies a server entry to a
 * connection. loadDeploySettings walks the search paths and takes the first file that loads; if
 * none does, the result carries a problem text instead of an exception. Server entries stay plain
 * text in the settings until parseServerEntry splits them into hosts and ports, which useEndpoint
 * then sets on the connection.
 */
#include "settings/deploy_settings.h"

#include "db/connection.h"
#include "settings/ini_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace vanto {

namespace {

const QString fileName = QStringLiteral("vanto-deploy.ini");

// Why a path gave no settings: missing, a folder, or the system's reason for not opening it.
QString unreadableReason(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("not found");
    if (!info.isFile())
        return QStringLiteral("not a file");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    return QStringLiteral("could not be read");
}

QString missingFileProblem(const QStringList& paths) {
    QStringList lines;
    for (const QString& path : paths)
        lines << path + QStringLiteral(": ") + unreadableReason(path);
    return QStringLiteral("The deployment settings file was not found or could not be read:\n") +
           lines.join('\n') + "\n\nVANTO opens without a connection to the database.";
}

// Needs d.path to be set already, because a relative RootCert is resolved against that file's
// folder. Missing keys give empty strings unless a fallback is passed.
void fillFrom(const IniFile& ini, DeploySettings& d) {
    const QString rootCert = ini.readString("LogIn", "RootCert").trimmed();
    for (int i = 0; i < 3; ++i)
        d.servers[i] = ini.readString("Servers", QStringLiteral("Server%1").arg(i));
    // Without a label of its own the server is shown by its host part: "db1:5433" gives "db1", and
    // a list "db1:5432,db2:5432" gives "db1,db2".
    d.labels[0] = ini.readString("Servers", "Label0", parseServerEntry(d.servers[0]).host);
    d.labels[1] = QStringLiteral("Amazon RDS URL");
    d.labels[2] = ini.readString("Servers", "Label2", parseServerEntry(d.servers[2]).host);
    d.publicUser = ini.readString("Accounts", "PublicUser", "rezavavev");
    d.publicPassword = ini.readString("Accounts", "PublicPassword");
    // An empty entry must stay empty, since resolving it would yield the folder itself and look
    // like a configured certificate. An absolute path passes through unchanged.
    if (!rootCert.isEmpty())
        d.rootCert = QFileInfo(d.path).dir().absoluteFilePath(rootCert);
    d.helpSite = ini.readString("Help", "HelpSite");
    d.statusPage = ini.readString("Help", "StatusPage");
    d.downloadPage = ini.readString("Help", "DownloadPage");
}

} // namespace

namespace {

// Text after the last colon is a port only if it is a positive number, so "db1:5433" gives db1 and
// 5433. A socket folder (leading "/") and an address with "::" are kept whole, with port 5432.
ServerEndpoint parseOneServer(const QString& entry) {
    const QString trimmed = entry.trimmed();
    const qsizetype colon = trimmed.lastIndexOf(':');
    if (colon > 0 && !trimmed.startsWith('/') && !trimmed.contains("::")) {
        bool ok = false;
        const int port = trimmed.mid(colon + 1).toInt(&ok);
        if (ok && port > 0)
            return {trimmed.left(colon), port, {}, false};
    }
    return {trimmed, 5432, {}, false};
}

} // namespace

// "db1:5432,db2:5433;browse=standby" becomes host "db1,db2", ports "5432,5433", port 5432 and
// browseOnStandby true. An entry without a comma leaves ports empty, which is what multiHost()
// tests, and does not carry the standby wish on.
ServerEndpoint parseServerEntry(const QString& entry) {
    QString list = entry.trimmed();
    const QString browse = QStringLiteral(";browse=standby");
    const bool browseOnStandby = list.endsWith(browse, Qt::CaseInsensitive);
    // The suffix has to go before the split, or it would stick to the last port and keep it from
    // being read as a number.
    if (browseOnStandby)
        list.chop(browse.size());
    if (!list.contains(QLatin1Char(',')))
        return parseOneServer(list);
    ServerEndpoint endpoint;
    QStringList hosts, ports;
    for (const QString& part : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const ServerEndpoint one = parseOneServer(part);
        hosts << one.host;
        ports << QString::number(one.port);
    }
    endpoint.host = hosts.join(QLatin1Char(','));
    endpoint.port = ports.isEmpty() ? 5432 : ports.first().toInt();
    endpoint.ports = ports.join(QLatin1Char(','));
    endpoint.browseOnStandby = browseOnStandby;
    return endpoint;
}

void useEndpoint(Connection& connection, const ServerEndpoint& endpoint, bool publicAccount) {
    connection.setServer(endpoint.host);
    connection.setPort(endpoint.port);
    connection.setPortList(endpoint.ports);
    // The attribute is set in both cases, so a connection that used a list before does not keep
    // its demand when pointed at a single server.
    if (!endpoint.multiHost())
        connection.setTargetSessionAttrs({});
    else
        connection.setTargetSessionAttrs(publicAccount && endpoint.browseOnStandby
                                             ? QStringLiteral("prefer-standby")
                                             : QStringLiteral("read-write"));
}

QStringList deploySearchPaths() {
    // A file named by the environment is the only one used, so a wrong name is reported, not bypassed.
    const QString fromEnv = qEnvironmentVariable("VANTO_DEPLOY");
    if (!fromEnv.isEmpty())
        return {fromEnv};
    QStringList paths;
    // applicationDirPath() needs an application object, so without one this place is left out.
    if (QCoreApplication::instance() != nullptr)
        paths << QDir(QCoreApplication::applicationDirPath()).filePath(fileName);
    // Every system configuration folder in order (XDG_CONFIG_DIRS, by default /etc/xdg, where the
    // package puts the file): desktops list folders of their own before and after /etc/xdg. The
    // first location is the user's own folder, not a system one.
    const QStringList config = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    for (const QString& folder : config.mid(1))
        paths << QDir(folder).filePath(fileName);
    return paths;
}

DeploySettings loadDeploySettingsFrom(const QString& path) {
    DeploySettings d;
    d.path = path;
    IniFile ini(path);
    // A failed load returns with path and problem filled in, which makes loaded() false; the other
    // fields keep their empty defaults.
    if (!QFileInfo(path).isFile() || !ini.load()) {
        d.problem = missingFileProblem({path});
        return d;
    }
    fillFrom(ini, d);
    return d;
}

DeploySettings loadDeploySettings() {
    const QStringList paths = deploySearchPaths();
    for (const QString& path : paths) {
        if (QFileInfo(path).isFile()) {
            DeploySettings d = loadDeploySettingsFrom(path);
            // A file that exists but cannot be read does not end the search; the next place gets
            // its turn.
            if (d.loaded())
                return d;
        }
    }
    // Nothing loaded: the message lists each place with its own reason, while path holds just the
    // last one.
    DeploySettings d;
    d.path = paths.isEmpty() ? QString() : paths.last();
    d.problem = missingFileProblem(paths);
    return d;
}

} // namespace vanto
