#include "app/deploy_settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vanto;

TEST(DeploySettings, ReadsTheDemoFile) {
    const DeploySettings d = loadDeploySettingsFrom(VANTO_SOURCE_DIR "/sql/demo-deploy.ini");
    ASSERT_TRUE(d.loaded()) << qPrintable(d.problem);
    EXPECT_EQ(d.servers[0], "@SERVER@");
    EXPECT_EQ(d.servers[2], "127.0.0.1");
    EXPECT_EQ(d.labels[0], "local demo server");
    EXPECT_EQ(d.labels[1], "Amazon RDS URL");
    EXPECT_EQ(d.publicUser, "rezavavev");
    EXPECT_FALSE(d.publicPassword.isEmpty());
    EXPECT_FALSE(d.rightsUser.isEmpty());
    EXPECT_FALSE(d.rightsPassword.isEmpty());
    EXPECT_TRUE(d.statusPage.startsWith("https://"));
}

TEST(DeploySettings, AMissingFileNamesThePathLookedAt) {
    QTemporaryDir tmp;
    const QString path = tmp.filePath("nowhere/vanto-deploy.ini");
    qputenv("VANTO_DEPLOY", path.toLocal8Bit());
    const DeploySettings d = loadDeploySettings();
    qunsetenv("VANTO_DEPLOY");
    EXPECT_FALSE(d.loaded());
    EXPECT_TRUE(d.problem.contains(path)) << qPrintable(d.problem);
    EXPECT_TRUE(d.publicPassword.isEmpty());
    EXPECT_TRUE(d.servers[0].isEmpty());
}

TEST(DeploySettings, ServerEntriesMayCarryAPort) {
    struct Case {
        const char* entry;
        const char* host;
        int port;
    };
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
