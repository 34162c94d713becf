/*
 * Runs the main window against two databases and a loopback web server to check help links, the
 * required-update lock and the server status page. A scratch database, built once before the
 * tests, announces versions newer than the program; logging in to it locks the tabs, and logging
 * in to "exante" frees them. Links handed to the desktop end up in RecordingLinks and messages in
 * ScriptedPrompter, so the tests compare these two lists after each action. Both must be created
 * before the window, and the lists are emptied between steps so that a check sees only its own
 * action.
 */
#include "app/main_window.h"
#include "app/page_hub_qt.h"
#include "app/splash_window.h"
#include "session/web_links.h"
#include "support/loopback_http.h"
#include "support/scripted_prompter.h"
#include "support/shell_test_env.h"
#include "tech/support_page.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QtTest>

using namespace vanto;
using namespace vanto::test;

namespace {

const QString scratchDb = QStringLiteral("vanto_ui_help");
const QString helpSite = QStringLiteral("https://example.org/vanto/help/");

// Accepts a dialog as it stands, without changing a field.
int acceptDialog(QDialog&) {
    return QDialog::Accepted;
}

// The one stand-in of the desktop hand-over: tests must not start a browser.
struct RecordingLinks : DesktopLinks {
    // The constructor installs the object for the whole process and the destructor takes it out
    // again, so only one may live at a time. The tests declare it before the window, so it
    // outlives the window that uses it.
    RecordingLinks() { setDesktopLinks(this); }
    ~RecordingLinks() override { setDesktopLinks(nullptr); }
    // Returning true reports the link as opened. A link refused earlier never gets here, so the
    // absence of an entry proves the refusal.
    bool openUrl(const QUrl& url) override {
        opened << url.toString();
        return true;
    }
    QStringList opened;
};

// A database of the test's own holding a register of program versions, the program options and the help
// table, which the public account may read; the log-in dialog names it.
void createScratchDatabase() {
    Connection admin;
    superuserConnect(admin, "postgres");
    // PostgreSQL has no "IF NOT EXISTS" for creating a database, so the catalogue is asked first.
    // The name can be bound as a parameter in the query, but as an identifier in CREATE DATABASE
    // it has to be escaped into the text.
    if (admin.queryValue("SELECT count(*) FROM pg_database WHERE datname = $1", {scratchDb}).toInt() == 0)
        admin.exec("CREATE DATABASE " + admin.escapeIdentifier(scratchDb));
    // A PostgreSQL session belongs to one database, so filling the new one takes a second
    // connection.
    Connection c;
    superuserConnect(c, scratchDb);
    // The database stays from one run to the next; dropping the schema with all it holds gives
    // each run the same starting point.
    c.exec("DROP SCHEMA IF EXISTS spt CASCADE");
    c.exec("CREATE SCHEMA spt");
    // "index" is unique and orders the versions, while "compindex" may be shared: 2.5.0 and 2.5.1
    // both have 3.
    c.exec("CREATE TABLE spt.\"rezavavev\" (\"version\" text PRIMARY KEY, \"index\" integer NOT NULL UNIQUE, "
           "\"compindex\" integer NOT NULL, \"updateURL\" text, \"comment\" text)");
    c.exec("CREATE TABLE spt.\"ProgramOptions\" (\"Option\" text PRIMARY KEY, \"Enabled\" boolean NOT NULL)");
    // unnest() turns the array into one row per name, so every listed option starts enabled.
    c.exec("INSERT INTO spt.\"ProgramOptions\" SELECT o, true FROM unnest(ARRAY['AddMeasure', "
           "'ScreenOptionsIM', 'ScreenOptionsXM', 'ScreenOptionsImp', 'ScreenOptionsCom', "
           "'ScreenOptionsCost', 'ScreenOptionsTT']) o");
    c.exec("CREATE TABLE spt.helpconfig (section text, suptable text, link text)");
    // The only row is the default one, so help for a particular screen finds nothing here and
    // falls back to this link.
    c.exec("INSERT INTO spt.helpconfig VALUES ('Default', 'na', 'https://example.org/scratch/index.html')");
    c.exec("GRANT USAGE ON SCHEMA spt TO rezavavev");
    // This grant covers only tables that already exist, so it must follow the last CREATE TABLE.
    // The account also needs USAGE on the schema to reach them.
    c.exec("GRANT SELECT ON ALL TABLES IN SCHEMA spt TO rezavavev");
    // A newer compatibility level than this program's.
    c.exec("INSERT INTO spt.\"rezavavev\" VALUES "
           "('2.4.7', 5, 2, 'https://example.org/VANTO-2.4.7.zip', 'Current release'), "
           "('2.5.0', 6, 3, 'https://example.org/VANTO-2.5.0.zip', 'New layout'), "
           "('2.5.1', 7, 3, 'https://example.org/VANTO-2.5.1.zip', 'Fixes')");
}

// Uses a superuser connection of its own for one statement, so rights can be changed while the
// window stays logged in as the public account.
void runInScratch(const QString& sql) {
    Connection c;
    superuserConnect(c, scratchDb);
    c.exec(sql);
}

// Index 7 is the newest version, whose link the window offers. A window that is already logged in
// is made to log in again before the new link is checked.
void setLatestDownloadLink(const QString& link) {
    Connection c;
    superuserConnect(c, scratchDb);
    c.exec("UPDATE spt.\"rezavavev\" SET \"updateURL\" = $1 WHERE \"index\" = 7", {link});
}

// The version named is the first one with the highest compatibility level, not the newest. The
// program's 2.4.7 has level 2 and the highest is 3, first reached by 2.5.0, while the download
// link is that of 2.5.1.
const QString lockedMessage = "The oldest VANTO that is compatible with this database is \"2.5.0\".\n\n"
                              "This program is version \"2.4.7\". You will need to update the program.";

} // namespace

