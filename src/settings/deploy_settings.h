#pragma once

#include <QString>
#include <QStringList>
#include <array>

namespace vanto {

class Connection;

// One server endpoint: a host name, an address or a socket folder, with an optional ":port"; or a
// list of them separated by commas, a primary and its standbys ("db1:5432,db2:5432"), which may end
// in ";browse=standby".
struct ServerEndpoint {
    QString host; // the hosts separated by commas
    int port = 5432;
    QString ports; // of a list: the port of each host, separated by commas
    bool browseOnStandby = false;
    bool multiHost() const { return !ports.isEmpty(); }
};
ServerEndpoint parseServerEntry(const QString& entry);

// Points the connection at the endpoint. Of a list of servers the read-write one is chosen, so that
// the operator's and reviewers' work is written where it can be; the public account, which writes
// nothing, takes a standby when the entry asks for that (the primary when no standby answers).
void useEndpoint(Connection& connection, const ServerEndpoint& endpoint, bool publicAccount);

// The values of a deployment that are not built into the program: server endpoints, the public
// account, the root certificate that verifies the server, and the help site's addresses.
struct DeploySettings {
    std::array<QString, 3> servers;
    std::array<QString, 3> labels; // drop-down labels; the middle one is fixed
    QString publicUser;
    QString publicPassword;
    // [LogIn] RootCert: the certificate file that signs the server's (relative to the settings file's
    // folder); empty: log-ins other than the public one require SCRAM channel binding instead.
    QString rootCert;
    QString helpSite;
    QString statusPage;
    QString downloadPage;

    QString path;    // the file read, or the last place looked at
    QString problem; // empty when the file was read

    bool loaded() const { return problem.isEmpty(); }
};

// The places looked at, in order: VANTO_DEPLOY, beside the executable, the system configuration
// folders (XDG_CONFIG_DIRS, by default /etc/xdg).
QStringList deploySearchPaths();
DeploySettings loadDeploySettings();
DeploySettings loadDeploySettingsFrom(const QString& path);

} // namespace vanto
