/*
 * Checks how the deployment file is found and read, what is reported when that fails, and how a
 * server entry becomes connection settings. VANTO_DEPLOY names one file directly; without it the
 * search paths are tried in order. The environment belongs to the whole process, so tests set it
 * just before the call and clear or restore it before checking results. The last test carries a
 * parsed entry through useEndpoint() into a Connection.
 */
#include "db/connection.h"
#include "settings/deploy_settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vanto;

TEST(DeploySettings, ReadsServersAccountsAndHelpAddresses) {
    QTemporaryDir tmp;
    const QString path = tmp.filePath("vanto-deploy.ini");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Section names are written in mixed letter case on purpose. Label1, Label2 and the download
    // page are left out to show the defaults: a fixed label, the address without its port, and an
    // empty text.
    f.write("; demo\n[servers]\nServer0=/run/vanto\nServer1=rds.example.org\nServer2=10.0.0.7:6432\n"
            "Label0=local demo server\n[ACCOUNTS]\nPublicUser=rezavavev\nPublicPassword=pub\n"
            "[LogIn]\nRootCert=certs/root.crt\n[Help]\n"
            "HelpSite=https://example.org/help/\nStatusPage=https://example.org/status.html\n");
    // Closing flushes the buffered text; the loader opens the file by itself and would otherwise
    // find it incomplete.
    f.close();
    qputenv("VANTO_DEPLOY", path.toLocal8Bit());
    const DeploySettings d = loadDeploySettings();
    // Cleared before the first ASSERT, which leaves the test on failure and would pass the
    // variable on to later tests.
    qunsetenv("VANTO_DEPLOY");
    ASSERT_TRUE(d.loaded()) << qPrintable(d.problem);
    EXPECT_EQ(d.path, path);
    EXPECT_EQ(d.servers[0], "/run/vanto");
    EXPECT_EQ(d.servers[2], "10.0.0.7:6432");
    EXPECT_EQ(d.labels[0], "local demo server");
    EXPECT_EQ(d.labels[1], "Amazon RDS URL");
    EXPECT_EQ(d.labels[2], "10.0.0.7") << "without a label the third entry shows its address";
    EXPECT_EQ(d.publicUser, "rezavavev");
    EXPECT_EQ(d.publicPassword, "pub");
    EXPECT_EQ(d.rootCert, tmp.filePath("certs/root.crt")) << "a relative name is read beside the file";
    EXPECT_EQ(d.statusPage, "https://example.org/status.html");
    EXPECT_TRUE(d.downloadPage.isEmpty());
}

TEST(DeploySettings, AMissingFileNamesThePathLookedAt) {
    QTemporaryDir tmp;
    // The folder "nowhere" is never created, so the path cannot exist.
    const QString path = tmp.filePath("nowhere/vanto-deploy.ini");
    qputenv("VANTO_DEPLOY", path.toLocal8Bit());
    const DeploySettings d = loadDeploySettings();
    qunsetenv("VANTO_DEPLOY");
    EXPECT_FALSE(d.loaded());
    EXPECT_TRUE(d.problem.contains(path)) << qPrintable(d.problem);
    EXPECT_TRUE(d.publicPassword.isEmpty());
    EXPECT_TRUE(d.servers[0].isEmpty());
}

// The message names each file looked at and why it gave nothing.
TEST(DeploySettings, TheProblemNamesTheFileAndTheReason) {
    QTemporaryDir tmp;
    const QString unreadable = tmp.filePath("locked.ini");
    QFile f(unreadable);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Servers]\nServer0=x\n");
    f.close();
    // Removes every permission, so that opening fails for an ordinary user.
    ASSERT_TRUE(f.setPermissions(QFileDevice::Permissions()));
    const bool root = f.open(QIODevice::ReadOnly); // permissions do not bind the superuser
    f.close();
    const struct {
        QString path;
        QString reason;
    } cases[] = {{tmp.filePath("nowhere.ini"), "not found"},
                 {tmp.path(), "not a file"},
                 {unreadable, root ? QString() : QStringLiteral("Permission denied")}};
    for (const auto& c : cases) {
        // An empty reason marks the unreadable file when running as superuser, where loading would
        // succeed.
        if (c.reason.isEmpty())
            continue;
        qputenv("VANTO_DEPLOY", c.path.toLocal8Bit());
        const DeploySettings d = loadDeploySettings();
        qunsetenv("VANTO_DEPLOY");
        EXPECT_FALSE(d.loaded());
        // Path and reason must stand together, so that a message about several files stays clear.
        EXPECT_TRUE(d.problem.contains(c.path + ": " + c.reason)) << qPrintable(d.problem);
    }
}

