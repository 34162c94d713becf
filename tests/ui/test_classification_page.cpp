// The classification page against the demo data of the local server, driven as a user would.
#include "classify/class_tree_widget.h"
#include "classify/classification_page.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "support/demo_connection.h"
#include "support/pg_env.h"
#include "support/scripted_prompter.h"
#include "widgets/data_grid_view.h"

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>
#include <memory>

using namespace vanto;
using namespace vanto::test;

namespace {

// A page on the demo database, shown at a usual size and loaded.
struct PageFixture {
    // The members are all constructed before this body runs, so the scripted prompter exists when
    // prompter() is called. The connection is opened before the page is built on it, and the page
    // is shown before load(), so the tests start from filled grids in a visible window.
    PageFixture() {
        test::connectAsPublic(db);
        page = std::make_unique<ClassificationPage>(&db, options, colors, switches, prompter());
        page->resize(1200, 720);
        page->show();
        page->load();
    }

    // Runs a query that yields one value. A null or non-numeric value becomes 0, so the expected
    // figures come from the database at run time and are not fixed here. It also serves to fetch a
    // plain number, such as the "Index" of a type.
    qlonglong count(const QString& sql, const QVariantList& params = {}) {
        return db.queryValue(sql, params).toLongLong();
    }
    // The name must belong to an existing child of type T: findChild() returns null otherwise, and
    // the tests dereference the result at once.
    template <typename T> T* child(const char* name) { return page->findChild<T*>(name); }
    // The point is in viewport coordinates, so mouse events using it must go to grid->viewport(),
    // not to the grid. The cell has to be scrolled into view first, or the point lies outside the
    // visible area.
    QPoint cellCentre(DataGridView* grid, int row, int column) {
        return grid->visualRect(grid->model()->index(row, column)).center();
    }
    // The view row of the data set's row whose field holds the value.
    int rowOf(ClassGrid grid, const QString& field, const QString& value) {
        // locate() moves the data set to the record it finds, so asking for a row also changes the
        // current record. The record number counts from 0 like the view's rows, and -1 means that
        // no record holds the value.
        DataSet& data = page->tables().dataSet(grid);
        return data.locate(field, value) ? data.recNo() : -1;
    }
    // The picture is only for looking at: the result of save() is not checked, so a failed write
    // does not fail the test.
    void grab(const QString& name) {
        QCoreApplication::processEvents(); // let label texts reach the layout
        page->grab().save("/tmp/classification_" + name + ".png");
    }

    ScriptedPrompter scripted;
    Connection db;
    SelectionOptions options;
    ColorScheme colors = ColorScheme::defaults();
    TreeSwitches switches;
    // Declared last and therefore destroyed first, while the connection, options, colours and
    // switches handed to the page still exist.
    std::unique_ptr<ClassificationPage> page;
};

// Collects the texts of the second level only, without the groups themselves. As it is a set, two
// types with the same text count once, so comparing its size with a row count relies on the
// descriptions being distinct.
QSet<QString> treeMembers(const ClassTreeWidget* tree) {
    QSet<QString> texts;
    for (int g = 0; g < tree->topLevelItemCount(); ++g) {
        for (int m = 0; m < tree->topLevelItem(g)->childCount(); ++m)
            texts.insert(tree->topLevelItem(g)->child(m)->text(0));
    }
    return texts;
}

// Without MatchRecursive only the top-level groups would be searched. If several nodes carry the
// text the first one is returned, and null if there is none, which the tests also use to check
// that a node is absent.
QTreeWidgetItem* findItem(const ClassTreeWidget* tree, const QString& text) {
    const QList<QTreeWidgetItem*> items = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return items.isEmpty() ? nullptr : items.first();
}

// A cell without a foreground colour of its own gives an invalid QColor, which differs from the
// real colours the tests compare with.
QColor foreground(DataGridView* grid, int row, int column) {
    return grid->model()->index(row, column).data(Qt::ForegroundRole).value<QColor>();
}

} // namespace

