// The real program under Xvfb with openbox, driven by keys and clicks through the X server, as a user
// at a 1024x768 desk would drive it. Frames, stacking and focus are read from the window manager.
#include "support/fault_proxy.h"
#include "support/real_x.h"
#include "support/shell_fixture.h"
#include "support/shell_test_env.h"

#include <QGuiApplication>
#include <QProcess>
#include <QtTest>
#include <memory>

using namespace vanto;
using namespace vanto::test;

namespace {

XServer* xServer = nullptr;
const QRect kScreen(0, 0, 1024, 768);

QString shotPath(const QString& name) {
    return QStringLiteral(VANTO_REAL_X_SHOTS "/%1.png").arg(name);
}

QString describe(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// One run of the program with its own settings folder, deployment file and widget map.
class Vanto {
public:
    explicit Vanto(const QString& serverZero = pgHost(), const QString& ini = QString()) : m_env(serverZero) {
        if (!ini.isEmpty())
            m_env.writeIni(ini);
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("QT_QPA_PLATFORM", "xcb");
        e.insert("VANTO_WIDGET_MAP", mapPath());
        m_process.setProcessEnvironment(e);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(VANTO_BINARY, {});
    }
    ~Vanto() {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    QString mapPath() const { return m_dir.filePath("widgets.map"); }
    QString outFile(const QString& name) const { return m_dir.filePath(name); }
    WidgetMap map() const { return WidgetMap(mapPath()); }
    bool running() const { return m_process.state() == QProcess::Running; }

    // Waits until the map satisfies the condition; false when the time is up.
    bool waitFor(const std::function<bool(const WidgetMap&)>& condition, int timeoutMs = 30000) const {
        return waitUntil([&] { return condition(map()); }, timeoutMs);
    }
    std::optional<MappedWindow> waitForWindow(const QString& name, int timeoutMs = 30000) const {
        waitFor([&](const WidgetMap& m) { return m.window(name).has_value(); }, timeoutMs);
        return map().window(name);
    }

    // Start-up with its defaults: the start-up options dialog accepted with Return, then the first
    // page loaded.
    bool startUp() const {
        const auto options = waitForWindow("TfrmStartUp", 60000);
        if (!options)
            return false;
        xdo::keyTo(options->xid, "Return");
        return waitFor([](const WidgetMap& m) {
            return m.window("TForm1") && !m.window("TfrmStartUp") &&
                   m.current.value("PageControl1") == "TabClass" && m.rowCount("TechTree") > 0;
        });
    }

    // Clicks a main tab by its page's name and waits until it is the current one.
    bool openTab(const QString& page) const {
        const auto tab = map().tab(page);
        if (!tab)
            return false;
        xdo::click(tab->rect.center());
        return waitFor([&](const WidgetMap& m) { return m.current.value("PageControl1") == page; }, 20000);
    }

    // Opens a menu of the menu bar and picks an entry; false when either is not there or disabled.
    bool chooseMenu(const QString& menu, const QString& entry) const {
        const auto title = map().action(menu);
        if (!title)
            return false;
        xdo::click(title->rect.center());
        if (!waitFor([&](const WidgetMap& m) { return m.action(entry).has_value(); }, 5000))
            return false;
        const MappedAction item = *map().action(entry);
        if (!item.enabled) {
            xdo::key("Escape");
            return false;
        }
        xdo::click(item.rect.center());
        return true;
    }

    // Clicks into a named edit, selects what it holds and types the text over it.
    void typeInto(const QString& edit, const QString& text) const {
        xdo::click(map().widget(edit)->rect.center());
        xdo::key("ctrl+a");
        xdo::type(text);
    }

    ShellTestEnv& env() { return m_env; }

private:
    ShellTestEnv m_env;
    QTemporaryDir m_dir;
    QProcess m_process;
};

// Every window the program shows lies wholly on the screen, by the window manager's frames.
// The rows of one program administrator among those the catalog loads: its own statement (as
// vanto-cli prints it for the same settings) counted by the server.
int catalogRowsOfPa(const QString& pa) {
    QString sql = runTool(VANTO_CLI_BINARY, {"sql", "catalog"}).trimmed();
    while (sql.endsWith(';'))
        sql.chop(1);
    Connection c;
    superuserConnect(c, "exante");
    return c.queryValue("SELECT count(*) FROM (" + sql + "\n) AS listed WHERE \"PA\" = $1", {pa}).toInt();
}

int totalCatalogRows() {
    Connection c;
    superuserConnect(c, "exante");
    return c.queryValue(R"(SELECT count(*) FROM exante."Implementation")").toInt();
}

QStringList windowsOffScreen(const WidgetMap& map) {
    QStringList off;
    for (const MappedWindow& w : map.windows) {
        const QRect frame = frameOnScreen(w.xid);
        if (!kScreen.contains(frame))
            off << w.name + " at " + describe(frame);
    }
    return off;
}

} // namespace

class RealXDeskTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        if (!xServer)
            QSKIP("no X server with a window manager");
    }

