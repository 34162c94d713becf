#include "app/main_window.h"
#include "app/page_hub_qt.h"
#include "app/splash_window.h"
#include "app/startup_dialog.h"
#include "browse/costs_page.h"
#include "settings/ini_file.h"
#include "support/scripted_prompter.h"
#include "support/shell_test_env.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using namespace vanto;
using namespace vanto::test;

namespace {

const QString notClosed = "Because VANTO did not close as expected last time";
const QString otherVersion = "Because you are using a different version of VANTO";

int acceptDialog(QDialog&) {
    return QDialog::Accepted;
}

bool anyStartsWith(const QStringList& texts, const QString& start) {
    return std::any_of(texts.begin(), texts.end(), [&](const QString& t) { return t.startsWith(start); });
}

// A grid that takes part in the saved layouts, recording what it is given.
struct LayoutProbe {
    explicit LayoutProbe(QString gridName) : name(std::move(gridName)) {}

    QString name;
    GridLayout columns{{"MeasureID", "Measure ID", 0, {}, 140, true, 0, 0, {}},
                       {"Status", "Status", 0, {}, 60, false, 0, 0, {}}};
    bool resetEnabled = true;
    std::optional<GridLayout> restored;

    void registerWith(MainWindow& w) {
        w.gridLayouts().registerGrid({name,
                                      [this] { return columns; },
                                      [this](const GridLayout& l) { restored = l; },
                                      [this] { return resetEnabled; },
                                      {}});
    }
};

} // namespace

class StartupTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { prepareLogInData("exante"); }

    void firstStartCreatesTheFolderLoadsNoLayoutsAndWarnsOfNoLastRun() {
        ShellTestEnv env;
        ScriptedPrompter prompter;
        prompter.onDialog("TfrmStartUp", acceptDialog);
        MainWindow w;
        LayoutProbe probe("dbg_Implement");
        probe.registerWith(w);
        SplashWindow splash;
        int shown = 0;
        connect(&w, &MainWindow::tabShown, this, [&] { ++shown; });
        QVERIFY(w.startUp(&splash));
        QVERIFY(QDir(env.settingsDir()).exists());
        QCOMPARE(prompter.dialogsShown, QStringList({"TfrmStartUp"}));
        QVERIFY2(prompter.messages.isEmpty(), qPrintable(prompter.messages.join("\n")));
        QVERIFY(!w.savedLayoutsLoaded());
        QVERIFY(!probe.restored.has_value());
        QVERIFY(w.session().connection().isConnected());
        QVERIFY(w.pageControl()->isEnabled());
        QCOMPARE(w.pageControl()->currentWidget()->objectName(), QString("TabClass"));
        QCOMPARE(shown, 1);
        QVERIFY(w.windowTitle().startsWith(
            "VANTO v.2.4.7 (Current Ex Ante data) options: include Non-TARN data; "));
        const QStringList lines = splash.lines();
        QCOMPARE(lines.mid(0, 3),
                 QStringList({"Starting VANTO version 2.4.7", "", "Reading INI file data."}));
        QVERIFY(lines.contains("rezavavev last visited on " + formatShortDate(QDate::currentDate())));
        QVERIFY(lines.contains("Establishing a connection to database: exante"));
        QVERIFY(lines.contains("Standard remote connection to the database established."));
        QCOMPARE(w.statusBar()->currentMessage(),
                 "Server: " + pgHost() + ";   Database: exante;   User name: rezavavev");
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY2(!w.findChild<QWidget*>("panHeader")->isVisible(),
                 "a work area under 900 pixels hides the title");
        QVERIFY(!w.findChild<QAction*>("menShowTitle")->isChecked());
        QVERIFY(w.height() <= QGuiApplication::primaryScreen()->availableGeometry().height());
        saveShot(w, "main_window");
        w.findChild<QAction*>("menShowTitle")->trigger();
        QVERIFY(w.findChild<QWidget*>("panHeader")->isVisible());
        saveShot(w, "main_window_with_header");
        saveShot(splash, "splash_window");
    }

    void cancelEndsTheStartBeforeAnyLogInAndWritesNoSettings() {
        ShellTestEnv env;
        ScriptedPrompter prompter;
        {
            MainWindow w;
            QVERIFY(!w.startUp());
            QVERIFY(!w.session().connection().isConnected());
            w.close();
        }
        IniFile ini(env.iniPath());
        QVERIFY(ini.load());
        QCOMPARE(ini.readString("LogIn", "VANTOokay"), QString("0"));
        QVERIFY(!ini.contains("LogIn", "LastVANTOversion"));
        QVERIFY(!ini.contains("Colors", "TopMenu"));

        prompter.onDialog("TfrmStartUp", acceptDialog);
        MainWindow again;
        QVERIFY(again.startUp());
        QVERIFY(anyStartsWith(prompter.messages, notClosed));
    }

    void aCleanCloseMarksTheFileAndTheNextStartUsesTheLayouts() {
        ShellTestEnv env;
        ScriptedPrompter prompter;
        {
            prompter.onDialog("TfrmStartUp", acceptDialog);
            MainWindow w;
            LayoutProbe saved("dbG_MeasList");
            saved.columns[0].width = 222;
            saved.registerWith(w);
            LayoutProbe untouched("dbg_Costs");
            untouched.resetEnabled = false;
            untouched.registerWith(w);
            QVERIFY(w.startUp());
            w.close();
        }
        IniFile ini(env.iniPath());
        QVERIFY(ini.load());
        QCOMPARE(ini.readString("LogIn", "VANTOokay"), QString("1"));
        QCOMPARE(ini.readString("LogIn", "LastVANTOversion"), QString("2.4.7"));
        QCOMPARE(ini.readString("LogIn", "Database"), QString("exante"));
        QVERIFY(QFile::exists(env.settingsDir() + "/exante/dbG_MeasList.dat"));
        QVERIFY(!QFile::exists(env.settingsDir() + "/exante/dbg_Costs.dat"));
        QVERIFY(!env.readIni().contains(demoAccount("PublicPassword")));

        prompter.messages.clear();
        prompter.onDialog("TfrmStartUp", acceptDialog);
        MainWindow next;
        LayoutProbe probe("dbG_MeasList");
        probe.registerWith(next);
        QVERIFY(next.startUp());
        QVERIFY2(!anyStartsWith(prompter.messages, notClosed) &&
                     !anyStartsWith(prompter.messages, otherVersion),
                 qPrintable(prompter.messages.join("\n")));
        QVERIFY(next.savedLayoutsLoaded());
        QVERIFY(probe.restored.has_value());
        QCOMPARE(probe.restored->at(0).width, 222);
        QVERIFY2(next.session().connection().isConnected(), "the remembered password was read back");
    }

    // The offscreen screen is 800 by 600, smaller than the window's minimum height, so the first
    // start fits the placement onto it; every later start must open exactly where the last closed.
    void theWindowReopensWhereItWasClosed() {
        ShellTestEnv env;
        env.writeIni("[Placement]\nTop=20\nLeft=30\nWidth=790\nHeight=613\n");
        ScriptedPrompter prompter;
        QPoint firstPosition;
        QStringList firstSaved;
        for (int start = 1; start <= 3; ++start) {
            prompter.onDialog("TfrmStartUp", acceptDialog);
            MainWindow w;
            QVERIFY(w.startUp());
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            const QPoint position = w.frameGeometry().topLeft();
            w.close();
            IniFile ini(env.iniPath());
            QVERIFY(ini.load());
            const QStringList saved{ini.readString("Placement", "Top"), ini.readString("Placement", "Left"),
                                    ini.readString("Placement", "Width"),
                                    ini.readString("Placement", "Height")};
            QCOMPARE(saved.mid(0, 2),
                     QStringList({QString::number(position.y()), QString::number(position.x())}));
            QCOMPARE(saved.mid(2), QStringList({"790", "613"}));
            if (start == 1) {
                firstPosition = position;
                firstSaved = saved;
                QVERIFY(QRect(0, 0, 800, 600).contains(position));
            } else {
                QCOMPARE(position, firstPosition);
                QCOMPARE(saved, firstSaved);
            }
        }
    }

    void theEnergyImpactPanelsFollowTheSettingsAndAreWrittenBack() {
        ShellTestEnv env;
        env.writeIni("[ScreenOptions]\nEnPanelImpacts=0\nEnPanelApplic=1\nEnPanelOther=0\n");
        ScriptedPrompter prompter;
        prompter.onDialog("TfrmStartUp", acceptDialog);
        {
            MainWindow w;
            QVERIFY(w.startUp());
            const auto hidden = [&](const char* panel) {
                return w.findChild<QWidget*>(panel)->parentWidget()->isHidden();
            };
            QVERIFY(hidden("enPan2"));
            QVERIFY(!hidden("enPan3"));
            QVERIFY(hidden("enPan4"));
            // The tab is enabled once impacts are loaded; only then can its icons be used.
            QTabWidget* tabs = w.pageControl();
            tabs->setTabEnabled(tabs->indexOf(tabNamed(w, "TabImpacts")), true);
            auto* more = w.findChild<QToolButton*>("imgEnMore");
            QVERIFY(!more->isHidden());
            more->click(); // "Show More Info" brings back the end-use impacts first
            QVERIFY(!hidden("enPan2"));
            QVERIFY(hidden("enPan4"));
            w.close();
        }
        IniFile ini(env.iniPath());
        QVERIFY(ini.load());
        QCOMPARE(ini.readString("ScreenOptions", "EnPanelImpacts"), QString("1"));
        QCOMPARE(ini.readString("ScreenOptions", "EnPanelApplic"), QString("1"));
        QCOMPARE(ini.readString("ScreenOptions", "EnPanelOther"), QString("0"));
    }

    void anotherVersionLoadsSettingsButNoLayouts() {
        ShellTestEnv env;
        env.writeIni(
            "[Login]\nLastVANTOversion=2.3.1\nVANTOokay=1\n[ScreenOptions]\nDefaultFontSize=Large\n");
        QDir().mkpath(env.settingsDir() + "/exante");
        QVERIFY(saveLayoutFile(env.settingsDir() + "/exante/dbg_Implement.dat",
                               {{"A", "A", 0, {}, 10, true, 0, 0, {}}}));
        ScriptedPrompter prompter;
        prompter.onDialog("TfrmStartUp", acceptDialog);
        MainWindow w;
        LayoutProbe probe("dbg_Implement");
        probe.registerWith(w);
        QVERIFY(w.startUp());
        QVERIFY(anyStartsWith(prompter.messages, otherVersion));
        QVERIFY(!anyStartsWith(prompter.messages, notClosed));
        QVERIFY(!probe.restored.has_value());
        QCOMPARE(w.settings().fontSize, FontSize::Large);
        QCOMPARE(tabNamed(w, "TabMeasures")->font().pointSize(), 10);
    }

    void ignoringSavedPreferencesShowsNoMessage() {
        ShellTestEnv env;
        env.writeIni("[Login]\nLastVANTOversion=2.3.1\nVANTOokay=1\n");
        ScriptedPrompter prompter;
        prompter.onDialog("TfrmStartUp", [](QDialog& d) {
            d.findChild<QCheckBox*>("cbIgnorePrefs")->setChecked(true);
            return int(QDialog::Accepted);
        });
        MainWindow w;
        QVERIFY(w.startUp());
        QVERIFY(!anyStartsWith(prompter.messages, otherVersion));
        QVERIFY(!w.savedLayoutsLoaded());
    }

    void twoFailedLogInsLeaveTheProgramRunningWithTabsDisabled() {
        ShellTestEnv env("/nonexistent/vanto-no-server");
        ScriptedPrompter prompter;
        prompter.onDialog("TfrmStartUp", acceptDialog);
        MainWindow w;
        SplashWindow splash;
        QVERIFY(w.startUp(&splash));
        QCOMPARE(prompter.dialogsShown, QStringList({"TfrmStartUp", "TServerDiag"}));
        QVERIFY2(anyStartsWith(prompter.messages, "This program needs internet access"),
                 qPrintable(prompter.messages.join("\n")));
        QVERIFY(!w.session().connection().isConnected());
        QVERIFY(!w.pageControl()->isEnabled());
        QCOMPARE(w.statusBar()->currentMessage(),
                 QString("Server: <not connected>;   Double-Click to Log-In"));
        QCOMPARE(w.statusBar()->statusTip(), QString("Server: <not connected>;   Double-Click to Log-In"));
        const QStringList lines = splash.lines();
        QVERIFY(lines.contains("PROBLEM: Not able to establish a connection to the database."));
        QVERIFY(lines.contains("Prompting user to login ..."));
        QVERIFY(lines.contains("Second attempt to connect failed."));
        saveShot(w, "main_window_not_connected");
    }

    void aFailedLogInCanBeRetriedFromTheStatusBar() {
        ShellTestEnv env;
        env.writeIni("[LogIn]\nPassword=wrong-password\n");
        ScriptedPrompter prompter;
        prompter.onDialog("TfrmStartUp", acceptDialog);
        MainWindow w;
        QVERIFY(w.startUp());
        QVERIFY(!w.pageControl()->isEnabled());
        prompter.onDialog("TServerDiag", [](QDialog& d) {
            d.findChild<QLineEdit*>("ledPassWord")->setText(demoAccount("PublicPassword"));
            return int(QDialog::Accepted);
        });
        prompter.messages.clear();
        QTest::mouseDClick(w.statusBar(), Qt::LeftButton);
        QVERIFY(w.session().connection().isConnected());
        QVERIFY(w.pageControl()->isEnabled());
        QVERIFY(prompter.messages.contains("Standard remote connection to the database established."));
        QVERIFY(w.statusBar()->currentMessage().endsWith("User name: rezavavev"));
    }

    void aReviewerNamedInTheSettingsGetsRightsBeforeTheDialog() {
        ShellTestEnv env;
        env.writeIni("[LogIn]\nUser=" + reviewerUser + "\nPassword=" + reviewerPassword + "\n");
        ScriptedPrompter prompter;
        prompter.onDialog("TfrmStartUp", acceptDialog);
        MainWindow w;
        SplashWindow splash;
        QVERIFY(w.startUp(&splash));
        QVERIFY(splash.lines().contains("  User can write comments"));
        QVERIFY(w.findChild<QAction*>("menComments")->isEnabled());
        QCOMPARE(w.UserLevel(), 3);
        QVERIFY(w.statusBar()->currentMessage().endsWith("User name: vt_reviewer (can write comments)"));
        QTabWidget* tabs = w.pageControl();
        QVERIFY(tabs->isTabVisible(tabs->indexOf(tabNamed(w, "TabMeasures"))));
        QVERIFY(!tabs->isTabVisible(tabs->indexOf(tabNamed(w, "TabAddMeas"))));
        QVERIFY(!tabs->isTabEnabled(tabs->indexOf(tabNamed(w, "TabImpacts"))));
        w.close();
        QVERIFY(!env.readIni().contains(reviewerPassword));
    }

    void aWrongReviewerPasswordIsReportedOnceAndSilentLogInsLookNothingUp() {
        ShellTestEnv env;
        env.writeIni("[LogIn]\nUser=" + reviewerUser + "\nPassword=wrong-password\n");
        ScriptedPrompter prompter;
        prompter.onDialog("TfrmStartUp", acceptDialog);
        MainWindow w;
        QVERIFY(w.startUp());
        const QString notValid = "The UserName:PassWord being used is not valid: vt_reviewer\n\n"
                                 "Standard public access being granted.";
        QCOMPARE(prompter.messages.count(notValid), 1);
        QVERIFY(w.session().connection().isConnected());
        QCOMPARE(w.UserLevel(), 1);
        // A silent reconnection and a database change use the account in force, without a box.
        prompter.messages.clear();
        QString msg;
        QVERIFY(w.LogInToDB(true, msg));
        QCOMPARE(msg, QString("Standard remote connection to the database established."));
        QVERIFY2(prompter.messages.isEmpty(), qPrintable(prompter.messages.join(" / ")));
        QVERIFY(w.statusBar()->currentMessage().endsWith("User name: vt_reviewer"));
    }

    void thePreliminaryDatabaseFromTheMenuIsConfirmedOnceAndKeepsItsOwnLayouts() {
        ShellTestEnv env;
        ScriptedPrompter prompter;
        prompter.onDialog("TfrmStartUp", acceptDialog);
        {
            MainWindow w;
            LayoutProbe probe("dbg_Comment");
            probe.registerWith(w);
            QVERIFY(w.startUp());
            auto* ea = w.findChild<QAction*>("EAdb");
            auto* bp = w.findChild<QAction*>("BPdb");
            const unsigned officialHeader =
                w.findChild<QWidget*>("panHeader")->palette().color(QPalette::Window).rgba();
            QCOMPARE(officialHeader, w.settings().colors.topMenu);

            prompter.messages.clear();
            prompter.answerNext(MsgAnswer::No);
            bp->trigger();
            QCOMPARE(prompter.messages.size(), 1);
            QVERIFY(prompter.messages.first().startsWith("The Preliminary Review database contains updates"));
            QCOMPARE(w.session().database(), QString("exante"));
            QVERIFY(ea->isChecked() && !bp->isChecked());

            prompter.messages.clear();
            bp->trigger();
            QCOMPARE(prompter.messages.size(), 1);
            QCOMPARE(w.session().connection().queryValue("SELECT current_database()").toString(),
                     QString("currentbp"));
            QVERIFY(bp->isChecked());
            QCOMPARE(w.findChild<QWidget*>("panHeader")->palette().color(QPalette::Window).rgba(),
                     w.settings().colors.topMenuBP);
            QVERIFY(w.windowTitle().contains("(Preliminary Ex Ante Review data)"));
            QCOMPARE(w.pageControl()->currentWidget()->objectName(), QString("TabClass"));
            QVERIFY(w.findChild<QAction*>("DownloadKESTRAsupporttableworkbook1")->isEnabled());

            prompter.messages.clear();
            bp->trigger();
            QVERIFY(prompter.messages.isEmpty());
            QVERIFY(bp->isChecked());
            w.close();
        }
        QVERIFY(QFile::exists(env.settingsDir() + "/currentbp/dbg_Comment.dat"));
        QVERIFY(!QFile::exists(env.settingsDir() + "/exante/dbg_Comment.dat"));
        IniFile ini(env.iniPath());
        QVERIFY(ini.load());
        QCOMPARE(ini.readString("LogIn", "Database"), QString("currentbp"));
        QCOMPARE(ini.readString("LogIn", "dbComment"), QString("Preliminary Ex Ante Review data"));

        prompter.messages.clear();
        prompter.onDialog("TfrmStartUp", acceptDialog);
        MainWindow next;
        LayoutProbe probe("dbg_Comment");
        probe.registerWith(next);
        QVERIFY(next.startUp());
        QCOMPARE(next.session().database(), QString("exante"));
        QVERIFY2(!probe.restored.has_value(), "the official database has no saved layout of its own");
    }

    void operatorToolsShowOnlyAtLevelFour() {
        struct Case {
            const char* desired;
            bool tools;
        };
        for (const Case& c : {Case{"99", true}, Case{"1", false}}) {
            ShellTestEnv env;
            env.writeIni(QString("[User]\nDesiredUserStatus=%1\n[LogIn]\nUser=TARNop\nPassword=%2\n")
                             .arg(c.desired, demoAccount("OperatorPassword")));
            ScriptedPrompter prompter;
            prompter.onDialog("TfrmStartUp", acceptDialog);
            MainWindow w;
            auto* tool = new QPushButton("Add standard weights", tabNamed(w, "TabWeights"));
            tool->setObjectName("btnAddStdWts");
            tool->setProperty("vantoOperatorOnly", true);
            QVERIFY(w.startUp());
            QCOMPARE(w.session().connection().userName(), QString("TARNop"));
            QCOMPARE(w.UserLevel(), c.tools ? 4 : 1);
            QCOMPARE(!tool->isHidden(), c.tools);
            QCOMPARE(w.findChild<QAction*>("menUpdateMeasEnImp")->isEnabled(), c.tools);
        }
    }

    void theOptionsDialogAppliesItsChoicesAndReloadsInOrder() {
        ShellTestEnv env;
        ScriptedPrompter prompter;
        prompter.onDialog("TfrmStartUp", acceptDialog);
        MainWindow w;
        QVERIFY(w.startUp());
        QTabWidget* tabs = w.pageControl();
        // The three tables the options reload, each loaded once by a visit.
        for (const char* name : {"TabCosts", "TabMeasImp", "TabMeasures"})
            tabs->setCurrentWidget(tabNamed(w, name));
        QVERIFY(w.pages().costs()->list().isOpen());
        QStringList reloads;
        connect(&w.pages(), &PageHub::pageReloaded, this,
                [&](MainTab tab) { reloads << QString::number(static_cast<int>(tab)); });
        QVERIFY(!tabs->isTabVisible(tabs->indexOf(tabNamed(w, "TabWeights"))));

        prompter.onDialog("TfrmOptions", [](QDialog&) { return int(QDialog::Rejected); });
        w.findChild<QAction*>("Options1")->trigger();
        QVERIFY(reloads.isEmpty());

        prompter.onDialog("TfrmOptions", [](QDialog& d) {
            d.findChild<QPushButton*>("btnShowAll")->click();
            return int(QDialog::Accepted);
        });
        w.findChild<QAction*>("Options1")->trigger();
        // Measures, catalog, costs: MainTab values 3, 2, 6.
        QCOMPARE(reloads, QStringList({"3", "2", "6"}));
        QCOMPARE(w.settings().screenOption, TabMode::All);
        QVERIFY(tabs->isTabVisible(tabs->indexOf(tabNamed(w, "TabWeights"))));
        QVERIFY(w.selectionOptions().notAvailable);
        w.close();
        IniFile ini(env.iniPath());
        QVERIFY(ini.load());
        QCOMPARE(ini.readString("ScreenOptions", "ScreenOption"), QString("Standard"));
        QCOMPARE(ini.readString("StatusOptions", "NotAvailable"), QString("0"));
    }

    void aLostConnectionIsReportedAndRestored() {
        ShellTestEnv env;
        ScriptedPrompter prompter;
        prompter.onDialog("TfrmStartUp", acceptDialog);
        MainWindow w;
        QVERIFY(w.startUp());
        QCOMPARE(w.findChild<QLineEdit*>("ledDownLoadLink")->text().isEmpty(), false);
        const int pid = w.session().connection().backendPid();
        QCOMPARE(terminateBackend(pid), 1);
        prompter.messages.clear();
        QVERIFY(w.EnsureConnected());
        QVERIFY2(prompter.messages.contains("connection lost"), qPrintable(prompter.messages.join("\n")));
        QVERIFY(w.session().connection().backendPid() != pid);
        QVERIFY(w.pageControl()->isEnabled());
    }

    void aMissingDeploymentFileIsNamedAndTheProgramStillOpens() {
        ShellTestEnv env;
        const QString missing = env.settingsDir() + "/../no-such-deploy.ini";
        qputenv("VANTO_DEPLOY", missing.toLocal8Bit());
        ScriptedPrompter prompter;
        prompter.onDialog("TfrmStartUp", acceptDialog);
        MainWindow w;
        QVERIFY(w.startUp());
        QVERIFY2(std::any_of(prompter.messages.begin(), prompter.messages.end(),
                             [&](const QString& m) { return m.contains(missing); }),
                 qPrintable(prompter.messages.join("\n")));
        QVERIFY(!w.session().connection().isConnected());
        QVERIFY(!w.pageControl()->isEnabled());
        QCOMPARE(w.statusBar()->currentMessage(),
                 QString("Server: <not connected>;   Double-Click to Log-In"));
    }

    void choosingThePreliminaryDatabaseAtStartTurnsProposedOn() {
        ShellTestEnv env;
        env.writeIni("[StatusOptions]\nProposed=0\n");
        ScriptedPrompter prompter;
        prompter.onDialog("TfrmStartUp", [](QDialog& d) {
            d.findChild<QCheckBox*>("cbBest")->click();
            return int(QDialog::Accepted);
        });
        MainWindow w;
        QVERIFY(w.startUp());
        QVERIFY(anyStartsWith(prompter.messages, "The Preliminary Review database contains updates"));
        QCOMPARE(w.session().database(), QString("currentbp"));
        QVERIFY(w.selectionOptions().proposed);
        QVERIFY(w.windowTitle().contains("include Non-TARN and Proposed data; "));
    }
};

QTEST_MAIN(StartupTest)
#include "test_startup.moc"
