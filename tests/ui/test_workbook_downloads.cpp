/*
 * Runs the main window against the demo server and checks the menu entries that write Excel
 * workbooks. A test builds its own Program, shows a tab, queues the answers and file names the
 * prompter will hand out, and then triggers an entry. What comes back is checked in two ways: the
 * messages and save requests the prompter recorded, and the workbook read back through
 * convertWorkbook. Expected counts and names mostly come from queries on a separate connection, so
 * they follow the demo data. Answers and file names have to be queued before the entry is
 * triggered, because the dialogs are answered during that call.
 */
#include "app/main_window.h"
#include "app/page_hub_qt.h"
#include "browse/catalog_page.h"
#include "browse/measures_page.h"
#include "classify/classification_page.h"
#include "support/demo_connection.h"
#include "support/scripted_prompter.h"
#include "support/shell_test_env.h"
#include "support/spreadsheet_csv.h"
#include "tech/support_page.h"
#include "tech/technologies_page.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>

using namespace vanto;
using namespace vanto::test;

namespace {

// Tests compare this with the whole message list, so an additional message fails them just as a
// missing one does.
const QString kCreated = QStringLiteral("Excel workbook successfully created.");

// The whole program on the demo server, with a folder for the workbooks.
class Program {
public:
    // The start-up dialog's handler has to be in place before startUp() runs. Messages from
    // starting are dropped so that the tests see only their own. The result is kept in started,
    // which each test verifies before it touches a page.
    Program() {
        prompter.onDialog("TfrmStartUp", [](QDialog&) { return int(QDialog::Accepted); });
        window.resize(1400, 900);
        window.show();
        started = window.startUp();
        prompter.messages.clear();
        connectAsPublic(db);
    }

    PageHub& pages() { return window.pages(); }
    void showTab(const char* name) { window.pageControl()->setCurrentWidget(tabNamed(window, name)); }
    QString file(const QString& name) const { return out.filePath(name); }
    // Gives the bare file name of the latest save request, without its folder. With no request
    // recorded it is an empty string, so a dialog that did not open shows up as a failed
    // comparison.
    QString lastProposedName() const {
        return prompter.saveRequests.empty()
                   ? QString()
                   : QFileInfo(prompter.saveRequests.back().proposedPath).fileName();
    }
    // An unknown name ends the whole run through qFatal, so callers can use the returned pointer
    // without checking it.
    QAction* entry(const char* name) {
        auto* action = window.findChild<QAction*>(QString::fromLatin1(name));
        if (action == nullptr)
            qFatal("no entry %s", name);
        return action;
    }
    // Triggers an entry after scripting the file the save dialog returns (empty: cancelled; none:
    // the dialog is not expected).
    void trigger(const char* name, const std::optional<QString>& fileName = std::nullopt) {
        // Earlier records are cleared first, so the lists afterwards describe this one trigger.
        // Answers queued with answerNext are left alone, which lets a test queue them before
        // calling here.
        prompter.messages.clear();
        prompter.saveRequests.clear();
        // An empty QString and no value differ: the first queues a cancelled dialog, the second
        // queues nothing at all.
        if (fileName)
            prompter.nextFileName(*fileName);
        // The enabled state is checked because triggering a disabled action can pass silently. A
        // failure here returns from this helper only; the calling test carries on with its next
        // line, although it is already marked as failed.
        QVERIFY2(entry(name)->isEnabled(), name);
        entry(name)->trigger();
    }
    qint64 count(const QString& sql) { return db.queryValue(sql).toLongLong(); }

    // Members are built in this order and destroyed in reverse, so the environment and the
    // prompter exist before the window and outlast it. Keep them declared above it.
    ShellTestEnv env;
    ScriptedPrompter prompter;
    MainWindow window;
    // The folder and the workbooks in it are deleted together with the Program, so each test
    // starts with an empty one.
    QTemporaryDir out;
    // A connection of the tests' own, used to work out expected values independently of the
    // window.
    Connection db;
    bool started = false;
};

// Seven rows stand above the data on these sheets, so the first record is in row 8, where the
// tests read it with cell(sheet, 8, 1). A sheet of 9 rows holds 2 records. The size is cast to a
// signed type before the subtraction, so a sheet that is too short gives a negative count instead
// of a huge one.
qint64 dataRows(const ConvertedWorkbook& book, const QString& sheet) {
    return static_cast<qint64>(book.sheet(sheet).size()) - 7;
}

void saveMenu(QMenu* menu, const QString& name) {
    // popup() returns at once, where exec() would block until the menu closed. The short wait runs
    // the event loop so that the menu is laid out and painted before it is grabbed.
    menu->popup(QPoint(100, 100));
    QTest::qWait(50);
    QDir().mkpath(QStringLiteral("screenshots"));
    menu->grab().save(QStringLiteral("screenshots/") + name + QStringLiteral(".png"));
    menu->hide();
}

} // namespace

