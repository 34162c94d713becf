/*
 * Checks that grid column layouts survive being written to a file and read back, and that
 * GridLayouts saves, loads and resets them for a group of registered grids. FakeGrid stands in for
 * a real grid: it hands over callbacks and records what was called, so the tests can compare the
 * files in a temporary folder with what each grid saw.
 */
#include "settings/grid_layout.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vanto;

namespace {

// The values differ from column to column, with mixed font flags and a non-ASCII title, so that
// lost or swapped properties show up. The last two columns are hidden because the save test checks
// which of them become visible.
GridLayout sampleColumns() {
    ColumnLayout a;
    a.field = "MeasureID";
    a.title = "Measure ID";
    a.titleAlignment = 0x84;
    a.titleFont = {"Sans", 9, true, false, false, 0xFF0000FF};
    a.width = 90;
    a.alignment = 0x1;
    a.color = 0xFFEEEEEE;
    a.font = {"Mono", 8, false, true, true, 0xFF112233};
    ColumnLayout b;
    b.field = "UseCategory";
    b.title = "Use Category ü";
    b.titleFont = {"Sans", 9, true, true, true, 0xFF0000FF};
    b.width = 120;
    b.visible = false;
    ColumnLayout c;
    c.field = "CostQualifier";
    c.title = "Qualifier";
    c.visible = false;
    return {a, b, c};
}

struct FakeGrid {
    explicit FakeGrid(QString gridName) : name(std::move(gridName)) {}

    QString name;
    GridLayout columns = sampleColumns();
    bool resetEnabled = true;
    int pickListsCleared = 0;
    std::optional<GridLayout> restored;

    // The callbacks capture this, so the grid must stay alive and in place while the registration
    // is used. Columns are returned by value, so changes made while saving do not reach the grid.
    LayoutGrid registration() {
        return {name, [this] { return columns; }, [this](const GridLayout& l) { restored = l; },
                [this] { return resetEnabled; }, [this] { ++pickListsCleared; }};
    }
};

} // namespace

TEST(LayoutFile, RestoresExactlyWhatWasSaved) {
    QTemporaryDir tmp;
    const QString path = layoutFilePath(tmp.path(), "dbg_Implement");
    EXPECT_TRUE(path.endsWith("/dbg_Implement.dat"));
    ASSERT_TRUE(saveLayoutFile(path, sampleColumns()));
    const auto loaded = loadLayoutFile(path);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(*loaded, sampleColumns());
}

TEST(LayoutFile, MissingOrForeignFilesGiveNothing) {
    QTemporaryDir tmp;
    EXPECT_FALSE(loadLayoutFile(tmp.filePath("none.dat")).has_value());
    QFile f(tmp.filePath("junk.dat"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a layout");
    // Closing writes out the buffered text; otherwise the load below could meet an empty file.
    f.close();
    EXPECT_FALSE(loadLayoutFile(f.fileName()).has_value());
}

TEST(GridLayouts, SavesOnlyEnabledGridsAfterTidyingTitles) {
    QTemporaryDir tmp;
    const QString folder = tmp.filePath("currentbp");
    FakeGrid costs("dbg_Costs");
    FakeGrid catalog("dbg_Implement");
    FakeGrid measures("dbG_MeasList");
    measures.resetEnabled = false;
    GridLayouts layouts;
    layouts.registerGrid(costs.registration());
    layouts.registerGrid(catalog.registration());
    layouts.registerGrid(measures.registration());

    // The folder does not exist yet, so saving has to create it. The disabled grid is skipped
    // completely: it gets no file and its pick lists are not cleared.
    EXPECT_EQ(layouts.saveAll(folder), QStringList({"dbg_Costs", "dbg_Implement"}));
    EXPECT_FALSE(QFile::exists(layoutFilePath(folder, "dbG_MeasList")));
    EXPECT_EQ(costs.pickListsCleared, 1);
    EXPECT_EQ(measures.pickListsCleared, 0);

    const auto savedCosts = loadLayoutFile(layoutFilePath(folder, "dbg_Costs"));
    ASSERT_TRUE(savedCosts.has_value());
    EXPECT_TRUE((*savedCosts)[0].titleFont.bold) << "the first column keeps its title";
    // Tidying resets the title font of later columns to plain with colour 0, while the first
    // column keeps its own.
    EXPECT_FALSE((*savedCosts)[1].titleFont.bold);
    EXPECT_EQ((*savedCosts)[1].titleFont.color, 0u);
    EXPECT_TRUE((*savedCosts)[1].visible) << "UseCategory is shown again in the cost grid";
    EXPECT_TRUE((*savedCosts)[2].visible) << "CostQualifier is shown again in the cost grid";

    const auto savedCatalog = loadLayoutFile(layoutFilePath(folder, "dbg_Implement"));
    ASSERT_TRUE(savedCatalog.has_value());
    EXPECT_FALSE((*savedCatalog)[1].visible) << "only the cost grid's columns are made visible";
}

TEST(GridLayouts, LoadsExistingFilesInOrderAndResetDeletesOne) {
    QTemporaryDir tmp;
    const QString folder = tmp.filePath("exante");
    QDir().mkpath(folder);
    GridLayout impacts = sampleColumns();
    impacts[0].width = 333;
    ASSERT_TRUE(saveLayoutFile(layoutFilePath(folder, "dbG_EnImp"), impacts));
    ASSERT_TRUE(saveLayoutFile(layoutFilePath(folder, "dbg_Comment"), sampleColumns()));
    FakeGrid enImp("dbG_EnImp");
    FakeGrid comment("dbg_Comment");
    FakeGrid costs("dbg_Costs");
    GridLayouts layouts;
    layouts.registerGrid(comment.registration());
    layouts.registerGrid(costs.registration());
    layouts.registerGrid(enImp.registration());

    // The result does not follow the order of registration, in which the comment grid came first.
    // The cost grid has no file, so it is left out and its restore callback is not called.
    EXPECT_EQ(layouts.loadAll(folder), QStringList({"dbG_EnImp", "dbg_Comment"}));
    ASSERT_TRUE(enImp.restored.has_value());
    EXPECT_EQ((*enImp.restored)[0].width, 333);
    EXPECT_FALSE(costs.restored.has_value());

    GridLayouts::resetLayout(folder, "dbG_EnImp");
    EXPECT_FALSE(QFile::exists(layoutFilePath(folder, "dbG_EnImp")));
    // A second reset finds no file and must pass quietly, leaving the other grid's file in place.
    GridLayouts::resetLayout(folder, "dbG_EnImp");
    EXPECT_TRUE(QFile::exists(layoutFilePath(folder, "dbg_Comment")));
}