TEST(DeploySettings, ServerEntriesMayCarryAPort) {
    struct Case {
        const char* entry;
        const char* host;
        int port;
    };
    // Only a number after the colon counts as a port. Otherwise the whole entry stays the host, as
    // with a socket folder that has a colon in its name, and the port is 5432.
    const Case cases[] = {{"db.example.org", "db.example.org", 5432},
                          {"127.0.0.1:6543", "127.0.0.1", 6543},
                          {"/run/pg:sock", "/run/pg:sock", 5432},
                          {"host:notaport", "host:notaport", 5432}};
    for (const Case& c : cases) {
        const ServerEndpoint e = parseServerEntry(c.entry);
        EXPECT_EQ(e.host, c.host);
        EXPECT_EQ(e.port, c.port);
    }
}

// Without VANTO_DEPLOY the file comes from beside the program or from a system configuration
// folder: /etc/xdg by default (where the package installs it), else each folder of XDG_CONFIG_DIRS
// in order, also when a desktop lists folders of its own after /etc/xdg.
TEST(DeploySettings, TheSystemConfigurationFoldersAreSearchedInOrder) {
    QTemporaryDir tmp;
    // A null result means the variable was not set, which the restore below tells apart from set
    // but empty.
    const QByteArray savedDirs = qgetenv("XDG_CONFIG_DIRS");
    qunsetenv("VANTO_DEPLOY");
    qunsetenv("XDG_CONFIG_DIRS");
    const QStringList defaults = deploySearchPaths();
    ASSERT_FALSE(defaults.isEmpty());
    EXPECT_EQ(defaults.last(), "/etc/xdg/vanto-deploy.ini");

    for (const QString folder : {"first", "second", "third"})
        QDir(tmp.path()).mkpath(folder);
    // Only the second folder gets a file: the first must be passed over, and the third never
    // decides.
    QFile f(tmp.filePath("second/vanto-deploy.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Servers]\nServer0=/run/second\n");
    f.close();
    qputenv(
        "XDG_CONFIG_DIRS",
        (tmp.filePath("first") + ':' + tmp.filePath("second") + ':' + tmp.filePath("third")).toLocal8Bit());
    const QStringList paths = deploySearchPaths();
    const DeploySettings d = loadDeploySettings();
    if (savedDirs.isNull())
        qunsetenv("XDG_CONFIG_DIRS");
    else
        qputenv("XDG_CONFIG_DIRS", savedDirs);

    // Compares the last three paths because places beside the program come before them.
    EXPECT_EQ(paths.mid(paths.size() - 3),
              QStringList({tmp.filePath("first/vanto-deploy.ini"), tmp.filePath("second/vanto-deploy.ini"),
                           tmp.filePath("third/vanto-deploy.ini")}));
    ASSERT_TRUE(d.loaded()) << qPrintable(d.problem);
    EXPECT_EQ(d.path, tmp.filePath("second/vanto-deploy.ini"));
    // The value proves that the file was read, not just found.
    EXPECT_EQ(d.servers[0], "/run/second");
}

// A primary and its standbys: the program asks libpq for the read-write one, except for the public
// account on an entry that lets browsing go to a standby.
TEST(DeploySettings, AListOfServersNamesEachHostWithItsPortAndTheServerToTake) {
    struct Case {
        const char* entry;
        const char* hosts;
        const char* ports;
        const char* operatorAttrs;
        const char* publicAttrs;
    };
    // A list gives one port per host, with 5432 filled in where none is written. A single server
    // leaves the port list and the session attributes empty, even with browse=standby, as there is
    // no other host to choose.
    const Case cases[] = {
        {"db1.example.org,db2.example.org", "db1.example.org,db2.example.org", "5432,5432", "read-write",
         "read-write"},
        {"10.0.0.1:6001, 10.0.0.2:6002;browse=standby", "10.0.0.1,10.0.0.2", "6001,6002", "read-write",
         "prefer-standby"},
        {"db.example.org:6543", "db.example.org", "", "", ""},
        {"db.example.org;browse=standby", "db.example.org", "", "", ""},
    };
    for (const Case& c : cases) {
        const ServerEndpoint e = parseServerEntry(c.entry);
        EXPECT_EQ(e.host, c.hosts) << c.entry;
        EXPECT_EQ(e.ports, c.ports) << c.entry;
        Connection connection;
        useEndpoint(connection, e, false);
        EXPECT_EQ(connection.server(), c.hosts) << c.entry;
        EXPECT_EQ(connection.portList(), c.ports) << c.entry;
        EXPECT_EQ(connection.targetSessionAttrs(), c.operatorAttrs) << c.entry;
        // The same connection is used again with the public account, so the second call must
        // replace what the first one set.
        useEndpoint(connection, e, true);
        EXPECT_EQ(connection.targetSessionAttrs(), c.publicAttrs) << c.entry;
    }
}
