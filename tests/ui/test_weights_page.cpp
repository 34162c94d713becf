/*
 * Runs the real main window against a live PostgreSQL database and checks what the weighting and
 * cross-measure buttons store, show and refuse. A test backs up or seeds rows through a superuser
 * connection, starts a window with a scripted prompter answering its dialogs, clicks a button,
 * then reads the result back over the superuser connection, which sees only what the window
 * committed. The impact backup has to be created before the window and outlive it, since its
 * destructor puts the rows back. Batches run inside the click, so status, messages and stored rows
 * can be checked as soon as the click returns.
 */
#include "app/impact_batches_qt.h"
#include "app/main_window.h"
#include "app/page_hub_qt.h"
#include "browse/measure_list.h"
#include "browse/measures_page.h"
#include "db/sql_log.h"
#include "impacts/impacts_page.h"
#include "impacts/weights_page.h"
#include "settings/settings.h"
#include "support/pg_env.h"
#include "support/scripted_prompter.h"
#include "support/shell_test_env.h"
#include "widgets/data_grid_view.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <utility>

using namespace vanto;
using namespace vanto::test;

namespace {

// Registered for the start-up dialog, so that startUp() can run with nobody at the screen.
int acceptDialog(QDialog&) {
    return QDialog::Accepted;
}

// The impact sets a test writes (IDs matching LIKE patterns, separated by commas), kept aside and put back
// afterwards.
class ImpactBackup {
public:
    // The pattern travels as one parameter and the server splits it: "RHPUMP-001-%,CLEDFIX-002"
    // becomes two LIKE patterns, the first matching any ID that begins with RHPUMP-001- and the
    // second just the ID CLEDFIX-002. Spaces around a comma would become part of a pattern.
    explicit ImpactBackup(const QString& pattern = "RHPUMP-001-%") : m_pattern(pattern) {
        superuserConnect(admin, "exante");
        admin.exec("CREATE TEMP TABLE wtest_backup AS SELECT * FROM exante.\"EnergyImpact\" "
                   "WHERE \"EnergyImpactID\" LIKE ANY (string_to_array($1, ','))",
                   {m_pattern});
    }
    // Runs as well when a failed QVERIFY or QCOMPARE leaves the test early. Tests declare the
    // backup before the window, so the window is gone by the time the rows are put back.
    ~ImpactBackup() { restore(); }
    // The sets as they were when backed up.
    void restore() {
        // Delete and insert commit together, so other connections see either the test's rows or
        // the original ones, never an empty set. Rows a test added under a matching ID go too. The
        // temporary table is left as it is, so restore() can be called repeatedly.
        Transaction restore(admin);
        admin.exec("DELETE FROM exante.\"EnergyImpact\" WHERE \"EnergyImpactID\" LIKE ANY "
                   "(string_to_array($1, ','))",
                   {m_pattern});
        // SELECT * fits without a column list because the temporary table was created from the
        // same table and has its column order.
        admin.exec("INSERT INTO exante.\"EnergyImpact\" SELECT * FROM wtest_backup");
        restore.commit();
    }
    // Every row of the backed-up sets, one JSON text a line in a fixed order.
    QString rows() {
        // Sorting by the text makes the result independent of the order in which the server holds
        // the rows, so two calls can be compared as strings. LastMod is part of each row, so rows
        // written on different days differ. With no rows string_agg gives null, which becomes an
        // empty string.
        return admin
            .queryValue(
                "SELECT string_agg(to_jsonb(e)::text, E'\\n' ORDER BY to_jsonb(e)::text) FROM "
                "exante.\"EnergyImpact\" e WHERE \"EnergyImpactID\" LIKE ANY (string_to_array($1, ','))",
                {m_pattern})
            .toString();
    }
    // Rows of the backed-up sets written today with the flag.
    long long writtenToday(int flag) {
        // Today is the server's current_date, not the client's. The tests count weighted rows with
        // flag 2 and cross-measure rows with flag 9.
        return admin
            .queryValue("SELECT count(*) FROM exante.\"EnergyImpact\" WHERE \"EnergyImpactID\" LIKE ANY "
                        "(string_to_array($1, ',')) "
                        "AND \"LastMod\" = current_date AND \"Flag\" = $2",
                        {m_pattern, flag})
            .toLongLong();
    }
    // Public because tests query wtest_backup through it: a temporary table exists only in the
    // session that created it and disappears when that session closes.
    Connection admin;

private:
    // Kept so that restoring and counting cover exactly the sets that were copied.
    QString m_pattern;
};

// The main window started as the operator, all vintages loaded.
struct OperatorWindow {
    // The members, the window among them, are already built when this body runs. The ini file
    // therefore has to be written before startUp(), which does the log-in.
    OperatorWindow() {
        // Component measures are listed too: the cross-measures are made of them.
        env.writeIni(QString("[LogIn]\nUser=TARNop\nPassword=%1\n[ImpactOptions]\nAllVintages=1\n"
                             "[MeasureOptions]\nComponent=1\n")
                         .arg(demoAccount("OperatorPassword")));
        prompter.onDialog("TfrmStartUp", acceptDialog);
        w.resize(1400, 900);
        // Stored instead of checked here: a QVERIFY failing in this constructor would return from
        // the constructor alone and the test would carry on. Tests check the flag right after
        // creating the window.
        started = w.startUp();
        // Drops whatever start-up said, so a later check for no messages concerns the test's own
        // actions.
        prompter.messages.clear();
        w.pageControl()->setCurrentWidget(w.tab(MainTab::Measures));
    }
    MeasureList& list() { return w.pages().measures()->list(); }
    QString status() { return w.statusBar()->currentMessage(); }
    // The residential and commercial weight groups ticked on their tab; the measures tab in view
    // again, where the batches start.
    void tickWeightGroups() {
        w.pageControl()->setCurrentWidget(w.tab(MainTab::InterMeasureWeights));
        // One group for each kind of measure used here: the statement log reports ResVintEx for
        // RHPUMP-001 and ComBldgAvg for CLEDFIX-002.
        w.pages().weights()->setTicked({"ResVintEx", "ComBldgAvg"});
        w.pageControl()->setCurrentWidget(w.tab(MainTab::Measures));
    }

