/*
 * Drives the measure tree together with a real measure list on local rows, without a server. The
 * fixture fills the list, builds its columns and pick lists, and grows the tree from the same
 * rows. Clicks on tree nodes then act on the list: a single click moves its current record, a
 * double click filters it. A double click on a use category or sub-category also regrows the tree
 * from technology groups and types, so node indexes are looked up by text just before each click.
 */
#include "browse/measure_list.h"
#include "browse/measure_tree.h"
#include "unit/test_measure_rows.h"

#include <gtest/gtest.h>

using namespace vanto;
using namespace vanto::test;

namespace {

// The keys must match the names in kFields, because OpenRowsIn looks values up by name and a key
// without a match would leave its column NULL.
QVariantMap Row(const char* id, const char* cat, const char* catName, const char* sub, const char* subName,
                const char* group, const char* groupName, const char* type, const char* typeName) {
    return {{"MeasureID", id},
            {"UseCategory", cat},
            {"UseCatName", catName},
            {"UseSubCategory", sub},
            {"UseSubCatName", subName},
            {"TechGroup", group},
            {"TechGroupName", groupName},
            {"TechType", type},
            {"TechTypeName", typeName}};
}

const FieldSpec kFields =
    TextFields({"MeasureID", "UseCategory", "UseCatName", "UseSubCategory", "UseSubCatName", "TechGroup",
                "TechGroupName", "TechType", "TechTypeName"});

// A measure list opened on local rows, with its grid's columns and pick lists.
class TreeTest : public ::testing::Test {
protected:
    // The order matters: the columns are made from the opened data set, the pick lists from its
    // columns and rows, and the tree from the rows. A test may call this again to replace the rows
    // of SetUp.
    void open(const QList<QVariantMap>& rows) {
        OpenRowsIn(list.measures(), kFields, rows);
        list.columns() = MeasureGridColumns(list.measures());
        RefillAllPickLists(list.columns(), list.measures());
        tree.grow(list.measures());
    }
    // M6 has no use sub-category. It adds no node to the use tree, but must still turn up when its
    // category is chosen.
    void SetUp() override {
        open({Row("M1", "Ltg", "Lighting", "LtgInt", "Interior Lighting", "Ltg_Int", "Interior Lighting",
                  "LED_Fix", "LED Fixture"),
              Row("M2", "Ltg", "Lighting", "LtgInt", "Interior Lighting", "Ltg_Int", "Interior Lighting",
                  "LED_Lamp", "LED Lamp"),
              Row("M3", "Ltg", "Lighting", "LtgExt", "Exterior Lighting", "Ltg_Ext", "Exterior Lighting",
                  "LED_Ext", "LED Exterior"),
              Row("M4", "HVAC", "HVAC", "Cool", "Cooling", "HVAC_Cool", "Cooling Equipment", "Chiller",
                  "Chiller"),
              Row("M5", "HVAC", "HVAC", "Heat", "Heating", "HVAC_Heat", "Heating Equipment", "Furnace",
                  "Furnace"),
              Row("M6", "HVAC", "HVAC", "", "", "HVAC_Heat", "Heating Equipment", "Boiler", "Boiler")});
    }

    // Flattens the tree in node order, with two leading blanks for a child, so one list comparison
    // checks order and nesting. A negative parent marks a top-level node.
    QStringList texts() const {
        QStringList t;
        for (const MeasureTreeNode& n : tree.nodes())
            t << (n.parent < 0 ? n.text : "  " + n.text);
        return t;
    }
    // Gives the first node with this text, or -1. The index holds just until the tree grows again.
    int node(const QString& text) const {
        for (std::size_t i = 0; i < tree.nodes().size(); ++i)
            if (tree.nodes()[i].text == text)
                return static_cast<int>(i);
        return -1;
    }
    QString current() const { return RowReader(list.measures()).text("MeasureID"); }
    // The records the list shows at present, in its order, so an active filter shortens the
    // result.
    QStringList ids() const {
        QStringList v;
        for (int r = 0; r < list.measures().recordCount(); ++r)
            v << RowReader(list.measures(), list.measures().recordAt(r)).text("MeasureID");
        return v;
    }
    TitleState title(const char* field) const {
        return list.columns()[FindColumnByField(list.columns(), field)].titleState;
    }

