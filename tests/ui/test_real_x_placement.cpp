/*
 * Starts a private X server and a window manager, then runs the built program against them three
 * times as a child process. Each run leaves its window placement in the ini file, which the test
 * reads back between runs and compares with the first result. The display name obtained from the
 * server links the two halves: both the manager and the program receive it through their
 * environment.
 */
#include "support/shell_test_env.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace vanto::test;

namespace {

// An X server with a window manager, so that windows get frames as on a desktop.
class XSession {
public:
    ~XSession() {
        // The manager is a client of the server, so it is stopped first, while its display still
        // exists.
        for (QProcess* p : {&m_manager, &m_server}) {
            p->terminate();
            p->waitForFinished(3000);
        }
    }

    // Empty when it started; otherwise why not.
    QString start(const QString& screen) {
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        const QString openbox = QStandardPaths::findExecutable("openbox");
        if (xvfb.isEmpty() || openbox.isEmpty())
            return "Xvfb or openbox is not installed (scripts/setup installs both)";
        // With -displayfd 1 the server picks a free display number itself and writes it to
        // standard output once it accepts clients. The first output is therefore also the ready
        // signal: a line "99" becomes ":99".
        m_server.start(xvfb, {"-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp"});
        if (!m_server.waitForReadyRead(10000))
            return "Xvfb did not start: " + QString::fromLocal8Bit(m_server.readAllStandardError());
        m_display = ":" + QString::fromLatin1(m_server.readLine()).trimmed();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", m_display);
        m_manager.setProcessEnvironment(env);
        m_manager.start(openbox, {});
        if (!m_manager.waitForStarted(5000))
            return "openbox did not start";
        QTest::qWait(1500); // the manager takes the screen over
        if (m_manager.state() != QProcess::Running)
            return "openbox ended: " + QString::fromLocal8Bit(m_manager.readAllStandardError());
        return {};
    }

    const QString& display() const { return m_display; }

private:
    QProcess m_server;
    QProcess m_manager;
    QString m_display;
};

struct Placement {
    int top = 0;
    int left = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Placement&) const = default;
};

// A missing key reads as 0, so a run that saved nothing yields a width and height of 0.
Placement savedPlacement(const QString& iniPath) {
    QSettings ini(iniPath, QSettings::IniFormat);
    return {ini.value("Placement/Top").toInt(), ini.value("Placement/Left").toInt(),
            ini.value("Placement/Width").toInt(), ini.value("Placement/Height").toInt()};
}

// QCOMPARE finds this overload by argument type and prints it on a mismatch. Left comes before top
// here, unlike in the struct: top 20, left 10, 300 by 200 prints "10,20 300x200".
char* toString(const Placement& p) {
    return QTest::toString(QString("%1,%2 %3x%4").arg(p.left).arg(p.top).arg(p.width).arg(p.height));
}

} // namespace

class RealXPlacementTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aRestartFindsTheWindowWhereItWasClosed() {
        XSession x;
        const QString problem = x.start("1024x768x24");
        if (!problem.isEmpty())
            QSKIP(qPrintable("no X server with a window manager: " + problem));
        ShellTestEnv env;
        QTemporaryDir shots;
        const auto run = [&](const QString& shot) {
            QProcess vanto;
            QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
            e.insert("DISPLAY", x.display());
            e.insert("QT_QPA_PLATFORM", "xcb");
            vanto.setProcessEnvironment(e);
            vanto.start(VANTO_BINARY, {"--screenshot", shots.filePath(shot)});
            QVERIFY(vanto.waitForFinished(60000));
            QCOMPARE(vanto.exitCode(), 0);
        };
        run("first.png");
        const Placement first = savedPlacement(env.iniPath());
        QVERIFY2(first.width > 0 && first.height > 0, "the first run saved its placement");
        QVERIFY(first.left >= 0 && first.top >= 0);
        QVERIFY(first.left + first.width <= 1024 && first.top + first.height <= 768);
        run("second.png");
        QCOMPARE(savedPlacement(env.iniPath()), first);
        // Compared with the first run again, so a shift that only shows on a later restart is
        // caught too.
        run("third.png");
        QCOMPARE(savedPlacement(env.iniPath()), first);
    }
};

// No GUI application is needed here, since the windows belong to the child process.
QTEST_GUILESS_MAIN(RealXPlacementTest)

#include "test_real_x_placement.moc"