// The private slots are the test cases, run by Qt Test. Because each builds a new Program, a
// changed setting, filter or database does not reach the next one.
class WorkbookDownloadsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Skipping in initTestCase skips every test of the class, so a machine where workbooks cannot
    // be read back reports a skip with its reason and not a row of failures.
    void initTestCase() {
        if (!spreadsheetSkipReason().isEmpty())
            QSKIP(qPrintable(spreadsheetSkipReason()));
    }

    void catalogCurrentRowAndFilteredList() {
        Program p;
        QVERIFY(p.started);
        p.showTab("TabMeasImp");
        saveMenu(p.pages().catalog()->exportMenu(), QStringLiteral("catalog_export_menu"));
        DataSet& catalog = p.pages().catalog()->list().dataSet();
        // The entry for one record exports the current row of the list, so the data set is moved
        // to id 7 first. The ImplementationID read next is what the proposed file name is built
        // from.
        QVERIFY(catalog.locate("id", 7));
        const QString implementationId = catalog.field("ImplementationID").asString();

        p.trigger("popDLImpEAWBone", p.file("one.xlsx"));
        QCOMPARE(p.lastProposedName(), "ExAnte-" + implementationId + ".xlsx");
        QCOMPARE(p.prompter.saveRequests.back().filter, QString("Excel workbook (*.xlsx)"));
        QCOMPARE(p.prompter.messages, QStringList{kCreated});
        // Saving also stores the chosen folder in the settings, with a trailing slash.
        QCOMPARE(p.window.settings().downLoadDir, p.out.path() + "/");
        ConvertedWorkbook book = convertWorkbook(p.file("one.xlsx"));
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        QCOMPARE(book.sheetOrder.join(','),
                 QString("Implementation,Measure,MeasureCost,EnergyImpact,MeasQual,CEV"));
        QCOMPARE(dataRows(book, "Implementation"), 1);
        QCOMPARE(book.cell("Implementation", 8, 1), QString("7"));
        // The related sheet holds the rows linked through imp_id, not one row per implementation,
        // so its size is taken from the server.
        QCOMPARE(dataRows(book, "CEV"), p.count("SELECT count(*) FROM costeff.\"CEV\" WHERE imp_id = 7"));
        // Each sheet's statement is in the SQL statement log.
        const QStringList log = p.window.sqlLog().lines();
        // value(0) gives an empty string for an empty log, so a missing log fails the comparison
        // and does not crash. The heading must be the very first line, ahead of its statement.
        QCOMPARE(log.value(0), QString("-- SQL for the Implementation sheet of the Ex Ante workbook"));
        QVERIFY(log.contains("SELECT * FROM exante.\"Implementation\" WHERE \"id\" in (7);"));
        QVERIFY(log.contains("SELECT * FROM costeff.\"CEV\" WHERE \"imp_id\" IN (7);"));

        // A list longer than MaxImpForEA is refused before any dialog.
        p.window.settings().maxImpForEA = 3;
        // The demo list must be longer than the lowered limit, or the refusal below would not be
        // put to the test.
        QVERIFY(catalog.recordCount() > 3);
        p.trigger("popDLImpEAWBlist");
        QCOMPARE(
            p.prompter.messages,
            QStringList{"Too many records in the List to create a single Ex Ante workbook. Filter table to 3 "
                        "or less rows"});
        QVERIFY(p.prompter.saveRequests.empty());

        // A list filtered to its first two records.
        const int id = catalog.field("id").index();
        // The two ids are read while the list is still unfiltered. recordAt turns a position in
        // the visible list into the record number that asInteger takes, which is also what the
        // filter function receives. The set is captured by value because the filter is kept and
        // called after this statement.
        const QSet<qint64> two{catalog.asInteger(catalog.recordAt(0), id),
                               catalog.asInteger(catalog.recordAt(1), id)};
        catalog.setFilter("two records",
                          [id, two](const DataSet& d, int r) { return two.contains(d.asInteger(r, id)); });
        // setFilter only installs the function; this call switches filtering on. It stays on, so
        // the "none" filter set later takes effect without a second call.
        catalog.setFiltered(true);
        QCOMPARE(catalog.recordCount(), 2);
        p.trigger("popDLImpEAWBlist", p.file("list.xlsx"));
        // Two records are within the limit of 3, so the dialog opens. A slash inside the proposed
        // name would make QFileInfo cut it there, and the prefix would then be missing.
        QVERIFY2(p.lastProposedName().startsWith("ExAnte-Imp-"), qPrintable(p.lastProposedName()));
        QVERIFY(!p.lastProposedName().contains('/'));
        QCOMPARE(p.prompter.messages, QStringList{kCreated});
        book = convertWorkbook(p.file("list.xlsx"));
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        QCOMPARE(dataRows(book, "Implementation"), 2);

        // Filtered to nothing: the message instead of a failing statement.
        catalog.setFilter("none", [](const DataSet&, int) { return false; });
        p.trigger("popDLImpEAWBlist");
        QCOMPARE(p.prompter.messages, QStringList{"Nothing to export: the list is empty."});
        QVERIFY(p.prompter.saveRequests.empty());
    }

    void measureRowAndCancelledDialog() {
        Program p;
        QVERIFY(p.started);
        p.showTab("TabMeasures");
        saveMenu(p.pages().measures()->exportMenu(), QStringLiteral("measures_export_menu"));
        DataSet& measures = p.pages().measures()->list().measures();
        QVERIFY(measures.locate("MeasureID", "CCASE-001"));
        // An empty file name stands for a cancelled dialog. The proposed name shows that the
        // dialog did open, while the empty message list and the empty folder show that nothing
        // followed from it.
        p.trigger("popDLMeasEAWBone", QString());
        QCOMPARE(p.lastProposedName(), QString("ExAnte-CCASE-001.xlsx"));
        QVERIFY(p.prompter.messages.isEmpty());
        QVERIFY(QDir(p.out.path()).isEmpty());

        // The name is given without an extension, and the workbook is then read from measure.xlsx,
        // so the program has to add the suffix itself.
        p.trigger("popDLMeasEAWBone", p.file("measure"));
        QCOMPARE(p.prompter.messages, QStringList{kCreated});
        const ConvertedWorkbook book = convertWorkbook(p.file("measure.xlsx"));
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        QCOMPARE(book.sheetOrder.join(','), QString("Measure,MeasureCost,EnergyImpact"));
        QCOMPARE(book.cell("Measure", 8, 1), QString("CCASE-001"));
    }

    void classificationAnsweredBothWays() {
        Program p;
        QVERIFY(p.started);
        p.showTab("TabClass");
        saveMenu(p.pages().classification()->exportMenu(), QStringLiteral("classification_export_menu"));
        const qint64 used = p.count("SELECT count(*) FROM tech.\"UseSubCategory\" WHERE \"NumMeas\" > 0");
        const qint64 all = p.count("SELECT count(*) FROM tech.\"UseSubCategory\"");
        // The two answers can only be told apart if some classifications are unused. With equal
        // counts the loop would pass even if the answer were ignored.
        QVERIFY(used < all);
        // No exports only the classifications with measures, Yes exports all of them. The expected
        // row count travels with its answer through the loop.
        for (const auto& [answer, rows] : {std::pair{MsgAnswer::No, used}, std::pair{MsgAnswer::Yes, all}}) {
            p.prompter.answerNext(answer);
            const QString name = answer == MsgAnswer::Yes ? "all.xlsx" : "used.xlsx";
            p.trigger("popDLTechTypeWB", p.file(name));
            // The prompter records the question in the same list as the closing message, so this
            // also fixes their order.
            QCOMPARE(
                p.prompter.messages,
                (QStringList{"Do you want to include All classifications (not just those currently used)?",
                             kCreated}));
            QCOMPARE(p.lastProposedName(), QString("ExAnteClassification.xlsx"));
            const ConvertedWorkbook book = convertWorkbook(p.file(name));
            QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
            QCOMPARE(book.sheetOrder.join(','), QString("Use Classification,Technology Classification"));
            QCOMPARE(dataRows(book, "Use Classification"), rows);
        }
    }

    void supportWorkbooksQuestionsAndFallback() {
        Program p;
        QVERIFY(p.started);
        p.showTab("TabSupport");
        SupportPage& page = *p.pages().support();
        // The table is loaded by its caption, but its short name, EUL, is what the file name and
        // the sheet name use.
        page.LoadSupportTable("Effective Useful Lives");
        QCOMPARE(page.tables().tableName(), QString("EUL"));
        saveMenu(page.exportMenu(), QStringLiteral("support_export_menu"));

        p.trigger("popDLSuppTableWB", p.file("table.xlsx"));
        QCOMPARE(p.lastProposedName(), QString("SupportTable-EUL.xlsx"));
        QCOMPARE(p.prompter.messages, QStringList{kCreated});
        QCOMPARE(convertWorkbook(p.file("table.xlsx")).sheetOrder, QStringList{"EUL"});

        // The group question answered Cancel: no dialog, no workbook.
        const QString groupQuestion = "With this download option, all support tables associated with the "
                                      "table currently being displayed "
                                      "will be written to a single workbook.  Do you want to continue?";
        // The answer is queued before the trigger, and no file name is passed because Cancel must
        // end the export before a save dialog is asked for.
        p.prompter.answerNext(MsgAnswer::Cancel);
        p.trigger("popDLSuppGroupWB");
        QCOMPARE(p.prompter.messages, QStringList{groupQuestion});
        QVERIFY(p.prompter.saveRequests.empty());
        QVERIFY(!QFileInfo::exists(p.file("group.xlsx")));

        p.prompter.answerNext(MsgAnswer::Ok);
        p.trigger("popDLSuppGroupWB", p.file("group.xlsx"));
        QCOMPARE(p.prompter.messages, (QStringList{groupQuestion, kCreated}));
        QCOMPARE(p.lastProposedName(), QString("SupportGroup-cpCostEff.xlsx"));
        // One sheet is expected for each table of the group that is marked for display. The query
        // lowers the group name, so the comparison does not depend on how the server spells its
        // case.
        QCOMPARE(
            convertWorkbook(p.file("group.xlsx")).sheetOrder.size(),
            p.count("SELECT count(*) FROM spt.\"SupportTables\" WHERE lower(\"Group\") = 'cpcosteff' AND "
                    "\"Display\""));

        p.prompter.answerNext(MsgAnswer::Cancel);
        p.trigger("popDLSuppAllWB");
        QCOMPARE(p.prompter.messages.size(), 1);
        QVERIFY(p.prompter.saveRequests.empty());
        p.prompter.answerNext(MsgAnswer::Ok);
        p.trigger("popDLSuppAllWB", p.file("all.xlsx"));
        QCOMPARE(p.prompter.messages,
                 (QStringList{
                     "With this download option, all support tables will be written to a single workbook.  "
                     "This could take awhile. Do you want to continue?",
                     kCreated}));
        QCOMPARE(p.lastProposedName(), QString("SupportTables-All.xlsx"));
        const ConvertedWorkbook all = convertWorkbook(p.file("all.xlsx"));
        QVERIFY2(all.error.isEmpty(), qPrintable(all.error));
        QCOMPARE(all.sheetOrder.size(),
                 p.count("SELECT count(*) FROM spt.\"SupportTables\" WHERE \"Display\""));

        // A workbook that cannot be written: the message, then the table as a CSV file.
        p.prompter.messages.clear();
        // trigger() can queue only one file name, and this path asks twice, so its steps are
        // written out here. The first name lies in a folder that does not exist, which makes the
        // workbook fail; the second answers the dialog for the CSV file.
        p.prompter.saveRequests.clear();
        p.prompter.nextFileName(p.file("no-such-folder/table.xlsx"));
        p.prompter.nextFileName(p.file("fallback.csv"));
        p.entry("popDLSuppTableWB")->trigger();
        QCOMPARE(p.prompter.messages.size(), 1);
        QVERIFY2(p.prompter.messages[0].startsWith(
                     "Cannot create Excel workbook on this computer, creating CSV file instead."),
                 qPrintable(p.prompter.messages[0]));
        // The last request is now the one for the CSV file. Its name has an underscore and no
        // extension, unlike SupportTable-EUL.xlsx for the workbook.
        QCOMPARE(p.lastProposedName(), QString("SupportTable_EUL"));
        // QFileInfo reports size 0 for a file that does not exist, so this covers both a missing
        // and an empty file.
        QVERIFY(QFileInfo(p.file("fallback.csv")).size() > 0);
    }

    void technologyTypeWorkbookAndFallback() {
        Program p;
        QVERIFY(p.started);
        p.showTab("TabTech");
        TechnologiesPage& page = *p.pages().technologies();
        // The type is chosen by its index and loaded by calling the button's handler directly. The
        // list must be open before the export entries have anything to write.
        page.techIndexBox()->setText("1");
        page.btnLoadTechsClick();
        QVERIFY(page.list().isOpen());
        saveMenu(page.exportMenu(), QStringLiteral("technologies_export_menu"));
        QStringList captions;
        for (const QAction* action : page.exportMenu()->actions())
            captions << action->text();
        QCOMPARE(captions, (QStringList{"Export this Technology Type to CSV",
                                        "Create workbook for this Technology Type"}));
        const auto text = [&p](const QString& sql) { return p.db.queryValue(sql).toString(); };
        // Group and type are read from the server, so the expected file name, sheet name and
        // headings follow the demo data.
        const QString group = text("SELECT \"TechGroup\" FROM tech.\"TechType\" WHERE \"Index\" = 1");
        const QString type = text("SELECT \"TechType\" FROM tech.\"TechType\" WHERE \"Index\" = 1");
        const QString workbookName = "TechTable-" + group + "-" + type + ".xlsx";

        // A cancelled dialog writes nothing and says nothing.
        p.trigger("popDownTechWB", QString());
        QCOMPARE(p.lastProposedName(), workbookName);
        QVERIFY(p.prompter.messages.isEmpty());
        QVERIFY(QDir(p.out.path()).isEmpty());

        p.trigger("popDownTechWB", p.file("tech.xlsx"));
        QCOMPARE(p.prompter.messages, QStringList{kCreated});
        const ConvertedWorkbook book = convertWorkbook(p.file("tech.xlsx"));
        QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
        QCOMPARE(book.sheetOrder,
                 (QStringList{type, "Technology", "TechID2Param", "techParams", "ParamLists"}));
        // Rows 2 and 3 carry the group and the type, each as a description with its code in
        // brackets. Row 7 has the column titles and row 8 the first technology, which is the
        // layout dataRows relies on.
        QCOMPARE(book.cell(type, 2, 1),
                 "Technology Group: " +
                     text("SELECT \"TechGroupDesc\" FROM tech.\"TechGroup\" WHERE \"TechGroup\" = '" + group +
                          "'") +
                     " (" + group + ")");
        QCOMPARE(
            book.cell(type, 3, 1),
            "Technology Type: " + text("SELECT \"TechTypeDesc\" FROM tech.\"TechType\" WHERE \"Index\" = 1") +
                " (" + type + ")");
        QCOMPARE(book.cell(type, 7, 1), QString("TechID"));
        // The first sheet has one row per technology however many parameters it has, hence the
        // DISTINCT. Technologies without parameters drop out through the join.
        QCOMPARE(dataRows(book, type),
                 p.count("SELECT count(DISTINCT x.\"TechName\") FROM tech.\"TechID2Param\" x JOIN "
                         "tech.\"Technology\" t ON t.\"Name\" = x.\"TechName\" WHERE t.\"TypeID\" = 1"));
        QCOMPARE(book.cell(type, 8, 1), text("SELECT x.\"TechName\" FROM tech.\"TechID2Param\" x JOIN "
                                             "tech.\"Technology\" t ON t.\"Name\" = "
                                             "x.\"TechName\" WHERE t.\"TypeID\" = 1 ORDER BY 1 LIMIT 1"));
        // The entries of the type's two lists, as the server holds them.
        QStringList entries;
        const SheetCells& lists = book.sheet("ParamLists");
        // This sheet is read from index 3, the fourth row, so dataRows with its seven rows does
        // not fit it. The first three cells are joined with the same bar as in the query below.
        for (std::size_t row = 3; row < lists.size(); ++row)
            entries << lists[row].mid(0, 3).join('|');
        // Both sides are sorted here, so neither the order on the sheet nor the server's collation
        // affects the comparison.
        entries.sort();
        QStringList expected;
        p.db.stream(
            "SELECT \"List\" || '|' || \"Code\" || '|' || \"Description\" FROM tech.\"ParamList\" WHERE "
            "\"List\" IN (SELECT d.\"List\" FROM tech.\"TypeID2ParamID\" x JOIN tech.\"ParamDefn\" d ON "
            "d.\"ID\" = x.\"ParamID\" WHERE x.\"TechTypeID\" = 1 AND d.\"ValueType\" = 'List')",
            {}, [&expected](const ResultRow& row) {
                expected << row.text(0);
                return true;
            });
        expected.sort();
        // Without this check two empty lists would compare as equal and the test would prove
        // nothing.
        QVERIFY(expected.size() > 5);
        QCOMPARE(entries, expected);

        // A workbook that cannot be written: the message, then the type as a CSV file.
        p.prompter.messages.clear();
        p.prompter.saveRequests.clear();
        p.prompter.nextFileName(p.file("no-such-folder/tech.xlsx"));
        p.prompter.nextFileName(p.file("fallback.csv"));
        p.entry("popDownTechWB")->trigger();
        QCOMPARE(p.prompter.messages.size(), 1);
        QVERIFY2(p.prompter.messages[0].startsWith(
                     "Cannot create Excel workbook on this computer, creating CSV file instead."),
                 qPrintable(p.prompter.messages[0]));
        // Here the CSV name keeps the workbook's pattern and changes only the extension, unlike
        // the support table's.
        QCOMPARE(p.lastProposedName(), "TechTable-" + group + "-" + type + ".csv");
        QVERIFY(!QFileInfo::exists(p.file("no-such-folder")));
        QFile csv(p.file("fallback.csv"));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QString written = QString::fromUtf8(csv.readAll());
        QVERIFY2(written.startsWith("exante database tables: Technology: "), qPrintable(written.left(200)));
        // Line ends are counted to check the length of the file. The number of technologies comes
        // from the workbook written earlier, and six more line ends are fixed: 10 technologies
        // would give 16.
        QCOMPARE(qint64(written.count("\r\n")), 4 + 1 + dataRows(book, type) + 1);
    }

    void kestraOnlyOnTheReviewDatabase() {
        Program p;
        QVERIFY(p.started);
        QVERIFY(!p.entry("popDLKESTRAWB")->isEnabled());
        QVERIFY(!p.entry("DownloadKESTRAsupporttableworkbook1")->isEnabled());
        // The answer is queued before the switch, so that a question asked during it is answered
        // with Yes.
        p.prompter.answerNext(MsgAnswer::Yes);
        p.window.ChangeCurrentDB(true);
        QVERIFY(p.entry("popDLKESTRAWB")->isEnabled());
        p.trigger("popDLKESTRAWB", p.file("kestra.xlsx"));
        QCOMPARE(p.lastProposedName(), QString("KESTRA_ExAnteSupportTables.xlsx"));
        QCOMPARE(p.prompter.messages, QStringList{kCreated});
        // The expected number of sheets is read from currentbp over a connection of its own,
        // because p.db was opened without naming that database.
        Connection review;
        connectAsPublic(review, "currentbp");
        const ConvertedWorkbook book = convertWorkbook(p.file("kestra.xlsx"));
        QCOMPARE(
            book.sheetOrder.size(),
            review
                .queryValue("SELECT count(*) FROM pg_views WHERE schemaname = 'exante' AND viewname LIKE "
                            "'kestra%'")
                .toLongLong());
        p.trigger("DownloadKESTRAsupporttableworkbook1", p.file("kestra-main.xlsx"));
        QCOMPARE(p.prompter.messages, QStringList{kCreated});
        // Switching back has to disable the entry again, so its state follows the current database
        // and is not set just once.
        p.window.ChangeCurrentDB(false);
        QVERIFY(!p.entry("popDLKESTRAWB")->isEnabled());
    }
};

// QTEST_MAIN supplies main() and the QApplication that the widgets need. The .moc include after it
// is required because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(WorkbookDownloadsTest)
#include "test_workbook_downloads.moc"