    // Default services are enough, since the rows are opened locally. GoogleTest builds a new
    // fixture for each test, so no filter or tree mode carries over.
    MeasureList list{BrowseServices{}};
    MeasureTree tree;
};

// HVAC comes before Lighting although the Lighting rows come first, so the nodes are sorted by
// name. The blank sub-category of M6 gives no child.
TEST_F(TreeTest, UseModeGrowsSortedCategoriesWithTheirSubCategories) {
    EXPECT_EQ(tree.mode(), MeasureTreeMode::Use);
    EXPECT_EQ(texts(), (QStringList{"All Use Categories", "HVAC", "  Cooling", "  Heating", "Lighting",
                                    "  Exterior Lighting", "  Interior Lighting"}));
    EXPECT_TRUE(tree.expandAll());
    EXPECT_FALSE(tree.technologyPanelVisible());
    EXPECT_EQ(tree.firstLabel(), "Double-click on tree to select");
    EXPECT_EQ(tree.secondLabel(), "a Use Category");
}

// A click on a category goes to its first record, M4 for HVAC, and a click on the top node to the
// first record of the list.
TEST_F(TreeTest, SingleClicksMoveTheListAndSetTheLabels) {
    tree.click(node("Exterior Lighting"), list);
    EXPECT_EQ(current(), "M3");
    EXPECT_EQ(tree.firstLabel(), "Lighting");
    EXPECT_EQ(tree.secondLabel(), "Exterior Lighting");
    tree.click(node("HVAC"), list);
    EXPECT_EQ(current(), "M4");
    EXPECT_EQ(tree.secondLabel(), "All Use Sub-Categories");
    tree.click(node(kAllUseCategories), list);
    EXPECT_EQ(current(), "M1");
    EXPECT_EQ(tree.firstLabel(), "All Use Categories and ");
    EXPECT_EQ(tree.secondLabel(), "  Sub-Categories");
}

TEST_F(TreeTest, DoubleClicksFilterByUseThenByTechnology) {
    EXPECT_TRUE(tree.doubleClick(node("Interior Lighting"), list));
    EXPECT_EQ(ids(), (QStringList{"M1", "M2"}));
    EXPECT_EQ(title("UseCategory"), TitleState::Filtered);
    EXPECT_EQ(title("UseSubCategory"), TitleState::Filtered);
    EXPECT_EQ(tree.mode(), MeasureTreeMode::Technology);
    EXPECT_EQ(tree.hint(), kTechnologyModeHint);
    EXPECT_TRUE(tree.technologyPanelVisible());
    EXPECT_EQ(texts(), (QStringList{"Interior Lighting", "  LED Fixture", "  LED Lamp"}));

    // The tree has regrown: "Interior Lighting" is now a top-level technology group, no longer the
    // sub-category of the same name. Double clicks from here on narrow the technology and leave
    // the use filter in place.
    tree.click(node("LED Lamp"), list);
    EXPECT_EQ(current(), "M2");
    EXPECT_FALSE(tree.doubleClick(node("LED Lamp"), list));
    EXPECT_EQ(ids(), QStringList{"M2"});
    EXPECT_EQ(title("TechType"), TitleState::Filtered);
    EXPECT_EQ(title("UseSubCategory"), TitleState::Filtered);

    // Choosing the group must lift the filter on the type, or M1 would stay hidden.
    tree.doubleClick(node("Interior Lighting"), list);
    EXPECT_EQ(ids(), (QStringList{"M1", "M2"})) << "the group: both types";
    EXPECT_EQ(title("TechType"), TitleState::Normal);

    // Lifts the technology filters only. The ids are unchanged because both remaining rows belong
    // to the same group.
    tree.showAllTechnologies(list);
    EXPECT_EQ(ids(), (QStringList{"M1", "M2"}));
    EXPECT_EQ(title("TechGroup"), TitleState::Normal);
    EXPECT_EQ(title("UseCategory"), TitleState::Filtered);
}

// The sub-category column stays unfiltered, which keeps M6 with its blank value in the result; its
// type, Boiler, appears in the technology tree for the same reason.
TEST_F(TreeTest, CategoryDoubleClickKeepsEverySubCategory) {
    tree.doubleClick(node("HVAC"), list);
    EXPECT_EQ(ids(), (QStringList{"M4", "M5", "M6"}));
    EXPECT_EQ(title("UseSubCategory"), TitleState::Normal);
    EXPECT_EQ(texts(),
              (QStringList{"Cooling Equipment", "  Chiller", "Heating Equipment", "  Boiler", "  Furnace"}));
    tree.doubleClick(node("Furnace"), list);
    EXPECT_EQ(ids(), QStringList{"M5"});
    tree.showAllTechnologies(list);
    EXPECT_EQ(ids(), (QStringList{"M4", "M5", "M6"}));
}

TEST_F(TreeTest, AllUseCategoriesDoubleClickShowsEveryMeasure) {
    // The filter is set on the list directly, not through the tree. The count is asserted first,
    // so the six rows below prove that the double click removed it.
    list.filterColumn("UseCategory", {"HVAC"});
    ASSERT_EQ(list.rowCount(), 3);
    EXPECT_TRUE(tree.doubleClick(node(kAllUseCategories), list));
    EXPECT_EQ(list.rowCount(), 6);
    EXPECT_EQ(tree.mode(), MeasureTreeMode::Use);
}

// "HVAC" is both a category and the name of a sub-category under Lighting. Cooling must hang from
// the top-level node, so a parent cannot be found by text alone.
TEST_F(TreeTest, ChildrenGoUnderTheirTopLevelNodeOnly) {
    open({Row("A", "Ltg", "Lighting", "X", "HVAC", "G", "G", "T", "T"),
          Row("B", "HVAC", "HVAC", "Cool", "Cooling", "G", "G", "T", "T")});
    EXPECT_EQ(texts(), (QStringList{"All Use Categories", "HVAC", "  Cooling", "Lighting", "  HVAC"}));
}

// Thirteen categories with one sub-category each, plus the top node, make 1 + 13 x 2 = 27 nodes.
// The seven nodes of the fixture's own rows are still expanded.
TEST_F(TreeTest, LargeTreesStartCollapsed) {
    QList<QVariantMap> rows;
    for (int i = 0; i < 13; ++i) {
        const QByteArray cat = "C" + QByteArray::number(i);
        rows << Row("M", cat, cat, "S", "Sub", "G", "G", "T", "T");
    }
    open(rows);
    EXPECT_EQ(tree.nodes().size(), 27u);
    EXPECT_FALSE(tree.expandAll());
}

} // namespace
