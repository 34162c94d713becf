/*
 * Grows a two-level tree from the rows of a data set and tells what each node is drawn with.
 * GrowTree pauses the switches and resets the tree, then TreeGrower walks the rows once, adding
 * nodes and noting each node's row Index in the map. NodeRowIndex reads that map back and
 * NodeCount takes the Index into the count tables, so tree, map and counts have to come from the
 * same data.
 */
#include "classify/tree_builder.h"

#include "db/dataset.h"
#include "db/dataset_guards.h"

#include <algorithm>
#include <stdexcept>

namespace vanto {

// The array has one entry more than the mapped range, and that last one is not read.
int MapValue(const TreeNodeIndex& map, int node) {
    return node >= 0 && node < kMappedNodes ? map[node] : 0;
}

// The copy is taken in the initialiser list, before the body clears the switches. Pauses can nest:
// an inner one saves and restores two cleared switches, so the original values return with the
// outermost.
TreeSwitchesPaused::TreeSwitchesPaused(TreeSwitches& switches) : m_switches(switches), m_saved(switches) {
    m_switches = TreeSwitches{false, false};
}

TreeSwitchesPaused::~TreeSwitchesPaused() {
    m_switches = m_saved;
}

// --- ClassTree

void ClassTree::clear() {
    m_nodes.clear();
    m_expanded.clear();
    m_lastGroup = -1;
    m_selected = -1;
}

int ClassTree::addGroup(const QString& text, int record) {
    m_nodes.push_back(TreeNode{text, -1, 0, record});
    m_expanded.push_back(0);
    m_lastGroup = size() - 1;
    return m_lastGroup;
}

int ClassTree::addMember(const QString& text, int record) {
    if (m_lastGroup < 0)
        throw std::logic_error("a member node needs a group node before it");
    m_nodes.push_back(TreeNode{text, m_lastGroup, 0, record});
    m_expanded.push_back(0);
    ++m_nodes[m_lastGroup].childCount;
    return size() - 1;
}

std::vector<int> ClassTree::groups() const {
    std::vector<int> result;
    for (int n = 0; n < size(); ++n) {
        if (level(n) == 0)
            result.push_back(n);
    }
    return result;
}

void ClassTree::setExpanded(int n, bool expanded) {
    m_expanded.at(n) = expanded ? 1 : 0;
}

void ClassTree::expandAll() {
    for (int n = 0; n < size(); ++n)
        m_expanded[n] = hasChildren(n) ? 1 : 0;
}

void ClassTree::collapseAll() {
    std::fill(m_expanded.begin(), m_expanded.end(), 0);
}

void ClassTree::makeVisible(int n) {
    const int parent = parentOf(n);
    if (parent >= 0)
        setExpanded(parent, true);
}

void ClassTree::select(int n) {
    if (n < -1 || n >= size())
        throw std::out_of_range("no such tree node");
    m_selected = n;
}

// --- Keep rules

KeepRule KeepRuleFor(const QString& parentName) {
    // The trees are grown on description fields (UseCategoryDesc, TechGroupDesc), so the rule
    // goes by the word the field name holds.
    if (parentName.contains(QLatin1String("Category")))
        return KeepRule::Category;
    // Tested after Category, so a name holding both words gets the Category rule; the match minds
    // letter case.
    if (parentName.contains(QLatin1String("Group")))
        return KeepRule::Group;
    return KeepRule::AllRows;
}

bool KeepsRow(KeepRule rule, bool hasMeasure, bool hasTech, qint64 numMeas, qint64 numTechs) {
    switch (rule) {
    case KeepRule::Category:
        return !hasMeasure || numMeas != 0;
    case KeepRule::Group:
        // The smaller count decides, so both must be positive: 3 measures and 0 technologies give
        // 0 and the row is dropped.
        if (hasMeasure && hasTech)
            return std::min(numMeas, numTechs) > 0;
        if (hasMeasure)
            return numMeas > 0;
        if (hasTech)
            return numTechs > 0;
        return true;
    case KeepRule::AllRows:
        return true;
    }
    return true;
}

// --- GrowTree

namespace {

// Looks up its columns once, on construction; -1 marks a column that the rule or the options leave
// unread.
class TreeGrower {
public:
    TreeGrower(ClassTree& tree, DataSet& data, const GrowOptions& options, TreeNodeIndex& map)
        : m_tree(tree), m_data(data), m_options(options), m_map(map), m_rule(KeepRuleFor(options.parentName)),
          m_parentColumn(data.field(options.parentName).index()),
          m_childColumn(data.field(options.childName).index()),
          m_indexColumn(options.createMap ? data.field(QStringLiteral("Index")).index() : -1),
          m_measColumn(readsMeasures() ? data.field(QStringLiteral("NumMeas")).index() : -1),
          m_techColumn(readsTechnologies() ? data.field(QStringLiteral("NumTechs")).index() : -1) {}