    // A failure leaves a picture of the screen as the program showed it, beside the test log.
    void cleanup() {
        if (QTest::currentTestFailed())
            saveScreen(shotPath(QStringLiteral("failed-%1").arg(QTest::currentTestFunction())));
        m_vanto.reset();
    }

    // Start-up: the main window with its first page, framed inside a 1024x768 screen; with every tab
    // shown (the operator's) each caption reads in full.
    void startUpFitsTheScreen() {
        Vanto& vanto = startAsOperator();
        QVERIFY2(vanto.startUp(), "the main window showed its first page");
        vanto.waitFor([](const WidgetMap& m) { return windowsOffScreen(m).isEmpty(); }, 5000);
        const WidgetMap map = vanto.map();
        const QStringList off = windowsOffScreen(map);
        QVERIFY2(off.isEmpty(), qPrintable(off.join("; ")));
        QVERIFY(saveWindowShot(frameOnScreen(map.window("TForm1")->xid), shotPath("main-1024x768")));
        QVERIFY(map.tab("TabXMWeights"));
    }

    // A double-click on a catalog row opens the cost-effectiveness window, whose frame (title bar
    // included) lies on the screen; the main window stays on the catalog tab.
    void catalogDoubleClickShowsTheCevWindowOnScreen() {
        Vanto& vanto = start();
        QVERIFY(vanto.startUp());
        QVERIFY(vanto.openTab("TabMeasImp"));
        QVERIFY(vanto.waitFor([](const WidgetMap& m) { return m.rowCount("dbg_Implement") > 0; }));
        const QRect row = vanto.map().firstRow("dbg_Implement");
        const int catalogRows = vanto.map().rowCount("dbg_Implement");
        QVERIFY(row.isValid());
        xdo::click(QPoint(row.x() + 30, row.center().y()), 2);
        QStringList boxes;
        vanto.waitFor(
            [&](const WidgetMap& m) {
                if (const auto box = m.windowOfClass("QMessageBox")) {
                    boxes << m.widget("qt_msgbox_label")->text;
                    xdo::keyTo(box->xid, "Return");
                }
                return m.window("frmCETable").has_value();
            },
            60000);
        QVERIFY2(boxes.isEmpty(), qPrintable("no box on the way: " + boxes.join(" / ")));
        const auto cev = vanto.map().window("frmCETable");
        QVERIFY2(cev, "the cost-effectiveness window opened");
        QVERIFY(vanto.waitFor([](const WidgetMap& m) {
            const auto w = m.window("frmCETable");
            return w && frameOnScreen(w->xid).height() > 200;
        }));
        // Each window is fitted once the window manager has framed it.
        vanto.waitFor([](const WidgetMap& m) { return windowsOffScreen(m).isEmpty(); }, 5000);
        const WidgetMap map = vanto.map();
        const QStringList off = windowsOffScreen(map);
        QVERIFY2(off.isEmpty(), qPrintable(off.join("; ")));
        QCOMPARE(map.current.value("PageControl1"), QStringLiteral("TabMeasImp"));
        QCOMPARE(map.rowCount("dbg_Implement"), catalogRows);
        QVERIFY(saveWindowShot(frameOnScreen(map.window("frmCETable")->xid), shotPath("cev-1024x768")));
        saveScreen(shotPath("cev-screen-1024x768"));
    }