class HelpPagesTest : public QObject {
    Q_OBJECT

    // Logs in again through the status bar with the dialog naming database.
    void logInTo(MainWindow& w, ScriptedPrompter& prompter, const QString& database) {
        // The handler must be in place before the double-click, which opens the dialog. It keeps
        // its own copy of the name because the prompter holds it beyond this call.
        prompter.onDialog("TServerDiag", [database](QDialog& d) {
            d.findChild<QLineEdit*>("ledDatabase")->setText(database);
            return int(QDialog::Accepted);
        });
        QTest::mouseDClick(w.statusBar(), Qt::LeftButton);
    }

    // Gives null for an unknown name.
    QWidget* child(MainWindow& w, const char* name) { return w.findChild<QWidget*>(name); }

private Q_SLOTS:
    // Runs once before the tests. The scratch data is built here and not in each test, so a test
    // that alters it has to put it back.
    void initTestCase() {
        prepareLogInData("exante");
        createScratchDatabase();
    }

    void aNewerCompindexLocksTheTabsAndOffersTheUpdate() {
        ShellTestEnv env;
        ScriptedPrompter prompter;
        RecordingLinks links;
        prompter.onDialog("TfrmStartUp", acceptDialog);
        MainWindow w;
        QVERIFY(w.startUp());
        w.show();
        auto* button = w.findChild<QPushButton*>("btnGetUpdate");
        auto* link = w.findChild<QLineEdit*>("ledDownLoadLink");
        auto* menuUpdate = w.findChild<QAction*>("menGetUpdate");
        // The first log-in goes to a database that does not require an update, so the lock seen
        // later comes from the scratch database.
        QVERIFY(w.pageControl()->isEnabled());
        QVERIFY(!button->isVisible());
        QVERIFY(!menuUpdate->isEnabled());

        // The second round logs in from a window that is already locked: the messages must come
        // once more, not twice, and the lock must hold.
        for (int round = 1; round <= 2; ++round) {
            prompter.messages.clear();
            logInTo(w, prompter, scratchDb);
            // The lock only disables the tabs; the connection itself stays open.
            QVERIFY(w.session().connection().isConnected());
            QCOMPARE(prompter.messages,
                     QStringList({"Standard remote connection to the database established.", lockedMessage}));
            QVERIFY(!w.pageControl()->isEnabled());
            QVERIFY(child(w, "panHeader")->isVisible());
            QVERIFY(button->isVisible());
            QCOMPARE(button->text(), QString("Get Program Update!"));
            QCOMPARE(button->toolTip(), QString("Get the latest REQUIRED version of the program."));
            QVERIFY(menuUpdate->isEnabled());
            QCOMPARE(link->text(), QString("https://example.org/VANTO-2.5.1.zip"));
        }
        saveShot(w, "main_window_update_required");

        // Help still works from the header, from the help table of the database in use.
        prompter.messages.clear();
        // The question is recorded and no answer is queued, yet the page opens, and its link is
        // the default row of the scratch database.
        QTest::mouseClick(w.findChild<QToolButton*>("infoSPT"), Qt::LeftButton);
        QCOMPARE(prompter.messages.size(), 1);
        QVERIFY(prompter.messages[0].startsWith("No context specific help found for this subject."));
        QCOMPARE(links.opened, QStringList({"https://example.org/scratch/index.html"}));
        links.opened.clear();
        // A help table the account may not read is reported in the error box when help is asked for.
        runInScratch("REVOKE SELECT ON spt.helpconfig FROM rezavavev");
        // Logs in afresh under the reduced rights. The messages of the log-in are cleared next, so
        // the single one counted below belongs to the help click.
        logInTo(w, prompter, scratchDb);
        prompter.messages.clear();
        QTest::mouseClick(w.findChild<QToolButton*>("infoSPT"), Qt::LeftButton);
        // The right is given back before the checks, because a failed check leaves the test at
        // once.
        runInScratch("GRANT SELECT ON spt.helpconfig TO rezavavev");
        QCOMPARE(prompter.messages.size(), 1);
        // 42501 is PostgreSQL's code for insufficient privilege.
        QVERIFY2(prompter.messages[0].contains("permission denied") && prompter.messages[0].contains("42501"),
                 qPrintable(prompter.messages[0]));
        QVERIFY(links.opened.isEmpty());
        logInTo(w, prompter, scratchDb);

        prompter.messages.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(
            prompter.messages,
            QStringList({"VANTO will attempt to download \"https://example.org/VANTO-2.5.1.zip\". If that "
                         "is unsuccessful, please visit the VANTO help web site (" +
                         helpSite + ") for the latest version of VANTO."}));
        QCOMPARE(links.opened, QStringList({"https://example.org/VANTO-2.5.1.zip"}));

        // A download link that names a program on this machine is refused, whichever command asks.
        setLatestDownloadLink("file:///usr/bin/xterm");
        logInTo(w, prompter, scratchDb);
        // The field shows the link as stored; the refusal comes only when something tries to open
        // it.
        QCOMPARE(link->text(), QString("file:///usr/bin/xterm"));
        prompter.messages.clear();
        // Button, menu command and double-click on the field each have to refuse, which makes
        // three equal messages. The one opened link still in the list is the download from before.
        QTest::mouseClick(button, Qt::LeftButton);
        menuUpdate->trigger();
        QTest::mouseDClick(link, Qt::LeftButton);
        QCOMPARE(prompter.messages, QStringList(3, "This link cannot be opened: file:///usr/bin/xterm"));
        QCOMPARE(links.opened.size(), 1);
        // The valid link is put back, since the table is shared by the whole run.
        setLatestDownloadLink("https://example.org/VANTO-2.5.1.zip");

        // Back on the demo database, whose latest version is this one, the tabs are free again.
        prompter.messages.clear();
        logInTo(w, prompter, "exante");
        QVERIFY(w.pageControl()->isEnabled());
        QVERIFY(!button->isVisible());
        QVERIFY(!menuUpdate->isEnabled());
        QCOMPARE(prompter.messages, QStringList({"Standard remote connection to the database established."}));
    }