    void grow() {
        bool anyKept = false;
        QString previousParent;
        for (int row = 0; row < m_data.recordCount(); ++row) {
            const int record = m_data.recordAt(row);
            if (!kept(record))
                continue;
            const QString parentText = m_data.asString(record, m_parentColumn);
            // anyKept lets a first group with empty text get its node, since previousParent starts
            // out empty as well. Kept rows with Index 5 and 6 in group A and 7 in group B make
            // nodes 0 to 4 with map values 2005, 5, 6, 2007 and 7.
            if (!anyKept || parentText != previousParent)
                mapNode(m_tree.addGroup(parentText, record), kGroupMapOffset + rowIndex(record));
            mapNode(m_tree.addMember(m_data.asString(record, m_childColumn), record), rowIndex(record));
            previousParent = parentText;
            anyKept = true;
        }
    }

private:
    bool readsMeasures() const {
        return (m_rule == KeepRule::Category || m_rule == KeepRule::Group) && m_options.hasMeasure;
    }
    bool readsTechnologies() const { return m_rule == KeepRule::Group && m_options.hasTech; }

    bool kept(int record) const {
        const qint64 numMeas = m_measColumn >= 0 ? m_data.asInteger(record, m_measColumn) : 0;
        const qint64 numTechs = m_techColumn >= 0 ? m_data.asInteger(record, m_techColumn) : 0;
        return KeepsRow(m_rule, m_options.hasMeasure, m_options.hasTech, numMeas, numTechs);
    }

    int rowIndex(int record) const {
        return m_indexColumn >= 0 ? static_cast<int>(m_data.asInteger(record, m_indexColumn)) : 0;
    }

    void mapNode(int node, int value) {
        if (m_options.createMap && node < kMappedNodes)
            m_map[node] = value;
    }

    ClassTree& m_tree;
    DataSet& m_data;
    const GrowOptions& m_options;
    TreeNodeIndex& m_map;
    // Has to stay declared before the count columns: members are initialised in declaration order,
    // and readsMeasures and readsTechnologies use m_rule.
    KeepRule m_rule;
    int m_parentColumn;
    int m_childColumn;
    int m_indexColumn;
    int m_measColumn;
    int m_techColumn;
};

} // namespace

void GrowTree(ClassTree& tree, DataSet& data, const GrowOptions& options, TreeNodeIndex& node2Row,
              TreeSwitches& switches) {
    // Declared before the ControlsDisabled guard and so destroyed after it: the switches come back
    // last, after the move to the first row.
    const TreeSwitchesPaused paused(switches);
    // Done ahead of the open check, so a closed data set leaves an empty tree and a zeroed map.
    if (options.createMap)
        node2Row.fill(0);
    tree.clear();
    if (!data.isOpen())
        return;
    const ControlsDisabled disabled(data);
    TreeGrower(tree, data, options, node2Row).grow();
    data.first();
}

// --- Count tables

void TreeCounts::clear() {
    member.fill(0);
    group.fill(0);
}

void TreeCounts::set(qint64 index, int memberCount, int groupCount) {
    if (index < 0 || index >= kTreeMapSize)
        return;
    member[index] = memberCount;
    group[index] = groupCount;
}

namespace {

int groupIndexOf(int mapValue) {
    return mapValue >= kGroupMapOffset ? mapValue - kGroupMapOffset : mapValue;
}

// Map values come from the rows' Index field unchecked, so one outside the tables reads 0.
int countAt(const CountTable& table, int index) {
    return index >= 0 && index < kTreeMapSize ? table[index] : 0;
}

} // namespace

// A member with Index 2000 and a group whose first row has Index 0 both map to 2000; the level
// tells them apart. A node outside the tree makes level throw.
int NodeRowIndex(const ClassTree& tree, int node, const TreeNodeIndex& map) {
    const int value = MapValue(map, node);
    return tree.level(node) == 0 ? groupIndexOf(value) : value;
}

int NodeCount(const ClassTree& tree, int node, const TreeNodeIndex& map, const TreeCounts& counts) {
    const int index = NodeRowIndex(tree, node, map);
    return countAt(tree.level(node) == 0 ? counts.group : counts.member, index);
}

bool NodeDrawnGrey(const ClassTree& tree, int node, const TreeNodeIndex& map, const TreeCounts& counts) {
    return NodeCount(tree, node, map, counts) == 0;
}

} // namespace vanto