    // A double-click on a type's catalog count opens the catalog of that type; a measure's impacts
    // open with a double-click, their chart with "Display Graph", and the chart stays above the main
    // window when the main window is clicked.
    void aCountOpensTheCatalogAndTheChartStaysAboveTheMainWindow() {
        Vanto& vanto = start();
        QVERIFY(vanto.startUp());
        // The ninth type of the demo data is LED fixtures, with 20 catalog records.
        const auto count = vanto.map().cell("dbgTechType", 8, "# Catalog");
        QVERIFY2(count, "the technology types show their catalog counts");
        xdo::click(*count, 2);
        QVERIFY(vanto.waitFor([](const WidgetMap& m) {
            return m.current.value("PageControl1") == "TabMeasImp" && m.rowCount("dbg_Implement") > 0;
        }));
        QVERIFY(vanto.waitFor([](const WidgetMap& m) {
            // The catalog may show all its rows for a moment before the type's filter applies.
            const int rows = m.rowCount("dbg_Implement");
            return rows > 0 && rows <= 20 &&
                   m.widget("lblImpCount")->text == QStringLiteral("count: %1").arg(rows);
        }));
        const WidgetMap catalog = vanto.map();
        QVERIFY(!catalog.windowOfClass("QMessageBox"));
        QVERIFY2(catalog.rowCount("dbg_Implement") <= 20 &&
                     catalog.rowCount("dbg_Implement") < totalCatalogRows(),
                 "the catalog is filtered to the type");

        QVERIFY(vanto.openTab("TabMeasures"));
        QVERIFY(vanto.waitFor([](const WidgetMap& m) { return m.rowCount("dbG_MeasList") > 0; }));
        const QRect measure = vanto.map().firstRow("dbG_MeasList");
        xdo::click(QPoint(measure.x() + 30, measure.center().y()), 2);
        QVERIFY(vanto.waitFor([](const WidgetMap& m) {
            return m.current.value("PageControl1") == "TabImpacts" && m.rowCount("dbG_EnImp") > 0;
        }));
        xdo::click(vanto.map().widget("btnGraph")->rect.center());
        const auto chart = vanto.waitForWindow("TfrmVantoChart");
        QVERIFY2(chart, "the chart opened");
        const MappedWindow main = *vanto.map().window("TForm1");
        // A click on the main window's status bar, away from the chart.
        const QRect status = vanto.map().widget("StatusBar1")->rect;
        xdo::click(QPoint(status.left() + 10, status.center().y()));
        QVERIFY(vanto.waitFor([&](const WidgetMap& m) { return m.window("TForm1")->active; }, 5000));
        QTest::qWait(300); // the window manager restacks on activation
        const QList<qulonglong> stack = stackingOrder();
        QVERIFY2(stack.indexOf(chart->xid) > stack.indexOf(main.xid), "the chart is above the main window");
        saveScreen(shotPath("chart-above-main"));
    }

