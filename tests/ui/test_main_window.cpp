/*
 * Tests the main window as a shell: tabs, menus, status bar hints, the SQL log page, colours and
 * fonts, along with the busy window, pop-up menus and the error box. Tests that need a window
 * build their own, after a ShellTestEnv, so settings changed in one window object don't reach the
 * next. Changes are made through the window's settings, followed by the call that applies them, or
 * through a button whose colour dialog the ScriptedPrompter answers. No test logs in, so menus and
 * tabs are checked in the state they have before a log-in.
 */
#include "app/main_window.h"
#include "support/scripted_prompter.h"
#include "support/shell_test_env.h"
#include "widgets/busy_window.h"
#include "widgets/error_message_qt.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QtTest>

using namespace vanto;
using namespace vanto::test;

namespace {

// Finds actions in submenus too, as the search covers the whole subtree. An unknown name gives
// null, which the menu test checks before it uses the action.
QAction* menuAction(QWidget& w, const char* name) {
    return w.findChild<QAction*>(name);
}

// Reads the colour from the palette, as 0xAARRGGBB. An opaque colour therefore starts with FF, the
// form in which the tests compare it with the settings.
unsigned headerColour(MainWindow& w) {
    return w.findChild<QWidget*>("panHeader")->palette().color(QPalette::Window).rgba();
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Pins the order and names of the tabs together with the captions and texts a fresh window
    // starts with.
    void hasTheTwelvePagesInOrder() {
        ShellTestEnv env;
        MainWindow window;
        QTabWidget* tabs = window.pageControl();
        QCOMPARE(tabs->objectName(), QString("PageControl1"));
        const QStringList names{"TabIntro",   "TabClass",   "TabMeasImp",   "TabMeasures",
                                "TabAddMeas", "TabImpacts", "TabCosts",     "TabTech",
                                "TabSupport", "TabWeights", "TabXMWeights", "TabComments"};
        // A wrong count ends the test here, so the loop below can't ask for a page that doesn't
        // exist.
        QCOMPARE(tabs->count(), names.size());
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(tabs->widget(i)->objectName(), names[i]);
        // A doubled ampersand is shown as one, since a single one would mark a shortcut key. The
        // trailing blanks are part of the caption.
        QCOMPARE(tabs->tabText(0), QString("Intro && Help  "));
        QCOMPARE(window.minimumSize(), QSize(788, 613));
        QCOMPARE(window.windowTitle(), QString("VANTO v.2.4.7"));
        auto* intro = window.findChild<QTabWidget*>("PageControl2");
        QCOMPARE(intro->tabText(0), QString("Overview"));
        QCOMPARE(intro->tabText(1), QString("About"));
        QCOMPARE(intro->tabText(2), QString("SQL Statements"));
        auto* classes = window.findChild<QTabWidget*>("PageControl3");
        QCOMPARE(classes->tabText(0), QString("Technology Groups && Types "));
        QCOMPARE(window.findChild<QLabel*>("lblHeaderMain")->text(), QString("VANTO"));
        // The window isn't shown in this test, so isVisible() would be false for any of its
        // widgets; isHidden() tells whether this one was hidden itself.
        QVERIFY(window.findChild<QPushButton*>("btnGetUpdate")->isHidden());
        QCOMPARE(window.statusBar()->currentMessage(), QString("Double Click status bar to Log-In"));
    }

    void theMenusHoldEveryItemWithItsEnabledState() {
        ShellTestEnv env;
        MainWindow w;
        // The actions of the menu bar are its top-level menus; the items in them are found by
        // object name below.
        const QList<QAction*> menus = w.menuBar()->actions();
        QCOMPARE(menus.size(), 3);
        QCOMPARE(menus[0]->text(), QString("View    "));
        QCOMPARE(menus[1]->text(), QString(" Tools    "));
        QCOMPARE(menus[2]->text(), QString("Help    "));
        // One expected menu item: object name, caption and whether it can be chosen before a
        // log-in.
        struct Item {
            const char* name;
            const char* caption;
            bool enabled;
        };
        const Item items[] = {{"menShowTitle", "Show Title bar", true},
                              {"menViewSQL", "Latest SQL statement", true},
                              {"Options1", "Options", true},
                              {"menStartUpOptions", "Start-up Options", false},
                              {"MenuReadMsrFromCSV", "Read Local Measures", true},
                              {"menComments", "View Comments Window", false},
                              {"menSelectDB", "Select database", true},
                              {"EAdb", "Official Ex Ante database", true},
                              {"BPdb", "Preliminary Review database", true},
                              {"menLogIn", "Log In\u2026", true},
                              {"TMenNewScaledMsr", "Create New Scaled Measure", false},
                              {"menImportLocal", "Import Local Data", true},
                              {"menImportImpl", "Implementations", true},
                              {"menImportMeasures", "Measure Definitions", true},
                              {"menImportImpacts", "Energy Impacts", false},
                              {"menImportCosts", "Measure Costs", false},
                              {"menUpdateMeasEnImp", "Update Measure Energy Impact table", false},
                              {"DownloadKESTRAsupporttableworkbook1",
                               "Download KESTRA support workbook (Best Practices only)", false},
                              {"menGoToHelp", "Go to Help screens", true},
                              {"menGetUpdate", "Get Program Update", false}};
        for (const Item& item : items) {
            QAction* a = menuAction(w, item.name);
            // Stops at a missing item and names it, before the null pointer is used.
            QVERIFY2(a != nullptr, item.name);
            QCOMPARE(a->text(), QString(item.caption));
            QCOMPARE(a->isEnabled(), item.enabled);
        }
        QVERIFY(menuAction(w, "menShowTitle")->isChecked());
        // The two database items act as a pair: the official one is ticked at first and the other
        // is not.
        QVERIFY(menuAction(w, "EAdb")->isChecked());
        QVERIFY(!menuAction(w, "BPdb")->isChecked());
    }

    void pointingAtAControlShowsItsHintInTheStatusBar() {
        ShellTestEnv env;
        MainWindow w;
        w.resize(1000, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The controls pointed at are on this page, and they have to be visible to receive the
        // mouse.
        w.pageControl()->setCurrentWidget(w.findChild<QWidget*>("TabMeasures"));
        struct Case {
            const char* control;
            const char* hint;
        };
        const Case cases[] = {
            {"imgResetMeasList", "Remove Measure List Filters"},   // a hint of its own
            {"infoSPT", "Help for current screen"},                // a status tip
            {"lblMeasCount", "Double Click status bar to Log-In"}, // no hint: the window's
        };
        // The window's own tip is what the status bar falls back to for a control without a hint,
        // as the third case expects.
        w.setStatusTip("Double Click status bar to Log-In");
        for (const Case& c : cases) {
            auto* control = w.findChild<QWidget*>(c.control);
            QVERIFY2(control != nullptr && control->isVisible(), c.control);
            QTest::mouseMove(control, QPoint(3, 3));
            // The hint arrives through events, so the check is repeated while the event loop runs.
            QTRY_COMPARE(w.statusBar()->currentMessage(), QString(c.hint));
            // Leave it for the header, whose label has no hint, before the next control.
            QTest::mouseMove(w.findChild<QWidget*>("lblHeaderMain"), QPoint(3, 3));
        }
        // This button's hint is read from its tool tip directly, without pointing at it.
        QCOMPARE(w.findChild<QWidget*>("btnTechLookup")->toolTip(),
                 QString("For local measures: Look-up linked technology scale values"));
    }

    void theTitleBarFollowsItsMenuCheck() {
        ShellTestEnv env;
        MainWindow w;
        w.show();
        QAction* item = menuAction(w, "menShowTitle");
        QWidget* header = w.findChild<QWidget*>("panHeader");
        // The item starts ticked, so the first trigger hides the header and the second brings it
        // back.
        item->trigger();
        QVERIFY(!item->isChecked());
        QVERIFY(!header->isVisible());
        item->trigger();
        QVERIFY(header->isVisible());
    }

    void theSqlLogShowsTheLatestStatementOnItsPage() {
        ShellTestEnv env;
        MainWindow w;
        // Logged before the page is opened: the page has to show a statement that is already
        // there.
        w.sqlLog().logStatement("-- SQL for retrieving the Implementation table", "SELECT *\nFROM x");
        menuAction(w, "menViewSQL")->trigger();
        QCOMPARE(w.pageControl()->currentWidget()->objectName(), QString("TabIntro"));
        auto* intro = w.findChild<QTabWidget*>("PageControl2");
        // The menu item has to switch two levels of tabs, the outer one to the intro page and the
        // inner one to the statements.
        QCOMPARE(intro->currentWidget()->objectName(), QString("TabSQL"));
        auto* memo = w.findChild<QPlainTextEdit*>("Memo3");
        QVERIFY(memo->isReadOnly());
        // The comment line comes first, then the statement with its own line breaks kept.
        QCOMPARE(memo->toPlainText(),
                 QString("-- SQL for retrieving the Implementation table\nSELECT *\nFROM x"));
        w.resize(1000, 700);
        saveShot(w, "sql_statements_page");
        menuAction(w, "menAbout")->trigger();
        QCOMPARE(intro->currentWidget()->objectName(), QString("TabAbout"));
    }

    // The busy window is shared by the whole program, so the test begins and ends with none. Show
    // and Hide return whether they did anything, which is how callers can tell who opened the
    // window.
    void theBusyMessageExistsAtMostOnce() {
        QVERIFY(!HideBusyMessage());
        QVERIFY(ShowBusyMessage("Loading the catalog...."));
        // A second call while the window is open returns false and leaves the first text in place,
        // as the label shows below.
        QVERIFY(!ShowBusyMessage("a second one"));
        QLabel* label = busyMessageLabel();
        QVERIFY(label != nullptr);
        QCOMPARE(label->text(), QString("Loading the catalog...."));
        QCOMPARE(label->window()->size(), QSize(500, 25));
        QCOMPARE(label->alignment(), Qt::AlignCenter);
        QCOMPARE(label->font().pixelSize(), 16);
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::red));
        QVERIFY(label->window()->windowFlags() & Qt::FramelessWindowHint);
        // Changes the text in the same label, so the pointer fetched earlier still serves.
        UpdateBusyMessage("Attempting to reconnect to the database....");
        QCOMPARE(label->text(), QString("Attempting to reconnect to the database...."));
        saveShot(*label->window(), "busy_window");
        QVERIFY(HideBusyMessage());
        // The label goes with its window; the pointer taken above must not be used after this.
        QVERIFY(busyMessageLabel() == nullptr);
        QVERIFY(!HideBusyMessage());
    }

