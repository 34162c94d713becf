/*
 * Runs the main window on the demo server and checks the cost effectiveness values it shows,
 * downloads and reloads for catalog records. Each test builds its own Program, which starts the
 * window with scripted dialog answers, and must check that start-up worked before going on. A
 * double-click on a catalog record opens the value window, whose grid, detail pages and CSV file
 * are then compared with each other. Row counts in the database are read over a separate superuser
 * connection, and one test compares the window's file with that of the command-line program.
 */
#include "app/cev_host_qt.h"
#include "app/main_window.h"
#include "app/page_hub_qt.h"
#include "browse/catalog_page.h"
#include "costeff/cev_table_window.h"
#include "settings/settings.h"
#include "support/scripted_prompter.h"
#include "support/shell_test_env.h"
#include "support/widget_reach.h"
#include "widgets/data_grid_view.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace vanto;
using namespace vanto::test;

namespace {

// The whole program on the demo server as the public account.
class Program {
public:
    // The start-up dialog's answer must be registered before startUp() raises it. The result is
    // kept in a member because a failed QVERIFY here would leave only the constructor, not the
    // test. Messages from start-up are cleared, so tests count from zero.
    Program() {
        prompter.onDialog("TfrmStartUp", [](QDialog&) { return int(QDialog::Accepted); });
        window.resize(1400, 900);
        window.show();
        started = window.startUp();
        prompter.messages.clear();
    }

    // The catalog tab shown and the record double-clicked.
    void doubleClickCatalog(const QString& implementationId) {
        // The catalog tab is brought to the front first, then locate() moves the data set to the
        // record, and its record number tells which grid row to double-click. An ID that is not
        // listed ends the run, since the test would otherwise act on the wrong row.
        window.pageControl()->setCurrentWidget(window.tab(MainTab::Implementations));
        DataSet& catalog = window.pages().catalog()->list().dataSet();
        if (!catalog.locate("ImplementationID", implementationId))
            qFatal("catalog record %s not in the list", qPrintable(implementationId));
        doubleClickRow(window.pages().catalog()->grid(), catalog.recNo());
    }

    // Takes the numeric key and not the ImplementationID: "41" goes with SCE00041 and "1" with
    // SCE00001. The connection is local, so each call counts afresh and does not depend on the
    // window's own session.
    int storedRows(const QString& key) {
        Connection super;
        superuserConnect(super, "exante");
        return super.queryValue(R"(SELECT count(*) FROM costeff."CEV" WHERE imp_id = $1::numeric)", {key})
            .toInt();
    }

    // Member order matters: the environment and the prompter are constructed before the window and
    // destroyed after it, so the window has both for its whole life.
    ShellTestEnv env;
    ScriptedPrompter prompter;
    MainWindow window;
    QTemporaryDir out;
    bool started = false;
};

// Finds the column by title, so tests do not depend on column positions; with equal titles the
// first wins. Header positions without an item are passed over, and an empty cell gives an empty
// string. An unknown title ends the run, which is why no return follows.
QString cell(QTableWidget* grid, int row, const QString& title) {
    for (int c = 0; c < grid->columnCount(); ++c)
        if (grid->horizontalHeaderItem(c) && grid->horizontalHeaderItem(c)->text() == title)
            return grid->item(row, c) ? grid->item(row, c)->text() : QString();
    qFatal("no column %s", qPrintable(title));
}

// A download's lines without the second, whose time stamp differs from file to file.
QStringList linesWithoutTimestamp(const QString& fileName) {
    // An unreadable file gives an empty list, so two missing files would compare as equal. Callers
    // need to check the number of lines as well.
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Empty parts are kept, so a file ending in CR LF gives a last empty string, which the
    // download test relies on.
    QStringList lines = QString::fromUtf8(f.readAll()).split("\r\n");
    if (lines.value(1).contains("This file created on "))
        lines.removeAt(1);
    return lines;
}

} // namespace

class CevWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Fixes the default locale before any window exists, so dates and numbers formatted with it do
    // not vary with the machine's settings.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void doubleClickShowsTheCalculatedValuesAndTheSelectedRow() {
        Program p;
        QVERIFY(p.started);
        // An early-retirement record with nothing stored: calculated, and not stored for the public
        // account.
        p.doubleClickCatalog("SCE00041");
        // Fetched after the double-click, which is what makes the window appear.
        CevTableWindow* w = p.window.pages().cev()->window();
        QVERIFY(w != nullptr);
        QVERIFY(w->isVisible());
        QCOMPARE(w->windowTitle(), QString("Cost Effectiveness Values (exante)"));
        QVERIFY(child<QLabel>(*w, "lblDescription")->text().startsWith("Description: "));
        QCOMPARE(child<QLineEdit>(*w, "ledImpID")->text(), QString("SCE00041"));
        QCOMPARE(child<QLineEdit>(*w, "ledAppType")->text(), QString("ER"));
        // The first number is the rows kept and the second the rows checked. The first must equal
        // the grid's row count, while neither is fixed here, so the demo data may change.
        const QRegularExpressionMatch count = QRegularExpression("^Count: (\\d+) of (\\d+) checked$")
                                                  .match(child<QLabel>(*w, "lblCEVCount")->text());
        QVERIFY2(count.hasMatch(), qPrintable(child<QLabel>(*w, "lblCEVCount")->text()));
        QTableWidget* grid = w->grid();
        QCOMPARE(grid->columnCount(), 66);
        QCOMPARE(grid->rowCount(), count.captured(1).toInt());
        // Row index 2 is selected further down, so at least three rows are needed.
        QVERIFY(grid->rowCount() > 2);
        QCOMPARE(grid->columnWidth(0), 12);
        QCOMPARE(grid->horizontalHeaderItem(60)->text(), QString("E3 2ndPer kW/unit"));
        QCOMPARE(cell(grid, 0, "PA"), QString("SCE"));
        QVERIFY(p.window.statusBar()->currentMessage().startsWith(
            "CEV data not in DB, load values from source tables: ImplementationID:SCE00041, PA: SCE"));

        // Another row selected: the detail pages follow it.
        grid->setCurrentCell(2, 1);
        // The expected values come from the grid's row 2, under that table's own titles: the
        // detail called "EUL" is the column "Msr EUL". A detail page still showing row 0 fails
        // wherever the two rows differ.
        QCOMPARE(w->detailValue("Adjustments and Lives", "EUL"), cell(grid, 2, "Msr EUL"));
        QCOMPARE(w->detailValue("Adjustments and Lives", "RUL"), cell(grid, 2, "Pre RUL"));
        QCOMPARE(w->detailValue("E3 Profiles", "Target Sector"), cell(grid, 2, "E3 Target Sector"));
        QCOMPARE(w->detailValue("Second Baseline Period", "kWh/unit"), cell(grid, 2, "E3 2ndPer kWh/unit"));
        QCOMPARE(w->detailValue("Second Baseline Period", "Cost Type"), QString("Incremental"));

        // The input options list the PA that made the rows; the map names its sources.
        auto* pas = child<QListWidget>(*w, "lbInputPA");
        QCOMPARE(pas->count(), 1);
        QCOMPARE(pas->item(0)->text(), QString("SCE"));
        QVERIFY(!child<QListWidget>(*w, "lbSourcePA")->findItems("Cat: SCE", Qt::MatchExactly).isEmpty());

        // Pending layout and paint events are handled before the picture is taken; the same is
        // done after each change of tab.
        QCoreApplication::processEvents();
        saveShot(*w, "cev_window");
        w->findChild<QTabWidget*>("pcCEValues")->setCurrentIndex(1);
        QCoreApplication::processEvents();
        saveShot(*w, "cev_window_e3");
        w->findChild<QTabWidget*>("pcCEValues")->setCurrentIndex(3);
        QCoreApplication::processEvents();
        saveShot(*w, "cev_window_inputs");
        p.window.pageControl()->setCurrentWidget(p.window.tab(MainTab::Implementations));
        saveShot(p.window, "cev_catalog_tab");
        // Showing the calculated values must not have written any row for this record.
        QCOMPARE(p.storedRows("41"), 0);

        // The table downloaded: header block, titles, one line per row.
        const QString file = p.out.filePath("cev.csv");
        // The file name is queued before the action is triggered, because the save request is
        // answered while the action runs.
        p.prompter.nextFileName(file);
        child<QAction>(*w, "miDownloadCEV")->trigger();
        // The proposed name comes from the record's ID, although the scripted answer saves under
        // another name.
        QCOMPARE(QFileInfo(p.prompter.saveRequests.back().proposedPath).fileName(), QString("SCE00041.csv"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Empty parts are dropped here, so the blank line of the header block does not count. Four
        // lines come before the rows: title, time stamp, description and column titles. A grid of
        // 3 rows thus gives 7 lines.
        const QStringList lines = QString::fromUtf8(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
        QCOMPARE(lines.value(0), QString("exante Implementation Cost Effectiveness Values for: SCE00041"));
        QVERIFY(lines.value(1).startsWith("This file created on "));
        QVERIFY(lines.value(3).startsWith("ImplementationID,StartDate,ExpiryDate,PA,Bldg Type,"));
        QCOMPARE(lines.size(), 4 + grid->rowCount());
        QVERIFY(lines.value(4).startsWith("SCE00041," + cell(grid, 0, "StartDate") + ","));
    }

    // "Download Table as CSV" of the window and vanto-cli cev --catalog write the same file for a
    // calculated record, a stored one and one whose costs do not suit it (its messages answered).
    void theWindowsDownloadAndTheCommandLineWriteTheSameFile() {
        Program p;
        QVERIFY(p.started);
        // The command-line program gets its password from this file. In the libpq format the three
        // stars match any host, port and database, so only the user name has to fit.
        QFile pgpass(p.out.filePath("pgpass"));
        QVERIFY(pgpass.open(QIODevice::WriteOnly));
        pgpass.write(QStringLiteral("*:*:*:%1:%2\n")
                         .arg(demoAccount("PublicUser"), demoAccount("PublicPassword"))
                         .toUtf8());
        // Closing writes out the buffered line before another process reads the file.
        pgpass.close();
        // On Unix libpq ignores a password file that group or others can access, so the rights are
        // cut to the owner.
        pgpass.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // vanto-cli reads the options the window holds now from the settings file, and writes
        // dates as the window's user does.
        QVERIFY(SettingsFile(p.env.settingsDir()).save(p.window.settings(), false, false));
        for (const QString& id :
             {QStringLiteral("SCE00041"), QStringLiteral("SCE00001"), QStringLiteral("SCE00047")}) {
            // Repeated for each record in the same main window, so the download must follow the
            // record shown last.
            p.doubleClickCatalog(id);
            CevTableWindow* w = p.window.pages().cev()->window();
            QVERIFY(w != nullptr);
            QVERIFY(w->grid()->rowCount() > 0);
            const QString windowFile = p.out.filePath(id + "-window.csv");
            p.prompter.nextFileName(windowFile);
            child<QAction>(*w, "miDownloadCEV")->trigger();

            const QString cliFile = p.out.filePath(id + "-cli.csv");
            QProcess cli;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("PGPASSFILE", pgpass.fileName());
            // PGPASSWORD would take precedence over the password file, so a value inherited from
            // the caller's environment is removed.
            env.remove("PGPASSWORD");
            // LC_ALL overrides the other locale variables and matches the locale set in
            // initTestCase, so both programs write dates alike.
            env.insert("LC_ALL", "en_US.UTF-8");
            cli.setProcessEnvironment(env);
            cli.start(VANTO_CLI,
                      {"cev", "--catalog", id, "--user", demoAccount("PublicUser"), "--out", cliFile});
            // False after two minutes, or if the program could not be started; the exit code is
            // only meaningful once this has passed.
            QVERIFY(cli.waitForFinished(120000));
            QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());

            const QStringList fromWindow = linesWithoutTimestamp(windowFile);
            // Rules out the case of two unreadable files, whose empty lists would compare as equal
            // below.
            QVERIFY(fromWindow.size() > 5);
            QCOMPARE(linesWithoutTimestamp(cliFile), fromWindow);
            QCOMPARE(fromWindow.value(0), "exante Implementation Cost Effectiveness Values for: " + id);
            // Title, description, empty line, column titles, the rows, nothing after the last CR LF.
            QCOMPARE(fromWindow.size(), 4 + w->grid()->rowCount() + 1);
            QCOMPARE(fromWindow.back(), QString());
        }
    }

    void aStoredRecordIsShownFromTheTableAndTheToggleKeepsTheWindowOnTop() {
        Program p;
        QVERIFY(p.started);
        // Counted before the double-click, so it can serve as the expected number for the label
        // and the grid, and again at the end.
        const int stored = p.storedRows("1");
        QVERIFY(stored > 0);
        p.doubleClickCatalog("SCE00001");
        CevTableWindow* w = p.window.pages().cev()->window();
        QVERIFY(w != nullptr);
        QCOMPARE(child<QLabel>(*w, "lblCEVCount")->text(), QString("Count: %1 (loaded from db)").arg(stored));
        QCOMPARE(w->grid()->rowCount(), stored);
        QVERIFY(!w->stayOnTop());
        child<QPushButton>(*w, "btnOnTop")->click();
        QVERIFY(w->stayOnTop());
        // The same count as before shows that displaying the record neither added nor removed
        // stored rows.
        QCOMPARE(p.storedRows("1"), stored);
    }

    // A replace-on-burnout record whose costs do not suit it: the calculation's remarks are said in
    // the status bar, no box stops the double-click, and the window shows the values.
    void theCalculationsRemarksNeedNoBox() {
        Program p;
        QVERIFY(p.started);
        p.doubleClickCatalog("SCE00047");
        // The list was emptied after start-up, so anything in it now was raised by the
        // double-click; the texts are printed if the check fails.
        QVERIFY2(p.prompter.messages.isEmpty(), qPrintable(p.prompter.messages.join("\n")));
        QVERIFY(p.window.pages().cev()->window()->isVisible());
        QVERIFY2(p.window.statusBar()->currentMessage().startsWith("CEV values: "),
                 qPrintable(p.window.statusBar()->currentMessage()));
    }

    // Exports the stored rows of all listed records to one file, first with a limit that is too
    // low and then with one that allows it.
    void theFilteredListTableHoldsTheStoredRowsOfTheListedRecords() {
        Program p;
        QVERIFY(p.started);
        p.window.pageControl()->setCurrentWidget(p.window.tab(MainTab::Implementations));
        DataSet& catalog = p.window.pages().catalog()->list().dataSet();
        // The limit set below is one less than this count, so two or more records keep it above
        // zero.
        QVERIFY(catalog.recordCount() > 1);
        QStringList keys;
        for (int row = 0; row < catalog.recordCount(); ++row)
            keys << catalog.asString(catalog.recordAt(row), catalog.fieldIndex("id"));
        Connection super;
        superuserConnect(super, "exante");
        // The keys are passed as one parameter in PostgreSQL's array form: keys 1 and 41 become
        // {1,41}, which ANY then matches against imp_id.
        const int stored =
            super
                .queryValue(R"(SELECT count(*) FROM costeff."CEV" WHERE imp_id = ANY ($1::numeric[]))",
                            {"{" + keys.join(",") + "}"})
                .toInt();
        QVERIFY(stored > 0);

        // More records than the setting allows: refused with the message.
        p.window.settings().maxImpForCEV = catalog.recordCount() - 1;
        // The limit is one below the list's size, the closest case that must be refused. With 10
        // records it is 9, and the message names 9.
        child<QAction>(p.window, "miCEVFilteredList")->trigger();
        QCOMPARE(
            p.prompter.messages.value(0),
            QString(
                "Too many Measure Catalog rows to create a single CEV table. Filter table to %1 or less rows")
                .arg(catalog.recordCount() - 1));
        // The refusal must come before a file name is asked for.
        QVERIFY(p.prompter.saveRequests.empty());

        // The second attempt needs a limit no smaller than the list, so the demo catalog has to
        // stay within 200 records here.
        p.window.settings().maxImpForCEV = 200;
        const QString file = p.out.filePath("list.csv");
        p.prompter.nextFileName(file);
        child<QAction>(p.window, "miCEVFilteredList")->trigger();
        QVERIFY(QFileInfo(p.prompter.saveRequests.back().proposedPath).fileName().startsWith("CEV-Table_"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
        QCOMPARE(lines.value(0), QString("exante Ex Ante Cost-Effectiveness Values"));
        QVERIFY(lines.value(2).startsWith("\"Program/Database Description: "));
        QVERIFY(lines.value(2).endsWith("\","));
        QVERIFY(lines.value(3).startsWith("ImplementationID,StartDate,ExpiryDate,DelivType,"));
        QVERIFY(lines.value(3).endsWith(",imp_id"));
        // Four lines stand before the rows, and the rest must equal the superuser's count. A
        // listed record without stored rows therefore adds no line.
        QCOMPARE(lines.size(), 4 + stored);
    }

    // The key press is only queued, so it takes effect when the batch processes events. It is
    // created with new because the event queue takes ownership of a posted event and deletes it.
    void escapeStopsTheBatchAndTheStopIsReported() {
        Program p;
        QVERIFY(p.started);
        p.window.pageControl()->setCurrentWidget(p.window.tab(MainTab::Implementations));
        // Escape already pressed when the batch lets events through before its first record.
        QCoreApplication::postEvent(p.window.pages().catalog()->grid(),
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        // The call returns once the batch has ended, so the result and the status bar can be read
        // straight away.
        const CevBatchResult result = p.window.pages().cev()->reloadCatalog(true);
        QVERIFY(result.stopped);
        // The stop came before the first record, so the result holds none and the status bar
        // reports 0; the total after it is left open.
        QVERIFY(result.records.empty());
        QVERIFY2(p.window.statusBar()->currentMessage().startsWith("CEV reload stopped after 0 of "),
                 qPrintable(p.window.statusBar()->currentMessage()));
    }
};

// Supplies main() with an application object for the widgets; the moc output for the class above
// has to follow in this same source file.
QTEST_MAIN(CevWindowTest)
#include "test_cev_window.moc"
