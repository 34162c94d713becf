/*
 * Finds nodes by their text and selects them in the tree. TreeSearch moves on from the current
 * selection, so repeated calls step through the matches, while SelectTreeNode and FindGroupNode
 * scan from the top and compare whole texts.
 */
#include "classify/tree_search.h"

namespace vanto {

namespace {

int firstContaining(const ClassTree& tree, int from, const QString& text) {
    for (int n = from; n < tree.size(); ++n) {
        if (tree.text(n).contains(text, Qt::CaseInsensitive))
            return n;
    }
    return -1;
}

bool sameText(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The member nodes that directly follow a group node, as far as the next node with children.
int memberAfter(const ClassTree& tree, int group, const QString& childText) {
    for (int n = group + 1; n < tree.size() && !tree.hasChildren(n); ++n) {
        if (sameText(tree.text(n), childText))
            return n;
    }
    return -1;
}

} // namespace

TreeSearchResult TreeSearch(ClassTree& tree, const QString& searchText) {
    // Two passes at most: the second starts after the first node, which the wrap selects.
    for (int pass = 0; pass < 2; ++pass) {
        // With nothing selected, -1 + 1 starts the scan at node 0.
        const int found = firstContaining(tree, tree.selected() + 1, searchText);
        if (found >= 0) {
            tree.makeVisible(found);
            tree.select(found);
            return {found, std::nullopt};
        }
        if (tree.isEmpty() || tree.selected() == 0)
            break;
        // With node 5 selected, the first pass tests from 6 on and the second from 1 on; if that
        // fails too, node 0 stays selected.
        tree.select(0);
    }
    return {-1, kNoTreeMatches};
}

int SelectTreeNode(ClassTree& tree, const QString& parentText, const QString& childText, bool collapseFirst) {
    for (int n = 0; n < tree.size(); ++n) {
        if (!tree.hasChildren(n) || !sameText(tree.text(n), parentText))
            continue;
        const int hit = memberAfter(tree, n, childText);
        // A group text can occur on several nodes, so a later one may still hold the member.
        if (hit < 0)
            continue;
        // If the hit's group is already open, the other groups keep their state.
        if (collapseFirst && tree.level(hit) == 1 && !tree.isExpanded(tree.parentOf(hit)))
            tree.collapseAll();
        tree.makeVisible(hit);
        tree.select(hit);
        return hit;
    }
    return -1;
}

int FindGroupNode(const ClassTree& tree, const QString& text) {
    for (int n = 0; n < tree.size(); ++n) {
        if (tree.hasChildren(n) && sameText(tree.text(n), text))
            return n;
    }
    return -1;
}

} // namespace vanto
