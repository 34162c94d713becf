// The classification tab's tables and trees against the demo data, whose counters equal the real
// counts and which holds unused, "Proposed" and "Legacy" classes.
#include "browse/measure_query.h"
#include "classify/classification_tables.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "grid/grid_columns.h"
#include "grid/record_filter.h"
#include "model/prompter.h"
#include "support/demo_connection.h"
#include "support/pg_env.h"

#include <QSet>
#include <gtest/gtest.h>

namespace vanto {
namespace {

// Answers each prompt at once, so that no dialog opens during a test: message texts are kept in
// messages in the order they come and answered with Ok, while the file, folder and colour prompts
// give an empty result and runDialog gives 0. A test can then compare the list with the texts it
// expects, or require it to be empty.
class RecordingPrompter : public Prompter {
public:
    MsgAnswer message(const QString& text, MsgIcon, MsgButtons, const QString&) override {
        messages << text;
        return MsgAnswer::Ok;
    }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString directory(const QString&, const QString&) override { return {}; }
    std::optional<unsigned> color(unsigned, const QString&) override { return std::nullopt; }
    int runDialog(QDialog&) override { return 0; }

    QStringList messages;
};

// Builds the tables on a connection of the public account and lets their hooks write into the
// fixture: busy texts go to busy, navigation requests to requests, and a database error becomes a
// test failure. The tests change pages, select nodes or double-click cells, then compare grids and
// trees with SQL run on the same connection.
class DemoClassification : public ::testing::Test {
protected:
    void SetUp() override {
        test::connectAsPublic(db);
        // An empty type table means there is no demo data. GTEST_SKIP leaves SetUp here, so tables
        // stays null and the test body is not run.
        if (count(R"(SELECT count(*) FROM tech."TechType")") == 0)
            GTEST_SKIP() << "no demo data in exante";
        tables = std::make_unique<ClassificationTables>(&db, prompter, switches);
        // The hooks are given by position: the connection test, the busy text, the end of the busy
        // text, the database error, and a last one left empty.
        tables->setHooks({[this] { return db.isConnected(); },
                          [this](const QString& m) { busy << m; },
                          [] {},
                          [](const DbError& e) { ADD_FAILURE() << e.what(); },
                          {}});
        // Connected to a plain lambda, the signal runs it directly inside the emitting call, so
        // requests is already filled when gridDoubleClicked returns.
        QObject::connect(tables.get(), &ClassificationTables::navigationRequested,
                         [this](const NavigationRequest& r) { requests.push_back(r); });
    }

    // The params take the places of $1, $2 and so on in the statement, in the order of the list.
    qlonglong count(const QString& sql, const QVariantList& params = {}) {
        return db.queryValue(sql, params).toLongLong();
    }

    // Collects the first column of the result. As a set it drops order and duplicates, so a
    // comparison with it tells which classes are present, not how they are sorted.
    QSet<QString> texts(const QString& sql) {
        QSet<QString> result;
        db.stream(sql, {}, [&](const ResultRow& row) {
            result.insert(row.text(0));
            return true;
        });
        return result;
    }

    // The member texts of a tree.
    static QSet<QString> memberTexts(const ClassTree& tree) {
        QSet<QString> result;
        for (int n = 0; n < tree.size(); ++n) {
            // Level 0 holds the groups (technology groups, use categories) and level 1 the types
            // or subcategories below them.
            if (tree.level(n) == 1)
                result.insert(tree.text(n));
        }
        return result;
    }

    // Reads the field by position through a const reference, so the current row of the grid stays
    // where it was.
    QSet<QString> column(ClassGrid grid, const QString& field) {
        const DataSet& data = tables->dataSet(grid);
        QSet<QString> result;
        for (int row = 0; row < data.recordCount(); ++row)
            result.insert(data.asString(data.recordAt(row), data.fieldIndex(field)));
        return result;
    }

    // Makes the row of the data set with that field value current.
    void goTo(ClassGrid grid, const QString& field, const QVariant& value) {
        // A failed ASSERT leaves this helper alone; the calling test goes on with the failure
        // recorded.
        ASSERT_TRUE(tables->dataSet(grid).locate(field, value)) << field.toStdString();
    }