    void aPopUpMenuOpensBelowItsButton() {
        ShellTestEnv env;
        MainWindow w;
        w.resize(900, 650);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* button = w.findChild<QPushButton*>("btnTitleColor");
        QMenu menu;
        menu.addAction("one");
        menuAction(w, "menAbout")->trigger();
        // ShowPopUp has to return while the menu is still open, otherwise the checks below would
        // not run until someone closed it.
        ShowPopUp(button, &menu);
        QVERIFY(menu.isVisible());
        // The menu's top left corner meets the button's lower left one in screen coordinates: a
        // button at (100, 200) with a height of 30 puts the menu at (100, 230).
        QCOMPARE(menu.pos(), button->mapToGlobal(QPoint(0, button->height())));
        menu.hide();
    }

    void theErrorBoxShowsEveryLineAlsoWithoutDetail() {
        ScriptedPrompter prompter;
        ShowPGErrorMsg("relation \"x\" does not exist", "42P01", "");
        QCOMPARE(prompter.messages.size(), 1);
        // The whole text arrives as one message; splitting it lets a failure name the line that
        // differs.
        const QStringList lines = prompter.messages.first().split('\n');
        // The semicolon after the message text is added by ShowPGErrorMsg, as the argument has
        // none.
        QCOMPARE(lines,
                 QStringList({"There was a problem loading the table.",
                              "The database connection may have timed-out.",
                              "Double-click on the status bar to log in or try loading the table again.", "",
                              "eMessage: relation \"x\" does not exist;", "error code: 42P01", "eDetail: "}));
    }