    void theHelpOfEachScreenAndLink() {
        ShellTestEnv env;
        ScriptedPrompter prompter;
        RecordingLinks links;
        prompter.onDialog("TfrmStartUp", acceptDialog);
        MainWindow w;
        QVERIFY(w.startUp());
        w.show();
        auto* info = w.findChild<QToolButton*>("infoSPT");
        QCOMPARE(info->toolTip(), QString("Help for current screen"));
        prompter.messages.clear();

        QCOMPARE(w.pageControl()->currentWidget()->objectName(), QString("TabClass"));
        QTest::mouseClick(info, Qt::LeftButton);
        // takeLast() also removes the entry, so the list is empty again before the next click and
        // an old link cannot satisfy a later check.
        QCOMPARE(links.opened.takeLast(), helpSite + "classification.html");

        w.findChild<QAction*>("menAbout")->trigger();
        QCOMPARE(w.findChild<QAction*>("menAbout")->text(), QString("About VANTO (v2.4.7)"));
        QCOMPARE(w.findChild<QTabWidget*>("PageControl2")->currentWidget()->objectName(),
                 QString("TabAbout"));
        saveShot(w, "about_page");
        // This command follows the current screen too: with the about page in front it opens
        // about.html, not the classification page.
        w.findChild<QAction*>("menGoToHelp")->trigger();
        QCOMPARE(links.opened.takeLast(), helpSite + "about.html");
        const std::pair<const char*, const char*> buttons[] = {{"btnHelpAbout", "about.html"},
                                                               {"btnHelpTarnLog", "tarn-changes.html"},
                                                               {"btnHelpPearLog", "review-changes.html"},
                                                               {"btnHelpPrelim", "preliminary.html"},
                                                               {"btnHelpDownload", "download.html"},
                                                               {"btnHelpBrowse", "browse.html"},
                                                               {"btnHelpSubjects", "subjects.html"}};
        // The buttons can be clicked one after another on the same page because their targets are
        // fixed, whatever the current screen is.
        for (const auto& [name, page] : buttons) {
            QTest::mouseClick(w.findChild<QPushButton*>(name), Qt::LeftButton);
            QCOMPARE(links.opened.takeLast(), helpSite + page);
        }

        w.findChild<QTabWidget*>("PageControl2")->setCurrentIndex(0);
        auto* overview = w.findChild<QTextBrowser*>("memOverview");
        QVERIFY(overview->toPlainText().contains(
            "Quick start: click on the classification tab and double-click on an area of interest."));
        QVERIFY(overview->toPlainText().contains("an internet connection is required"));
        saveShot(w, "overview_page");
        QTest::mouseDClick(w.findChild<QLabel*>("lblHelpSite"), Qt::LeftButton);
        QCOMPARE(links.opened.takeLast(), helpSite + "about.html");

        // The support page's first table has no help row of its own: the main page, after the question.
        w.pageControl()->setCurrentWidget(tabNamed(w, "TabSupport"));
        // The table shown first decides the outcome below, so the test makes sure of it before
        // asking for help.
        QCOMPARE(w.pages().support()->tables().tableName(), QString("DeliveryType"));
        const QString question = "No context specific help found for this subject.  Do you want to go to the "
                                 "main VANTO help web page??";
        // After No nothing is opened. The next click has no queued answer and goes on to the main
        // page.
        prompter.answerNext(MsgAnswer::No);
        QTest::mouseClick(info, Qt::LeftButton);
        QCOMPARE(prompter.messages, QStringList({question}));
        QVERIFY(links.opened.isEmpty());
        QTest::mouseClick(info, Qt::LeftButton);
        QCOMPARE(links.opened.takeLast(), helpSite + "index.html");
        // This table has a help entry of its own, so the page opens without a question. The count
        // therefore stays at 2: one question answered No and one that led to the main page.
        w.pages().support()->LoadSupportTable("Net-to-Gross Ratios");
        QTest::mouseClick(info, Qt::LeftButton);
        QCOMPARE(links.opened.takeLast(), helpSite + "support.html#ntg");
        QCOMPARE(prompter.messages.size(), 2);

        // Links in the HTML text of a support row come from the database too.
        w.pages().support()->LoadSupportTable("Impact Calculation Types");
        QTextBrowser* html = w.pages().support()->htmlView();
        prompter.messages.clear();
        // Emitting the signal stands for a click on a link in the text. The file link is refused
        // with a message, while "#top", a jump within the page, gives neither a message nor an
        // opened link.
        Q_EMIT html->anchorClicked(QUrl("file:///usr/bin/xterm"));
        Q_EMIT html->anchorClicked(QUrl("#top"));
        QCOMPARE(prompter.messages, QStringList({"This link cannot be opened: file:///usr/bin/xterm"}));
        QVERIFY(links.opened.isEmpty());
        Q_EMIT html->anchorClicked(QUrl("https://example.org/calc.html"));
        QCOMPARE(links.opened, QStringList({"https://example.org/calc.html"}));
    }

