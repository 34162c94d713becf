#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace vanto {

class DataSet;
class MeasureList;

// The small tree beside the measure list (TreeMeasList): use categories with their
// sub-categories, or, once the list is filtered to a use category, technology groups with their
// types.
enum class MeasureTreeMode { Use, Technology };

struct MeasureTreeNode {
    QString text;
    int parent = -1; // -1 for a top-level node
};

inline const QString kAllUseCategories = QStringLiteral("All Use Categories");
inline const QString kTechnologyModeHint = QStringLiteral(
    "Single-click to move to selected technolgy in Measure List, Double-click to filter the Measure List.");

class MeasureTree {
public:
    MeasureTree() { resetToUseMode(); }

    MeasureTreeMode mode() const { return m_mode; }
    // Use mode with its starting labels; the use filters are forgotten.
    void resetToUseMode();
    // The nodes from the list's visible rows with both names present: sorted alphabetically,
    // a child once under its parent.
    void grow(const DataSet& measures);

    // Nodes in top-down order, parents before their children.
    const std::vector<MeasureTreeNode>& nodes() const { return m_nodes; }
    // The tree is shown fully expanded when it holds fewer than 26 nodes.
    bool expandAll() const { return m_nodes.size() < 26; }
    // The panel "Technology Types" shows in technology mode only.
    bool technologyPanelVisible() const { return m_mode == MeasureTreeMode::Technology; }

    const QString& firstLabel() const { return m_firstLabel; }
    const QString& secondLabel() const { return m_secondLabel; }
    const QString& hint() const { return m_hint; }

    // Single click: the list moves to the first measure of the node.
    void click(int node, MeasureList& list);
    // Double click: use mode filters the list to the node's category (and sub-category) and
    // turns to technology mode, regrowing the tree; technology mode filters the category's
    // list to the node's technology group (and type). Returns whether the tree was regrown.
    bool doubleClick(int node, MeasureList& list);
    // The panel "Technology Types" and its image: the category's list without technology filters.
    void showAllTechnologies(MeasureList& list);

private:
    bool isChild(int node) const { return m_nodes[static_cast<std::size_t>(node)].parent >= 0; }
    QString parentText(int node) const;
    bool validNode(int node) const { return node >= 0 && node < static_cast<int>(m_nodes.size()); }
    bool locateNode(int node, DataSet& measures) const;
    // Filters the list anew to the category (and sub-category) filters in force, whose values
    // are taken from the current measure before the reset.
    void refilterUseCategory(MeasureList& list);

    MeasureTreeMode m_mode = MeasureTreeMode::Use;
    std::vector<MeasureTreeNode> m_nodes;
    QString m_firstLabel;
    QString m_secondLabel;
    QString m_hint;
    bool m_categoryFiltered = false;
    bool m_subCategoryFiltered = false;
};

} // namespace vanto