    void theHeaderColourFollowsTheDatabase() {
        ShellTestEnv env;
        ScriptedPrompter prompter;
        MainWindow w;
        // The flag chooses the database: false gives the header topMenu, true gives it topMenuBP
        // and ticks the BPdb item.
        w.session().setUpCurrentDB(false);
        QCOMPARE(headerColour(w), w.settings().colors.topMenu);
        w.session().setUpCurrentDB(true);
        QCOMPARE(headerColour(w), w.settings().colors.topMenuBP);
        QVERIFY(menuAction(w, "BPdb")->isChecked());
    }

    // Follows a chosen colour from the dialog into the settings and on to the widgets, then checks
    // a cancelled dialog and the return to the defaults.
    void colourButtonsStoreTheColourAndTellTheUser() {
        ShellTestEnv env;
        ScriptedPrompter prompter;
        MainWindow w;
        // The colour has to be queued before the click, which opens the dialog.
        prompter.nextColor(0xFF102030);
        w.findChild<QPushButton*>("btnTitleColor")->click();
        QCOMPARE(w.settings().colors.topMenu, 0xFF102030u);
        QCOMPARE(headerColour(w), 0xFF102030u);
        // The index is the colour with blue in the highest byte and red in the lowest: red 0x10,
        // green 0x20 and blue 0x30 give 0x302010, which is 3153936.
        QCOMPARE(prompter.messages, QStringList({"you've chosen color index: 3153936 for the menu."}));
        prompter.nextColor(0xFF445566);
        w.findChild<QPushButton*>("btnDkBGColor")->click();
        QCOMPARE(w.settings().colors.darkBackground, 0xFF445566u);
        // The count stays at one, because changing the dark background brings no message.
        QCOMPARE(prompter.messages.size(), 1);
        const auto background = [&](const char* name) {
            return w.findChild<QWidget*>(name)->palette().color(QPalette::Window).rgba();
        };
        // Detail and filter panels are dark, the pages holding the grids light.
        for (const char* panel : {"panImpTop", "panMeasTop", "panEnFilt", "enPan3", "panCostKeys"})
            QCOMPARE(background(panel), 0xFF445566u);
        // The number in the comment has its bytes the other way round: 16578548 is 0xFCF7F4, so
        // red is F4, green F7 and blue FC.
        QCOMPARE(background("TabMeasures"), 0xFFF4F7FCu); // LightBackground 16578548
        w.findChild<QPushButton*>("btnLtBGColor")->click();
        // No colour was queued for this click, which the prompter treats as a cancelled dialog.
        QCOMPARE(prompter.messages.size(), 1); // a cancelled colour dialog changes nothing
        w.findChild<QPushButton*>("btnDefaultColors")->click();
        // The scheme is compared as a whole, so colours without a check of their own are covered
        // as well; the next two lines show that the widgets were recoloured too.
        QCOMPARE(w.settings().colors, ColorScheme::defaults());
        QCOMPARE(headerColour(w), ColorScheme::defaults().topMenu);
        QCOMPARE(background("panMeasTop"), 0xFFD7E4F2u); // DarkBackground 15918295
    }

