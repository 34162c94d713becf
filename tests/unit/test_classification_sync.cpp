/*
 * Checks that the classification grids, their trees and the requests and messages they raise stay
 * in step. Each test opens a few rows in the data sets, grows the tree from them, then moves one
 * side by a node selection, a row change or a cell click, and reads back the other grid's current
 * row, the selected node or the recorded signals. Rows must be open before regrowTree, since the
 * node numbers used below count the grown tree from the top, groups and members together. The
 * switches object is shared with the tables, so a test can turn the following off.
 */
#include "classify/classification_tables.h"
#include "db/dataset.h"
#include "model/prompter.h"

#include <gtest/gtest.h>

namespace vanto {
namespace {

// Records the messages the tables show.
class RecordingPrompter : public Prompter {
public:
    // Answers Ok at once, so a message raised in mid-test does not block, and keeps the text for
    // the test to compare.
    MsgAnswer message(const QString& text, MsgIcon, MsgButtons, const QString&) override {
        messages << text;
        return MsgAnswer::Ok;
    }
    // The remaining answers are those of a user who cancels: empty paths, no colour, and 0, the
    // value of QDialog::Rejected, from a dialog.
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString directory(const QString&, const QString&) override { return {}; }
    std::optional<unsigned> color(unsigned, const QString&) override { return std::nullopt; }
    int runDialog(QDialog&) override { return 0; }

    QStringList messages;
};

// Field order is not grid column order. The click tests number the group grid's columns 0 for
// technologies, 2 for implementations, 3 for measures and 4 for costs, whereas NumMeas is field 4
// here.
const std::vector<FieldInfo> groupFields = {
    {"TechGroupDesc", FieldType::Text}, {"TechGroup", FieldType::Text},  {"NumTechs", FieldType::Integer},
    {"NumImp", FieldType::Integer},     {"NumMeas", FieldType::Integer}, {"NumCost", FieldType::Integer}};
// The rows below must list their values in this order. Index tells apart the two types that share
// the code Oth.
const std::vector<FieldInfo> typeFields = {
    {"Index", FieldType::Integer},     {"TechGroupDesc", FieldType::Text}, {"TechGroup", FieldType::Text},
    {"TechTypeDesc", FieldType::Text}, {"TechType", FieldType::Text},      {"NumTechs", FieldType::Integer},
    {"NumImp", FieldType::Integer},    {"NumMeas", FieldType::Integer},    {"NumCost", FieldType::Integer}};

// Prompter and switches are declared before the tables because members are built in that order and
// the tables are constructed from both. A test writes to switches after construction and the
// tables obey, so it must stay the same object.
class ClassificationSync : public ::testing::Test {
protected:
    ClassificationSync() : tables(nullptr, prompter, switches) {
        // Both signals are recorded by functors that run inside the emitting call, so no event
        // loop is needed and a test can count the requests as well as read them.
        QObject::connect(&tables, &ClassificationTables::navigationRequested,
                         [this](const NavigationRequest& r) { requests.push_back(r); });
        QObject::connect(&tables, &ClassificationTables::technologiesRequested,
                         [this](const TechnologyRequest& r) { techRequests.push_back(r); });
    }

    // Lighting (ILtg): LED, Other; HVAC (HVAC): Chiller, Other; "Other" recurs under both groups.
    void openTechnology(bool withHvacGroup = true) {
        // Group counts are the sums over their types: Lighting has 2 + 1 technologies and 5 + 1
        // measures, HVAC 0 + 2 measures. Change a type's number below and its group's number has
        // to follow.
        QList<QVariantList> groups = {{"Lighting", "ILtg", 3, 2, 6, 1}};
        if (withHvacGroup)
            groups.append({"HVAC", "HVAC", 1, 0, 2, 0});
        tables.dataSet(ClassGrid::TechGroup).openRows(groupFields, groups);
        // With the HVAC group present, the tree numbers its nodes 0 Lighting, 1 LED, 2 Other, 3
        // HVAC, 4 Chiller, 5 Other, while the type rows count from 0 to 3. Row 2, for instance, is
        // node 4.
        tables.dataSet(ClassGrid::TechType)
            .openRows(typeFields, {{11, "Lighting", "ILtg", "LED", "LED", 2, 2, 5, 1},
                                   {12, "Lighting", "ILtg", "Other", "Oth", 1, 0, 1, 0},
                                   {21, "HVAC", "HVAC", "Chiller", "Chlr", 1, 0, 0, 0},
                                   {22, "HVAC", "HVAC", "Other", "Oth", 0, 0, 2, 0}});
        tables.regrowTree(ClassPage::Technology);
    }