// Each test builds its own PageFixture, so ticks, selections and recorded messages do not carry
// over to the next. The tests only read the database, and they skip themselves when the table they
// depend on is empty.
class ClassificationPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Checks the state right after load(): only classes used in measures are listed, and the
    // grids, the count label and the tree agree with each other.
    void loadsTheTechnologyClassificationIntoTreeAndGrids() {
        PageFixture f;
        if (f.count(R"(SELECT count(*) FROM tech."TechType")") == 0)
            QSKIP("no demo data in exante");
        auto* tabs = f.child<QTabWidget>("PageControl3");
        QCOMPARE(tabs->count(), 3);
        // A doubled ampersand is how Qt writes a literal one in a tab title, and tabText() returns
        // it undecoded. The trailing blank belongs to the title too.
        QCOMPARE(tabs->tabText(0), QString("Technology Groups && Types "));
        QCOMPARE(tabs->tabText(2), QString("Sector && Subsector"));

        auto* types = f.child<DataGridView>("dbgTechType");
        auto* groups = f.child<DataGridView>("dbgTechGroup");
        // By default a type is listed only if its "NumMeas" is above 0. The same figure is
        // expected below as the grid's row count, in the count label and as the number of tree
        // members.
        const qlonglong used = f.count(R"(SELECT count(*) FROM tech."TechType" WHERE "NumMeas" > 0)");
        QCOMPARE(types->model()->rowCount(), int(used));
        QCOMPARE(groups->model()->rowCount(),
                 int(f.count(R"(SELECT count(*) FROM tech."TechGroup" WHERE "NumMeas" > 0)")));
        // The order matters beyond the titles, because the tests address cells by number: column 1
        // is "Technology Type" and column 4 is "# Measure".
        const QStringList titles{"Tech Group", "Technology Type", "TechType", "# Catalog",
                                 "# Measure",  "# Cost",          "# Tech",   "Normalizing Units",
                                 "defEULCode", "Status"};
        for (int c = 0; c < titles.size(); ++c)
            QCOMPARE(types->model()->headerData(c, Qt::Horizontal).toString(), titles[c]);
        QCOMPARE(f.child<QLabel>("lblTechCount")->text(), QString("count: %1").arg(used));
        QCOMPARE(f.child<QLabel>("lblTechTarget")->text(), QString("Measure Table"));
        QCOMPARE(groups->horizontalHeader()->sectionSize(0), 220);
        QCOMPARE(types->horizontalHeader()->sectionSize(0), 200);
        // Loading puts the cursor in "# Measure", which fits the target label "Measure Table"
        // checked above.
        QCOMPARE(types->currentIndex().column(), 4);

        // The count columns carry the classification-field colour, the others none.
        const QColor classColour = QColor::fromRgba(f.colors.classificationFields);
        // Columns 3 to 6 are the four titled with "#". Row 0 has to exist for this, which is one
        // reason for skipping on an empty table.
        for (int c : {3, 4, 5, 6})
            QCOMPARE(types->model()->index(0, c).data(Qt::BackgroundRole).value<QColor>(), classColour);
        QVERIFY(!types->model()->index(0, 1).data(Qt::BackgroundRole).isValid());

        auto* tree = f.child<ClassTreeWidget>("TechTree");
        QCOMPARE(tree->topLevelItemCount(), groups->model()->rowCount());
        QCOMPARE(treeMembers(tree).size(), int(used));
        // This type has no measures, so it is missing here; the next test finds it in grey once
        // all classes are shown.
        QVERIFY(!findItem(tree, "Compressed Air Compressor"));
        f.grab("technology");
    }

    void showAllShowsEveryClassGreysTheUnusedOnesAndColoursTheirState() {
        PageFixture f;
        if (f.count(R"(SELECT count(*) FROM tech."TechType")") == 0)
            QSKIP("no demo data in exante");
        // click() is used as it toggles the box and emits the signals of a user's click. The boxes
        // of the other two sub-pages must follow, since the three share one choice.
        f.child<QCheckBox>("cbShowAllTech")->click();
        QVERIFY(f.child<QCheckBox>("cbShowAllUse")->isChecked());
        QVERIFY(f.child<QCheckBox>("cbShowAllSector")->isChecked());

        auto* types = f.child<DataGridView>("dbgTechType");
        QCOMPARE(types->model()->rowCount(), int(f.count(R"(SELECT count(*) FROM tech."TechType")")));
        auto* tree = f.child<ClassTreeWidget>("TechTree");
        QTreeWidgetItem* idle = findItem(tree, "Compressed Air Compressor");
        QVERIFY(idle);
        QCOMPARE(idle->foreground(0).color(), QColor(Qt::gray));
        QTreeWidgetItem* busy = findItem(tree, "LED Fixture");
        QVERIFY(busy);
        QVERIFY(busy->foreground(0).color() != QColor(Qt::gray));

        QCOMPARE(foreground(types, f.rowOf(ClassGrid::TechType, "TechTypeDesc", "T12 Fluorescent Lamp"), 1),
                 QColor(Qt::blue));
        // The grid's grey is 128, 128, 128, while Qt::gray, expected in the tree, is 160, 160,
        // 164. The two are not interchangeable in these checks.
        QCOMPARE(foreground(types, f.rowOf(ClassGrid::TechType, "TechTypeDesc", "Window Glazing"), 1),
                 QColor(0x80, 0x80, 0x80));
        f.grab("technology_all");

        // The use page follows the same choice when it is shown.
        f.page->showSubPage(ClassPage::Use);
        auto* subs = f.child<DataGridView>("DBG_UseSubCat");
        QCOMPARE(subs->model()->rowCount(), int(f.count(R"(SELECT count(*) FROM tech."UseSubCategory")")));
        QTreeWidgetItem* unusedSub = findItem(f.child<ClassTreeWidget>("UseTree"), "Exterior Lighting");
        QVERIFY(unusedSub);
        QCOMPARE(unusedSub->foreground(0).color(), QColor(Qt::gray));
        f.grab("use_all");

        // Undone from the use page this time, to show that the choice can be changed from either
        // box. The grid pointer stays valid, and the row count falls back to the subcategories
        // with measures.
        f.child<QCheckBox>("cbShowAllUse")->click();
        QVERIFY(!f.child<QCheckBox>("cbShowAllTech")->isChecked());
        QVERIFY(!findItem(f.child<ClassTreeWidget>("UseTree"), "Exterior Lighting"));
        QCOMPARE(subs->model()->rowCount(),
                 int(f.count(R"(SELECT count(*) FROM tech."UseSubCategory" WHERE "NumMeas" > 0)")));
    }

    // Follows a double click on a count through to the signal the page emits, then repeats it on a
    // description cell, where no request may follow.
    void doubleClickingAMeasureCountAsksForThatTypesMeasures() {
        PageFixture f;
        if (f.count(R"(SELECT count(*) FROM tech."TechType")") == 0)
            QSKIP("no demo data in exante");
        QSignalSpy navigation(f.page.get(), &ClassificationPage::navigationRequested);
        auto* types = f.child<DataGridView>("dbgTechType");
        const int row = f.rowOf(ClassGrid::TechType, "TechType", "LED_Fix");
        QVERIFY(row >= 0);
        // The row may lie below the visible part of the grid, and cellCentre() only gives a point
        // that can be clicked once it is in view.
        types->scrollTo(types->model()->index(row, 4));
        // The plain click comes first because an item view accepts a double click only on the cell
        // it last saw pressed. It also makes the row current, which moves the other controls.
        QTest::mouseClick(types->viewport(), Qt::LeftButton, {}, f.cellCentre(types, row, 4));
        QTest::mouseDClick(types->viewport(), Qt::LeftButton, {}, f.cellCentre(types, row, 4));

        QCOMPARE(navigation.count(), 1);
        // The outer first() is the first emission and the inner one its first argument, the
        // request itself.
        const auto request = navigation.first().first().value<NavigationRequest>();
        QCOMPARE(request.target, NavTarget::Measures);
        QCOMPARE(request.techGroup, QString("Ltg_Int"));
        QCOMPARE(request.techType, QString("LED_Fix"));
        // A request from the technology grids restricts group and type only; the use fields are
        // sent as "Any".
        QCOMPARE(request.useCategory, QString("Any"));
        QCOMPARE(request.useSubCategory, QString("Any"));

        // The click moved the group grid, the tree and the target label along.
        auto* groups = f.child<DataGridView>("dbgTechGroup");
        QCOMPARE(f.page->tables().dataSet(ClassGrid::TechGroup).field("TechGroup").asString(),
                 QString("Ltg_Int"));
        // A click in column 4 of the type grid leads to column 3 in the group grid, so the column
        // number is not simply carried over.
        QCOMPARE(groups->currentIndex().column(), 3);
        QCOMPARE(f.child<QLabel>("lblTechTarget")->text(), QString("Measure Table"));
        auto* tree = f.child<ClassTreeWidget>("TechTree");
        QVERIFY(tree->currentItem());
        QCOMPARE(tree->currentItem()->text(0), QString("LED Fixture"));
        QCOMPARE(tree->currentItem()->parent()->text(0), QString("Interior Lighting"));

        // A description cell only explains what to do.
        QTest::mouseClick(types->viewport(), Qt::LeftButton, {}, f.cellCentre(types, row, 1));
        QTest::mouseDClick(types->viewport(), Qt::LeftButton, {}, f.cellCentre(types, row, 1));
        // Still the one request from before, so the second double click emitted nothing and
        // produced just the message compared next.
        QCOMPARE(navigation.count(), 1);
        QCOMPARE(f.scripted.messages,
                 QStringList{
                     "To view Ex Ante data, double-click on a cell that is displaying the number of uses."});
        QCOMPARE(f.child<QLabel>("lblTechTarget")->text(), QString("<none selected>"));
        f.grab("technology_navigated");
    }

    // Selecting a node must move both data sets, the type's and its group's, whether the selection
    // comes from the mouse or from the search.
    void treeSelectionsMoveTheGridsAndTheSearchWraps() {
        PageFixture f;
        if (f.count(R"(SELECT count(*) FROM tech."TechType")") == 0)
            QSKIP("no demo data in exante");
        auto* tree = f.child<ClassTreeWidget>("TechTree");
        QTreeWidgetItem* heatPump = findItem(tree, "Heat Pump");
        QVERIFY(heatPump);
        // Scrolling also expands the parent group if it is collapsed; the rectangle of a node that
        // is not laid out would be empty and the click would miss it.
        tree->scrollToItem(heatPump);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(heatPump).center());
        QCOMPARE(f.page->tables().dataSet(ClassGrid::TechType).field("TechType").asString(),
                 QString("HeatPump"));
        QCOMPARE(f.page->tables().dataSet(ClassGrid::TechGroup).field("TechGroup").asString(),
                 QString("HVAC_Eq"));

        // The lower-case word finds "Water Chiller", so the search ignores case and matches part
        // of a text.
        f.child<QLineEdit>("edTechSearch")->setText("chiller");
        f.child<QPushButton>("btnTechSearch")->click();
        QCOMPARE(tree->currentItem()->text(0), QString("Water Chiller"));
        QCOMPARE(f.page->tables().dataSet(ClassGrid::TechType).field("TechType").asString(),
                 QString("Chiller"));
        f.child<QPushButton>("btnTechSearch")->click(); // the only match again, after wrapping
        QCOMPARE(tree->currentItem()->text(0), QString("Water Chiller"));
        // Wrapping round to the same node is not reported; only a search without a match gives a
        // message.
        QVERIFY(f.scripted.messages.isEmpty());
        f.child<QLineEdit>("edTechSearch")->setText("no such technology");
        f.child<QPushButton>("btnTechSearch")->click();
        QCOMPARE(f.scripted.messages, QStringList{"No matches found in the tree."});
    }

    void theBranchCommandsActOnTheRightClickedNode() {
        PageFixture f;
        if (f.count(R"(SELECT count(*) FROM tech."TechType")") == 0)
            QSKIP("no demo data in exante");
        auto* findBranch = f.child<QAction>("miFindBranchMeasures");
        auto* viewTechs = f.child<QAction>("miViewTechs");
        // Both branch commands start disabled and become available once the two "only" options
        // have been triggered.
        QVERIFY(!findBranch->isEnabled());
        QVERIFY(!viewTechs->isEnabled());
        f.child<QAction>("miOnlyUsedInMeasure")->trigger();
        f.child<QAction>("miOnlyWithTechs")->trigger();
        QVERIFY(findBranch->isEnabled());
        QVERIFY(viewTechs->isEnabled());

        auto* tree = f.child<ClassTreeWidget>("TechTree");
        QTreeWidgetItem* heatPump = findItem(tree, "Heat Pump");
        tree->scrollToItem(heatPump);
        const QPoint at = tree->visualItemRect(heatPump).center();
        // The event carries the position in the viewport and on the screen. sendEvent() delivers
        // it before returning, so the selection can be checked straight away.
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(tree->viewport(), &rightClick);
        QCOMPARE(tree->currentItem(), heatPump);
        QCOMPARE(f.page->tables().dataSet(ClassGrid::TechType).field("TechType").asString(),
                 QString("HeatPump"));

        // The spies are set up after the right click, so they count only what the two commands
        // emit.
        QSignalSpy navigation(f.page.get(), &ClassificationPage::navigationRequested);
        QSignalSpy technologies(f.page.get(), &ClassificationPage::technologiesRequested);
        findBranch->trigger();
        viewTechs->trigger();
        QCOMPARE(navigation.count(), 1);
        QCOMPARE(navigation.first().first().value<NavigationRequest>().techType, QString("HeatPump"));
        QCOMPARE(technologies.count(), 1);
        const auto request = technologies.first().first().value<TechnologyRequest>();
        QCOMPARE(request.kind, TechnologyRequest::Kind::ViewBranch);
        QCOMPARE(request.techGroup, QString("HVAC_Eq"));
        // The index is read from the table, so the test does not depend on how the demo data was
        // numbered.
        QCOMPARE(qlonglong(request.typeIndex),
                 f.count(R"(SELECT "Index" FROM tech."TechType" WHERE "TechType" = 'HeatPump')"));
    }

    void theSectorPageShowsSectorsAndBuildingTypes() {
        PageFixture f;
        if (f.count(R"(SELECT count(*) FROM applic."BldgType")") == 0)
            QSKIP("no demo data in exante");
        f.page->showSubPage(ClassPage::Sector);
        auto* types = f.child<DataGridView>("dbgSubSector");
        // Unlike the technology and use grids, this one is expected to hold the whole table
        // although no "show all" box was ticked.
        QCOMPARE(types->model()->rowCount(), int(f.count(R"(SELECT count(*) FROM applic."BldgType")")));
        QCOMPARE(f.child<QLabel>("lblSectorCount")->text(),
                 QString("count: %1").arg(types->model()->rowCount()));
        QVERIFY2(!types->columns()[1].pickList.isEmpty(), "the building types' pick lists are filled");
        auto* tree = f.child<ClassTreeWidget>("SectorTree");
        QTreeWidgetItem* residential = findItem(tree, "Residential");
        QVERIFY(residential);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(residential).center());
        // Choosing a sector moves the grid to the sector's first building type by description, so
        // the query sorts the same way and takes one row.
        const QString first = f.db.queryValue(R"(SELECT b."BldgTypeDesc" FROM applic."BldgType" b
            JOIN applic."Sector" s ON s."Sector" = b."Sector" WHERE s."SectorDesc" = 'Residential'
            ORDER BY b."BldgTypeDesc" LIMIT 1)")
                                  .toString();
        QCOMPARE(f.page->tables().dataSet(ClassGrid::SubSector).field("BldgTypeDesc").asString(), first);
        // The view's row and the data set's record number must stay equal, as rowOf() uses one for
        // the other.
        QCOMPARE(types->currentIndex().row(), f.page->tables().dataSet(ClassGrid::SubSector).recNo());
        f.grab("sector");
    }
};

// Supplies main() with a QApplication, which widgets need. The moc file is included because a
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(ClassificationPageTest)
#include "test_classification_page.moc"
