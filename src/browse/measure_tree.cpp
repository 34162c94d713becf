/*
 * Condenses the visible measure rows into a two-level tree and turns clicks on its nodes into row
 * moves and column filters on the list. The nodes lie in one flat vector where a child holds its
 * parent's index, so a node number is good until the next grow. Double-clicking a use category
 * filters the list, switches to technology mode and regrows the tree from the rows left. The two
 * filtered flags remember which use filters to put back when a technology filter is replaced.
 */
#include "browse/measure_tree.h"

#include "browse/measure_list.h"
#include "model/catalog_row.h"

#include <algorithm>

namespace vanto {

namespace {

struct Branch {
    QString text;
    QStringList children;
};

// Upper and lower case sort together, and the exact comparison settles ties, so texts that differ
// in case alone still have a fixed order: Lamp and lamp are equal when folded, then Lamp comes
// first.
bool textLess(const QString& a, const QString& b) {
    const int folded = a.compare(b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a < b;
}

struct TreeFields {
    const char* parent;
    const char* child;
};

// The tree shows and locates by these name columns, while the column filters work on the code
// columns.
TreeFields namesOf(MeasureTreeMode mode) {
    return mode == MeasureTreeMode::Use ? TreeFields{"UseCatName", "UseSubCatName"}
                                        : TreeFields{"TechGroupName", "TechTypeName"};
}

TreeFields codesOf(MeasureTreeMode mode) {
    return mode == MeasureTreeMode::Use ? TreeFields{"UseCategory", "UseSubCategory"}
                                        : TreeFields{"TechGroup", "TechType"};
}

// Rows Lighting/Indoor, Lighting/Outdoor and Lighting/Indoor give one Lighting branch with two
// children. Matching is exact, so texts that differ in case make separate entries.
void addRow(std::vector<Branch>& branches, const QString& parent, const QString& child) {
    auto it =
        std::find_if(branches.begin(), branches.end(), [&](const Branch& b) { return b.text == parent; });
    if (it == branches.end()) {
        branches.push_back({parent, {child}});
        return;
    }
    if (!it->children.contains(child))
        it->children << child;
}

} // namespace

void MeasureTree::resetToUseMode() {
    m_mode = MeasureTreeMode::Use;
    m_firstLabel = QStringLiteral("Double-click on tree to select");
    m_secondLabel = QStringLiteral("a Use Category");
    m_hint.clear();
    m_categoryFiltered = false;
    m_subCategoryFiltered = false;
}

void MeasureTree::grow(const DataSet& measures) {
    std::vector<Branch> branches;
    // This entry gets no children from here and is sorted with the rest, so it stands at its
    // alphabetical place, not necessarily on top.
    if (m_mode == MeasureTreeMode::Use)
        branches.push_back({kAllUseCategories, {}});
    const TreeFields fields = namesOf(m_mode);
    for (int r = 0; r < measures.recordCount(); ++r) {
        const RowReader row(measures, measures.recordAt(r));
        const QString parent = row.text(fields.parent);
        const QString child = row.text(fields.child);
        if (!parent.isEmpty() && !child.isEmpty())
            addRow(branches, parent, child);
    }
    std::sort(branches.begin(), branches.end(),
              [](const Branch& a, const Branch& b) { return textLess(a.text, b.text); });
    m_nodes.clear();
    for (Branch& branch : branches) {
        // Taken before the push, the size is the index the parent is about to get. Branch A with x
        // and y, then B with z, gives A at 0, x and y with parent 0, B at 3 and z with parent 3.
        const int parent = static_cast<int>(m_nodes.size());
        m_nodes.push_back({branch.text, -1});
        std::sort(branch.children.begin(), branch.children.end(), textLess);
        for (const QString& child : branch.children)
            m_nodes.push_back({child, parent});
    }
}

QString MeasureTree::parentText(int node) const {
    const MeasureTreeNode& n = m_nodes[static_cast<std::size_t>(node)];
    return n.parent < 0 ? n.text : m_nodes[static_cast<std::size_t>(n.parent)].text;
}

bool MeasureTree::locateNode(int node, DataSet& measures) const {
    const TreeFields fields = namesOf(m_mode);
    const QString parent = parentText(node);
    if (!isChild(node))
        return measures.locate(QString::fromLatin1(fields.parent), parent);
    // The same child text may recur under another parent, so both fields must match.
    return measures.locate(QString::fromLatin1(fields.parent) + ';' + QString::fromLatin1(fields.child),
                           {parent, m_nodes[static_cast<std::size_t>(node)].text});
}

void MeasureTree::click(int node, MeasureList& list) {
    if (!validNode(node) || !list.isOpen())
        return;
    DataSet& measures = list.measures();
    const QString text = m_nodes[static_cast<std::size_t>(node)].text;
    if (m_mode == MeasureTreeMode::Use) {
        if (!isChild(node) && text == kAllUseCategories) {
            m_firstLabel = QStringLiteral("All Use Categories and ");
            m_secondLabel = QStringLiteral("  Sub-Categories");
            measures.first();
            return;
        }
        m_firstLabel = parentText(node);
        m_secondLabel = isChild(node) ? text : QStringLiteral("All Use Sub-Categories");
    }
    locateNode(node, measures);
}

bool MeasureTree::doubleClick(int node, MeasureList& list) {
    if (!validNode(node) || !list.isOpen())
        return false;
    if (m_mode == MeasureTreeMode::Technology) {
        // The earlier technology filter goes first, because the node may belong to a technology
        // whose rows that filter hides.
        refilterUseCategory(list);
        if (locateNode(node, list.measures())) {
            const RowReader row(list.measures());
            list.markColumnFilter(QStringLiteral("TechGroup"), {row.text("TechGroup")});
            if (isChild(node))
                list.markColumnFilter(QStringLiteral("TechType"), {row.text("TechType")});
            list.filterChange();
        }
        return false;
    }
    if (!isChild(node) && m_nodes[static_cast<std::size_t>(node)].text == kAllUseCategories) {
        list.resetFilters();
        resetToUseMode();
        grow(list.measures());
        return true;
    }
    // Moves the list to the node's measure, whose row then supplies the codes to filter on; the
    // nodes themselves hold names alone.
    click(node, list);
    const RowReader row(list.measures());
    const TreeFields codes = codesOf(MeasureTreeMode::Use);
    list.markColumnFilter(QString::fromLatin1(codes.parent), {row.text(codes.parent)});
    m_categoryFiltered = true;
    m_subCategoryFiltered = isChild(node);
    if (m_subCategoryFiltered)
        list.markColumnFilter(QString::fromLatin1(codes.child), {row.text(codes.child)});
    list.filterChange();
    // grow picks its fields by m_mode, so the mode changes before the tree is regrown. The filter
    // has been applied by then, so the new tree is built from the filtered rows.
    m_mode = MeasureTreeMode::Technology;
    m_hint = kTechnologyModeHint;
    grow(list.measures());
    return true;
}

void MeasureTree::showAllTechnologies(MeasureList& list) {
    if (list.isOpen())
        refilterUseCategory(list);
}

void MeasureTree::refilterUseCategory(MeasureList& list) {
    const RowReader row(list.measures());
    const QString category = row.text("UseCategory");
    const QString subCategory = row.text("UseSubCategory");
    list.resetFilters();
    if (m_categoryFiltered)
        list.markColumnFilter(QStringLiteral("UseCategory"), {category});
    if (m_subCategoryFiltered)
        list.markColumnFilter(QStringLiteral("UseSubCategory"), {subCategory});
    list.filterChange();
}

} // namespace vanto