    void theStatusPageAfterTwoFailedLogIns() {
        // The page carries a link to a local program, so the check on links can be tried on text
        // that came from the web.
        const QByteArray body =
            "<html><body><h3>Scheduled maintenance</h3><p>The database server is off-line "
            "until 06:00 UTC. <a href=\"file:///usr/bin/xterm\">details</a></p></body></html>";
        LoopbackServer server(httpResponse("HTTP/1.1 200 OK", body));
        // The server path leads nowhere, so both log-in attempts fail, and the status address
        // points to the loopback server.
        ShellTestEnv env("/nonexistent/vanto-no-server", server.url());
        ScriptedPrompter prompter;
        RecordingLinks links;
        prompter.onDialog("TfrmStartUp", acceptDialog);
        MainWindow w;
        SplashWindow splash;
        // startUp() succeeds without a database: the window opens with its tabs disabled and the
        // status page in view.
        QVERIFY(w.startUp(&splash));
        w.show();
        const QStringList lines = splash.lines();
        const qsizetype checking = lines.indexOf("Checking database server status ...");
        // The three lines must follow each other directly. value() gives an empty string past the
        // end, so a list that is too short fails the comparison instead of reading outside it.
        QVERIFY2(checking > 0 && lines.value(checking - 1) == "Second attempt to connect failed." &&
                     lines.value(checking + 1) == "See TARN database server status message on home screen.",
                 qPrintable(lines.join("\n")));
        QFile saved(QDir(env.settingsDir()).filePath("VANTO_Current_Status.html"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // The page is saved byte for byte, with its markup and its local link; only opening the
        // link is refused.
        QCOMPARE(saved.readAll(), body);
        QVERIFY(child(w, "panServerStatus")->isVisible());
        auto* status = w.findChild<QTextBrowser*>("htmlServerStatus");
        QVERIFY(status->isEnabled());
        // The plain text has the tags removed, so the sentence is found whole although the source
        // splits it over two literals.
        QVERIFY(status->toPlainText().contains("The database server is off-line until 06:00 UTC."));
        QVERIFY(!w.pageControl()->isEnabled());
        saveShot(w, "server_status_page");
        // The page's own links are checked like every other one from outside.
        prompter.messages.clear();
        Q_EMIT status->anchorClicked(QUrl("file:///usr/bin/xterm"));
        QCOMPARE(prompter.messages, QStringList({"This link cannot be opened: file:///usr/bin/xterm"}));
        QVERIFY(links.opened.isEmpty());
        QTest::mouseClick(w.findChild<QPushButton*>("btnHideServerStatus"), Qt::LeftButton);
        QVERIFY(!child(w, "panServerStatus")->isVisible());
    }

    void aStatusPageThatDoesNotComeIsOneLineAndTheStartUpGoesOn_data() {
        // "kind" chooses the address to ask, and "report" is the one line expected on the splash
        // window for it.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("report");
        QTest::newRow("404") << "404"
                             << "Server status page not available: HTTP 404 Not Found";
        QTest::newRow("refused") << "refused"
                                 << "Server status page not available: Connection refused";
        QTest::newRow("no answer") << "silent"
                                   << "Server status page not available: no answer within 10 seconds";
    }

    void aStatusPageThatDoesNotComeIsOneLineAndTheStartUpGoesOn() {
        QFETCH(QString, kind);
        QFETCH(QString, report);
        // Both servers are started for every row, and the address decides which one is asked. The
        // one given an empty response stands for a server that never answers; the "refused" row
        // uses a port where nothing listens.
        LoopbackServer notFound(httpResponse("HTTP/1.1 404 Not Found", "gone"));
        LoopbackServer silent({});
        const QString address = kind == "404" ? notFound.url()
                                : kind == "silent"
                                    ? silent.url()
                                    : QString("http://127.0.0.1:%1/status.html").arg(closedLoopbackPort());
        ShellTestEnv env("/nonexistent/vanto-no-server", address);
        ScriptedPrompter prompter;
        prompter.onDialog("TfrmStartUp", acceptDialog);
        MainWindow w;
        SplashWindow splash;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(w.startUp(&splash));
        // The silent server costs the 10 seconds named in its report. The limit of 20 seconds
        // leaves room for one such wait but not for two.
        QVERIFY(clock.elapsed() < 20000);
        const QStringList lines = splash.lines();
        const qsizetype checking = lines.indexOf("Checking database server status ...");
        // The report must come straight after the line that announces the check, so a failure
        // takes one line and no more is said before it.
        QVERIFY2(checking > 0 && lines.value(checking + 1) == report, qPrintable(lines.join("\n")));
        QVERIFY(!lines.contains("See TARN database server status message on home screen."));
        // A failed fetch leaves no file, not even for the 404 row, where the server did send a
        // body.
        QVERIFY(!QFile::exists(QDir(env.settingsDir()).filePath("VANTO_Current_Status.html")));
        // The window is never shown in this test, so isVisible() would be false in any case;
        // isVisibleTo() tells whether the panel would appear if the window were shown.
        QVERIFY(!child(w, "panServerStatus")->isVisibleTo(&w));
        QCOMPARE(w.pageControl()->currentWidget()->objectName(), QString("TabClass"));
    }
};

QTEST_MAIN(HelpPagesTest)
#include "test_help_pages.moc"
