/*
 * Runs the real main window against the demo server and checks the two actions on the MeasEnImp
 * table: rewriting its rows for the listed measures and downloading them as CSV. OperatorProgram
 * seeds the table with one 'old' row per measure over its own superuser connection, starts the
 * window and narrows the list; a test then triggers a menu action and reads the result back.
 * Whether the 'old' row is still there tells whether a measure was replaced. Answers are queued in
 * the prompter before the action that needs them.
 */
#include "app/main_window.h"
#include "app/page_hub_qt.h"
#include "browse/measures_page.h"
#include "impacts/impacts_page.h"
#include "impacts/meas_en_imp.h"
#include "support/pg_env.h"
#include "ui/support/scripted_prompter.h"
#include "ui/support/shell_test_env.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace vanto;
using namespace vanto::test;

namespace {

const QStringList kMeasures{"CLEDIE-001", "CLEDIE-002"};

// The operator's program on the demo server; the rows of the measures the tests update are put
// back as they were afterwards.
class OperatorProgram {
public:
    // The order matters: the rows are copied and seeded before the program starts, and the ini
    // file and the start-up dialog's answer are in place before startUp(). The window is already
    // built when this body runs, but not yet started.
    OperatorProgram() {
        superuserConnect(admin, "exante");
        // A temporary table belongs to the session that made it, so the copy lasts as long as
        // admin stays connected and must be read back over the same connection.
        admin.exec("CREATE TEMP TABLE kept AS SELECT * FROM meas.\"MeasEnImp\" WHERE \"MeasureID\" IN "
                   "('CLEDIE-001', 'CLEDIE-002')");
        for (const QString& id : kMeasures)
            admin.exec("INSERT INTO meas.\"MeasEnImp\" (\"MeasureID\", \"MeasQualifier\") VALUES ($1, 'old')",
                       {id});
        env.writeIni(QString("[LogIn]\nUser=TARNop\nPassword=%1\n[ImpactOptions]\nAllVintages=1\n")
                         .arg(demoAccount("OperatorPassword")));
        prompter.onDialog("TfrmStartUp", [](QDialog&) { return int(QDialog::Accepted); });
        window.resize(1400, 900);
        window.show();
        started = window.startUp();
        prompter.messages.clear();
    }
    // The trigger goes first, or it would refuse the kept rows of CLEDIE-002 on their way back.
    // This body runs before the members are destroyed, so admin and its temporary table are still
    // there.
    ~OperatorProgram() {
        admin.exec("DROP TRIGGER IF EXISTS refuse_rows ON meas.\"MeasEnImp\"");
        admin.exec("DELETE FROM meas.\"MeasEnImp\" WHERE \"MeasureID\" IN ('CLEDIE-001', 'CLEDIE-002')");
        admin.exec("INSERT INTO meas.\"MeasEnImp\" SELECT * FROM kept");
    }

    // The measures tab narrowed through its search box to the two LED measures with interactive effects.
    DataSet& ledMeasures() {
        window.pageControl()->setCurrentWidget(window.tab(MainTab::Measures));
        window.findChild<QComboBox*>("cbMeasSearchField")->setCurrentIndex(0);
        auto* search = window.findChild<QLineEdit*>("ledMeasSearch");
        search->setText("CLEDIE");
        QTest::keyClick(search, Qt::Key_Return);
        return window.pages().measures()->list().measures();
    }

    // Counts over admin, not over the program's connection, so it sees just what the program has
    // committed. The ID is bound as $1, but the condition becomes part of the SQL text and must be
    // a complete expression; TRUE counts every row of the measure.
    qlonglong rows(const QString& id, const QString& condition = "TRUE") {
        return admin
            .queryValue("SELECT count(*) FROM meas.\"MeasEnImp\" WHERE \"MeasureID\" = $1 AND " + condition,
                        {id})
            .toLongLong();
    }

    QAction* action(const char* name) { return window.findChild<QAction*>(name); }

    Connection admin;
    ShellTestEnv env;
    ScriptedPrompter prompter;
    MainWindow window;
    bool started = false;
};

QString measureAt(DataSet& measures, int row) {
    return measures.field("MeasureID").asString(measures.recordAt(row));
}

} // namespace

// Each test builds its own OperatorProgram and so starts from freshly seeded rows. The table on
// the server is shared, so two runs at the same time would disturb each other's counts.
class TestMeasEnImp : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theUpdateReplacesTheRowsOfTheListedMeasuresAndKeepsAllVintages() {
        OperatorProgram p;
        QVERIFY(p.started);
        QCOMPARE(p.window.UserLevel(), 4);
        QVERIFY(p.window.selectionOptions().allVintages);
        DataSet& measures = p.ledMeasures();
        QCOMPARE(measures.recordCount(), 2);
        measures.setRecNo(1);