    // Reads from the grid's current record, so it tells where the grid stands without moving it.
    QString current(ClassGrid grid, const QString& field) {
        return tables.dataSet(grid).field(field).asString();
    }

    RecordingPrompter prompter;
    TreeSwitches switches;
    ClassificationTables tables;
    std::vector<NavigationRequest> requests;
    std::vector<TechnologyRequest> techRequests;
};

TEST_F(ClassificationSync, ASectorNodeSelectsTheSectorsFirstBuildingType) {
    tables.dataSet(ClassGrid::Sector)
        .openRows(
            {{"Index", FieldType::Integer}, {"SectorDesc", FieldType::Text}, {"Sector", FieldType::Text}},
            {{1, "Commercial", "Com"}, {2, "Residential", "Res"}});
    // Index does not follow the row order: Multi family has 9 and comes before Single family with
    // 2. A choice by lowest Index would land on the wrong row.
    tables.dataSet(ClassGrid::SubSector)
        .openRows({{"Index", FieldType::Integer},
                   {"SectorDesc", FieldType::Text},
                   {"Sector", FieldType::Text},
                   {"BldgTypeDesc", FieldType::Text}},
                  {{5, "Commercial", "Com", "Office"},
                   {3, "Commercial", "Com", "Retail"},
                   {9, "Residential", "Res", "Multi family"},
                   {2, "Residential", "Res", "Single family"}});
    tables.regrowTree(ClassPage::Sector);
    const ClassTree& tree = tables.tree(ClassPage::Sector);
    // Two sectors and four building types, so node 3 is Residential, after Commercial, Office and
    // Retail. The asserts end the test here if the tree is numbered otherwise, as the node numbers
    // below would then mean nothing.
    ASSERT_EQ(tree.size(), 6);
    ASSERT_EQ(tree.text(3), "Residential");

    tables.treeNodeSelected(ClassPage::Sector, 3);
    EXPECT_EQ(current(ClassGrid::SubSector, "BldgTypeDesc"), "Multi family");
    EXPECT_EQ(current(ClassGrid::Sector, "Sector"), "Res") << "the sector grid follows";
    EXPECT_EQ(tree.selected(), 3) << "the grids do not move the tree back";

    // Node 2 is Retail, a member under the other sector, so both grids have to move back.
    tables.treeNodeSelected(ClassPage::Sector, 2);
    EXPECT_EQ(current(ClassGrid::SubSector, "BldgTypeDesc"), "Retail");
    EXPECT_EQ(current(ClassGrid::Sector, "Sector"), "Com");
    // The switches are off while one grid follows another. Both have to be on again afterwards, or
    // the next move would not be followed.
    EXPECT_TRUE(switches.treeSyncOn);
    EXPECT_TRUE(switches.gridToTreeOn);
}

// Two types share the text Other and the code Oth. A search by text alone would stop at Index 12
// under Lighting; the group has to match as well to reach Index 22.
TEST_F(ClassificationSync, AMemberNodeFindsItsOwnGroupsRowWhenTextsRecur) {
    openTechnology();
    const ClassTree& tree = tables.tree(ClassPage::Technology);
    ASSERT_EQ(tree.text(5), "Other");
    tables.treeNodeSelected(ClassPage::Technology, 5);
    EXPECT_EQ(tables.dataSet(ClassGrid::TechType).field("Index").asInteger(), 22);
    EXPECT_EQ(current(ClassGrid::TechGroup, "TechGroup"), "HVAC");
    tables.treeNodeSelected(ClassPage::Technology, 0);
    EXPECT_EQ(current(ClassGrid::TechGroup, "TechGroup"), "ILtg");
    EXPECT_EQ(current(ClassGrid::TechType, "TechTypeDesc"), "LED") << "a group row moves to its first member";
}

TEST_F(ClassificationSync, AMemberRowChangeMovesTheGroupGridAndTheTree) {
    openTechnology();
    // Row 2 is Chiller. Its group HVAC becomes current, node 4 is selected and the parent node 3
    // is expanded.
    tables.dataSet(ClassGrid::TechType).setRecNo(2);
    EXPECT_EQ(current(ClassGrid::TechGroup, "TechGroup"), "HVAC");
    const ClassTree& tree = tables.tree(ClassPage::Technology);
    EXPECT_EQ(tree.selected(), 4);
    EXPECT_TRUE(tree.isExpanded(3));
    EXPECT_TRUE(prompter.messages.isEmpty());

    // With the switches off (a load, a grid following another) nothing follows.
    switches = TreeSwitches{false, false};
    // Row 0 is LED in Lighting, yet the group grid stays on HVAC and the tree on node 4. The
    // switches are therefore read at the time of the move, not when the tables are built.
    tables.dataSet(ClassGrid::TechType).setRecNo(0);
    EXPECT_EQ(current(ClassGrid::TechGroup, "TechGroup"), "HVAC");
    EXPECT_EQ(tree.selected(), 4);
}

TEST_F(ClassificationSync, ATypeWhoseGroupIsMissingSaysSo) {
    openTechnology(false);
    // Opening the rows may already have reported the missing group, so the list is emptied to
    // count just the move below.
    prompter.messages.clear();
    // Row 3 belongs to HVAC, which has no group row here.
    tables.dataSet(ClassGrid::TechType).setRecNo(3);
    EXPECT_EQ(prompter.messages, QStringList{"oops, couldn't find that tech group"});
}

TEST_F(ClassificationSync, CellClicksPairTheCountColumnsAndSetTheTargetLabel) {
    openTechnology();
    struct Click {
        ClassGrid grid;
        int column;
        // The column to select in the other grid; nullopt leaves that grid's column as it was.
        std::optional<int> other;
        QString label;
    };
    // Columns pair by meaning, not by number: type columns 4, 5 and 6 go with group columns 3, 4
    // and 0. The order of the clicks matters, since the fifth label still comes from type column
    // 4, which the fourth click selected.
    const std::vector<Click> clicks = {
        {ClassGrid::TechType, 6, 0, "Technology Definitions"},
        {ClassGrid::TechType, 5, 4, "Technology Cost Table"},
        {ClassGrid::TechGroup, 2, 3, "Measure Catalog (Implementation)"},
        {ClassGrid::TechGroup, 3, 4, "Measure Table"},
        // A non-count column leaves the other grid; the label reads the member grid's column.
        {ClassGrid::TechGroup, 5, std::nullopt, "Measure Table"},
        {ClassGrid::TechType, 1, std::nullopt, "<none selected>"},
    };
    for (const Click& c : clicks) {
        const CellClickEffect effect = tables.cellClicked(c.grid, c.column);
        EXPECT_EQ(effect.otherGridColumn, c.other) << c.column;
        EXPECT_EQ(tables.targetLabel(ClassPage::Technology).toStdString(), c.label.toStdString()) << c.column;
        EXPECT_TRUE(switches.treeSyncOn);
    }
    // The last click in each grid was on a non-count column, so each keeps its own column and
    // neither overwrites the other's.
    EXPECT_EQ(tables.selectedColumn(ClassGrid::TechGroup), 5);
    EXPECT_EQ(tables.selectedColumn(ClassGrid::TechType), 1);

    // The click selects the row's tree node: the group's node for the group grid.
    tables.dataSet(ClassGrid::TechType).setRecNo(3);
    // With the type grid on HVAC's Other, a click in the group grid selects node 3, the group, and
    // one in the type grid selects node 5, the type.
    tables.cellClicked(ClassGrid::TechGroup, 0);
    EXPECT_EQ(tables.tree(ClassPage::Technology).selected(), 3);
    tables.cellClicked(ClassGrid::TechType, 0);
    EXPECT_EQ(tables.tree(ClassPage::Technology).selected(), 5);
}

TEST_F(ClassificationSync, TreeDoubleClicksActAsDoubleClicksOnTheNodesGrid) {
    openTechnology();
    tables.cellClicked(ClassGrid::TechGroup, 3); // measures, in both grids
    // Node 2 is Other under Lighting with one measure, so the request carries that type's own
    // code.
    tables.treeNodeSelected(ClassPage::Technology, 2);
    tables.treeDoubleClicked(ClassPage::Technology);
    // An ASSERT, because requests[0] below must not be read from an empty vector.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, NavTarget::Measures);
    EXPECT_EQ(requests[0].techGroup, "ILtg");
    EXPECT_EQ(requests[0].techType, "Oth");

    // A group node acts on the group grid, where the measures column was clicked. The request
    // names no single type and carries Any instead.
    tables.treeNodeSelected(ClassPage::Technology, 3);
    tables.treeDoubleClicked(ClassPage::Technology);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].techGroup, "HVAC");
    EXPECT_EQ(requests[1].techType, "Any");

