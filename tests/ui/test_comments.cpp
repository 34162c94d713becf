// The comments tab and the comments window in the real main window, logged in as the demo
// reviewers, against the local server; the rows written are checked in comment."Comments".
#include "app/main_window.h"
#include "app/page_hub_qt.h"
#include "browse/catalog_page.h"
#include "browse/costs_page.h"
#include "browse/measures_page.h"
#include "comments/comments_page.h"
#include "comments/comments_window.h"
#include "settings/screen_layout.h"
#include "support/scripted_prompter.h"
#include "support/shell_test_env.h"
#include "widgets/data_grid_view.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace vanto;
using namespace vanto::test;

namespace {

// Every comment these tests write carries this text, so they are removed again.
const QString kMarker = QStringLiteral("vt-window-test");

// Stands in for the user at the start-up dialog: it accepts without looking at the dialog's
// contents.
int acceptDialog(QDialog&) {
    return QDialog::Accepted;
}

// The result is never null. A missing child ends the whole test program through qFatal() with the
// name in the message, so a renamed widget is easy to trace.
template <typename T> T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(name);
    if (c == nullptr)
        qFatal("no child %s", name);
    return c;
}

// Opens a superuser connection of its own for the call. The answer is therefore not limited by the
// rights of the account logged in to the window, and it shows only what the window has committed.
QVariant adminValue(const QString& sql, const QVariantList& params = {}) {
    Connection c;
    superuserConnect(c, "exante");
    return c.queryValue(sql, params);
}

// Prepares and removes rows, triggers and functions with rights that do not depend on the account
// under test.
void adminExec(const QString& sql, const QVariantList& params = {}) {
    Connection c;
    superuserConnect(c, "exante");
    c.exec(sql, params);
}

struct Account {
    const char* name;
    QString user;
    QString password;
};

// Maps the names used in the test table to log-in data. A name that matches none of the three
// comparisons gets the shared reviewer, so "shared reviewer" is not compared anywhere.
Account account(const char* name) {
    if (QLatin1String(name) == QLatin1String("public"))
        return {name, "rezavavev", demoAccount("PublicPassword")};
    if (QLatin1String(name) == QLatin1String("reader of all"))
        return {name, demoReviewer("HalfProxyUser"), demoReviewer("HalfProxyPassword")};
    if (QLatin1String(name) == QLatin1String("writer"))
        return {name, demoReviewer("WriterUser"), demoReviewer("WriterPassword")};
    return {name, demoReviewer("ProxyUser"), demoReviewer("ProxyPassword")}; // writes, reads public ones
}

// The main window started and logged in as the account.
class Shell {
public:
    // The ini file with the log-in data and the answer to the start-up dialog must be in place
    // before startUp() runs. Its result is kept for the test to verify, because a failed QVERIFY
    // only leaves the function it stands in and would not stop the test from here.
    explicit Shell(const Account& a) {
        env.writeIni("[LogIn]\nUser=" + a.user + "\nPassword=" + a.password + "\n");
        prompter.onDialog("TfrmStartUp", acceptDialog);
        window = std::make_unique<MainWindow>();
        started = window->startUp();
        window->resize(1200, 800);
        window->show();
    }
    // The comments window is closed before the main window, and only if it is open, as the pointer
    // to it is null otherwise.
    ~Shell() {
        if (CommentsWindowOpen())
            window->pages().commentsWindow()->close();
        window->close();
    }
    bool CommentsWindowOpen() const { return window->pages().commentsWindow() != nullptr; }

    // Events are processed before returning, so work the tab change has queued is done when the
    // test looks at the page.
    void showTab(const char* name) {
        QTabWidget* tabs = window->pageControl();
        tabs->setCurrentWidget(tabNamed(*window, name));
        QCoreApplication::processEvents();
    }
    CommentsPage& page() { return *window->pages().comments(); }
    DataGridView* grid() { return page().grid(); }
    ReviewCommentsWindow& commentsWindow() { return *window->pages().commentsWindow(); }

