/*
 * Checks how sorted or unsorted member rows become a two-level tree and how its nodes lead back to
 * their rows. GrowTree walks the data set once, adds a group node when the group text changes and
 * a member node for each kept row, and records a number per node in the map: the row's Index for a
 * member, 2000 plus the Index of its first kept row for a group. NodeRowIndex, NodeCount and
 * NodeDrawnGrey later use that map, so it must come from the same growth as the tree they are
 * given.
 */
#include "classify/tree_builder.h"
#include "db/dataset.h"

#include <gtest/gtest.h>

namespace vanto {
namespace {

// One member row. Both counts default to 1, so a row passes the measure and technology filters
// unless a test sets a count to 0.
struct Row {
    int index;
    QString group;
    QString member;
    int numMeas = 1;
    int numTechs = 1;
};

// Member rows as the classification data sets hold them, in the given order.
void openMembers(DataSet& data, const QString& groupField, const QString& memberField,
                 const std::vector<Row>& rows) {
    QList<QVariantList> values;
    for (const Row& r : rows)
        values.append({r.index, r.group, r.member, r.numMeas, r.numTechs});
    // Values are matched to fields by position, so this list must keep the order used when the
    // rows were filled above.
    data.openRows({{"Index", FieldType::Integer},
                   {groupField, FieldType::Text},
                   {memberField, FieldType::Text},
                   {"NumMeas", FieldType::Integer},
                   {"NumTechs", FieldType::Integer}},
                  values);
}

// Indents members by two blanks, so that one text comparison checks both the order and the level
// of the nodes.
QStringList nodeTexts(const ClassTree& tree) {
    QStringList texts;
    for (int n = 0; n < tree.size(); ++n)
        texts << QString(tree.level(n) == 0 ? "" : "  ") + tree.text(n);
    return texts;
}

std::string joined(const QStringList& texts) {
    return texts.join('|').toStdString();
}

// Options for the technology tree. The last value asks GrowTree to fill the map.
GrowOptions techOptions(bool hasMeasure = false, bool hasTech = false) {
    return {"TechGroupDesc", "TechTypeDesc", hasMeasure, hasTech, true};
}

TEST(GrowTree, StartsANewGroupNodeWheneverTheGroupTextChanges) {
    DataSet data;
    // Lighting's rows are not adjacent: the group appears twice, in data-set order.
    openMembers(data, "TechGroupDesc", "TechTypeDesc",
                {{7, "Lighting", "LED lamp"},
                 {8, "Lighting", "CFL"},
                 {3, "HVAC", "Chiller"},
                 {9, "Lighting", "Fixture"}});
    ClassTree tree;
    TreeNodeIndex map{};
    // Filled with a value that no node here produces, so entries GrowTree failed to clear would
    // show.
    map.fill(55);
    TreeSwitches switches;
    GrowTree(tree, data, techOptions(), map, switches);

    EXPECT_EQ(joined(nodeTexts(tree)), "Lighting|  LED lamp|  CFL|HVAC|  Chiller|Lighting|  Fixture");
    // The first Lighting node gets 2000 + 7 from its first row. The second Lighting run starts at
    // Index 9 and therefore becomes 2009, a node of its own.
    const std::vector<int> expectedMap = {2007, 7, 8, 2003, 3, 2009, 9};
    for (int n = 0; n < static_cast<int>(expectedMap.size()); ++n)
        EXPECT_EQ(map[n], expectedMap[n]) << "node " << n;
    // Every other entry is cleared.
    EXPECT_EQ(map[7], 0);
    EXPECT_EQ(map[2000], 0);
    EXPECT_EQ(tree.parentOf(6), 5);
    EXPECT_EQ(tree.node(5).childCount, 1);
}

TEST(GrowTree, RestoresTheSwitchesAndLeavesTheFirstRowCurrent) {
    DataSet data;
    openMembers(data, "SectorDesc", "BldgTypeDesc", {{1, "Com", "Office"}, {2, "Res", "Single family"}});
    // Moves off the first row, so that ending at record 0 proves a reset. It happens before the
    // signal is connected and so does not count as a scroll.
    data.setRecNo(1);
    int scrolls = 0;
    TreeSwitches seenWhileGrowing{true, true};
    // One switch on and one off, so that setting both to the same value at the end would not pass
    // as restoring them.
    TreeSwitches switches{true, false};
    QObject::connect(&data, &DataSet::afterScroll, [&] {
        ++scrolls;
        seenWhileGrowing = switches;
    });
    ClassTree tree;
    TreeNodeIndex map{};
    GrowTree(tree, data, {"SectorDesc", "BldgTypeDesc", false, false, true}, map, switches);

    EXPECT_EQ(data.recNo(), 0);
    EXPECT_EQ(scrolls, 0) << "the bound controls are suspended while growing";
    EXPECT_TRUE(switches.treeSyncOn);
    EXPECT_FALSE(switches.gridToTreeOn);
}

TEST(GrowTree, WithoutCreateMapLeavesTheMapAlone) {
    DataSet data;
    openMembers(data, "SectorDesc", "BldgTypeDesc", {{4, "Com", "Office"}});
    ClassTree tree;
    TreeNodeIndex map{};
    map.fill(9);
    TreeSwitches switches;
    GrowTree(tree, data, {"SectorDesc", "BldgTypeDesc", false, false, false}, map, switches);
    // The option affects the map alone: the group and its member are still added, and the old
    // entries are not even cleared.
    EXPECT_EQ(tree.size(), 2);
    EXPECT_EQ(map[0], 9);
    EXPECT_EQ(map[2000], 9);
}

TEST(GrowTree, MapsOnlyTheFirst2000Nodes) {
    DataSet data;
    std::vector<Row> rows;
    // 1500 rows in pairs: 750 group nodes and 1500 member nodes, 2250 in all.
    for (int i = 0; i < 1500; ++i)
        rows.push_back({i + 1, QString("G%1").arg(i / 2, 4, 10, QChar('0')), QString("M%1").arg(i)});
    openMembers(data, "TechGroupDesc", "TechTypeDesc", rows);
    ClassTree tree;
    TreeNodeIndex map{};
    TreeSwitches switches;
    GrowTree(tree, data, techOptions(), map, switches);

    ASSERT_EQ(tree.size(), 2250);
    // Node 3k is group k, nodes 3k+1 and 3k+2 its members; group 666's first row has Index 1333.
    EXPECT_EQ(tree.level(1998), 0);
    EXPECT_EQ(map[1998], 2000 + 1333);
    EXPECT_EQ(map[1999], 1333);
    // The member at node 2000 and everything after it have no entry.
    EXPECT_EQ(tree.text(2000), "M1333");
    EXPECT_EQ(map[2000], 0);
    // MapValue answers 0 for any node from 2000 on, so callers can pass every node of a large tree
    // without checking the limit first.
    EXPECT_EQ(MapValue(map, 2000), 0);
    EXPECT_EQ(MapValue(map, 2249), 0);
    EXPECT_EQ(NodeRowIndex(tree, 2249, map), 0);
    EXPECT_EQ(NodeRowIndex(tree, 2247, map), 0) << "an unmapped group node stands for Index 0 too";

    // They draw with the counts of Index 0, not with their own row's (Index 1500).
    TreeCounts counts;
    counts.set(1500, 4, 4);
    // Grey means a count of 0. Index 0 has no count yet, so the last node is grey although its own
    // row, Index 1500, was given 4; it changes once Index 0 gets counts.
    EXPECT_TRUE(NodeDrawnGrey(tree, 2249, map, counts));
    counts.set(0, 6, 6);
    EXPECT_FALSE(NodeDrawnGrey(tree, 2249, map, counts));
}

struct KeepCase {
    QString parentField;
    bool hasMeasure;
    bool hasTech;
    QString kept; // members kept, of m00 m30 m02 m32 (NumMeas, NumTechs in the name)
};

// The group field chooses which flags matter: UseCategoryDesc obeys only hasMeasure, TechGroupDesc
// obeys both, and SectorDesc neither. With both flags on a technology row needs both counts above
// 0, which leaves only m32.
TEST(GrowTree, KeepsRowsByTheGroupFieldAndTheTwoFlags) {
    const std::vector<KeepCase> cases = {
        {"UseCategoryDesc", false, false, "m00|m30|m02|m32"},
        {"UseCategoryDesc", true, false, "m30|m32"},
        // The use tree reads no technology counts.
        {"UseCategoryDesc", false, true, "m00|m30|m02|m32"},
        {"UseCategoryDesc", true, true, "m30|m32"},
        {"TechGroupDesc", false, false, "m00|m30|m02|m32"},
        {"TechGroupDesc", true, false, "m30|m32"},
        {"TechGroupDesc", false, true, "m02|m32"},
        {"TechGroupDesc", true, true, "m32"},
        {"SectorDesc", true, true, "m00|m30|m02|m32"},
    };
    for (const KeepCase& c : cases) {
        DataSet data;
        openMembers(
            data, c.parentField, "Member",
            {{1, "G", "m00", 0, 0}, {2, "G", "m30", 3, 0}, {3, "G", "m02", 0, 2}, {4, "G", "m32", 3, 2}});
        ClassTree tree;
        TreeNodeIndex map{};
        TreeSwitches switches;
        GrowTree(tree, data, {c.parentField, "Member", c.hasMeasure, c.hasTech, true}, map, switches);
        QStringList members;
        // The group node G is in the tree as well, so only level 1 is collected.
        for (int n = 0; n < tree.size(); ++n) {
            if (tree.level(n) == 1)
                members << tree.text(n);
        }
        EXPECT_EQ(joined(members), c.kept.toStdString())
            << c.parentField.toStdString() << " hasMeasure=" << c.hasMeasure << " hasTech=" << c.hasTech;
    }
}

TEST(GrowTree, DroppedRowsDoNotSplitTheirGroupAndTheMapFollowsTheKeptRows) {
    DataSet data;
    // The HVAC row has no measures and is dropped before its group text is compared. If it counted
    // as a change of group, Outdoor would start a second Lighting node.
    openMembers(data, "UseCategoryDesc", "UseSubCategoryDesc",
                {{1, "Lighting", "Indoor", 4}, {2, "HVAC", "Unused", 0}, {3, "Lighting", "Outdoor", 2}});
    ClassTree tree;
    TreeNodeIndex map{};
    TreeSwitches switches;
    GrowTree(tree, data, {"UseCategoryDesc", "UseSubCategoryDesc", true, false, true}, map, switches);
    EXPECT_EQ(joined(nodeTexts(tree)), "Lighting|  Indoor|  Outdoor");
    EXPECT_EQ(map[0], 2001);
    // Node 2 is Outdoor, whose row has Index 3. The map stores the Index field, not the position
    // among the kept rows.
    EXPECT_EQ(map[2], 3);
}

TEST(NodeCount, ReadsTheMemberOrGroupTableByTheNodesLevel) {
    DataSet data;
    // The first group's first row has Index 0, so its map value is 2000.
    openMembers(data, "TechGroupDesc", "TechTypeDesc", {{0, "A", "a0"}, {1, "A", "a1"}, {2, "B", "b2"}});
    ClassTree tree;
    TreeNodeIndex map{};
    TreeSwitches switches;
    GrowTree(tree, data, techOptions(), map, switches);
    // set takes the Index, then the member count, then the group count. The two tables are
    // separate, so Index 0 can be 0 for member a0 and 5 for group A.
    TreeCounts counts;
    counts.set(0, 0, 5); // a0 unused, group A used
    counts.set(1, 5, 5);
    counts.set(2, 0, 0);    // group B unused
    counts.set(2001, 9, 9); // outside the table: ignored

    // Node 0 maps to 2000: the 2000 is taken off and the group table is read at 0, giving 5. Node
    // 1 maps to 0 and reads the member table at the same Index, giving 0.
    const std::vector<std::pair<int, int>> expected = {{0, 5}, {1, 0}, {2, 5}, {3, 0}, {4, 0}};
    for (const auto& [node, count] : expected) {
        EXPECT_EQ(NodeCount(tree, node, map, counts), count) << tree.text(node).toStdString();
        EXPECT_EQ(NodeDrawnGrey(tree, node, map, counts), count == 0);
    }
}

TEST(ClassTree, ExpandsCollapsesAndSelects) {
    ClassTree tree;
    // A member always hangs under the latest group, so adding one to an empty tree is an error in
    // the order of calls.
    EXPECT_THROW(tree.addMember("orphan", 0), std::logic_error);
    tree.addGroup("A", 0);
    tree.addMember("a", 0);
    tree.addGroup("B", 1);
    tree.addMember("b", 1);
    // Nodes are numbered in the order added: A 0, a 1, B 2, b 3. Showing b has to open only its
    // own parent, B.
    tree.makeVisible(3);
    EXPECT_TRUE(tree.isExpanded(2));
    EXPECT_FALSE(tree.isExpanded(0));
    tree.expandAll();
    EXPECT_TRUE(tree.isExpanded(0));
    EXPECT_FALSE(tree.isExpanded(1)) << "a member has nothing to expand";
    tree.collapseAll();
    EXPECT_FALSE(tree.isExpanded(2));
    tree.select(3);
    EXPECT_EQ(tree.selected(), 3);
    // Four nodes end at 3, so 4 is the first number out of range and is refused.
    EXPECT_THROW(tree.select(4), std::out_of_range);
    EXPECT_EQ(tree.groups(), (std::vector<int>{0, 2}));
}

} // namespace
} // namespace vanto
