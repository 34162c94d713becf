/*
 * Runs the main window on a simulated screen 1000 pixels high and checks which parts start out
 * shown. The screen is described in a temporary file that main hands to Qt's offscreen platform
 * before the application object exists. Each test then builds its own environment, prompter and
 * window.
 */
#include "app/main_window.h"
#include "app/page_hub_qt.h"
#include "browse/measures_page.h"
#include "support/scripted_prompter.h"
#include "support/shell_test_env.h"

#include <QAction>
#include <QApplication>
#include <QScreen>
#include <QTemporaryFile>
#include <QtTest>

using namespace vanto;
using namespace vanto::test;

// The same start on a screen whose work area is 1000 pixels high.
class RoomyScreenTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theTitleBarStartsShownOnAHighWorkArea() {
        // Confirms that the screen description took effect, as the checks below depend on this
        // height.
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry().height(), 1000);
        ShellTestEnv env;
        ScriptedPrompter prompter;
        prompter.onDialog("TfrmStartUp", [](QDialog&) { return int(QDialog::Accepted); });
        MainWindow w;
        QVERIFY(w.startUp());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.findChild<QAction*>("menShowTitle")->isChecked());
        QVERIFY(w.findChild<QWidget*>("panHeader")->isVisible());
        saveShot(w, "main_window_roomy");
        w.close();
    }

    void measureSection2StartsShownOnAHighWorkArea() {
        ShellTestEnv env;
        ScriptedPrompter prompter;
        prompter.onDialog("TfrmStartUp", [](QDialog&) { return int(QDialog::Accepted); });
        MainWindow w;
        QVERIFY(w.startUp());
        MeasuresPage* page = w.pages().measures();
        const auto shown = [page](const char* name) {
            // The window is never shown in this test, so isVisible would be false throughout;
            // isVisibleTo tells whether the widget would appear if the page did.
            return page->findChild<QWidget*>(name)->isVisibleTo(page);
        };
        QVERIFY(shown("panMeasTop"));
        QVERIFY(shown("panMeasLinks"));
        QVERIFY(!shown("panMeasTech"));
        QVERIFY(!shown("panMeasOther"));
        QVERIFY(shown("imgShowMoreDetails"));
    }
};

int main(int argc, char* argv[]) {
    QTemporaryFile screens;
    screens.open();
    screens.write(R"({"screens":[{"name":"roomy","x":0,"y":0,"width":1600,"height":1000,"logicalDpi":96,)"
                  R"("logicalBaseDpi":96,"dpr":1}]})");
    // Qt opens the file by name, so buffered text must reach it first.
    screens.flush();
    // The platform is chosen while QApplication is constructed, so setting this later would have
    // no effect.
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens.fileName()).toLocal8Bit());
    QApplication app(argc, argv);
    RoomyScreenTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_roomy_screen.moc"
