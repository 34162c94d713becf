#pragma once

#include "classify/tree_builder.h"

#include <QTreeWidget>

class QMenu;
#include <vector>

namespace vanto {

// Shows a ClassTree: one item per node, in its order. With count tables, a node whose count is 0
// is drawn grey. The widget's actions form its pop-up menu. The tree's expansion and selection are mirrored
// both ways: applyState() shows them without announcing anything, and what the user does is announced by the
// signals.
class ClassTreeWidget : public QTreeWidget {
    Q_OBJECT
public:
    explicit ClassTreeWidget(QWidget* parent = nullptr);

    // The map and counts the greying reads; nullptr for a tree without custom drawing.
    void setCounts(const TreeNodeIndex* map, const TreeCounts* counts);
    // Replaces every item by the tree's nodes, then shows its state.
    void rebuild(const ClassTree& tree);
    // Expands, collapses and selects as the tree says, silently.
    void applyState(const ClassTree& tree);

    QTreeWidgetItem* itemOf(int node) const;
    int nodeOf(const QTreeWidgetItem* item) const;

Q_SIGNALS:
    // The user selected or clicked a node.
    void nodeSelected(int node);
    void nodeDoubleClicked(int node);
    void nodeExpansionChanged(int node, bool expanded);

private:
    void popUpMenu(const QPoint& position);
    bool drawsGrey(const ClassTree& tree, int node) const;

    QMenu* m_menu;
    std::vector<QTreeWidgetItem*> m_items;
    const TreeNodeIndex* m_map = nullptr;
    const TreeCounts* m_counts = nullptr;
    bool m_applying = false;
};

} // namespace vanto
