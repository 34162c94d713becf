#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QProcess>
#include <QRect>
#include <QScreen>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <functional>
#include <optional>

// The real program under an X server with a window manager, driven by xdotool. The test process
// itself is a client of the same X server (for screenshots); the program keeps a map of its
// windows and named widgets (VANTO_WIDGET_MAP) that tells the test where to click.
namespace vanto::test {

// Polls until the condition holds or the time is up; the condition's last answer.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return condition();
        QTest::qWait(100);
    }
    return true;
}

inline QString runTool(const QString& program, const QStringList& args, int timeoutMs = 10000) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// Xvfb with openbox, started before the test's own application connects to it.
class XServer {
public:
    ~XServer() { stop(); }

    // Empty when the server and its window manager run; otherwise why not.
    QString start(const QString& screen) {
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        const QString openbox = QStandardPaths::findExecutable("openbox");
        for (const char* tool : {"xdotool", "xprop", "xwininfo"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                return QStringLiteral("%1 is not installed (scripts/setup installs it)").arg(tool);
        if (xvfb.isEmpty() || openbox.isEmpty())
            return QStringLiteral("Xvfb or openbox is not installed (scripts/setup installs both)");
        m_server.start(xvfb, {"-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp"});
        if (!m_server.waitForReadyRead(10000))
            return "Xvfb did not start: " + QString::fromLocal8Bit(m_server.readAllStandardError());
        m_display = ":" + QString::fromLatin1(m_server.readLine()).trimmed();
        qputenv("DISPLAY", m_display.toLatin1());
        m_manager.start(openbox, {});
        if (!m_manager.waitForStarted(5000))
            return QStringLiteral("openbox did not start");
        // The manager has taken the screen over once it announces itself on the root window.
        QElapsedTimer clock;
        clock.start();
        while (!runTool("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id")) {
            if (clock.elapsed() > 15000 || m_manager.state() != QProcess::Running)
                return "openbox did not take the screen: " +
                       QString::fromLocal8Bit(m_manager.readAllStandardError());
            QThread::msleep(50);
        }
        return {};
    }

    void stop() {
        for (QProcess* p : {&m_manager, &m_server}) {
            p->terminate();
            if (!p->waitForFinished(3000)) {
                p->kill();
                p->waitForFinished();
            }
        }
    }

    const QString& display() const { return m_display; }

private:
    QProcess m_server;
    QProcess m_manager;
    QString m_display;
};

// What the program's widget map says: shown windows, named widgets, tabs, grids.
struct MappedWindow {
    QString name, className, title;
    QRect frame;
    bool active = false;
    qulonglong xid = 0;
};
struct MappedWidget {
    QString name, className, text;
    QRect rect;
};
struct MappedTab {
    QString tabWidget, page, text;
    QRect rect;
};
struct MappedAction {
    QString text;
    QRect rect;
    bool enabled = false;
};
struct MappedColumn {
    QString grid, title;
    int x = 0, width = 0;
};
struct MappedRows {
    QString name;
    int count = 0;
    QRect firstRow;
};

inline QRect rectOf(const QStringList& f, int at) {
    return {f.value(at).toInt(), f.value(at + 1).toInt(), f.value(at + 2).toInt(), f.value(at + 3).toInt()};
}

class WidgetMap {
public:
    explicit WidgetMap(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        for (const QString& line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)) {
            const QString head = line.section('\t', 0, 0);
            const QString text = line.section('\t', 1);
            const QStringList f = head.split(' ');
            if (f[0] == "window" && f.size() >= 9)
                windows << MappedWindow{f[1], f[2], text, rectOf(f, 3), f[7] == "active", f[8].toULongLong()};
            else if (f[0] == "widget" && f.size() >= 7)
                widgets << MappedWidget{f[1], f[2], text, rectOf(f, 3)};
            else if (f[0] == "tab" && f.size() >= 7)
                tabs << MappedTab{f[1], f[6], text, rectOf(f, 2)};
            else if (f[0] == "rows" && f.size() >= 7)
                rows << MappedRows{f[1], f[2].toInt(), rectOf(f, 3)};
            else if (f[0] == "action" && f.size() >= 6)
                actions << MappedAction{text, rectOf(f, 1), f[5] == "enabled"};
            else if (f[0] == "column" && f.size() >= 4)
                columns << MappedColumn{f[1], text, f[2].toInt(), f[3].toInt()};
            else if (f[0] == "current" && f.size() >= 3)
                current.insert(f[1], f[2]);
        }
    }

    std::optional<MappedWindow> window(const QString& name) const {
        for (const MappedWindow& w : windows)
            if (w.name == name)
                return w;
        return std::nullopt;
    }
    std::optional<MappedWindow> windowOfClass(const QString& className) const {
        for (const MappedWindow& w : windows)
            if (w.className == className)
                return w;
        return std::nullopt;
    }
    std::optional<MappedWidget> widget(const QString& name) const {
        for (const MappedWidget& w : widgets)
            if (w.name == name)
                return w;
        return std::nullopt;
    }
    std::optional<MappedTab> tab(const QString& page) const {
        for (const MappedTab& t : tabs)
            if (t.page == page)
                return t;
        return std::nullopt;
    }
    int rowCount(const QString& grid) const {
        for (const MappedRows& r : rows)
            if (r.name == grid)
                return r.count;
        return -1;
    }
    std::optional<MappedAction> action(const QString& text) const {
        for (const MappedAction& a : actions)
            if (a.text.trimmed() == text)
                return a;
        return std::nullopt;
    }
    std::optional<MappedColumn> column(const QString& grid, const QString& title) const {
        for (const MappedColumn& c : columns)
            if (c.grid == grid && c.title == title)
                return c;
        return std::nullopt;
    }

    // The middle of a grid's cell in view: row 0 is the first row drawn.
    std::optional<QPoint> cell(const QString& grid, int row, const QString& title) const {
        const QRect first = firstRow(grid);
        for (const MappedColumn& c : columns)
            if (c.grid == grid && c.title == title && first.isValid())
                return QPoint(c.x + c.width / 2, first.center().y() + row * first.height());
        return std::nullopt;
    }
    QRect firstRow(const QString& grid) const {
        for (const MappedRows& r : rows)
            if (r.name == grid)
                return r.firstRow;
        return {};
    }

    QList<MappedWindow> windows;
    QList<MappedWidget> widgets;
    QList<MappedTab> tabs;
    QList<MappedRows> rows;
    QList<MappedColumn> columns;
    QList<MappedAction> actions; // of the menu bars and the menu shown
    QHash<QString, QString> current;
};

// Keys and clicks as a user gives them, through the X server.
namespace xdo {
inline void key(const QString& keys) {
    runTool("xdotool", {"key", "--clearmodifiers", keys});
}
inline void keyTo(qulonglong xid, const QString& keys) {
    runTool("xdotool", {"windowactivate", "--sync", QString::number(xid)}, 5000);
    runTool("xdotool", {"key", "--clearmodifiers", keys});
}
inline void click(const QPoint& at, int count = 1) {
    runTool("xdotool", {"mousemove", "--sync", QString::number(at.x()), QString::number(at.y()), "click",
                        "--repeat", QString::number(count), "--delay", "80", "1"});
}
inline void type(const QString& text) {
    runTool("xdotool", {"type", "--delay", "5", text}, 30000);
}
} // namespace xdo

// Where an X window really is on the screen with the window manager's frame around it (title bar
// included).
inline QRect frameOnScreen(qulonglong xid) {
    const QString id = QString::number(xid);
    const QString info = runTool("xwininfo", {"-id", id});
    auto value = [&info](const char* label) {
        const int at = info.indexOf(QLatin1String(label));
        return at < 0 ? 0 : info.mid(at + int(qstrlen(label))).section('\n', 0, 0).trimmed().toInt();
    };
    const QRect client(value("Absolute upper-left X:"), value("Absolute upper-left Y:"), value("Width:"),
                       value("Height:"));
    // _NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom
    const QStringList e =
        runTool("xprop", {"-id", id, "_NET_FRAME_EXTENTS"}).section('=', 1).split(',', Qt::SkipEmptyParts);
    if (e.size() != 4)
        return client;
    return client.adjusted(-e[0].trimmed().toInt(), -e[2].trimmed().toInt(), e[1].trimmed().toInt(),
                           e[3].trimmed().toInt());
}

// Client windows from the bottom of the stack to the top, as the window manager keeps them.
inline QList<qulonglong> stackingOrder() {
    const QString out = runTool("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"});
    QList<qulonglong> ids;
    for (const QString& part : out.section('#', 1).split(',', Qt::SkipEmptyParts))
        ids << part.trimmed().toULongLong(nullptr, 16);
    return ids;
}

// The whole screen as the X server shows it.
inline bool saveScreen(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen && screen->grabWindow(0).save(path);
}

inline bool saveWindowShot(const QRect& frame, const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen && screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).save(path);
}

} // namespace vanto::test