    // The settings hold the wish and SetUpProgramScreenTab applies it, so each change is followed
    // by that call.
    void screenTabsFollowTheModeAndTheProgramOptions() {
        ShellTestEnv env;
        MainWindow w;
        QTabWidget* tabs = w.pageControl();
        // Asks the tab bar whether the tab is offered, which works without showing the window.
        const auto shown = [&](const char* page) {
            return tabs->isTabVisible(tabs->indexOf(tabNamed(w, page)));
        };
        w.settings().screenOption = TabMode::All;
        w.SetUpProgramScreenTab();
        QVERIFY(shown("TabTech"));
        QVERIFY(shown("TabIntro"));
        // Even the mode for all tabs leaves out those that depend on the program options.
        QVERIFY2(!shown("TabMeasImp"), "no program options before a log-in");
        QVERIFY(!shown("TabComments"));
        w.settings().screenOption = TabMode::Custom;
        // Two tabs are switched off here; the rest keep the values the settings started with, so
        // Measures and Impacts have to stay.
        w.settings().customTabs[MainTab::Intro] = false;
        w.settings().customTabs[MainTab::Technologies] = false;
        w.SetUpProgramScreenTab();
        QVERIFY(!shown("TabIntro"));
        QVERIFY(!shown("TabTech"));
        QVERIFY(shown("TabMeasures"));
        QVERIFY(shown("TabImpacts"));
    }

    void fontSizesApplyToEveryPage() {
        ShellTestEnv env;
        MainWindow w;
        // The first entry names std::pair so that the type of the list can be deduced. Medium
        // comes after Large, so the test also covers a size going down, from 10 to 9 points.
        for (const auto& [size, points] :
             {std::pair{FontSize::Small, 8}, {FontSize::Large, 10}, {FontSize::Medium, 9}}) {
            w.settings().fontSize = size;
            w.SetFontSizes();
            // Each page is asked for its own font, so a page that kept its old size would be
            // found.
            for (int i = 0; i < w.pageControl()->count(); ++i)
                QCOMPARE(w.pageControl()->widget(i)->font().pointSize(), points);
        }
    }
};

QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