        QVERIFY(p.action("menUpdateMeasEnImp")->isEnabled());
        p.action("menUpdateMeasEnImp")->trigger();
        QCOMPARE(p.prompter.messages,
                 QStringList{"The MeasEnImp table will be updated for all selected measures. "
                             "This may take awhile."});
        // No 'old' row left and still some rows in total: replaced, not just deleted or added to.
        for (const QString& id : kMeasures) {
            QCOMPARE(p.rows(id, "\"MeasQualifier\" = 'old'"), 0);
            QVERIFY(p.rows(id) > 0);
        }
        QVERIFY(p.window.selectionOptions().allVintages);
        QCOMPARE(measures.recNo(), 1); // the measure the user had picked
        QCOMPARE(p.window.pageControl()->currentWidget()->objectName(), QString("TabMeasures"));
        QCOMPARE(p.window.statusBar()->currentMessage(),
                 QString("MeasEnImp table: 2 measures updated (Errs:0)"));
        const QString log = QDir(p.window.layoutFolder()).filePath("MeasEnImp_err.txt");
        QVERIFY(QFileInfo::exists(log));
        // The log is made even when nothing failed; empty means no errors.
        QCOMPARE(QFileInfo(log).size(), 0);
        saveShot(p.window, "meas_en_imp_updated");
    }

    void escapeStopsBeforeTheNextMeasureAndAllVintagesStaysAsSet() {
        OperatorProgram p;
        QVERIFY(p.started);
        DataSet& measures = p.ledMeasures();
        QCOMPARE(measures.recordCount(), 2);
        const QString first = measureAt(measures, 0);
        const QString second = measureAt(measures, 1);
        // Escape pressed while the first measure writes its rows, loaded with "AllVintages" off:
        // the write in flight is cancelled on the server and rolled back, so the first measure
        // keeps its old rows, and the run stops before the second. The program's own option is
        // never touched: the loads carry their options with them. The table is held against writes
        // meanwhile, so the write is still in flight when Escape arrives however fast the server.
        Connection locker;
        superuserConnect(locker, "exante");
        // SHARE mode conflicts with the lock that INSERT, UPDATE and DELETE take, so the program's
        // write waits while plain SELECTs still get through. It has to be another session than the
        // program's, since a session does not wait for its own locks.
        locker.exec("BEGIN; LOCK TABLE meas.\"MeasEnImp\" IN SHARE MODE");
        // The flags start at the values that fail the checks below, so a handler that never ran
        // cannot pass for a good result.
        bool pressed = false;
        bool allVintagesWhileRunning = false;
        bool loadedWithAllVintages = true;
        QObject::connect(p.window.statusBar(), &QStatusBar::messageChanged, [&](const QString& text) {
            // The status text can change many times during the run; the flag lets just the first
            // match post a key.
            if (pressed || !text.contains("Write Impacts: " + first))
                return;
            pressed = true;
            allVintagesWhileRunning = p.window.selectionOptions().allVintages;
            loadedWithAllVintages = p.window.pages().impacts()->impacts().request().options.allVintages;
            // Posted, not sent: the key waits in the event queue until the run processes events,
            // after this handler has returned. Qt takes ownership of a posted event and deletes
            // it, so it has to be on the heap.
            QCoreApplication::postEvent(&p.window,
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        });
        p.action("menUpdateMeasEnImp")->trigger();
        // The lock lasts until its transaction ends. The counts below work without this, but the
        // DROP TRIGGER and DELETE of the clean-up would wait for it.
        locker.rollback();
        QVERIFY(pressed);
        QVERIFY(allVintagesWhileRunning);
        QVERIFY(!loadedWithAllVintages);
        // One row in total, and that one 'old': neither the removal of the old row nor a new row
        // was kept.
        QCOMPARE(p.rows(first, "\"MeasQualifier\" = 'old'"), 1);
        QCOMPARE(p.rows(first), 1);
        QCOMPARE(p.rows(second), 1);
        QCOMPARE(p.rows(second, "\"MeasQualifier\" = 'old'"), 1);
        QVERIFY(p.window.selectionOptions().allVintages);
        QCOMPARE(p.window.statusBar()->currentMessage(),
                 QString("MeasEnImp table: 0 measures updated, stopped (Errs:0)"));
        // The connection serves the next action.
        QCOMPARE(p.window.session().connection().queryValue("SELECT 1").toInt(), 1);
    }

    void aMeasureTheServerRefusesKeepsItsRowsAndIsReported() {
        OperatorProgram p;
        QVERIFY(p.started);
        // The function lives in admin's temporary schema, but the trigger is bound to the function
        // itself, so it also fires for inserts over the program's connection. It raises for
        // CLEDIE-002 and lets the other measure's rows pass unchanged.
        p.admin.exec(
            "CREATE FUNCTION pg_temp.refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "IF NEW.\"MeasureID\" = 'CLEDIE-002' THEN RAISE EXCEPTION 'refused for the test'; END IF; "
            "RETURN NEW; END $$");
        p.admin.exec("CREATE TRIGGER refuse_rows BEFORE INSERT ON meas.\"MeasEnImp\" FOR EACH ROW "
                     "EXECUTE FUNCTION pg_temp.refuse()");
        DataSet& measures = p.ledMeasures();
        QCOMPARE(measures.recordCount(), 2);
        p.action("menUpdateMeasEnImp")->trigger();
        // The refused insert undoes the whole exchange for this measure: its old row stays, with
        // nothing beside it.
        QCOMPARE(p.rows("CLEDIE-002"), 1);
        QCOMPARE(p.rows("CLEDIE-002", "\"MeasQualifier\" = 'old'"), 1);
        QCOMPARE(p.rows("CLEDIE-001", "\"MeasQualifier\" = 'old'"), 0);
        QCOMPARE(p.window.statusBar()->currentMessage(),
                 QString("MeasEnImp table: 1 measures updated (Errs:1)"));
        const QString log = QDir(p.window.layoutFolder()).filePath("MeasEnImp_err.txt");
        // Index 0 is the notice shown before the run, index 1 the report after it.
        QCOMPARE(p.prompter.messages.size(), 2);
        QCOMPARE(p.prompter.messages[1],
                 "1 measures could not be updated and keep their old rows in the MeasEnImp "
                 "table: CLEDIE-002.\n\nSee " +
                     QDir::toNativeSeparators(log) + ".");
        QFile f(log);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        QVERIFY2(text.startsWith("CLEDIE-002: first Error inserting into db for this measure: CLEDIE-002,"),
                 qPrintable(text));
        QCOMPARE(text.count('\n'), 1);
    }

    void theDownloadWritesTheListsRowsOnTheOfficialDatabaseOnly() {
        OperatorProgram p;
        QVERIFY(p.started);
        DataSet& measures = p.ledMeasures();
        QAction* download = p.action("DownloadMeasEnImptableforMeasureList1");
        QCOMPARE(download->text(), QString("Download MeasEnImp records for Filtered List"));
        QVERIFY(download->isEnabled());
        QTemporaryDir out;
        const QString path = out.filePath("meas.csv");
        p.prompter.nextFileName(path);
        download->trigger();
        QCOMPARE(p.prompter.messages.first(),
                 QString("A CSV file with the MeasEnImp formatted energy impact data will be created for all "
                         "selected measures. Once started, you can cancel the process by pressing <Esc> "
                         "repeatedly until the process stops."));
        QCOMPARE(QFileInfo(p.prompter.saveRequests.back().proposedPath).fileName(),
                 QString("MeasEnImp_") +
                     QLocale().toString(QDate::currentDate(), shortDateFormat()).replace('/', '-'));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(f.readAll()).split("\r\n");
        QCOMPARE(lines.first(), measEnImpColumnLine());
        // The header and at least two data rows, as a line break at the end of the file adds an
        // empty last piece.
        QVERIFY(lines.size() > 3);
        QVERIFY(lines[1].startsWith(measureAt(measures, 0) + ","));
        QVERIFY(p.window.selectionOptions().allVintages);
        // Nothing was written to the table.
        QCOMPARE(p.rows(kMeasures[0], "\"MeasQualifier\" = 'old'"), 1);

        p.window.databaseSelected(true);
        QVERIFY(!download->isEnabled());
        p.window.databaseSelected(false);
        QVERIFY(download->isEnabled());
        // popup() returns at once, unlike exec(), so the open menu can be captured and closed
        // here.
        p.window.pages().measures()->exportMenu()->popup(p.window.mapToGlobal(QPoint(200, 200)));
        saveShot(*p.window.pages().measures()->exportMenu(), "meas_en_imp_download_menu");
        p.window.pages().measures()->exportMenu()->close();
    }
};

QTEST_MAIN(TestMeasEnImp)
#include "test_meas_en_imp.moc"
