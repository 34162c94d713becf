/*
 * Drives the technologies tab through the running main window: loading a technology type,
 * searching, following links, the table window, the CSV download and the jumps to and from the
 * classification, cost and measure tabs. Each test builds a Started, calls start() and then acts
 * by mouse clicks, triggered actions or direct page calls. Expected counts and values are mostly
 * read from the demo database by separate queries and compared with what the pages show. The steps
 * inside a test build on each other, since the loaded type, the current row, the filters and the
 * collected messages carry over from one step to the next.
 */
#include "app/main_window.h"
#include "app/page_hub_qt.h"
#include "browse/costs_page.h"
#include "browse/measures_page.h"
#include "classify/classification_page.h"
#include "support/scripted_prompter.h"
#include "support/shell_test_env.h"
#include "tech/tech_table_window.h"
#include "tech/tech_type_tree_view.h"
#include "tech/technologies_page.h"
#include "widgets/data_grid_view.h"
#include "widgets/detail_field_widget.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using namespace vanto;
using namespace vanto::test;

namespace {

// Stands in for a user who confirms the start-up dialog.
int acceptDialog(QDialog&) {
    return QDialog::Accepted;
}

// A superuser's look at the demo data, independent of the program's statements.
QVariant scalar(const QString& sql, const QVariantList& params = {}) {
    // Each call makes a connection of its own, so the result does not depend on the state of the
    // program's data sets.
    Connection c;
    superuserConnect(c, "exante");
    return c.queryValue(sql, params);
}

// Gives the object name and not the visible title, so tests compare with names such as TabTech.
QString currentPage(MainWindow& w) {
    return w.pageControl()->currentWidget()->objectName();
}

// Scrolling comes first because visualRect() is in viewport coordinates and a cell out of view
// cannot be hit. The single click is needed too: Qt's item views accept a double-click only on the
// cell that was pressed last. Events go to the viewport, which is the widget that receives the
// mouse in an item view.
void doubleClickCell(DataGridView* grid, int row, int column) {
    const QModelIndex cell = grid->model()->index(row, column);
    grid->scrollTo(cell);
    const QPoint at = grid->visualRect(cell).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

// The value a technology has for a parameter code, as stored.
QString parameterValue(const QString& techName, const QString& code) {
    // The list binds the name to $1 and the code to $2. The join is needed because the value rows
    // know their parameter only by ID, while the tests name it by code.
    return scalar(
               R"(SELECT x."ParamVal" FROM tech."TechID2Param" x JOIN tech."ParamDefn" d ON d."ID" = x."ParamID"
                     WHERE x."TechName" = $1 AND d."Code" = $2)",
               {techName, code})
        .toString();
}

// The order of the members matters. They are built from top to bottom and destroyed in reverse, so
// the environment and the prompter exist before the window and outlive it.
struct Started {
    ShellTestEnv env;
    ScriptedPrompter prompter;
    MainWindow window;

    // The dialog's answer must be registered before start() runs. The window is given a size and
    // shown here because the tests click at cell positions, which need a laid-out grid.
    Started() {
        prompter.onDialog("TfrmStartUp", acceptDialog);
        window.resize(1400, 900);
        window.show();
    }
    bool start() {
        const bool started = window.startUp();
        // Later checks for an empty message list rely on this: what they see comes from the test's
        // own steps.
        prompter.messages.clear(); // the first start's notice about saved layouts
        return started;
    }
    TechnologiesPage& page() { return *window.pages().technologies(); }
};

} // namespace