    // The tables are built with the connection, the prompter and the switches, so these stand
    // before them: members are destroyed in reverse order, and the tables go first.
    Connection db;
    RecordingPrompter prompter;
    TreeSwitches switches;
    std::unique_ptr<ClassificationTables> tables;
    QStringList busy;
    std::vector<NavigationRequest> requests;
};

// With the default options a class appears when its NumMeas is above 0. Grid, tree and count label
// are each held against the same server query, for both pages.
TEST_F(DemoClassification, WithoutShowAllTheClassesWithoutMeasuresAreAbsent) {
    tables->pageChanged(ClassPage::Technology);
    tables->pageChanged(ClassPage::Use);
    EXPECT_EQ(busy, (QStringList{"Loading Technology Group and Type data from the server ...",
                                 "Loading Technology Use data from the server ..."}));
    EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.messages.join('\n').toStdString();
    // Whatever a load does with the two switches meanwhile, both must be on when it is over.
    EXPECT_TRUE(switches.treeSyncOn && switches.gridToTreeOn);

    const QSet<QString> usedTypes =
        texts(R"(SELECT "TechTypeDesc" FROM tech."TechType" WHERE "NumMeas" > 0)");
    const QSet<QString> unusedTypes =
        texts(R"(SELECT "TechTypeDesc" FROM tech."TechType" WHERE "NumMeas" = 0)");
    // Without an unused type in the data the comparisons below would hold even if nothing were
    // filtered out.
    ASSERT_FALSE(unusedTypes.isEmpty());
    EXPECT_EQ(column(ClassGrid::TechType, "TechTypeDesc"), usedTypes);
    EXPECT_EQ(memberTexts(tables->tree(ClassPage::Technology)), usedTypes);
    EXPECT_EQ(column(ClassGrid::TechGroup, "TechGroup"),
              texts(R"(SELECT "TechGroup" FROM tech."TechGroup" WHERE "NumMeas" > 0)"));
    // The label counts the types and leaves the groups out: 15 used types in 4 groups would read
    // "count: 15".
    EXPECT_EQ(tables->countLabel(ClassPage::Technology).toStdString(),
              "count: " + std::to_string(usedTypes.size()));

    const QSet<QString> usedSubs =
        texts(R"(SELECT "UseSubCategoryDesc" FROM tech."UseSubCategory" WHERE "NumMeas" > 0)");
    EXPECT_EQ(column(ClassGrid::UseSubCategory, "UseSubCategoryDesc"), usedSubs);
    EXPECT_EQ(memberTexts(tables->tree(ClassPage::Use)), usedSubs);
    EXPECT_EQ(column(ClassGrid::UseCategory, "UseCategory"),
              texts(R"(SELECT "UseCategory" FROM tech."UseCategory" WHERE "NumMeas" > 0)"));
    EXPECT_EQ(tables->targetLabel(ClassPage::Use), "Measure Table");
}

// The option is switched on while the use page is loaded and the technology page is not. The first
// must regrow at once, the second must take the option up when it is first shown, and switching it
// off must change both the grid and the tree again.
TEST_F(DemoClassification, ShowAllRegrowsTheTreesWithEveryClassDrawingUnusedOnesGrey) {
    tables->pageChanged(ClassPage::Use);
    tables->setShowAllClassifications(true);
    EXPECT_EQ(tables->dataSet(ClassGrid::UseSubCategory).recordCount(),
              count(R"(SELECT count(*) FROM tech."UseSubCategory")"));
    const ClassTree& useTree = tables->tree(ClassPage::Use);
    EXPECT_EQ(memberTexts(useTree), texts(R"(SELECT "UseSubCategoryDesc" FROM tech."UseSubCategory")"));
    const QSet<QString> unusedSubs =
        texts(R"(SELECT "UseSubCategoryDesc" FROM tech."UseSubCategory" WHERE "NumMeas" = 0)");
    const QSet<QString> unusedCats =
        texts(R"(SELECT "UseCategoryDesc" FROM tech."UseCategory" WHERE "NumMeas" = 0)");
    ASSERT_FALSE(unusedCats.isEmpty());
    for (int n = 0; n < useTree.size(); ++n) {
        // A group node is looked up among the unused categories, a member among the unused
        // subcategories. The comparison works both ways: an unused class must be grey and a used
        // one must not.
        const bool unused = (useTree.level(n) == 0 ? unusedCats : unusedSubs).contains(useTree.text(n));
        EXPECT_EQ(
            NodeDrawnGrey(useTree, n, tables->treeMap(ClassPage::Use), *tables->treeCounts(ClassPage::Use)),
            unused)
            << useTree.text(n).toStdString();
    }

    // The technology page follows the same choice when it is shown; its nodes are grey when the
    // type is used by nothing at all (technologies included).
    tables->pageChanged(ClassPage::Technology);
    EXPECT_EQ(tables->dataSet(ClassGrid::TechType).recordCount(),
              count(R"(SELECT count(*) FROM tech."TechType")"));
    const ClassTree& techTree = tables->tree(ClassPage::Technology);
    // Four counters are added up here, not the measures alone: a type with 12 technologies and no
    // measures sums to 12 and is drawn normally, although the grid hides it when the option is
    // off.
    const QSet<QString> idleTypes = texts(R"(SELECT "TechTypeDesc" FROM tech."TechType"
        WHERE "NumTechs" + "NumImp" + "NumMeas" + "NumCost" = 0)");
    const QSet<QString> idleGroups = texts(R"(SELECT "TechGroupDesc" FROM tech."TechGroup"
        WHERE "NumTechs" + "NumImp" + "NumMeas" + "NumCost" = 0)");
    ASSERT_FALSE(idleTypes.isEmpty());
    for (int n = 0; n < techTree.size(); ++n) {
        const bool idle = (techTree.level(n) == 0 ? idleGroups : idleTypes).contains(techTree.text(n));
        EXPECT_EQ(NodeDrawnGrey(techTree, n, tables->treeMap(ClassPage::Technology),
                                *tables->treeCounts(ClassPage::Technology)),
                  idle)
            << techTree.text(n).toStdString();
    }

    // Off again: the unused classes leave grids and trees.
    tables->setShowAllClassifications(false);
    EXPECT_EQ(tables->dataSet(ClassGrid::TechType).recordCount(),
              count(R"(SELECT count(*) FROM tech."TechType" WHERE "NumMeas" > 0)"));
    // techTree was taken before the option went off; the check relies on the tables regrowing that
    // same object.
    EXPECT_EQ(memberTexts(techTree),
              texts(R"(SELECT "TechTypeDesc" FROM tech."TechType" WHERE "NumMeas" > 0)"));
}

TEST_F(DemoClassification, ACountOfZeroDoesNothingAndADescriptionCellHints) {
    tables->setShowAllClassifications(true);
    tables->pageChanged(ClassPage::Technology);
    // The type has no measures, so it is in the grid only because the option to show all classes
    // was set before the page was loaded.
    goTo(ClassGrid::TechType, "TechType", "Window"); // technologies, but no measures or costs
    ASSERT_EQ(tables->currentRowValues(ClassGrid::TechType).numMeas, 0);
    // A count of 0 leads nowhere and is no reason for a hint either, so neither a request nor a
    // message may come from these cells.
    for (int position : {3, 4, 5})
        EXPECT_EQ(tables->findData(ClassGrid::TechType, position).kind, FindOutcome::Kind::Nothing);
    EXPECT_TRUE(requests.empty());
    EXPECT_TRUE(prompter.messages.isEmpty());

    // Position 1 holds no count, so the user is told where to double-click. The two pages word the
    // hint slightly differently, and the texts are compared literally.
    tables->findData(ClassGrid::TechType, 1);
    tables->pageChanged(ClassPage::Use);
    tables->findData(ClassGrid::UseSubCategory, 1);
    EXPECT_EQ(
        prompter.messages,
        (QStringList{
            "To view Ex Ante data, double-click on a cell that is displaying the number of uses.",
            "To view the Ex Ante data, double-click on a cell that is displaying the number of uses."}));
    EXPECT_TRUE(requests.empty());
}

TEST_F(DemoClassification, WithoutNonTARNDataTheCatalogCountsAreZero) {
    // Set before the pages are first shown, so their first load already takes the TARN counters.
    tables->setIncludeNonTARN(false);
    tables->pageChanged(ClassPage::Technology);
    tables->pageChanged(ClassPage::Use);
    // The expected set holds "0" alone: an empty grid would give an empty set and fail, as would a
    // single row with another count.
    for (ClassGrid grid :
         {ClassGrid::TechGroup, ClassGrid::TechType, ClassGrid::UseCategory, ClassGrid::UseSubCategory})
        EXPECT_EQ(column(grid, "NumImp"), QSet<QString>{"0"}) << GridSpec(grid).objectName.toStdString();

    // The measure counts are the TARN ones, and they decide which classes are shown.
    EXPECT_EQ(column(ClassGrid::TechType, "TechTypeDesc"),
              texts(R"(SELECT "TechTypeDesc" FROM tech."TechType" WHERE "NumTARNMeas" > 0)"));
    DataSet& types = tables->dataSet(ClassGrid::TechType);
    ASSERT_GT(types.recordCount(), 0);
    for (int row = 0; row < types.recordCount(); ++row) {
        // currentRowValues and findData work on the current row, so the row has to be made current
        // first.
        types.setRecNo(row);
        const ClassRowValues values = tables->currentRowValues(ClassGrid::TechType);
        // The row is matched on the server by its Index, so each type is held against its own
        // NumTARNMeas rather than against a total.
        EXPECT_EQ(values.numMeas, count(R"(SELECT "NumTARNMeas" FROM tech."TechType" WHERE "Index" = $1)",
                                        {values.typeIndex}));
        EXPECT_EQ(tables->findData(ClassGrid::TechType, 3).kind, FindOutcome::Kind::Nothing);
    }
    tables->findData(ClassGrid::UseCategory, 2);
    EXPECT_TRUE(requests.empty()) << "implementation navigation does nothing";
}

// Follows a double-click on the measure count of each shown type: it must send one request naming
// that type, and the request, applied as filters to the measure list, must leave as many rows as
// the server finds. Where the default options leave out the type's measures, a message must come
// instead and no filter may stay behind.
TEST_F(DemoClassification, ATypesMeasureCountLeadsToExactlyThatTypesMeasures) {
    tables->pageChanged(ClassPage::Technology);
    DataSet& types = tables->dataSet(ClassGrid::TechType);

    // The measures page's list with the default options, and its columns' pick lists.
    const SelectionOptions options;
    const StatementText measures = measureStatement(options, {});
    // Opened once and used for each type in turn, which is why the filters are reset at the end of
    // a round.
    DataSet measureList(&db);
    measureList.setSql(measures.sql());
    measureList.setParams(measures.paramValues());
    measureList.open();

    ASSERT_GT(types.recordCount(), 3);
    // Both outcomes are counted, so that the end of the test can show that neither branch was left
    // untried.
    int applied = 0;
    int missed = 0;
    for (int row = 0; row < types.recordCount(); ++row) {
        types.setRecNo(row);
        const ClassRowValues values = tables->currentRowValues(ClassGrid::TechType);
        // Cleared for each row, so that a size of 1 below can come from this double-click alone.
        requests.clear();
        // The double-click acts on the selected column. The test selects none itself, so it first
        // makes sure that column 4, the measure count, is the selected one.
        ASSERT_EQ(tables->selectedColumn(ClassGrid::TechType), 4);
        tables->gridDoubleClicked(ClassGrid::TechType);
        ASSERT_EQ(requests.size(), 1u) << values.techType.toStdString();
        const NavigationRequest& request = requests[0];
        EXPECT_EQ(request.target, NavTarget::Measures);
        EXPECT_EQ(request.useCategory, "Any");
        EXPECT_EQ(request.useSubCategory, "Any");
        EXPECT_EQ(request.techType, values.techType);
        EXPECT_EQ(request.techGroup, values.techGroup);
        // The count shown is the number of measures of that type.
        EXPECT_EQ(values.numMeas,
                  count(R"(SELECT count(*) FROM meas."MeasureExt" WHERE "Index" <> 0 AND "TechGroup" = $1
                           AND "TechType" = $2)",
                        {request.techGroup, request.techType}));

        // Applied to the measure list's pick lists it selects what the same conditions select on the server.
        GridColumns columns = ColumnsForFields(measureList);
        // The columns are new for each type and their pick lists are filled from the unfiltered
        // list, so nothing of the previous type's filter carries over.
        FillColumnPickLists(columns, measureList);
        // The measure statement is wrapped as a subquery, so the default options apply on the
        // server too. Its own text must hold no parameters, since $1 and $2 are taken by the group
        // and the type.
        const qlonglong onServer = count("SELECT count(*) FROM (" + measures.sql() +
                                             R"() q WHERE q."TechGroup" = $1 AND q."TechType" = $2)",
                                         {request.techGroup, request.techType});
        const std::optional<QString> miss = ApplyNavigationFilters(request, columns);
        if (onServer == 0) {
            ASSERT_TRUE(miss) << request.techType.toStdString();
            EXPECT_EQ(*miss, "With the existing Status Options, no records meet the criteria.");
            // A miss must not leave the column marked as filtered; with nothing filtered, the
            // round can skip the reset.
            EXPECT_EQ(columns[FindColumnByField(columns, "TechType")].titleState, TitleState::Normal);
            ++missed;
            continue;
        }
        ASSERT_FALSE(miss) << request.techType.toStdString();
        const int shown = ApplyFilterChange({&measureList, &columns, SearchTable::Measures, {}});
        EXPECT_EQ(shown, onServer) << request.techType.toStdString();
        ResetFilters(measureList, columns);
        ++applied;
    }
    EXPECT_GT(applied, 3);
    EXPECT_GT(missed, 0) << "the demo data has types whose measures the default options leave out";
}

// Selecting a group node must move two grids at once: the sector grid to that sector and the
// building type grid to its first type by description.
TEST_F(DemoClassification, ASectorNodeSelectsItsFirstBuildingType) {
    tables->pageChanged(ClassPage::Sector);
    EXPECT_EQ(busy, QStringList{"Loading Sector information from the server ..."});
    const ClassTree& tree = tables->tree(ClassPage::Sector);
    const std::vector<int> sectors = tree.groups();
    // With a single sector the rows might be current already; a second one forces the selection to
    // move them.
    ASSERT_GT(sectors.size(), 1u);
    for (int node : sectors) {
        tables->treeNodeSelected(ClassPage::Sector, node);
        const QString first = db.queryValue(R"(SELECT b."BldgTypeDesc" FROM applic."BldgType" b
            JOIN applic."Sector" s ON s."Sector" = b."Sector" WHERE s."SectorDesc" = $1
            ORDER BY b."BldgTypeDesc" LIMIT 1)",
                                            {tree.text(node)})
                                  .toString();
        EXPECT_EQ(tables->dataSet(ClassGrid::SubSector).field("BldgTypeDesc").asString(), first)
            << tree.text(node).toStdString();
        EXPECT_EQ(tables->dataSet(ClassGrid::Sector).field("SectorDesc").asString(), tree.text(node));
    }
    // The label counts the building types of all sectors, whichever node was selected last.
    EXPECT_EQ(tables->countLabel(ClassPage::Sector).toStdString(),
              "count: " + std::to_string(count(R"(SELECT count(*) FROM applic."BldgType")")));
}

