#pragma once

#include <QString>
#include <QStringList>
#include <array>

namespace vanto {

// One server endpoint: a host name, an address or a socket folder, with an optional ":port".
struct ServerEndpoint {
    QString host;
    int port = 5432;
};
ServerEndpoint parseServerEntry(const QString& entry);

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
