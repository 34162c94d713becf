#include "classify/tree_search.h"

#include <gtest/gtest.h>

namespace vanto {
namespace {

// 0 Lighting, 1 LED lamp, 2 Fixture, 3 HVAC, 4 Chiller, 5 Lighting, 6 Exit sign
ClassTree sampleTree() {
    ClassTree tree;
    tree.addGroup("Lighting", 0);
    tree.addMember("LED lamp", 0);
    tree.addMember("Fixture", 1);
    tree.addGroup("HVAC", 2);
    tree.addMember("Chiller", 2);
    tree.addGroup("Lighting", 3);
    tree.addMember("Exit sign", 3);
    return tree;
}

struct SearchCase {
    int selected;
    QString text;
    int found;
    int selectedAfter;
    bool message;
};

TEST(TreeSearch, FindsTheNextNodeAndWrapsOnce) {
    const std::vector<SearchCase> cases = {
        // Nothing selected: the first node is tested.
        {-1, "light", 0, 0, false},
        // From the node after the selected one, letter case ignored.
        {0, "LIGHT", 5, 5, false},
        {1, "fix", 2, 2, false},
        // The only match is the selected node: the wrap comes back to it.
        {4, "chill", 4, 4, false},
        // Past the last match: wrap to the first node, test from the node after it.
        {6, "led", 1, 1, false},
        {5, "e", 6, 6, false},
        {6, "e", 1, 1, false},
        {5, "lighting", 5, 5, false},
        {2, "lighting", 5, 5, false},
        {6, "hvac", 3, 3, false},
        {3, "nowhere", -1, 0, true},
        {0, "nowhere", -1, 0, true},
    };
    for (const SearchCase& c : cases) {
        ClassTree tree = sampleTree();
        tree.select(c.selected);
        const TreeSearchResult result = TreeSearch(tree, c.text);
        const std::string what = c.text.toStdString() + " from " + std::to_string(c.selected);
        EXPECT_EQ(result.found, c.found) << what;
        EXPECT_EQ(tree.selected(), c.selectedAfter) << what;
        ASSERT_EQ(result.message.has_value(), c.message) << what;
        if (c.message) {
            EXPECT_EQ(result.message->toStdString(), "No matches found in the tree.");
        }
    }
}

TEST(TreeSearch, OnlyTheFirstNodeMatchingReportsNoMatches) {
    ClassTree tree;
    tree.addGroup("Water heating", 0);
    tree.addMember("Tank", 0);
    tree.addMember("Tankless", 1);
    tree.select(2);
    const TreeSearchResult result = TreeSearch(tree, "water");
    EXPECT_EQ(result.found, -1);
    ASSERT_TRUE(result.message);
    EXPECT_EQ(result.message->toStdString(), "No matches found in the tree.");
    // The wrap left the first node selected.
    EXPECT_EQ(tree.selected(), 0);
}

TEST(TreeSearch, MakesTheFoundMemberVisible) {
    ClassTree tree = sampleTree();
    TreeSearch(tree, "chiller");
    EXPECT_EQ(tree.selected(), 4);
    EXPECT_TRUE(tree.isExpanded(3));
    EXPECT_FALSE(tree.isExpanded(0));
}

TEST(TreeSearch, AnEmptyTreeReportsNoMatches) {
    ClassTree tree;
    const TreeSearchResult result = TreeSearch(tree, "x");
    EXPECT_EQ(result.found, -1);
    EXPECT_TRUE(result.message);
    EXPECT_EQ(tree.selected(), -1);
}

TEST(SelectTreeNode, MatchesGroupAndMemberIgnoringCase) {
    ClassTree tree = sampleTree();
    EXPECT_EQ(SelectTreeNode(tree, "hvac", "CHILLER", false), 4);
    EXPECT_EQ(tree.selected(), 4);
    EXPECT_TRUE(tree.isExpanded(3));
    // A group that appears twice: the member is found under its second node.
    EXPECT_EQ(SelectTreeNode(tree, "Lighting", "Exit sign", false), 6);
    // The member must be under a group of that text.
    EXPECT_EQ(SelectTreeNode(tree, "HVAC", "Fixture", false), -1);
    EXPECT_EQ(SelectTreeNode(tree, "Lighting", "Lighting", false), -1);
    EXPECT_EQ(tree.selected(), 6) << "a miss leaves the selection";
}

TEST(SelectTreeNode, CollapsesTheTreeFirstOnlyWhenTheHitsGroupIsCollapsed) {
    ClassTree tree = sampleTree();
    tree.setExpanded(0, true);
    EXPECT_EQ(SelectTreeNode(tree, "HVAC", "Chiller", true), 4);
    EXPECT_FALSE(tree.isExpanded(0)) << "the whole tree was collapsed";
    EXPECT_TRUE(tree.isExpanded(3));

    tree.setExpanded(5, true);
    EXPECT_EQ(SelectTreeNode(tree, "HVAC", "Chiller", true), 4);
    EXPECT_TRUE(tree.isExpanded(5)) << "the hit's group was open: nothing collapses";

    tree.collapseAll();
    tree.setExpanded(0, true);
    EXPECT_EQ(SelectTreeNode(tree, "HVAC", "Chiller", false), 4);
    EXPECT_TRUE(tree.isExpanded(0)) << "without collapseFirst the other groups stay open";
}

TEST(FindGroupNode, FindsTheFirstGroupOfThatText) {
    ClassTree tree = sampleTree();
    EXPECT_EQ(FindGroupNode(tree, "lighting"), 0);
    EXPECT_EQ(FindGroupNode(tree, "HVAC"), 3);
    EXPECT_EQ(FindGroupNode(tree, "Chiller"), -1);
}

} // namespace
} // namespace vanto