    // Chiller has no measures: nothing happens.
    tables.treeNodeSelected(ClassPage::Technology, 4);
    EXPECT_EQ(tables.treeDoubleClicked(ClassPage::Technology).kind, FindOutcome::Kind::Nothing);
    EXPECT_EQ(requests.size(), 2u);
    EXPECT_TRUE(prompter.messages.isEmpty());
}

TEST_F(ClassificationSync, TechnologyCountsAndTheBranchCommandAskForTheTechnologiesPage) {
    openTechnology();
    tables.gridDoubleClicked(ClassGrid::TechType); // selected column 4: measures of LED
    // Column 6 counts technologies, and such a request goes out as a TechnologyRequest, not as a
    // NavigationRequest. So techRequests ends with two entries and requests with the one from the
    // double-click.
    tables.findData(ClassGrid::TechType, 6);
    tables.viewTechnologiesForBranch();
    ASSERT_EQ(techRequests.size(), 2u);
    // 11 is the Index of the LED row, which is current because nothing has moved the grid since it
    // was opened.
    EXPECT_EQ(techRequests[0], (TechnologyRequest{TechnologyRequest::Kind::ShowType, "ILtg", "LED", 11}));
    EXPECT_EQ(techRequests[1].kind, TechnologyRequest::Kind::ViewBranch);
    EXPECT_EQ(techRequests[1].typeIndex, 11);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].techType, "LED");

    // Column 2 is not a count column. The list holds just this message, so the three calls before
    // it raised none.
    tables.findData(ClassGrid::TechType, 2);
    EXPECT_EQ(
        prompter.messages,
        QStringList{"To view Ex Ante data, double-click on a cell that is displaying the number of uses."});
}