TEST_F(DemoClassification, ALostConnectionLoadsNothingAndKeepsTheSwitches) {
    // The connection itself is open; the hook alone reports it as lost, so the load must ask the
    // hook before it shows a busy text or opens a data set.
    tables->setHooks({[] { return false; }, [this](const QString& m) { busy << m; }, [] {}, {}, {}});
    tables->pageChanged(ClassPage::Technology);
    EXPECT_FALSE(tables->dataSet(ClassGrid::TechGroup).isOpen());
    EXPECT_TRUE(busy.isEmpty());
    EXPECT_TRUE(switches.treeSyncOn && switches.gridToTreeOn);
}

} // namespace
} // namespace vanto

namespace vanto {
namespace {

// Needs a server but no demo data, hence no fixture: a real server error is provoked by loading
// from a database that lacks the tables.
TEST(ClassificationLoadError, ShowsTheErrorBoxAndLeavesThePageToLoadAgain) {
    Connection db;
    db.setServer(test::pgHost());
    db.setPort(test::pgPort());
    db.setDatabase("postgres"); // a database without the classification tables
    db.setUserName("postgres");
    db.connectToServer();
    RecordingPrompter prompter;
    TreeSwitches switches;
    ClassificationTables tables(&db, prompter, switches);
    QStringList errors;
    int shown = 0;
    int hidden = 0;
    tables.setHooks({[] { return true; },
                     [&](const QString&) { ++shown; },
                     [&] { ++hidden; },
                     [&](const DbError& e) { errors << e.code(); },
                     {}});
    tables.pageChanged(ClassPage::Use);
    // 42P01 is PostgreSQL's code for an undefined table. It is expected once although the page has
    // two grids, so the load has to stop at the first failure.
    EXPECT_EQ(errors, QStringList{"42P01"});
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(hidden, 1) << "the busy message goes away after a failed load";
    EXPECT_FALSE(tables.dataSet(ClassGrid::UseCategory).isOpen());
    EXPECT_FALSE(tables.dataSet(ClassGrid::UseSubCategory).isOpen());
    EXPECT_TRUE(switches.treeSyncOn && switches.gridToTreeOn);
    // The next page change tries again.
    tables.pageChanged(ClassPage::Use);
    // A second error shows that the failed page was not taken as loaded.
    EXPECT_EQ(errors.size(), 2);
}

} // namespace
} // namespace vanto
