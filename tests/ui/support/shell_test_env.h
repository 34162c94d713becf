#pragma once

#include "support/shell_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

// A window test's own settings folder and deployment file, pointing at the local server.
namespace vanto::test {

class ShellTestEnv {
public:
    // serverZero replaces the first endpoint, for example with an unreachable one; statusPage is the
    // server status address.
    explicit ShellTestEnv(const QString& serverZero = pgHost(), const QString& statusPage = QString()) {
        m_settingsDir = m_dir.filePath("settings/VANTO_2.4");
        qputenv("VANTO_SETTINGS_DIR", m_settingsDir.toLocal8Bit());
        const QString deploy = m_dir.filePath("vanto-deploy.ini");
        QFile f(deploy);
        f.open(QIODevice::WriteOnly);
        f.write(QStringLiteral(
                    "[Servers]\nServer0=%1\nServer1=/nonexistent/vanto-test-socket\nServer2=127.0.0.1:%2\n"
                    "Label0=local test server\nLabel2=127.0.0.1\n[Accounts]\nPublicUser=rezavavev\n"
                    "PublicPassword=%3\n[LogIn]\nRootCert=%4\n[Help]\n"
                    "HelpSite=https://example.org/vanto/help/\nStatusPage=%5\n")
                    .arg(serverZero)
                    .arg(pgTcpPort())
                    .arg(demoAccount("PublicPassword"), pgRootCert(), statusPage)
                    .toUtf8());
        f.close();
        qputenv("VANTO_DEPLOY", deploy.toLocal8Bit());
    }

    const QString& settingsDir() const { return m_settingsDir; }
    QString iniPath() const { return QDir(m_settingsDir).filePath("VANTO.ini"); }
    // Writes a settings file before the window starts.
    void writeIni(const QString& text) const {
        QDir().mkpath(m_settingsDir);
        QFile f(iniPath());
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text.toUtf8());
    }
    QString readIni() const {
        QFile f(iniPath());
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }

private:
    QTemporaryDir m_dir;
    QString m_settingsDir;
};

// Saves a picture of a widget under /tmp/vanto-shots for a person to look at.
inline QString saveShot(QWidget& w, const QString& name) {
    QDir().mkpath("/tmp/vanto-shots");
    const QString path = "/tmp/vanto-shots/" + name + ".png";
    w.grab().save(path);
    return path;
}

// A main tab's container by its object name ("TabMeasures"), as the tests name the tabs.
template <typename Window> QWidget* tabNamed(Window& window, const char* name) {
    return window.pageControl()->template findChild<QWidget*>(QString::fromLatin1(name));
}

} // namespace vanto::test