TEST_F(ClassificationSync, TheBranchOptionsRegrowTheTechnologyTree) {
    openTechnology();
    tables.pageChanged(ClassPage::Technology);
    // Drops types whose NumMeas is 0. HVAC itself stays because its Other has 2 measures.
    tables.setOnlyBranchesUsedInMeasure(true);
    EXPECT_TRUE(tables.commandStates().findMeasuresForBranch);
    // Chiller (no measures) is gone.
    const ClassTree& tree = tables.tree(ClassPage::Technology);
    QStringList texts;
    for (int n = 0; n < tree.size(); ++n)
        texts << tree.text(n);
    EXPECT_EQ(texts.join('|').toStdString(), "Lighting|LED|Other|HVAC|Other");
    // Both options apply together. HVAC's Other has no technologies, and Chiller, which has one,
    // is still out for want of measures. HVAC is left without types and goes too.
    tables.setOnlyBranchesWithTechnologies(true);
    EXPECT_TRUE(tables.commandStates().viewTechnologiesForBranch);
    texts.clear();
    for (int n = 0; n < tree.size(); ++n)
        texts << tree.text(n);
    EXPECT_EQ(texts.join('|').toStdString(), "Lighting|LED|Other");

    // Lighting is still node 0 after both regrowths, and its group node asks for the type Any.
    tables.treeNodeSelected(ClassPage::Technology, 0);
    tables.findMeasuresForBranch();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].techGroup, "ILtg");
    EXPECT_EQ(requests[0].techType, "Any");
}

} // namespace
} // namespace vanto