    // Makes the comment of the record current in the comments grid.
    bool selectComment(const QString& record) {
        // Compares the record key in "fn1val" and stops at the first match, so with several
        // comments on one record the first listed becomes current. Data set rows and view rows are
        // taken as equal. False means that the record is not listed, which the tests also use to
        // check that a comment has gone.
        DataSet& data = *grid()->dataSet();
        for (int row = 0; row < data.recordCount(); ++row)
            if (data.asString(data.recordAt(row), data.fieldIndex("fn1val")) == record) {
                grid()->setCurrentIndex(grid()->model()->index(row, 1));
                return true;
            }
        return false;
    }

    // The environment and the prompter are declared before the window, so they are set up before
    // it and destroyed after it.
    ShellTestEnv env;
    ScriptedPrompter prompter;
    std::unique_ptr<MainWindow> window;
    bool started = false;
};

// The key of the catalog's current record; it changes as the data set moves, so the tests store it
// before moving on.
QString catalogId(MainWindow& w) {
    return w.pages().catalog()->list().dataSet().field("ImplementationID").asString();
}

} // namespace

// Each test logs in for itself through a Shell and works on the real comments table. What it
// writes must be recognisable to cleanup(), by the marker in the text or by the key prefix.
class CommentsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareLogInData("exante"); }
    // Cleaning before each test as well removes what an aborted run left behind, which would
    // otherwise upset the counts.
    void init() { cleanup(); }
    void cleanup() {
        // Two conditions are needed. Comments written through the window sit on real catalog keys
        // and are known by the marker, while a prepared row such as 'VT-UI-own' with the text
        // 'mine' has no marker and is caught by its key.
        adminExec(
            R"(DELETE FROM comment."Comments" WHERE "comment" LIKE '%' || $1 || '%' OR fn1val LIKE 'VT-UI-%')",
            {kMarker});
        // The trigger goes before its function, because PostgreSQL refuses to drop a function that
        // a trigger still uses. IF EXISTS covers the tests that create neither.
        adminExec(R"(DROP TRIGGER IF EXISTS vt_refuse_ui ON comment."Comments")");
        adminExec(R"(DROP FUNCTION IF EXISTS comment.vt_refuse_ui())");
    }

    // One row for each account. "rowsWhere" is the SQL condition for the comments the account may
    // see; it is empty for the public account, whose test ends before the condition is used.
    void theTabFollowsTheRightsOfEachAccount_data() {
        QTest::addColumn<QString>("who");
        QTest::addColumn<bool>("tabShown");
        QTest::addColumn<QString>("rowsWhere");
        QTest::addColumn<bool>("authorShown");
        QTest::addColumn<bool>("editArea");
        QTest::newRow("public") << "public" << false << "" << false << false;
        // Withdrawn comments have the flag -1, so "flag" >= 0 leaves them out even for those who
        // read everything.
        QTest::newRow("reader of all") << "reader of all" << true << R"("flag" >= 0)" << true << false;
        QTest::newRow("writer") << "writer" << true << R"("flag" >= 0)" << true << true;
        QTest::newRow("shared reviewer")
            << "shared reviewer" << true << R"("flag" >= 0 AND "public")" << false << false;
    }

    // Checks what an account may see, export and change, from the tab's visibility down to the
    // rows in the table. Accounts with fewer rights leave the function early.
    void theTabFollowsTheRightsOfEachAccount() {
        QFETCH(QString, who);
        QFETCH(bool, tabShown);
        QFETCH(QString, rowsWhere);
        QFETCH(bool, authorShown);
        QFETCH(bool, editArea);
        const Account a = account(who.toLatin1().constData());
        Shell shell(a);
        QVERIFY(shell.started);
        MainWindow& w = *shell.window;
        QAction* view = w.findChild<QAction*>("menComments");
        QCOMPARE(view->isEnabled(), tabShown);
        // The tab is switched on in the settings first, so that afterwards only the account's
        // rights decide whether it is visible. SetUpProgramScreenTab() applies the setting.
        w.settings().customTabs[MainTab::Comments] = true;
        w.SetUpProgramScreenTab();
        QTabWidget* tabs = w.pageControl();
        QCOMPARE(tabs->isTabVisible(tabs->indexOf(tabNamed(w, "TabComments"))), tabShown);
        if (!tabShown)
            return;
        shell.showTab("TabComments");
        // The superuser counts the rows the account should see, so the expected figure does not
        // come from the window being tested.
        const int expected =
            adminValue(R"(SELECT count(*) FROM comment."Comments" WHERE )" + rowsWhere).toInt();
        QCOMPARE(shell.grid()->model()->rowCount(), expected);
        QCOMPARE(child<QLabel>(shell.page(), "lblCommentCount")->text(),
                 "count: " + QString::number(expected));
        const int user = shell.grid()->findColumnByField("user");
        // A missing column and a hidden one both count as the author not being shown; the first
        // test also keeps a negative column number out of isColumnHidden().
        QCOMPARE(user >= 0 && !shell.grid()->isColumnHidden(user), authorShown);
        QCOMPARE(child<QWidget>(shell.page(), "panCommentEdit")->isVisible(), editArea);
        QVERIFY(w.sqlLog().text().startsWith("-- SQL for retrieving the Comments table"));
        QCoreApplication::processEvents();
        saveShot(w, "comments_tab_" + QString(who).replace(' ', '_'));

        // "Download Table as CSV": what the grid holds, the authors only where the grid shows them.
        QTemporaryDir out;
        // The file name is queued before the command is triggered, since the command asks for it
        // while it runs.
        shell.prompter.nextFileName(out.filePath("comments.csv"));
        shell.grid()->findChild<QAction*>("menDownComments")->trigger();
        QCOMPARE(QFileInfo(shell.prompter.saveRequests.back().proposedPath).fileName(),
                 QStringLiteral("ReviewerComments.csv"));
        QFile csv(out.filePath("comments.csv"));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        // Splitting at the line ends also yields an empty piece after the last one. With 10
        // comments the size expected below is 4 + 1 + 10 + 2 = 17. Line breaks inside a comment do
        // not disturb this unless they are a carriage return with a line feed.
        const QStringList csvLines = QString::fromUtf8(csv.readAll()).split("\r\n");
        QCOMPARE(csvLines.first(), QStringLiteral("exante database tables: Comments"));
        // Index 4 is the fifth line, the column titles after the header block. "user" must be
        // missing there when the grid hides the authors.
        QCOMPARE(csvLines[4].startsWith(R"("table","fn1val","timestamp","user",)"), authorShown);
        // Header block (4 lines), titles, the rows, the closing empty line and the end.
        QCOMPARE(csvLines.size(), 4 + 1 + expected + 2);

        // Without the edit areas a writer edits nothing from the menu; a reader is told why not.
        QAction* editCommand = shell.grid()->findChild<QAction*>("menEditComment");
        QAction* deleteCommand = shell.grid()->findChild<QAction*>("menDelComment");
        if (who == "shared reviewer") {
            QVERIFY(!editCommand->isEnabled());
            QVERIFY(!deleteCommand->isEnabled());
        }
        // For this account the commands stay enabled, and the refusal comes as a message when
        // editing is tried.
        if (who == "reader of all") {
            QVERIFY(editCommand->isEnabled());
            shell.prompter.messages.clear();
            editCommand->trigger();
            QCOMPARE(shell.prompter.messages, QStringList{"You do not have permission to edit comments"});
            deleteCommand->trigger();
            // Still the one message from the edit command: delete adds none and, as the next check
            // shows, removes no row.
            QCOMPARE(shell.prompter.messages.size(), 1);
            QCOMPARE(shell.grid()->model()->rowCount(), expected);
        }
        if (!editArea)
            return;
        // Update and Delete only on the writer's own rows, whatever the case of the name.
        adminExec(R"(INSERT INTO comment."Comments" ("table", fn1val, fn2val, "timestamp", "user", "public",
                     "comment", "flag") VALUES ('Measure', 'VT-UI-own', 'PGE', '2030-01-01 00:00:00', upper($1),
                     true, 'mine', 2),
                     ('Measure', 'VT-UI-other', 'PGE', '2030-01-01 00:00:01', 'somebody', true, 'theirs', 1))",
                  {a.user});
        // The filter is removed and the page reloaded because the two rows were inserted past the
        // window, and a remaining filter could hide them.
        QTest::mouseClick(child<QToolButton>(shell.page(), "imgRemoveCommentFilt"), Qt::LeftButton);
        shell.page().reload();
        QVERIFY(shell.selectComment("VT-UI-other"));
        // Another user's comment can be read but not changed, although the account may write.
        QVERIFY(!child<QPushButton>(shell.page(), "btnEditComment")->isEnabled());
        QVERIFY(!child<QPushButton>(shell.page(), "btnDelComment")->isEnabled());
        QCOMPARE(child<QPlainTextEdit>(shell.page(), "memComment")->toPlainText(), QStringLiteral("theirs"));
        QVERIFY(shell.selectComment("VT-UI-own"));
        QVERIFY(child<QPushButton>(shell.page(), "btnEditComment")->isEnabled());
        QVERIFY(child<QPushButton>(shell.page(), "btnDelComment")->isEnabled());
        // The category is stored in "flag" as the position in the combo box: the row was inserted
        // with 2 and shows entry 2, and choosing entry 4 below stores 4.
        QCOMPARE(child<QComboBox>(shell.page(), "cbComCategory")->currentIndex(), 2);
        QCoreApplication::processEvents();
        saveShot(*shell.window, "comments_tab_writer");

        // Edit, then withdraw, in the tab: the rows in the table follow.
        const QString edited = "It's \"edited\" \\ with\na line break " + kMarker;
        // The quotes, the backslash and the line break must arrive in the table unchanged. The
        // marker is included so that the comment still counts as one of the tests' own.
        child<QPlainTextEdit>(shell.page(), "memComment")->setPlainText(edited);
        child<QCheckBox>(shell.page(), "chkComPublic")->setChecked(false);
        child<QComboBox>(shell.page(), "cbComCategory")->setCurrentIndex(4);
        QTest::mouseClick(child<QPushButton>(shell.page(), "btnEditComment"), Qt::LeftButton);
        // Text, public mark and category are joined into one value, in which PostgreSQL writes a
        // boolean as true or false. The expected ending is therefore "|false|4".
        QCOMPARE(adminValue(R"(SELECT "comment" || '|' || "public" || '|' || "flag" FROM comment."Comments"
                               WHERE fn1val = 'VT-UI-own')")
                     .toString(),
                 edited + "|false|4");
        QVERIFY(w.sqlLog().text().startsWith("-- SQL for editing the Comments table"));
        QVERIFY(shell.selectComment("VT-UI-own"));
        // Withdrawing keeps the row in the table and sets its flag to -1, which takes it out of
        // the grid.
        QTest::mouseClick(child<QPushButton>(shell.page(), "btnDelComment"), Qt::LeftButton);
        QCOMPARE(adminValue(R"(SELECT "flag" FROM comment."Comments" WHERE fn1val = 'VT-UI-own')").toInt(),
                 -1);
        QVERIFY(!shell.selectComment("VT-UI-own"));
        // Two rows were inserted and one withdrawn: from 10 comments at the start the grid went to
        // 12 and is now at 11.
        QCOMPARE(shell.grid()->model()->rowCount(), expected + 1);
    }

    // "lock": each "Add Comment" writes the same text on the catalog's current record, then
    // moves the catalog one row on; the window follows.
    void theWindowFollowsTheCatalogAndLockAddsToTheNextRecords() {
        Shell shell(account("writer"));
        QVERIFY(shell.started);
        MainWindow& w = *shell.window;
        shell.showTab("TabMeasImp");
        DataSet& catalog = w.pages().catalog()->list().dataSet();
        // At least three records are needed, as the test takes three different keys in turn: one
        // to start with and two to comment on.
        QVERIFY(catalog.isOpen() && catalog.recordCount() > 2);
        w.findChild<QAction*>("menComments")->trigger();
        QVERIFY(shell.CommentsWindowOpen());
        // This member is true while the comments window is open; closing the window at the end of
        // the test must reset it.
        QVERIFY(w.UpdateCommentTable);
        ReviewCommentsWindow& window = shell.commentsWindow();
        const QString first = catalogId(w);
        QCOMPARE(child<QLabel>(window, "lblComKey1")->text(), "ImplementationID: " + first);
        QCOMPARE(child<QLabel>(window, "panComMode")->text(), QStringLiteral("mode: read/write"));
        QCOMPARE(child<QLabel>(window, "panComRead")->text(), QStringLiteral("read all comments"));

        // A row change on the catalog shows that record.
        catalog.next();
        const QString second = catalogId(w);
        QVERIFY(second != first);
        QCOMPARE(child<QLabel>(window, "lblComKey1")->text(), "ImplementationID: " + second);

        // With the lock on, one text and its settings serve for several records, so they are
        // entered only once here.
        child<QCheckBox>(window, "chkNewComLock")->setChecked(true);
        child<QCheckBox>(window, "chkNewComPublic")->setChecked(true);
        child<QComboBox>(window, "cbNewComCategory")->setCurrentIndex(3);
        const QString text = "Same remark for both " + kMarker;
        child<QPlainTextEdit>(window, "memNewComment")->setPlainText(text);
        QTest::mouseClick(child<QPushButton>(window, "btnAddComment"), Qt::LeftButton);
        // The first click wrote the comment on the second record and moved the catalog on, so the
        // next click writes on the third.
        const QString third = catalogId(w);
        QVERIFY(third != second);
        QCOMPARE(child<QLabel>(window, "lblComKey1")->text(), "ImplementationID: " + third);
        // The text must survive the first click, because the second click sends it again without
        // anything being typed.
        QCOMPARE(child<QPlainTextEdit>(window, "memNewComment")->toPlainText(), text);
        QTest::mouseClick(child<QPushButton>(window, "btnAddComment"), Qt::LeftButton);
        // Gathers both rows into one string, ordered by key, in the form key|user|true|3. The
        // expected list is sorted for the same reason.
        const QString rows =
            adminValue(R"(SELECT string_agg(fn1val || '|' || "user" || '|' || "public" || '|' || "flag",
                                           ',' ORDER BY fn1val) FROM comment."Comments" WHERE "comment" = $1)",
                       {text})
                .toString();
        QStringList expected{second + "|" + demoReviewer("WriterUser") + "|true|3",
                             third + "|" + demoReviewer("WriterUser") + "|true|3"};
        expected.sort();
        QCOMPARE(rows, expected.join(','));

        // Back on the commented record, the window lists the comment under its header line.
        child<QCheckBox>(window, "chkNewComLock")->setChecked(false);
        // Releasing the lock empties the text box, so the kept remark is not added again by
        // accident.
        QVERIFY(child<QPlainTextEdit>(window, "memNewComment")->toPlainText().isEmpty());
        // Moving the catalog back is enough to bring the window to that record; the window itself
        // is not told.
        QVERIFY(catalog.locate("ImplementationID", second));
        QListWidget* lines = window.commentList();
        // A comment takes two entries in the list, the header line with date and author and then
        // the text.
        QVERIFY(lines->count() >= 2);
        QVERIFY(lines->item(0)->text().startsWith("   on "));
        QVERIFY(lines->item(0)->text().endsWith(", " + demoReviewer("WriterUser") + " commented:"));
        QCOMPARE(lines->item(1)->text(), text);
        QCoreApplication::processEvents();
        saveShot(window, "comments_window_writer");

        // Without "lock" the new line is listed and the box emptied; the tab lists the comment.
        const QString once = "Only here " + kMarker;
        child<QPlainTextEdit>(window, "memNewComment")->setPlainText(once);
        QTest::mouseClick(child<QPushButton>(window, "btnAddComment"), Qt::LeftButton);
        // Without the lock the catalog stays on the commented record.
        QCOMPARE(catalogId(w), second);
        // The new comment is appended at the end, its header just before its text. That header
        // ends in "; " and the user, unlike the ", ... commented:" of a comment read from the
        // table.
        QCOMPARE(lines->item(lines->count() - 1)->text(), once);
        QVERIFY(lines->item(lines->count() - 2)->text().endsWith("; " + demoReviewer("WriterUser")));
        QVERIFY(child<QPlainTextEdit>(window, "memNewComment")->toPlainText().isEmpty());
        // The public tick is cleared along with the text, so it has to be set anew for each
        // comment.
        QVERIFY(!child<QCheckBox>(window, "chkNewComPublic")->isChecked());

        // Withdrawn in the tab, it leaves the window's list too.
        shell.showTab("TabComments");
        QVERIFY(shell.selectComment(second));
        DataSet& comments = *shell.grid()->dataSet();
        // The record now has two comments and selectComment() stops at the first, so the one to
        // withdraw is looked up by its text.
        QVERIFY(comments.locate("comment", once));
        shell.page().menDelCommentClick();
        shell.showTab("TabMeasImp");
        // Stepping away and back causes a row change, which makes the window read the list again
        // without the withdrawn comment.
        catalog.next();
        QVERIFY(catalog.locate("ImplementationID", second));
        for (int i = 0; i < lines->count(); ++i)
            QVERIFY(lines->item(i)->text() != once);

        // The stay-on-top toggle.
        QTest::mouseClick(child<QPushButton>(window, "btnOnTop"), Qt::LeftButton);
        QVERIFY(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QTest::mouseClick(child<QPushButton>(window, "btnOnTop"), Qt::LeftButton);
        QVERIFY(!window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

        window.close();
        QVERIFY(!w.UpdateCommentTable);
    }

    void goToCommentedRecordShowsTheRecordOrSaysWhyNot() {
        // The lowest ID of a real measure, so that the first comment has a record to go to.
        const QString measure =
            adminValue(R"(SELECT min("MeasureID") FROM meas."MeasureExt" WHERE "Index" <> 0)").toString();
        // One comment for each outcome: a measure that exists, a cost and a catalog record that do
        // not, and a table the command does not know. They are inserted before the log-in, so the
        // window finds them when it reads the table.
        adminExec(R"(INSERT INTO comment."Comments" ("table", fn1val, fn2val, "timestamp", "user", "public",
                     "comment", "flag") VALUES
                     ('Measure', $1, 'Any', '2030-02-01 00:00:00', 'x', true, $2, 0),
                     ('MeasureCost', 'VT-UI-nocost', 'PGE', '2030-02-01 00:00:01', 'x', true, $2, 0),
                     ('Implementation', 'VT-UI-nocatalog', 'PGE', '2030-02-01 00:00:02', 'x', true, $2, 0),
                     ('Workpaper', 'VT-UI-paper', 'PGE', '2030-02-01 00:00:03', 'x', true, $2, 0))",
                  {measure, kMarker});
        Shell shell(account("writer"));
        QVERIFY(shell.started);
        MainWindow& w = *shell.window;
        // Returns to the comments tab each time, as the command may have left it. Messages are
        // cleared just before the command, so those checked afterwards come from it alone; false
        // means that the comment was not listed.
        const auto goTo = [&](const QString& record) {
            shell.showTab("TabComments");
            if (!shell.selectComment(record))
                return false;
            shell.prompter.messages.clear();
            shell.grid()->findChild<QAction*>("menGoToComment")->trigger();
            return true;
        };
        QVERIFY(goTo(measure));
        QCOMPARE(w.pageControl()->currentWidget(), tabNamed(w, "TabMeasures"));
        QCOMPARE(w.pages().measures()->list().measures().field("MeasureID").asString(), measure);
        QVERIFY(shell.prompter.messages.isEmpty());

        QVERIFY(goTo("VT-UI-nocatalog"));
        // The tab of the commented table is shown even though the record cannot be found there.
        QCOMPARE(w.pageControl()->currentWidget(), tabNamed(w, "TabMeasImp"));
        QCOMPARE(shell.prompter.messages, QStringList{"Cannot find the record that was commented on."});

        QVERIFY(goTo("VT-UI-paper"));
        QCOMPARE(shell.prompter.messages, QStringList{"Commented Table not recognized: Workpaper"});

        // With the unused cost records hidden, they are searched too before giving up.
        shell.showTab("TabCosts");
        auto* showAll = w.findChild<QCheckBox*>("chkCostUsed");
        // The box starts ticked, so this click hides the unused records; the check below confirms
        // it.
        showAll->click();
        QVERIFY(!showAll->isChecked());
        QVERIFY(goTo("VT-UI-nocost"));
        QCOMPARE(w.pageControl()->currentWidget(), tabNamed(w, "TabCosts"));
        QCOMPARE(
            shell.prompter.messages,
            QStringList{"Cannot find the record that was commented on, even in the unused cost records."});
        // The box is unticked after the wider search as well, so a failed search leaves the user's
        // choice as it was.
        QVERIFY(!showAll->isChecked());
    }

    // The refusal comes from the database, by a trigger, so this follows a failing insert through
    // the window. The later steps use the same window on other tabs.
    void aRefusedInsertKeepsTheTextAndListsNothing() {
        adminExec(R"(CREATE FUNCTION comment.vt_refuse_ui() RETURNS trigger LANGUAGE plpgsql AS
                     $$BEGIN RAISE EXCEPTION 'comments are closed'; END$$)");
        // The trigger fires only for texts containing "refuse me", so other inserts into the
        // shared table pass while it exists. It needs the function created above, and cleanup()
        // drops both.
        adminExec(R"(CREATE TRIGGER vt_refuse_ui BEFORE INSERT ON comment."Comments" FOR EACH ROW
                     WHEN (NEW."comment" LIKE '%refuse me%') EXECUTE FUNCTION comment.vt_refuse_ui())");
        Shell shell(account("shared reviewer"));
        QVERIFY(shell.started);
        MainWindow& w = *shell.window;
        shell.showTab("TabMeasures");
        w.findChild<QAction*>("menComments")->trigger();
        ReviewCommentsWindow& window = shell.commentsWindow();
        QVERIFY(child<QLabel>(window, "lblComKey1")->text().startsWith("MeasureID: "));
        // The record may already have comments, so the list is compared with its length before the
        // attempt and not with zero.
        const int listed = window.commentList()->count();
        const QString text = "Please refuse me " + kMarker;
        child<QPlainTextEdit>(window, "memNewComment")->setPlainText(text);
        shell.prompter.messages.clear();
        QTest::mouseClick(child<QPushButton>(window, "btnAddComment"), Qt::LeftButton);
        QCOMPARE(shell.prompter.messages.size(), 1);
        // The server's own text must reach the user inside the single message, since it gives the
        // reason for the refusal.
        QVERIFY(shell.prompter.messages.first().contains("comments are closed"));
        // Keeping the text lets the user try again without retyping it.
        QCOMPARE(child<QPlainTextEdit>(window, "memNewComment")->toPlainText(), text);
        QCOMPARE(window.commentList()->count(), listed);
        QCOMPARE(
            adminValue(R"(SELECT count(*) FROM comment."Comments" WHERE "comment" = $1)", {text}).toInt(), 0);

        // The window follows the measure and cost tabs' rows too.
        DataSet& measures = w.pages().measures()->list().measures();
        measures.next();
        QCOMPARE(child<QLabel>(window, "lblComKey1")->text(),
                 "MeasureID: " + measures.field("MeasureID").asString());
        // A measure is identified by two fields, so the second key label has to follow the row as
        // well.
        QCOMPARE(child<QLabel>(window, "lblComKey2")->text(), "PA: " + measures.field("PA").asString());
        shell.showTab("TabCosts");
        DataSet& costs = w.pages().costs()->list().dataSet();
        costs.next();
        QCOMPARE(child<QLabel>(window, "lblComKey1")->text(),
                 "MeasCostID: " + costs.field("MeasCostID").asString());

        // On a tab without comments nothing is written.
        shell.showTab("TabSupport");
        shell.prompter.messages.clear();
        child<QPlainTextEdit>(window, "memNewComment")->setPlainText("Support " + kMarker);
        QTest::mouseClick(child<QPushButton>(window, "btnAddComment"), Qt::LeftButton);
        // The message shows that the window stays open on a tab without comments and turns the
        // attempt down there.
        QCOMPARE(shell.prompter.messages, QStringList{"Comments cannot be added to this table"});
    }
};

// The windows under test need the QApplication that this main() creates.
QTEST_MAIN(CommentsTest)
#include "test_comments.moc"