    // A click on the catalog's "PA" title opens the column filter with the current row's value ticked;
    // "Okay" keeps the rows of that value. "Download Measure Catalog table (CSV)" then writes them to the
    // file typed in the file dialog.
    void aColumnFilterThenACsvDownloadOfTheCatalog() {
        Vanto& vanto = start();
        QVERIFY(vanto.startUp());
        QVERIFY(vanto.openTab("TabMeasImp"));
        QVERIFY(vanto.waitFor([](const WidgetMap& m) { return m.rowCount("dbg_Implement") > 0; }));
        const WidgetMap before = vanto.map();
        const int allRows = before.rowCount("dbg_Implement");
        const QString pa = before.widget("ledImpPA")->text;
        QVERIFY(!pa.isEmpty());
        // A title cut by the grid's edge scrolls into view with the first click, as for a user.
        const QRect grid = before.widget("dbg_Implement")->rect;
        const auto titleInView = [&](const WidgetMap& m) {
            const auto c = m.column("dbg_Implement", "PA");
            return c && c->x + c->width < grid.right() - 20;
        };
        const int titleY = before.firstRow("dbg_Implement").top() - 8;
        if (const auto cut = before.column("dbg_Implement", "PA"); cut && !titleInView(before)) {
            xdo::click(QPoint(cut->x + 10, titleY));
            QVERIFY(vanto.waitFor(titleInView, 5000));
        }
        const auto title = vanto.map().column("dbg_Implement", "PA");
        QVERIFY2(title, "the PA column is in view");
        xdo::click(QPoint(title->x + title->width / 2, titleY));
        const auto filter = vanto.waitForWindow("FilterColumnDialog");
        QVERIFY2(filter, "the column filter opened");
        xdo::click(vanto.map().widget("btnOkay")->rect.center());
        QVERIFY(vanto.waitFor([&](const WidgetMap& m) {
            const int rows = m.rowCount("dbg_Implement");
            return !m.window("FilterColumnDialog") && rows < allRows &&
                   m.widget("lblImpCount")->text == QStringLiteral("count: %1").arg(rows);
        }));
        const int rows = vanto.map().rowCount("dbg_Implement");
        QCOMPARE(rows, catalogRowsOfPa(pa));

        xdo::click(vanto.map().widget("btnImpDL")->rect.center());
        QVERIFY(vanto.waitFor(
            [](const WidgetMap& m) { return m.action("Download Measure Catalog table (CSV)").has_value(); }));
        xdo::click(vanto.map().action("Download Measure Catalog table (CSV)")->rect.center());
        const auto dialog =
            vanto.waitFor([](const WidgetMap& m) { return m.windowOfClass("QFileDialog").has_value(); });
        QVERIFY2(dialog, "the file dialog opened");
        const QString file = vanto.outFile("catalog-" + pa + ".csv");
        xdo::keyTo(vanto.map().windowOfClass("QFileDialog")->xid, "ctrl+a");
        xdo::type(file);
        xdo::key("Return");
        QVERIFY2(waitUntil([&] { return QFileInfo(file).size() > 0; }, 20000), qPrintable(file));
        QVERIFY(vanto.waitFor([](const WidgetMap& m) { return !m.windowOfClass("QFileDialog"); }));
        QVERIFY2(vanto.waitFor(
                     [&](const WidgetMap& m) {
                         return m.widget("lblSaved") && m.widget("lblSaved")->text == "Saved: " + file;
                     },
                     5000),
                 "the status bar names the file");
        QFile csv(file);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QStringList lines =
            QString::fromUtf8(csv.readAll()).split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
        const int titleLine = lines.indexOf(QRegularExpression("^\"?id\"?,.*ImplementationID.*"));
        QVERIFY2(titleLine >= 0, qPrintable(lines.mid(0, 8).join('\n')));
        QVERIFY2(lines.size() - titleLine - 1 == rows, qPrintable(lines.join('\n')));
    }

