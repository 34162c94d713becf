/*
 * Draws a class tree as tree items and turns what the user does there into signals that carry node
 * numbers. rebuild() creates the items and keeps them by node number in m_items, and stores the
 * number in the item itself, so neither direction of the mapping needs a search. rebuild() and
 * applyState() raise m_applying while they change the widget, and the selection and expansion
 * handlers stay silent while it is set. For greying to show, setCounts() has to come before
 * rebuild().
 */
#include "classify/class_tree_widget.h"

#include <QBrush>
#include <QColor>
#include <QMenu>

namespace vanto {

namespace {
constexpr int kNodeRole = Qt::UserRole + 1;
}

ClassTreeWidget::ClassTreeWidget(QWidget* parent) : QTreeWidget(parent), m_menu(new QMenu(this)) {
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!m_applying && item)
            Q_EMIT nodeSelected(nodeOf(item));
    });
    // Clicking the node that is already current changes no current item, so clicks are announced
    // too. A click on another node therefore emits nodeSelected twice, and the receiver must bear
    // the repeat.
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (!m_applying && item)
            Q_EMIT nodeSelected(nodeOf(item));
    });
    connect(this, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { Q_EMIT nodeDoubleClicked(nodeOf(item)); });
    connect(this, &QWidget::customContextMenuRequested, this, &ClassTreeWidget::popUpMenu);
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (!m_applying)
            Q_EMIT nodeExpansionChanged(nodeOf(item), true);
    });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        if (!m_applying)
            Q_EMIT nodeExpansionChanged(nodeOf(item), false);
    });
}

// The commands act on the selected node, so a right-click selects the node under the mouse first.
void ClassTreeWidget::popUpMenu(const QPoint& position) {
    // The selection is announced before the menu opens, so a receiver of nodeSelected can still
    // enable or disable the actions.
    if (QTreeWidgetItem* item = itemAt(position))
        setCurrentItem(item);
    if (actions().isEmpty())
        return;
    m_menu->clear();
    m_menu->addActions(actions());
    m_menu->popup(viewport()->mapToGlobal(position));
}

void ClassTreeWidget::setCounts(const TreeNodeIndex* map, const TreeCounts* counts) {
    m_map = map;
    m_counts = counts;
}

void ClassTreeWidget::rebuild(const ClassTree& tree) {
    m_applying = true;
    clear();
    m_items.assign(tree.size(), nullptr);
    QList<QTreeWidgetItem*> groups;
    for (int n = 0; n < tree.size(); ++n) {
        const int parent = tree.parentOf(n);
        // A parent must have a lower node number than its children: m_items[parent] is read here
        // and is still null for a node not reached yet.
        auto* item = parent < 0 ? new QTreeWidgetItem : new QTreeWidgetItem(m_items[parent]);
        item->setText(0, tree.text(n));
        item->setData(0, kNodeRole, n);
        if (drawsGrey(tree, n))
            item->setForeground(0, QBrush(QColor(Qt::gray)));
        m_items[n] = item;
        if (parent < 0)
            groups << item;
    }
    // The top-level items join the widget in one call, with their subtrees. This must precede
    // applyState(), since setExpanded() does nothing for an item outside a widget.
    addTopLevelItems(groups);
    m_applying = false;
    applyState(tree);
}

bool ClassTreeWidget::drawsGrey(const ClassTree& tree, int node) const {
    return m_map && m_counts && NodeDrawnGrey(tree, node, *m_map, *m_counts);
}

void ClassTreeWidget::applyState(const ClassTree& tree) {
    // Before the first rebuild(), or once the tree has changed size, m_items no longer matches the
    // nodes and must not be indexed by them.
    if (static_cast<int>(m_items.size()) != tree.size())
        return;
    m_applying = true;
    for (int n = 0; n < tree.size(); ++n) {
        if (tree.hasChildren(n))
            m_items[n]->setExpanded(tree.isExpanded(n));
    }
    const int selected = tree.selected();
    if (selected >= 0) {
        setCurrentItem(m_items[selected]);
        scrollToItem(m_items[selected]);
    } else {
        setCurrentItem(nullptr);
    }
    m_applying = false;
}

QTreeWidgetItem* ClassTreeWidget::itemOf(int node) const {
    return node >= 0 && node < static_cast<int>(m_items.size()) ? m_items[node] : nullptr;
}

int ClassTreeWidget::nodeOf(const QTreeWidgetItem* item) const {
    return item ? item->data(0, kNodeRole).toInt() : -1;
}

} // namespace vanto