    // The order of these members matters: the window is built last and destroyed first, while the
    // environment and the prompter it works with still exist.
    ShellTestEnv env;
    ScriptedPrompter prompter;
    MainWindow w;
    bool started = false;
};

// The batches run one statement at a time and with loads ahead on extra connections.
void addConnectionRows() {
    // The value goes into the window's batchConnections setting: 0 is the plain run, 3 allows
    // loads ahead. A test using these rows has to pass unchanged with both.
    QTest::addColumn<int>("connections");
    QTest::newRow("one statement at a time") << 0;
    QTest::newRow("loads ahead") << 3;
}

} // namespace

// QtTest runs each private slot as a test, and a slot with the suffix _data supplies the rows for
// the slot of the same name. The tests share one database but not a window: each starts its own
// and puts back or removes the rows it changed.
class WeightsPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareLogInData("exante"); }

    // Applies one weight group to one measure and compares a stored row with an average the server
    // works out on its own from the backed-up rows. The average is the sum of weight times value
    // over the sum of weights: values 10 and 20 with weights 3 and 1 give 50 / 4 = 12.5.
    void applyWeightsAsOperatorWritesTheWeightedRows() {
        ImpactBackup backup;
        ShellTestEnv env;
        env.writeIni(QString("[LogIn]\nUser=TARNop\nPassword=%1\n[ImpactOptions]\nAllVintages=1\n")
                         .arg(demoAccount("OperatorPassword")));
        ScriptedPrompter prompter;
        prompter.onDialog("TfrmStartUp", acceptDialog);
        MainWindow w;
        w.resize(1400, 900);
        QVERIFY(w.startUp());
        // The operator account has level 4; the public account, checked further down, has level 1
        // and does not see the weighting buttons.
        QCOMPARE(w.UserLevel(), 4);
        QVERIFY(w.selectionOptions().allVintages);
        prompter.messages.clear();

        QTabWidget* tabs = w.pageControl();
        tabs->setCurrentWidget(w.tab(MainTab::Measures));
        MeasureList& list = w.pages().measures()->list();
        // Locating makes the measure the current record, and showCurrentImpacts() loads the
        // impacts of the current measure, so the order of these two steps matters.
        QVERIFY(list.measures().locate("MeasureID", QString("RHPUMP-001")));
        w.pages().showCurrentImpacts();
        ImpactsPage& impacts = *w.pages().impacts();
        QVERIFY(impacts.impactDataSet().isOpen());
        // Taken from the loaded header because the pattern RHPUMP-001-% can match more than one
        // impact ID, while the SQL below must look at exactly the set on screen.
        const QString id = impacts.impacts().header().energyImpactID;
        const QString version = impacts.impacts().header().version;
        const int loaded = impacts.impactDataSet().recordCount();

        tabs->setCurrentWidget(w.tab(MainTab::InterMeasureWeights));
        WeightsPage& weights = *w.pages().weights();
        QCOMPARE(weights.groupList()->count(), 5);
        QCOMPARE(weights.groupList()->item(0)->text(), QString("ResVintEx"));
        QCOMPARE(w.findChild<QLabel*>("lblIMWtDefCnt")->text(), QString("count: 8"));
        saveShot(w, "weights-tab");
        weights.setTicked({"ResVintEx"});

        auto* apply = impacts.findChild<QPushButton*>("btnAddStdWts");
        // isHidden() tells whether the button itself was hidden. isVisible() would be false here
        // anyway, as the button sits on a tab that is not in front.
        QVERIFY(apply && !apply->isHidden());
        tabs->setCurrentWidget(w.tab(MainTab::EnergyImpacts));
        QTest::mouseClick(apply, Qt::LeftButton);
        QVERIFY2(prompter.messages.isEmpty(), qPrintable(prompter.messages.join(" / ")));
        QCOMPARE(tabs->currentWidget(), w.tab(MainTab::EnergyImpacts));
        // Nothing pending means the weighted rows were sent to the server and not merely added to
        // the grid.
        QVERIFY(!impacts.impactDataSet().hasPendingUpdates());
        QVERIFY(w.sqlLog().text().contains("for MeasureID: RHPUMP-001 based on WeightID: ResVintEx"));
        saveShot(w, "weights-applied-impacts-tab");

        // The measure's PA is SCE: the SCE definitions make the existing-vintage rows. The server
        // works out one of them from the specific vintages it holds.
        const double expected =
            backup.admin
                .queryValue("SELECT sum(w.\"WtVal\" * e.\"APreWBkWh\") / sum(w.\"WtVal\") "
                            "FROM wtest_backup e JOIN meas.\"InterMeasWts\" w ON w.\"WtSet\" = 'RV-SCE' "
                            "AND w.\"AppFld\" = e.\"BldgVint\" WHERE e.\"EnergyImpactID\" = $1 AND "
                            "e.\"Version\" = $2 AND e.\"PA\" = 'SCE' AND e.\"BldgType\" = 'SFm' AND "
                            "e.\"BldgLoc\" = 'CZ10' AND e.\"BldgHVAC\" = 'rDXHP' AND e.\"Flag\" IN (1, 2) "
                            "AND w.\"WtVal\" > 0",
                            {id, version})
                .toDouble();
        QVERIFY(expected != 0);
        // Flag 2 and today's date pin the row to this run, so an older weighted row under the same
        // keys cannot satisfy the check.
        const double stored =
            backup.admin
                .queryValue(
                    "SELECT \"APreWBkWh\" FROM exante.\"EnergyImpact\" WHERE \"EnergyImpactID\" = $1 "
                    "AND \"Version\" = $2 AND \"PA\" = 'SCE' AND \"BldgType\" = 'SFm' AND \"BldgVint\" "
                    "= 'Ex' AND \"BldgLoc\" = 'CZ10' AND \"BldgHVAC\" = 'rDXHP' AND \"Flag\" = 2 "
                    "AND \"LastMod\" = current_date",
                    {id, version})
                .toDouble();
        // The tolerance is relative: for an expected value of 500 the stored one may differ by
        // 0.0000005, enough for the rounding of two separate summations.
        QVERIFY2(std::abs(stored - expected) <= 1e-9 * std::abs(expected),
                 qPrintable(QString("%1 vs %2").arg(stored).arg(expected)));

        // Loading again shows the weighted rows from the server.
        w.pages().showCurrentImpacts();
        DataSet& reloaded = impacts.impactDataSet();
        // Not an exact count, since weighting may add rows or replace weighted rows that were
        // there before.
        QVERIFY(reloaded.recordCount() >= loaded);
        QVERIFY(
            reloaded.locate("PA;BldgType;BldgVint;BldgLoc;BldgHVAC", {"SCE", "SFm", "Ex", "CZ10", "rDXHP"}));
        QCOMPARE(reloaded.field("LastMod").asDate(), QDate::currentDate());
    }

    // While Apply Weights runs a group, the definitions grid shows that group's definitions and
    // lblIMWtDefCnt their count; afterwards every definition again. (A group whose field is none
    // of the five says so once per definition, in the middle of the run, and makes no rows.)
    void applyWeightsShowsTheDefinitionsOfTheGroupItApplies() {
        ImpactBackup backup;
        Connection& admin = backup.admin;
        // The group names a field that does not exist, so each of its two definitions raises a
        // message during the run. Those messages give the test a moment to look at the grid while
        // the group is being applied.
        admin.exec(R"(INSERT INTO meas."InterMeasWtGroup" ("Index", "WtGroup", "WtField")
                      VALUES (99, 'ZZ-NOFIELD', 'NoSuchField'))");
        admin.exec(R"(INSERT INTO meas."InterMeasWtDef" ("WtGroup", "WtSet", "FldCode", "PA", "NewPA",
                      "BldgType", "BldgVint", "BldgLoc", "BldgHVAC") VALUES
                      ('ZZ-NOFIELD', 'RV-SCE', 'Ex', 'SCE', 'SCE', 'Any', 'Any', 'Any', 'Any'),
                      ('ZZ-NOFIELD', 'RV-SCE', 'Ex', 'PGE', 'PGE', 'Any', 'Any', 'Any', 'Any'))");
        // Runs on an early return too, and before the backup closes the connection it uses,
        // because it was declared later.
        const auto cleanup = qScopeGuard([&admin] {
            admin.exec(R"(DELETE FROM meas."InterMeasWtDef" WHERE "WtGroup" = 'ZZ-NOFIELD')");
            admin.exec(R"(DELETE FROM meas."InterMeasWtGroup" WHERE "WtGroup" = 'ZZ-NOFIELD')");
        });
        // Counted after the inserts, so the two definitions of the test group are included.
        const int allDefinitions = admin.queryValue(R"(SELECT count(*) FROM meas."InterMeasWtDef")").toInt();
        OperatorWindow o;
        QVERIFY(o.started);
        QVERIFY(o.list().measures().locate("MeasureID", QString("RHPUMP-001")));
        o.w.pages().showCurrentImpacts();
        QTabWidget* tabs = o.w.pageControl();
        tabs->setCurrentWidget(o.w.tab(MainTab::InterMeasureWeights));
        WeightsPage& weights = *o.w.pages().weights();
        weights.setTicked({"ZZ-NOFIELD"});
        // Linked to the current group, the grid shows the first group's definitions.
        auto* count = o.w.findChild<QLabel*>("lblIMWtDefCnt");
        // Makes sure the label does not read 2 beforehand; otherwise the readings taken during the
        // run would prove nothing.
        QVERIFY(count->text() != QString("count: 2"));
        QStringList seen;
        // Called while the batch is still at work: it notes the label and the grid's row count at
        // that moment, so both can be compared with the group's two definitions.
        o.prompter.onMessage = [&](const QString& text) {
            if (text == "Weight field not in list of possible codes")
                seen << count->text() + " / " +
                            QString::number(weights.definitionsGrid()->model()->rowCount());
        };
        auto* apply = o.w.pages().impacts()->findChild<QPushButton*>("btnAddStdWts");
        tabs->setCurrentWidget(o.w.tab(MainTab::EnergyImpacts));
        QTest::mouseClick(apply, Qt::LeftButton);
        // Two readings, one for each definition, with label and grid agreeing on 2 each time.
        QCOMPARE(seen, (QStringList{"count: 2 / 2", "count: 2 / 2"}));
        QCOMPARE(count->text(), QString("count: %1").arg(allDefinitions));
        QCOMPARE(weights.definitionsGrid()->model()->rowCount(), allDefinitions);
    }

    void groupImWeightWeighsEveryListedMeasureAndEscapeStopsBetweenMeasures_data() { addConnectionRows(); }

    // Stops a batch before its first measure, then starts it again with the same button, which
    // also shows that a stopped batch leaves nothing behind that blocks the next one.
    void groupImWeightWeighsEveryListedMeasureAndEscapeStopsBetweenMeasures() {
        QFETCH(int, connections);
        ImpactBackup backup("RHPUMP-001-%,CLEDFIX-002");
        OperatorWindow o;
        QVERIFY(o.started);
        o.w.settings().batchConnections = connections;
        // filterColumn() returns the number of measures left in the list, and the batch works
        // through that list. Checking for 2 catches a measure missing from the database before it
        // shows up as a puzzling status text.
        QCOMPARE(o.list().filterColumn("MeasureID", {"RHPUMP-001", "CLEDFIX-002"}), 2);
        o.tickWeightGroups();
        auto* button = o.w.findChild<QPushButton*>("btnGroupWeight");
        QVERIFY(button && !button->isHidden());

        // Escape waiting when the batch lets events through: stopped before the first measure.
        QCoreApplication::postEvent(o.w.pageControl(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, {}));
        // The click returns only when the batch has ended, so the key press had to be in the event
        // queue beforehand. The queue owns the posted event and deletes it.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(o.status(), QString("Group IM Weight stopped after 0 of 2 measures."));
        QCOMPARE(backup.writtenToday(2), 0LL);

        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY2(o.prompter.messages.isEmpty(), qPrintable(o.prompter.messages.join(" / ")));
        QCOMPARE(o.status(), QString("Group IM Weight done for 2 measures."));
        // Each load starts the statement log afresh: it ends with the last measure's report.
        const QString log = o.w.sqlLog().text();
        QVERIFY(log.contains("for MeasureID: CLEDFIX-002 based on WeightID: ComBldgAvg"));
        // Both measures' sets hold weighted rows written today.
        QVERIFY(backup.admin
                    .queryValue("SELECT count(DISTINCT split_part(\"EnergyImpactID\", '-', 1)) FROM "
                                "exante.\"EnergyImpact\" WHERE \"LastMod\" = current_date AND \"Flag\" = 2 "
                                "AND \"EnergyImpactID\" IN ('RHPUMP-001-T1', 'CLEDFIX-002')")
                    .toInt() == 2);
    }

    // Escape once the first measure's impacts are shown, the next measure's loading ahead: the first
    // is weighted and stored, the batch stops before the next, and a new run works.
    void escapeDuringGroupImWeightStopsAfterTheMeasureInHand_data() { addConnectionRows(); }

    void escapeDuringGroupImWeightStopsAfterTheMeasureInHand() {
        QFETCH(int, connections);
        ImpactBackup backup("RHPUMP-001-%,CLEDFIX-002");
        OperatorWindow o;
        QVERIFY(o.started);
        o.w.settings().batchConnections = connections;
        QCOMPARE(o.list().filterColumn("MeasureID", {"RHPUMP-001", "CLEDFIX-002"}), 2);
        o.tickWeightGroups();
        auto* button = o.w.findChild<QPushButton*>("btnGroupWeight");
        bool pressed = false;
        // The signal comes from inside the running batch, which is the one chance to press Escape
        // between two measures. The lambda refers to local variables and the connection has no
        // context object, so it has to be cut by hand.
        const QMetaObject::Connection press =
            connect(&o.w.pages().impacts()->impacts(), &EnergyImpacts::gridChanged, [&] {
                // exchange() returns the old value, so the first signal posts the key and later
                // ones return at once. A second Escape left in the queue could stop the next run.
                if (std::exchange(pressed, true))
                    return;
                QCoreApplication::postEvent(o.w.pageControl(),
                                            new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, {}));
            });
        QTest::mouseClick(button, Qt::LeftButton);
        disconnect(press);
        QVERIFY2(o.prompter.messages.isEmpty(), qPrintable(o.prompter.messages.join(" / ")));
        QCOMPARE(o.status(), QString("Group IM Weight stopped after 1 of 2 measures."));
        // split_part() keeps the text before the first dash, so RHPUMP-001-T1 counts as RHPUMP and
        // CLEDFIX-002 as CLEDFIX. The result is the number of measures with weighted rows from
        // today, however many rows each has.
        const auto setsWeighted = [&backup] {
            return backup.admin
                .queryValue("SELECT count(DISTINCT split_part(\"EnergyImpactID\", '-', 1)) FROM "
                            "exante.\"EnergyImpact\" WHERE \"LastMod\" = current_date AND \"Flag\" = 2 "
                            "AND \"EnergyImpactID\" IN ('RHPUMP-001-T1', 'CLEDFIX-002')")
                .toInt();
        };
        // With loads ahead the second measure may already have been read when Escape arrives; it
        // still must not be stored.
        QCOMPARE(setsWeighted(), 1);

        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY2(o.prompter.messages.isEmpty(), qPrintable(o.prompter.messages.join(" / ")));
        QCOMPARE(o.status(), QString("Group IM Weight done for 2 measures."));
        QCOMPARE(setsWeighted(), 2);
    }

    // The rows a batch stores are the same whether the next measures load ahead or not.
    // Group IM Weight in the window stores, for every measure of the list, the rows vanto-cli weight
    // --out writes without storing: the same keys with the same weighted values.
    void groupImWeightStoresTheRowsOfTheCommandLinesDryRun() {
        // The command line writes its file first, while the database is untouched, and then the
        // window stores. Comparing file and table in both directions shows that the two ways of
        // weighting agree.
        ImpactBackup backup("RHPUMP-001-%,CLEDFIX-002");
        OperatorWindow o;
        QVERIFY(o.started);
        QCOMPARE(o.list().filterColumn("MeasureID", {"RHPUMP-001", "CLEDFIX-002"}), 2);
        o.tickWeightGroups();

        // The command line as the same operator with the window's options, before the window stores.
        QTemporaryDir dir;
        // The window's settings are saved to the test's settings directory, so that the command
        // can work with the options this window holds in memory.
        QVERIFY(SettingsFile(o.env.settingsDir()).save(o.w.settings(), false, false));
        QFile pgpass(dir.filePath("pgpass"));
        QVERIFY(pgpass.open(QIODevice::WriteOnly));
        // The fields are host, port, database, user and password; the asterisks match any value of
        // the first three.
        pgpass.write(QString("*:*:*:TARNop:%1\n").arg(demoAccount("OperatorPassword")).toUtf8());
        pgpass.close();
        // On Unix libpq ignores a password file that group or others can access, so access is cut
        // down to the owner.
        pgpass.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QProcess cli;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PGPASSFILE", pgpass.fileName());
        // PGPASSWORD takes precedence over the password file in libpq, so a value inherited from
        // the surrounding shell would replace the operator's.
        env.remove("PGPASSWORD");
        cli.setProcessEnvironment(env);
        const QString dry = dir.filePath("dry.csv");
        cli.start(VANTO_CLI, {"weight", "--measure", "RHPUMP-001,CLEDFIX-002", "--groups",
                              "ResVintEx,ComBldgAvg", "--user", "TARNop", "--out", dry});
        QVERIFY(cli.waitForFinished(120000));
        QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());
        // Had the command stored its rows, the comparison below could match the file against the
        // command's own output instead of the window's.
        QCOMPARE(backup.writtenToday(2), 0LL);

        QTest::mouseClick(o.w.findChild<QPushButton*>("btnGroupWeight"), Qt::LeftButton);
        QCOMPARE(o.status(), QString("Group IM Weight done for 2 measures."));

        // Each line of the file against the row the window stored under its keys, read on the server.
        QFile file(dry);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
        // Counts the lines ahead of the column titles. With the titles on the third line this
        // gives 2 and the data begin at index 3; with no title line it equals the number of lines,
        // which the next check refuses.
        const int titleLine =
            int(std::find_if(lines.begin(), lines.end(),
                             [](const QString& l) { return l.startsWith("\"EnergyImpactID\""); }) -
                lines.begin());
        QVERIFY(titleLine < lines.size());
        // Splits at each comma and strips the quotes, which suffices as long as no cell contains a
        // comma itself.
        const auto cells = [](const QString& line) {
            QStringList fields = line.split(',');
            for (QString& f : fields)
                f = f.remove('"');
            return fields;
        };
        const QStringList titles = cells(lines[titleLine]);
        // EnergyImpactID has to stay first: the loop takes the first parameter as the impact ID
        // when it collects the distinct ones.
        const QStringList keys{"EnergyImpactID", "PA", "BldgType", "BldgVint", "BldgLoc", "BldgHVAC"};
        const QStringList values{"APreWBkWh", "AStdWBkW", "APreWBtherm"};
        QSet<QString> ids;
        for (int i = titleLine + 1; i < lines.size(); ++i) {
            const QStringList row = cells(lines[i]);
            QVariantList params;
            QString where = "\"LastMod\" = current_date AND \"Flag\" = 2";
            for (const QString& key : keys) {
                // The value is appended before the condition is built, so the list's size is its
                // placeholder number: EnergyImpactID becomes $1, PA becomes $2 and so on up to $6.
                // A title missing from the file gives an empty text, which matches no ordinary
                // key.
                params << row.value(int(titles.indexOf(key)));
                where += QString(" AND \"%1\" = $%2").arg(key).arg(params.size());
            }
            ids.insert(params.first().toString());
            for (const QString& value : values) {
                const double stored =
                    backup.admin
                        .queryValue(QString("SELECT \"%1\" FROM exante.\"EnergyImpact\" WHERE ").arg(value) +
                                        where,
                                    params)
                        .toDouble();
                // Rounding to three digits shifts a value by at most half a unit in the third:
                // 100.4 is written as 100, off by 0.4 where 0.502 is allowed. If the row was not
                // stored, the query gives 0 and a written value other than 0 fails.
                const double written = row.value(int(titles.indexOf(value))).toDouble();
                // The file shows three significant digits.
                QVERIFY2(std::abs(stored - written) <= 0.005 * std::abs(stored) + 1e-9,
                         qPrintable(lines[i] + " " + value + ": " + QString::number(stored)));
            }
        }
        // The loop shows that the file's rows are in the table. Equal counts show the reverse,
        // that the window stored no weighted rows beyond them.
        QCOMPARE(lines.size() - titleLine - 1, int(backup.writtenToday(2)));
        // Both measures have to appear in the file; a file with one measure or without data lines
        // would otherwise get through the loop.
        QCOMPARE(ids.size(), 2);
    }

    // The status column holds just the end of the expected text, because the cross-measure message
    // starts with words that this test leaves open.
    void windowBatchesStoreTheSameRowsWithLoadsAhead_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("impactSets");
        QTest::addColumn<QStringList>("measures");
        QTest::addColumn<QString>("status");
        QTest::newRow("Group IM Weight")
            << "btnGroupWeight"
            << "RHPUMP-001-%,CLEDFIX-002" << QStringList{"RHPUMP-001", "CLEDFIX-002"}
            << "Group IM Weight done for 2 measures.";
        QTest::newRow("Create Cross-Measures") << "btnXMeasures"
                                               << "XLEDPRG-001" << QStringList{"XLEDPRG-001"}
                                               << "cross-measure impact rows written for XLEDPRG-001.";
    }

    void windowBatchesStoreTheSameRowsWithLoadsAhead() {
        QFETCH(QString, button);
        QFETCH(QString, impactSets);
        QFETCH(QStringList, measures);
        QFETCH(QString, status);
        ImpactBackup backup(impactSets);
        const QString before = backup.rows();
        QStringList stored;
        for (const int connections : {0, 3}) {
            // Both runs have to start from the same rows. Without this the second would work on
            // what the first had stored.
            backup.restore();
            // Created inside the loop, so nothing the first window loaded carries over into the
            // second run.
            OperatorWindow o;
            QVERIFY(o.started);
            o.w.settings().batchConnections = connections;
            QCOMPARE(o.list().filterColumn("MeasureID", measures), static_cast<int>(measures.size()));
            o.tickWeightGroups();
            QTest::mouseClick(o.w.findChild<QPushButton*>(button), Qt::LeftButton);
            QVERIFY2(o.prompter.messages.isEmpty(), qPrintable(o.prompter.messages.join(" / ")));
            QVERIFY2(o.status().endsWith(status), qPrintable(o.status()));
            stored << backup.rows();
        }
        // Two runs that wrote nothing would be equal as well, so the first has to differ from the
        // original rows.
        QVERIFY(stored[0] != before);
        QCOMPARE(stored[1], stored[0]);
    }

    void createCrossMeasuresRewritesTheCrossMeasuresImpacts() {
        ImpactBackup backup("XLEDPRG-001");
        // Read from the copy, which the batch does not touch, so it stays the count from before
        // the run.
        const long long before =
            backup.admin.queryValue("SELECT count(*) FROM wtest_backup WHERE \"Flag\" = 9").toLongLong();
        OperatorWindow o;
        QVERIFY(o.started);
        QCOMPARE(o.list().filterColumn("MeasureID", {"XLEDPRG-001"}), 1);
        QTest::mouseClick(o.w.findChild<QPushButton*>("btnXMeasures"), Qt::LeftButton);
        QVERIFY2(o.prompter.messages.isEmpty(), qPrintable(o.prompter.messages.join(" / ")));
        QVERIFY(o.status().endsWith("cross-measure impact rows written for XLEDPRG-001."));
        const long long written = backup.writtenToday(9);
        QVERIFY(written > 0);
        // The run may not store more rows than the set held under flag 9 before; the count that
        // follows then shows that no others remain under this ID.
        QVERIFY(written <= before);
        // Every row of the impact ID was replaced (the group's first component has no EnImpVersion).
        QCOMPARE(backup.admin
                     .queryValue("SELECT count(*) FROM exante.\"EnergyImpact\" WHERE \"EnergyImpactID\" = "
                                 "'XLEDPRG-001'")
                     .toLongLong(),
                 written);
        o.w.pageControl()->setCurrentWidget(o.w.tab(MainTab::CrossMeasureWeights));
        QCOMPARE(o.w.findChild<QLabel*>("lblXMWtCount")->text(), QString("count: 2"));
        saveShot(o.w, "cross-measure-weights-tab");
    }

    // Edits and deletes one weight through the grid and checks the table after each step over a
    // separate connection, which sees a change only once it is committed.
    void weightsEditedInPlaceAreWrittenAtOnceAndDeletedAfterConfirmation() {
        Connection admin;
        superuserConnect(admin, "exante");
        // Clears a row left by an earlier run that failed before reaching the delete at the end.
        admin.exec("DELETE FROM meas.\"InterMeasWts\" WHERE \"WtSet\" = 'WTEST-SET'");
        admin.exec("INSERT INTO meas.\"InterMeasWts\" VALUES ('WTEST-SET', 'X', 1.0)");
        // Joining the values shows more than one row as well: two would read "2.5,2.5". With no
        // row the aggregate is null and the text empty, which is how the deletion is recognised
        // below.
        const auto weightInDb = [&admin] {
            return admin
                .queryValue("SELECT string_agg(\"WtVal\"::text, ',') FROM meas.\"InterMeasWts\" "
                            "WHERE \"WtSet\" = 'WTEST-SET'")
                .toString();
        };
        OperatorWindow o;
        QVERIFY(o.started);
        o.w.pageControl()->setCurrentWidget(o.w.tab(MainTab::InterMeasureWeights));
        WeightsPage& page = *o.w.pages().weights();
        // With the filter on, the grid shows the weights of the current definition. No definition
        // is added for WTEST-SET, so its row can be found only with the filter off.
        o.w.findChild<QCheckBox*>("chkFilterWts")->click();
        DataGridView* grid = page.weightsGrid();
        DataSet& weights = page.tables().weights();
        QVERIFY(weights.locate("WtSet", QString("WTEST-SET")));
        const int row = weights.recNo();
        // The record number serves directly as the model's row, and the column is looked up by
        // field name, so the test does not depend on the order of columns.
        const QModelIndex cell = grid->model()->index(row, grid->findColumnByField("WtVal"));
        QVERIFY(grid->model()->flags(cell) & Qt::ItemIsEditable);
        QVERIFY(grid->model()->setData(cell, "2.5"));
        QCOMPARE(weightInDb(), QString("2.5"));
        QVERIFY(!weights.hasPendingUpdates());
        // A value that is no number is refused and nothing is written.
        QVERIFY(!grid->model()->setData(cell, "heavy"));
        QCOMPARE(weightInDb(), QString("2.5"));

        // deleteCurrentRecord() works on the current record, so the test row is made current
        // first.
        grid->setCurrentIndex(cell);
        o.prompter.answerNext(MsgAnswer::Cancel);
        grid->deleteCurrentRecord();
        QCOMPARE(o.prompter.messages.last(), QString("Delete record?"));
        QCOMPARE(weightInDb(), QString("2.5"));
        // The Cancel above held for one question. This time no answer is scripted, and the
        // prompter lets the deletion go ahead.
        grid->deleteCurrentRecord();
        QCOMPARE(weightInDb(), QString());
        admin.exec("DELETE FROM meas.\"InterMeasWts\" WHERE \"WtSet\" = 'WTEST-SET'");
    }

    // No ini file is written, so the window logs in with the public account, which may read the
    // weights but not change them. The server's refusal has to reach the user once, and the grid
    // has to return to the stored value.
    void aRefusedEditIsShownAndUndone() {
        Connection admin;
        superuserConnect(admin, "exante");
        ShellTestEnv env;
        ScriptedPrompter prompter;
        prompter.onDialog("TfrmStartUp", acceptDialog);
        MainWindow w;
        QVERIFY(w.startUp());
        w.pageControl()->setCurrentWidget(w.tab(MainTab::InterMeasureWeights));
        WeightsPage& page = *w.pages().weights();
        DataGridView* grid = page.weightsGrid();
        DataSet& weights = page.tables().weights();
        const QString before = weights.field("WtVal").asString();
        const QModelIndex cell = grid->model()->index(weights.recNo(), grid->findColumnByField("WtVal"));
        prompter.messages.clear();
        grid->model()->setData(cell, "7.25");
        QCOMPARE(prompter.messages.size(), 1);
        QVERIFY2(prompter.messages[0].contains("permission denied"), qPrintable(prompter.messages[0]));
        QCOMPARE(weights.field("WtVal").asString(), before);
        QVERIFY(!weights.hasPendingUpdates());
        // Looks through the whole table for the refused value, so a write to some other row would
        // be noticed too.
        QCOMPARE(
            admin.queryValue("SELECT count(*) FROM meas.\"InterMeasWts\" WHERE \"WtVal\" = 7.25").toInt(), 0);
    }

    void groupImWeightStopsAtTheFirstFailedWrite() {
        ImpactBackup backup("RHPUMP-001-%,CLEDFIX-002");
        // Refuses just the rows a weighting run writes, those with flag 2 and today's date. Other
        // rows pass because the function returns NEW; a row trigger that returned null before the
        // write would silently skip them.
        backup.admin.exec(
            "CREATE FUNCTION exante.wtest_refuse() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN "
            "IF NEW.\"Flag\" = 2 AND NEW.\"LastMod\" = current_date THEN RAISE EXCEPTION "
            "'weighted row refused by the test'; END IF; RETURN NEW; END $f$");
        backup.admin.exec("CREATE TRIGGER wtest_refuse BEFORE INSERT OR UPDATE ON exante.\"EnergyImpact\" "
                          "FOR EACH ROW EXECUTE FUNCTION exante.wtest_refuse()");
        // Declared after the backup and so destroyed before it: the trigger has to be gone when
        // the original rows are inserted again, or it could refuse some of them.
        const auto dropTrigger = qScopeGuard([&backup] {
            backup.admin.exec("DROP TRIGGER IF EXISTS wtest_refuse ON exante.\"EnergyImpact\"");
            backup.admin.exec("DROP FUNCTION IF EXISTS exante.wtest_refuse()");
        });
        OperatorWindow o;
        QVERIFY(o.started);
        QCOMPARE(o.list().filterColumn("MeasureID", {"RHPUMP-001", "CLEDFIX-002"}), 2);
        o.tickWeightGroups();
        // Called directly instead of through a click, since a click would not give access to the
        // returned count of 0.
        QCOMPARE(o.w.pages().batches()->btnGroupWeightClick(), 0);
        // One error box: the batch went no further than the first measure's write.
        QCOMPARE(o.prompter.messages.size(), 1);
        QVERIFY2(o.prompter.messages[0].contains("weighted row refused by the test"),
                 qPrintable(o.prompter.messages[0]));
        QCOMPARE(backup.writtenToday(2), 0LL);
        // The refused rows stay pending in the window's data set although the table holds none of
        // them.
        QVERIFY(o.w.pages().impacts()->impactDataSet().hasPendingUpdates());
    }

    // Unlike the batch over the list, this button works on the measure that is current, and it
    // must leave other versions under the same impact ID alone.
    void calcXmImpactsReplacesTheVersionOfTheMeasureShown() {
        ImpactBackup backup("XLEDPRG-001");
        // An extra version to act as a bystander. Its ID matches the backup's pattern, so
        // restoring removes it again.
        backup.admin.exec("INSERT INTO exante.\"EnergyImpact\" (\"EnergyImpactID\", \"Version\", \"PA\", "
                          "\"BldgType\", \"BldgVint\", \"BldgHVAC\", \"BldgLoc\", \"Flag\") "
                          "VALUES ('XLEDPRG-001', 'V-OLD', 'Any', 'OLD', 'Ex', 'Any', 'Any', 9)");
        OperatorWindow o;
        QVERIFY(o.started);
        QVERIFY(o.list().measures().locate("MeasureID", QString("XLEDPRG-001")));
        QTest::mouseClick(o.w.findChild<QPushButton*>("btnCalcXMimp"), Qt::LeftButton);
        QVERIFY2(o.prompter.messages.isEmpty(), qPrintable(o.prompter.messages.join(" / ")));
        QVERIFY(backup.writtenToday(9) > 0);
        // Only the measure's version was replaced.
        QCOMPARE(backup.admin
                     .queryValue("SELECT count(*) FROM exante.\"EnergyImpact\" WHERE \"EnergyImpactID\" = "
                                 "'XLEDPRG-001' AND \"Version\" = 'V-OLD'")
                     .toInt(),
                 1);
        // No row of the measure's own version may keep an older date: the old rows were replaced,
        // not added to.
        QCOMPARE(backup.admin
                     .queryValue("SELECT count(*) FROM exante.\"EnergyImpact\" WHERE \"EnergyImpactID\" = "
                                 "'XLEDPRG-001' AND \"Version\" = 'TARN2019' AND \"LastMod\" <> current_date")
                     .toInt(),
                 0);
    }

    void theWeightGridsDownloadAsCsv() {
        ShellTestEnv env;
        ScriptedPrompter prompter;
        prompter.onDialog("TfrmStartUp", acceptDialog);
        MainWindow w;
        QVERIFY(w.startUp());
        w.pageControl()->setCurrentWidget(w.tab(MainTab::InterMeasureWeights));
        QTemporaryDir out;
        const QString file = out.filePath("weights.csv");
        // The name has to be waiting before the action is triggered, because the action asks for
        // it while it runs.
        prompter.nextFileName(file);
        auto* action = w.findChild<QAction*>("popDownloaddbG_IMWts");
        QVERIFY(action);
        action->trigger();
        QCOMPARE(QFileInfo(prompter.saveRequests.back().proposedPath).fileName(),
                 QString("InterMeasureWeights.csv"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromLatin1(f.readAll());
        QVERIFY(text.startsWith("exante database tables: IMWts\r\n"));
        // The title line ends with a comma before the line break, as a comma follows each title,
        // the last one included.
        QVERIFY(text.contains("\"WtSet\",\"AppFld\",\"WtVal\",\r\n"));
        // The weights of the current definition, as the grid shows them.
        QCOMPARE(text.count("\"RV-PGE\","), w.pages().weights()->tables().weights().recordCount());
    }

    void operatorControlsAreHiddenForThePublicAccount() {
        ShellTestEnv env;
        ScriptedPrompter prompter;
        prompter.onDialog("TfrmStartUp", acceptDialog);
        MainWindow w;
        QVERIFY(w.startUp());
        QCOMPARE(w.UserLevel(), 1);
        // The pointer is tested before isHidden(), so a renamed control fails with its name in the
        // message instead of crashing the test.
        for (const char* name :
             {"panApplyWtGrps", "btnAddStdWts", "btnGroupWeight", "btnXMeasures", "btnCalcXMimp"}) {
            auto* control = w.findChild<QWidget*>(name);
            QVERIFY2(control && control->isHidden(), name);
        }
    }

    // Both weight groups are ticked and impacts are loaded, so an unchanged row count comes from
    // the measure's calculation type and not from there being nothing to apply.
    void applyWeightsDoesNothingForAnInteractiveEffectsMeasure() {
        ShellTestEnv env;
        env.writeIni(QString("[LogIn]\nUser=TARNop\nPassword=%1\n").arg(demoAccount("OperatorPassword")));
        ScriptedPrompter prompter;
        prompter.onDialog("TfrmStartUp", acceptDialog);
        MainWindow w;
        QVERIFY(w.startUp());
        w.pageControl()->setCurrentWidget(w.tab(MainTab::Measures));
        MeasureList& list = w.pages().measures()->list();
        QVERIFY(list.measures().locate("EnImpCalcType", QString("DirectIE")));
        w.pages().showCurrentImpacts();
        ImpactsPage& impacts = *w.pages().impacts();
        QVERIFY(impacts.impactDataSet().isOpen());
        w.pageControl()->setCurrentWidget(w.tab(MainTab::InterMeasureWeights));
        w.pages().weights()->setTicked({"ResVintEx", "ComBldgAvg"});
        w.pageControl()->setCurrentWidget(w.tab(MainTab::EnergyImpacts));
        const int rows = impacts.impactDataSet().recordCount();
        prompter.messages.clear();
        QTest::mouseClick(impacts.findChild<QPushButton*>("btnAddStdWts"), Qt::LeftButton);
        QCOMPARE(impacts.impactDataSet().recordCount(), rows);
        QVERIFY(!impacts.impactDataSet().hasPendingUpdates());
        QVERIFY(prompter.messages.isEmpty());
    }
};

// The tests create widgets, which need a QApplication; this macro sets one up and runs the slots.
// The moc output is included below because the class with Q_OBJECT is declared in a source file,
// and it has to follow the class.
QTEST_MAIN(WeightsPageTest)
#include "test_weights_page.moc"