    // "Log In..." of the Tools menu, the dialog filled in by keys as a reviewer who writes: the status
    // bar names him, "View Comments Window" is there at once, and a comment typed in that window is
    // stored under his name.
    void aReviewerLogsInThroughTheDialogAndAddsAComment() {
        Vanto& vanto = start();
        QVERIFY(vanto.startUp());
        QVERIFY(vanto.openTab("TabMeasImp"));
        QVERIFY(vanto.waitFor([](const WidgetMap& m) { return m.rowCount("dbg_Implement") > 0; }));
        QVERIFY(vanto.chooseMenu("Tools", "Log In\u2026"));
        const auto dialog = vanto.waitForWindow("TServerDiag");
        QVERIFY2(dialog, "the log-in dialog opened");
        const QString user = demoReviewer("WriterUser");
        vanto.typeInto("ledUserName", user);
        vanto.typeInto("ledPassWord", demoReviewer("WriterPassword"));
        xdo::click(vanto.map().widget("btnOkay")->rect.center());
        // The connection's message box, answered with Return.
        QVERIFY(vanto.waitFor([](const WidgetMap& m) { return m.windowOfClass("QMessageBox").has_value(); }));
        QCOMPARE(vanto.map().widget("qt_msgbox_label")->text,
                 QStringLiteral("Standard remote connection to the database established."));
        xdo::keyTo(vanto.map().windowOfClass("QMessageBox")->xid, "Return");
        QVERIFY(vanto.waitFor([&](const WidgetMap& m) {
            return !m.windowOfClass("QMessageBox") &&
                   m.widget("StatusBar1")->text.contains("User name: " + user + " (can write comments)");
        }));

        QVERIFY2(vanto.chooseMenu("View", "View Comments Window"), "the comments window can be opened");
        QVERIFY(vanto.waitForWindow("TReviewComments"));
        QVERIFY(vanto.waitFor([](const WidgetMap& m) { return m.widget("memNewComment").has_value(); }));
        const QString text = QStringLiteral("real-X comment %1").arg(QDateTime::currentMSecsSinceEpoch());
        const QString record = vanto.map().widget("ledImpID")->text;
        vanto.typeInto("memNewComment", text);
        xdo::click(vanto.map().widget("btnAddComment")->rect.center());
        Connection c;
        superuserConnect(c, "exante");
        const auto stored = [&] {
            return c
                .queryValue(R"(SELECT count(*) FROM comment."Comments" WHERE "comment" = $1 AND "user" = $2
                                   AND "table" = 'Implementation' AND "fn1val" = $3)",
                            {text, user, record})
                .toInt();
        };
        QVERIFY2(waitUntil([&] { return stored() == 1; }, 15000), "the comment is stored under the reviewer");
        saveScreen(shotPath("reviewer-comment"));
        c.exec(R"(DELETE FROM comment."Comments" WHERE "comment" = $1)", {text});
    }

    // The operator's MeasEnImp update shows its progress window; Escape, a real key press, stops it
    // while its first store waits for a lock the test holds: the window goes at once, nothing is
    // written, and the measure list and tab are as they were.
    void theOperatorsMeasEnImpUpdateStopsWithEscape() {
        Connection locker;
        superuserConnect(locker, "exante");
        const auto rows = [&] {
            Connection c;
            superuserConnect(c, "exante");
            return c
                .queryValue(
                    R"(SELECT count(*) || ':' || COALESCE(sum(hashtext(t::text)), 0) FROM meas."MeasEnImp" t)")
                .toString();
        };
        const QString before = rows();
        Vanto& vanto = startAsOperator();
        QVERIFY(vanto.startUp());
        QVERIFY(vanto.openTab("TabMeasures"));
        QVERIFY(vanto.waitFor([](const WidgetMap& m) { return m.rowCount("dbG_MeasList") > 0; }));
        const int measures = vanto.map().rowCount("dbG_MeasList");
        locker.exec(R"(BEGIN; LOCK TABLE meas."MeasEnImp" IN ACCESS EXCLUSIVE MODE)");
        QVERIFY(vanto.chooseMenu("Tools", "Update Measure Energy Impact table"));
        QVERIFY(vanto.waitFor([](const WidgetMap& m) { return m.windowOfClass("QMessageBox").has_value(); }));
        xdo::keyTo(vanto.map().windowOfClass("QMessageBox")->xid, "Return");
        const auto progress = vanto.waitForWindow("frmProgress");
        QVERIFY2(progress, "the update shows its progress window");
        QVERIFY(vanto.waitFor([](const WidgetMap& m) {
            return m.widget("lblProgressCount") && m.widget("btnProgressCancel");
        }));
        saveScreen(shotPath("meas-en-imp-progress"));
        xdo::keyTo(progress->xid, "Escape");
        QVERIFY2(vanto.waitFor([](const WidgetMap& m) { return !m.window("frmProgress"); }, 20000),
                 "Escape stopped the update");
        locker.rollback();
        QCOMPARE(rows(), before);
        QCOMPARE(vanto.map().rowCount("dbG_MeasList"), measures);
        QCOMPARE(vanto.map().current.value("PageControl1"), QStringLiteral("TabMeasures"));
    }

    // "Create Ex Ante workbook for current row" writes the workbook to the file typed in the dialog;
    // the status bar names it, and a desktop that cannot open it is said once.
    void aWorkbookOfTheCurrentCatalogRecord() {
        Vanto& vanto = start();
        QVERIFY(vanto.startUp());
        QVERIFY(vanto.openTab("TabMeasImp"));
        QVERIFY(vanto.waitFor([](const WidgetMap& m) { return m.rowCount("dbg_Implement") > 0; }));
        const QString file = vanto.outFile("exante.xlsx");
        const QString kCreated = QStringLiteral("Excel workbook successfully created.");
        const QString kNoProgram = QStringLiteral("(no program to open it was found)");
        QStringList boxes;
        QList<qulonglong> answered;
        for (int round = 0; round < 2; ++round) {
            QFile::remove(file);
            xdo::click(vanto.map().widget("btnImpDL")->rect.center());
            QVERIFY(vanto.waitFor([](const WidgetMap& m) {
                return m.action("Create Ex Ante workbook for current row").has_value();
            }));
            xdo::click(vanto.map().action("Create Ex Ante workbook for current row")->rect.center());
            QVERIFY(
                vanto.waitFor([](const WidgetMap& m) { return m.windowOfClass("QFileDialog").has_value(); }));
            xdo::keyTo(vanto.map().windowOfClass("QFileDialog")->xid, "ctrl+a");
            xdo::type(file);
            xdo::key("Return");
            // Boxes on the way are answered (each once); the round is over when this save's box was
            // seen and the status bar names the file (a hand-over that failed said so in a box).
            QVERIFY2(vanto.waitFor(
                         [&](const WidgetMap& m) {
                             if (const auto box = m.windowOfClass("QMessageBox")) {
                                 if (!answered.contains(box->xid)) {
                                     answered << box->xid;
                                     boxes << m.widget("qt_msgbox_label")->text;
                                     xdo::keyTo(box->xid, "Return");
                                 }
                                 return false;
                             }
                             const auto saved = m.widget("lblSaved");
                             const bool handOverFailed = saved && saved->text.endsWith(kNoProgram);
                             return QFileInfo::exists(file) && !m.windowOfClass("QFileDialog") &&
                                    boxes.count(kCreated) == round + 1 && saved &&
                                    saved->text.startsWith("Saved: " + file) &&
                                    (!handOverFailed || !boxes.filter(kNoProgram).isEmpty());
                         },
                         60000),
                     qPrintable(boxes.join(" / ")));
            QFile xlsx(file);
            QVERIFY(xlsx.open(QIODevice::ReadOnly));
            QCOMPARE(xlsx.read(2), QByteArray("PK")); // a zip package, as .xlsx files are
        }
        qInfo("boxes: %s", qPrintable(boxes.join(" / ")));
        QVERIFY2(boxes.count(kCreated) == 2, qPrintable(boxes.join(" / ")));
        // Where no program opens .xlsx files, that is said once, not at every save.
        QVERIFY(boxes.filter(kNoProgram).size() <= 1);
    }

    // Each tab clicked for the first time shows its current row in its detail panel at once.
    void tabsShowTheirCurrentRowOnFirstView() {
        Vanto& vanto = startAsOperator();
        QVERIFY(vanto.startUp());
        const std::pair<const char*, const char*> tabs[] = {
            {"TabCosts", "ledCostID"}, {"TabMeasImp", "ledImpID"}, {"TabMeasures", "ledMeasID"}};
        for (const auto& [tab, detail] : tabs) {
            QVERIFY(vanto.openTab(QString::fromLatin1(tab)));
            QVERIFY2(vanto.waitFor(
                         [&](const WidgetMap& m) {
                             const auto edit = m.widget(QString::fromLatin1(detail));
                             return edit && !edit->text.isEmpty();
                         },
                         20000),
                     detail);
            saveScreen(shotPath(QStringLiteral("first-view-%1").arg(tab)));
        }
    }

    // The server goes away while the program runs: opening a tab that has not loaded yet says the
    // connection was lost in a box above everything else, which Escape closes; once the server is
    // back the next tab loads through a silent reconnect.
    void aLostServerIsSaidAndTheNextActionReconnects() {
        FaultProxy server;
        QVERIFY(server.running());
        Vanto& vanto = start(server.endpoint());
        QVERIFY(vanto.startUp());
        server.stop();
        QVERIFY(vanto.openTab("TabMeasImp"));
        QVERIFY2(vanto.waitFor([](const WidgetMap& m) { return m.windowOfClass("QMessageBox").has_value(); }),
                 "a box says the connection is gone");
        const MappedWindow box = *vanto.map().windowOfClass("QMessageBox");
        QCOMPARE(vanto.map().widget("qt_msgbox_label")->text, QStringLiteral("connection lost"));
        saveScreen(shotPath("connection-lost-1024x768"));
        const QList<qulonglong> stack = stackingOrder();
        QVERIFY2(!stack.isEmpty() && stack.last() == box.xid, "the box is the topmost window");
        // Each box the loss brings is answered with Escape or Return and closes.
        for (const char* key : {"Escape", "Return", "Escape", "Return"}) {
            const auto open = vanto.map().windowOfClass("QMessageBox");
            if (!open)
                break;
            xdo::keyTo(open->xid, QString::fromLatin1(key));
            QVERIFY2(vanto.waitFor(
                         [&](const WidgetMap& m) {
                             const auto now = m.windowOfClass("QMessageBox");
                             return !now || now->xid != open->xid;
                         },
                         15000),
                     qPrintable(QStringLiteral("%1 closed the box \"%2\"").arg(key, open->title)));
        }
        QVERIFY(vanto.waitFor([](const WidgetMap& m) { return !m.windowOfClass("QMessageBox"); }, 15000));
        QVERIFY(server.restart());
        QVERIFY(vanto.openTab("TabMeasures"));
        QVERIFY2(vanto.waitFor([](const WidgetMap& m) { return m.rowCount("dbG_MeasList") > 0; }),
                 "the measures loaded after the server came back");
        QVERIFY(!vanto.map().windowOfClass("QMessageBox"));
        QVERIFY(vanto.running());
    }

private:
    Vanto& start(const QString& serverZero = pgHost(), const QString& ini = QString()) {
        m_vanto = std::make_unique<Vanto>(serverZero, ini);
        return *m_vanto;
    }
    Vanto& startAsOperator() {
        return start(pgHost(),
                     QStringLiteral("[LogIn]\nUser=TARNop\nPassword=%1\n[ScreenOptions]\nScreenOption=All\n")
                         .arg(demoAccount("OperatorPassword")));
    }

    std::unique_ptr<Vanto> m_vanto;
};

int main(int argc, char* argv[]) {
    // The X server comes first: the test's own application is one of its clients.
    XServer x;
    const QString problem = x.start(QStringLiteral("1024x768x24"));
    if (problem.isEmpty()) {
        xServer = &x;
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else {
        qWarning("%s", qPrintable(problem));
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    RealXDeskTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_real_x_desk.moc"