// Each slot builds its own Started, so no window, page or current row passes from one test to the
// next.
class TechnologiesPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // From the "# Tech" count of a type to its technologies, then the technology table window
    // following the rows.
    void aTechCountShowsTheTechnologiesOfItsType() {
        Started s;
        QVERIFY(s.start());
        MainWindow& w = s.window;
        ClassificationPage* classes = w.pages().classification();
        DataSet& types = classes->tables().dataSet(ClassGrid::TechType);
        QVERIFY(types.isOpen());
        // Makes the type's row current. The index read next and the row clicked after it both
        // depend on that.
        QVERIFY(types.locate("TechType", "LED_Fix"));
        const int typeIndex = types.field("Index").asInteger();
        // Column 6 holds the "# Tech" count. The record number serves directly as the row of the
        // grid's model.
        doubleClickCell(classes->grid(ClassGrid::TechType), types.recNo(), 6);

        QCOMPARE(currentPage(w), QString("TabTech"));
        TechnologiesPage& page = s.page();
        DataSet& techs = page.list().technologies();
        QVERIFY(techs.isOpen());
        QCOMPARE(page.techIndexBox()->text(), QString::number(typeIndex));
        QCOMPARE(w.findChild<QLineEdit*>("ledTechTechType")->text(), QString("LED Fixture"));
        QCOMPARE(w.findChild<QLineEdit*>("ledTechTechType")->toolTip(), QString("LED_Fix"));
        QCOMPARE(w.findChild<QLineEdit*>("ledTechTechGrp")->toolTip(), QString("Ltg_Int"));
        // A technology has one TechID2Param row for each stored parameter, so DISTINCT is needed:
        // one with twelve values gives twelve joined rows but counts once. A technology without
        // any value is not counted.
        const int expectedRows = scalar(R"(SELECT count(DISTINCT x."TechName") FROM tech."TechID2Param" x
                      JOIN tech."Technology" t ON t."Name" = x."TechName" WHERE t."TypeID" = $1)",
                                        {typeIndex})
                                     .toInt();
        const int parameters =
            scalar(R"(SELECT count(*) FROM tech."TypeID2ParamID" WHERE "TechTypeID" = $1)", {typeIndex})
                .toInt();
        // Guards the comparisons below, which would say little about an empty list, and the later
        // steps, which need a second row to move to.
        QVERIFY(expectedRows > 1);
        QCOMPARE(techs.recordCount(), expectedRows);
        // One field for each parameter of the type and three more, so a type with 10 parameters
        // gives 13 fields.
        QCOMPARE(techs.fieldCount(), parameters + 3);
        QCOMPARE(w.findChild<QLabel*>("lblNumTechs")->text(), QString("count: %1").arg(expectedRows));
        QCOMPARE(page.parameterGrid()->dataSet()->recordCount(), parameters);
        // Titles: the display texts, required ones bold; the last column keeps its field name.
        const GridColumns& columns = page.list().columns();
        QCOMPARE(columns[2].title, QString("Scale Basis Type"));
        QVERIFY(columns[2].titleFont.bold);
        QCOMPARE(columns[4].title, QString("Light Output"));
        QVERIFY(!columns[4].titleFont.bold);
        QCOMPARE(columns.back().title, QString("Tech Desc"));
        QVERIFY(page.typeTree()->nodeCount() >= 5);
        QVERIFY2(s.prompter.messages.isEmpty(), qPrintable(s.prompter.messages.join(" / ")));
        // The parameter statement has to be the first line of the log, while the technology
        // statement may stand anywhere in it.
        QCOMPARE(w.sqlLog().lines().first(),
                 QString("-- SQL for retrieving TechParams for TechIndex%1").arg(typeIndex));
        QVERIFY(w.sqlLog().lines().contains(
            QString("-- SQL for retrieving Technology info for TechIndex%1").arg(typeIndex)));

        // The list entries of the current parameter (Scale_Basis_Type, list ScaleUnit).
        page.list().parameterSet().first();
        const int entries =
            scalar(R"(SELECT count(*) FROM tech."ParamList" WHERE "List" = 'ScaleUnit')").toInt();
        QCOMPARE(page.paramList()->rowCount(), entries);
        QCOMPARE(page.paramList()->horizontalHeaderItem(1)->text(), QString("Param Code"));
        saveShot(w, "technologies_page_led_fixtures");

        // The table window: one row per parameter for the current technology. Its icon shows
        // exactly when the program option allows it.
        auto* icon = w.findChild<QToolButton*>("imgTTable");
        // bool_or is true if at least one matching row is enabled. Without a matching row it
        // yields null, which toBool() turns into false.
        const bool iconAllowed =
            scalar(
                R"(SELECT bool_or("Enabled") FROM spt."ProgramOptions" WHERE "Option" = 'ScreenOptionsTT')")
                .toBool();
        QCOMPARE(icon->isVisibleTo(&w), iconAllowed);
        // Sets the access by hand, so both states are checked whatever the database holds. The
        // permitted state comes last because the icon is clicked further down.
        PageAccess noTable;
        noTable.programOptions.screenOptionsTT = false;
        page.applyAccess(noTable);
        QVERIFY(!icon->isVisibleTo(&w));
        noTable.programOptions.screenOptionsTT = true;
        page.applyAccess(noTable);
        QVERIFY(icon->isVisibleTo(&w));
        // The window fills from the current technology, so the row is chosen before the icon is
        // clicked.
        QVERIFY(techs.locate("TechID", "LED-Troffer-2x4-33W"));
        icon->click();
        TechTableWindow* table = page.techTableWindow();
        QVERIFY(table && table->isVisible());
        QVERIFY(page.UpdateTechTable);
        QCOMPARE(table->windowTitle(), QString("Technology Table (exante)"));
        QTableWidget* sheet = table->table();
        QCOMPARE(sheet->rowCount(), parameters);
        // Finds the row by the parameter's title in column 1, so the test does not depend on the
        // order of parameters. Column 2 holds the value and column 3 the unit or a note. An
        // unknown title gives a text naming it, which makes the failed comparison readable.
        const auto cell = [sheet](const QString& parameter, int column) {
            for (int r = 0; r < sheet->rowCount(); ++r)
                if (sheet->item(r, 1)->text() == parameter)
                    return sheet->item(r, column)->text();
            return QString("<no row %1>").arg(parameter);
        };
        QCOMPARE(cell("Input Power", 2), parameterValue("LED-Troffer-2x4-33W", "Watts"));
        QCOMPARE(cell("Input Power", 3), QString("W"));
        QCOMPARE(cell("Linked Baseline Technology", 3), QString("linked Technology ID"));
        QCOMPARE(table->findChild<QLabel*>("lblTTTechID")->text(),
                 QString("Technology ID:  LED-Troffer-2x4-33W"));
        QTest::qWait(50);
        saveShot(*table, "technology_table_window");

        // A row change on the page: the window follows.
        QVERIFY(techs.locate("TechID", "LED-HighBay-150W"));
        QCOMPARE(table->findChild<QLabel*>("lblTTTechID")->text(),
                 QString("Technology ID:  LED-HighBay-150W"));
        // Compares a value as well as the label, so a window that renewed only its heading would
        // fail.
        QCOMPARE(cell("Input Power", 2), parameterValue("LED-HighBay-150W", "Watts"));

        // A search for TechIDs keeps the rows holding the text; the window follows the current one.
        page.toggleSearchLabel();
        QCOMPARE(w.findChild<QLabel*>("ledTechListSearchSubLabel")->text(),
                 QString("Search for TechIDs with:"));
        w.findChild<QLineEdit*>("ledTechListSearch")->setText("troffer");
        // The search text is in lower case and the IDs contain "Troffer", so a match must ignore
        // case.
        page.search();
        QCOMPARE(techs.recordCount(), 2); // LED-Troffer-2x2-25W and LED-Troffer-2x4-33W
        QCOMPARE(w.findChild<QLabel*>("lblNumTechs")->text(), QString("count: 2"));
        // LED-HighBay-150W was current and is now filtered out, so the current row has to move to
        // one of the two troffers. Which one is left open.
        QVERIFY(table->findChild<QLabel*>("lblTTTechID")->text().contains("Troffer"));
        page.resetFilters();
        QCOMPARE(techs.recordCount(), expectedRows);
        QVERIFY(w.findChild<QLineEdit*>("ledTechListSearch")->text().isEmpty());

        // "Go to linked Technology" on the Ref_ID column of a troffer.
        QVERIFY(techs.locate("TechID", "LED-Troffer-2x4-33W"));
        const int refColumn = page.grid()->findColumnByField("Ref_ID");
        // Rules out a negative result as well as column 0.
        QVERIFY(refColumn > 0);
        const QModelIndex ref = page.grid()->model()->index(techs.recNo(), refColumn);
        // The command depends on the current cell, so the click has to come before the enabled
        // check and the trigger.
        QTest::mouseClick(page.grid()->viewport(), Qt::LeftButton, {}, page.grid()->visualRect(ref).center());
        QVERIFY(page.linkedTechnologyEnabled());
        page.grid()->findChild<QAction*>("menTechLinked")->trigger();
        QCOMPARE(page.list().currentTechnology(), parameterValue("LED-Troffer-2x4-33W", "Ref_ID"));
        // A column of a plain parameter does not link.
        const QModelIndex watts =
            page.grid()->model()->index(techs.recNo(), page.grid()->findColumnByField("Watts"));
        // The row is now that of the linked technology. A click on its Watts cell must turn the
        // command off, since the column decides.
        QTest::mouseClick(page.grid()->viewport(), Qt::LeftButton, {},
                          page.grid()->visualRect(watts).center());
        QVERIFY(!page.linkedTechnologyEnabled());
    }

    // ShowTechnology from the cost tab and the measure panel, its messages, and the ways from the
    // technologies to the measures.
    void otherTabsShowATechnologyAndTheTechnologiesFindTheirMeasures() {
        Started s;
        QVERIFY(s.start());
        MainWindow& w = s.window;
        TechnologiesPage& page = s.page();

        // "Go to referenced Technology" of a cost record.
        w.pageControl()->setCurrentWidget(w.tab(MainTab::TechnologyCosts));
        CostsPage* costs = w.pages().costs();
        QVERIFY(costs->list().dataSet().locate("TechID", "LED-Troffer-2x4-33W"));
        // The action is found by object name under the grid and triggered directly, so no context
        // menu has to open.
        costs->grid()->findChild<QAction*>("miCostGoToTech")->trigger();
        QCOMPARE(currentPage(w), QString("TabTech"));
        QCOMPARE(page.list().currentTechnology(), QString("LED-Troffer-2x4-33W"));
        // The test never chose a type itself. The page must find it from the technology's name
        // alone, and the database says which one is right.
        const int trofferType =
            scalar(R"(SELECT "TypeID" FROM tech."Technology" WHERE "Name" = 'LED-Troffer-2x4-33W')").toInt();
        QCOMPARE(page.techIndexBox()->text(), QString::number(trofferType));
        QVERIFY2(s.prompter.messages.isEmpty(), qPrintable(s.prompter.messages.join(" / ")));

        // Unknown technologies.
        page.ShowTechnology(false, "No-Such-Tech");
        // takeLast() also removes the message, which keeps it out of later checks.
        QCOMPARE(s.prompter.messages.takeLast(),
                 QString("Cannot find No-Such-Tech in any of the Technology tables"));
        // A failed lookup leaves the type that was loaded before in place.
        QCOMPARE(page.techIndexBox()->text(), QString::number(trofferType));

        // "Find Measures": the measures naming any technology of the list.
        const QStringList ids = page.list().shownTechnologies();
        w.findChild<QPushButton*>("btnFindMeas")->click();
        QCOMPARE(currentPage(w), QString("TabMeasures"));
        MeasuresPage* measures = w.pages().measures();
        DataSet& list = measures->list().measures();
        // Counts the rows under the current filter that name a listed ID in at least one of three
        // fields. The || chain gives a bool, so a measure with matches in two fields still adds 1.
        const auto naming = [&list, &ids] {
            int n = 0;
            for (int row = 0; row < list.recordCount(); ++row) {
                const int r = list.recordAt(row);
                n += ids.contains(list.field("MeasTechID").asString(r)) ||
                     ids.contains(list.field("StdTechID").asString(r)) ||
                     ids.contains(list.field("BaseTechID").asString(r));
            }
            return n;
        };
        const int found = list.recordCount();
        QVERIFY(found > 0);
        QCOMPARE(naming(), found);
        // The count before this showed that each measure found names a listed ID. With the filter
        // off, the same count covers the rows it had hidden, so equal numbers mean that no match
        // was left out. The filter goes back on because the later steps read the filtered list.
        list.setFiltered(false);
        const int all = naming();
        list.setFiltered(true);
        QCOMPARE(found, all);
        QCOMPARE(w.findChild<QLabel*>("lblMeasCount")->text(), QString("count: %1").arg(found));

        // The measure panel's technology ID: its technology shown.
        // (the demo list holds four measures naming troffer-type technologies)
        QCOMPARE(found, 4);
        // Lifts the restriction to the measures found, so that the next one can be located whether
        // or not it was among them.
        measures->resetFilters();
        QVERIFY(list.locate("MeasureID", "CLEDSIE-001"));
        const QString measTech = QStringLiteral("LED-A19-09W");
        auto* techField = measures->findChild<DetailEdit*>("ledMsrTechID");
        QCOMPARE(techField->text(), measTech);
        QTest::mouseDClick(techField, Qt::LeftButton);
        QCOMPARE(currentPage(w), QString("TabTech"));
        QCOMPARE(page.list().currentTechnology(), measTech);
        QCOMPARE(w.findChild<QLineEdit*>("ledTechTechType")->text(), QString("LED Lamp"));

        // A double-click on a technology: the measures searched for its ID.
        page.list().selectTechnology(measTech);
        doubleClickCell(page.grid(), page.list().technologies().recNo(), 0);
        QCOMPARE(currentPage(w), QString("TabMeasures"));
        QCOMPARE(w.findChild<QLineEdit*>("ledMeasSearch")->text(), measTech);
        QCOMPARE(w.findChild<QComboBox*>("cbMeasSearchField")->currentText(), QString("Technology IDs"));
        // The loop below would pass without checking anything if the list were empty.
        QVERIFY(list.recordCount() > 0);
        for (int row = 0; row < list.recordCount(); ++row) {
            const int r = list.recordAt(row);
            // The bar between the fields keeps the ID from matching across the end of one and the
            // start of the next.
            const QString haystack = list.field("PreTechID").asString(r) + "|" +
                                     list.field("StdTechID").asString(r) + "|" +
                                     list.field("MeasTechID").asString(r);
            QVERIFY2(haystack.contains(measTech, Qt::CaseInsensitive), qPrintable(haystack));
        }

        // The tree: a double-click on a type loads it; the title toggles the panel's width.
        w.pageControl()->setCurrentWidget(w.tab(MainTab::Technologies));
        // The tree search finds the type's node; a double-click on it loads the type.
        w.findChild<QLineEdit*>("edTech2Search")->setText("frequency");
        w.findChild<QPushButton*>("btnTech2Search")->click();
        auto* tree = qobject_cast<QTreeWidget*>(page.typeTree()->widget());
        // The cast gives null if the view is built on another widget, and a search without a hit
        // may leave no current item. Both are ruled out before the item is used.
        QVERIFY(tree && tree->currentItem());
        QCOMPARE(tree->currentItem()->text(0), QString("Variable Frequency Drive"));
        // The node has to be in view before its rectangle is taken, since the clicks go to that
        // position in the viewport.
        tree->scrollToItem(tree->currentItem());
        const QPoint node = tree->visualItemRect(tree->currentItem()).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, node);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, node);
        QCOMPARE(w.findChild<QLineEdit*>("ledTechTechType")->text(), QString("Variable Frequency Drive"));
        QCOMPARE(page.techIndexBox()->text(), QString("19"));
        QCOMPARE(page.treePanelWidth(), 260);
        // Two toggles bring the width back: 260, then 60, then 260 again.
        page.toggleTreeWidth();
        QCOMPARE(page.treePanelWidth(), 60);
        page.toggleTreeWidth();
        QCOMPARE(page.treePanelWidth(), 260);
        // A search that leaves no technology: "Find Measures" says so and leaves the measures
        // as they are; loading another type shows all of its technologies again.
        const int listed = list.recordCount();
        w.findChild<QLineEdit*>("ledTechListSearch")->setText("no-such-technology-text");
        w.findChild<QPushButton*>("btnTechListSearch")->click();
        QCOMPARE(w.findChild<QLabel*>("lblNumTechs")->text(), QString("count: 0"));
        // Emptied so that the comparison after the click covers that click alone. It requires
        // exactly one message, not just one among others.
        s.prompter.messages.clear();
        w.findChild<QPushButton*>("btnFindMeas")->click();
        QCOMPARE(s.prompter.messages, QStringList{kNoTechnologiesListed});
        QCOMPARE(currentPage(w), QString("TabTech"));
        QCOMPARE(list.recordCount(), listed);
        page.techIndexBox()->setText("5");
        page.btnLoadTechsClick();
        const int type5 = scalar(R"(SELECT count(DISTINCT a."TechName") FROM tech."TechID2Param" a JOIN
                    tech."Technology" t ON t."Name" = a."TechName" WHERE t."TypeID" = 5)")
                              .toInt();
        // The search text from above matches no technology, so a count equal to the whole of type
        // 5 shows that the search no longer limits the list.
        QCOMPARE(w.findChild<QLabel*>("lblNumTechs")->text(), QString("count: %1").arg(type5));
        QVERIFY(type5 > 0);

        // Refreshing without a window clears the flag and opens nothing.
        page.UpdateTechTable = true;
        page.btnTechTableClick(false);
        QVERIFY(!page.UpdateTechTable);
        QVERIFY(page.techTableWindow() == nullptr);
    }

    // The first visit loads the start-up type; the index box is what the settings keep; a type
    // by its descriptions; "View Technologies for this branch"; the tab's CSV download.
    void theTabsStartTypeBranchCommandAndDownload() {
        Started s;
        QVERIFY(s.start());
        MainWindow& w = s.window;
        TechnologiesPage& page = s.page();
        DataSet& techs = page.list().technologies();
        QVERIFY(!techs.isOpen());
        w.pageControl()->setCurrentWidget(w.tab(MainTab::Technologies));
        // Loading happens within the tab change itself, as nothing waits between the two lines.
        QVERIFY(techs.isOpen());
        QCOMPARE(page.techIndexBox()->text(), QString("19")); // StartUpTechID's default
        QCOMPARE(w.findChild<QLineEdit*>("ledTechTechType")->text(), QString("Variable Frequency Drive"));
        QCOMPARE(currentPage(w), QString("TabTech"));

        page.GoToTechnology("Interior Lighting", "LED Lamp", "LED-A19-12W");
        QCOMPARE(page.techIndexBox()->text(), QString("1"));
        QCOMPARE(page.list().currentTechnology(), QString("LED-A19-12W"));
        // The setting follows the index box as soon as a type is loaded, and it is kept as text.
        QCOMPARE(w.settings().startUpTechID, QString("1"));
        // The same type again: only the row moves.
        page.GoToTechnology("Interior Lighting", "LED Lamp", "LED-A19-09W");
        QCOMPARE(page.list().currentTechnology(), QString("LED-A19-09W"));
        // Here the type itself is unknown, so the message names group and type and not the
        // technology. With a known type and an unknown technology, as in the next call, the
        // message names the technology.
        page.GoToTechnology("Interior Lighting", "Gas Lamp", "X");
        QCOMPARE(s.prompter.messages.takeLast(),
                 QString("There are no technologies for :Interior Lighting:Gas Lamp"));
        page.GoToTechnology("Interior Lighting", "LED Lamp", "Not-There");
        // Compared letter for letter, so this text and the program's message have to change
        // together.
        QCOMPARE(s.prompter.messages.takeLast(),
                 QString("Cannot find Not-There in this Technoloy Type table"));

        // The branch command of the classification's technology types.
        ClassificationPage* classes = w.pages().classification();
        DataSet& types = classes->tables().dataSet(ClassGrid::TechType);
        QVERIFY(types.locate("TechType", "WH_HP"));
        // Read before the command runs, while the located row is current. The command takes its
        // type from that same row.
        const QString heatPumpIndex = types.field("Index").asString();
        classes->tables().viewTechnologiesForBranch();
        QCOMPARE(currentPage(w), QString("TabTech"));
        QCOMPARE(page.techIndexBox()->text(), heatPumpIndex);
        QCOMPARE(w.findChild<QLineEdit*>("ledTechTechType")->text(), QString("Heat Pump Water Heater"));

        // "Export this Technology Type to CSV".
        QTemporaryDir dir;
        const QString file = dir.filePath("heat-pumps.csv");
        // The answer to the save dialog must be queued before the trigger, because the file name
        // is asked for while the action runs.
        s.prompter.nextFileName(file);
        page.exportMenu()->findChild<QAction*>("popDownTech")->trigger();
        QVERIFY(!s.prompter.saveRequests.empty());
        // The proposed name is made from the codes of group and type, WtrHt and WH_HP. The file
        // itself goes to the queued path, which has another name.
        QVERIFY2(s.prompter.saveRequests.back().proposedPath.endsWith("TechTable-WtrHt-WH_HP.csv"),
                 qPrintable(s.prompter.saveRequests.back().proposedPath));
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(written.readAll());
        QVERIFY2(
            text.startsWith("exante database tables: Technology: Water Heating: Heat Pump Water Heater\r\n"),
            qPrintable(text.left(200)));
        // Four header lines, the titles, one line per technology, the closing empty line.
        QCOMPARE(text.count("\r\n"), 4 + 1 + techs.recordCount() + 1);
        // The two expected messages were taken off the list above, so an empty list means that
        // neither the branch command nor the download reported anything.
        QVERIFY(s.prompter.messages.isEmpty());
    }
};

// Runs the slots in the order of their declaration, each with a fresh program window.
QTEST_MAIN(TechnologiesPageTest)
#include "test_technologies_page.moc"
