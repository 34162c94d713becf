#pragma once

#include <QString>
#include <array>
#include <vector>

namespace vanto {

class DataSet;

// The node-to-row map of a classification tree. Entry n describes the node at top-down position n:
// a member node holds its row's Index, a group node 2000 + the Index of the group's first row.
// Only nodes 0 .. 1999 are mapped; later nodes read 0.
inline constexpr int kTreeMapSize = 2001;
inline constexpr int kMappedNodes = 2000;
inline constexpr int kGroupMapOffset = 2000;
using TreeNodeIndex = std::array<int, kTreeMapSize>;

// The map value of a node, 0 for nodes past the mapped range.
int MapValue(const TreeNodeIndex& map, int node);

// The two program-wide switches that keep trees and grids in step: TreeSyncOn is off while a tree
// is grown, a data set loaded or one grid follows another; GridToTreeOn is off while a tree
// selection moves a grid, so that the grid does not move the tree back.
struct TreeSwitches {
    bool treeSyncOn = true;
    bool gridToTreeOn = true;
};

// Clears both switches for its lifetime and then restores what they were.
class TreeSwitchesPaused {
public:
    explicit TreeSwitchesPaused(TreeSwitches& switches);
    ~TreeSwitchesPaused();
    TreeSwitchesPaused(const TreeSwitchesPaused&) = delete;
    TreeSwitchesPaused& operator=(const TreeSwitchesPaused&) = delete;

private:
    TreeSwitches& m_switches;
    TreeSwitches m_saved;
};

struct TreeNode {
    QString text;
    int parent = -1; // -1 for a group (top-level) node
    int childCount = 0;
    int record = -1; // the data-set record that made the node
};

// A two-level tree (groups and their members) as a tree view shows it, with the view state that
// the tree commands read and change: which groups are expanded and which node is selected.
// Nodes are kept in top-down order, so a node's number is its absolute position.
class ClassTree {
public:
    void clear();
    // A new group node after the last one.
    int addGroup(const QString& text, int record);
    // A member node under the last group; there must be one.
    int addMember(const QString& text, int record);

    int size() const { return static_cast<int>(m_nodes.size()); }
    bool isEmpty() const { return m_nodes.empty(); }
    const TreeNode& node(int n) const { return m_nodes.at(n); }
    const QString& text(int n) const { return node(n).text; }
    int level(int n) const { return node(n).parent < 0 ? 0 : 1; }
    bool hasChildren(int n) const { return node(n).childCount > 0; }
    int parentOf(int n) const { return node(n).parent; }
    std::vector<int> groups() const;

    bool isExpanded(int n) const { return m_expanded.at(n) != 0; }
    void setExpanded(int n, bool expanded);
    void expandAll();
    void collapseAll();
    // Expands the node's group so that the node can be seen.
    void makeVisible(int n);

    int selected() const { return m_selected; }
    // -1 clears the selection.
    void select(int n);

private:
    std::vector<TreeNode> m_nodes;
    std::vector<char> m_expanded;
    int m_lastGroup = -1;
    int m_selected = -1;
};

// Which rows a tree keeps, decided by its group field: a use-category tree drops the rows without
// measures when asked; a technology-group tree keeps rows by their measure and technology counts;
// any other tree keeps every row.
enum class KeepRule { AllRows, Category, Group };
KeepRule KeepRuleFor(const QString& parentName);
bool KeepsRow(KeepRule rule, bool hasMeasure, bool hasTech, qint64 numMeas, qint64 numTechs);

struct GrowOptions {
    QString parentName; // field of the group text
    QString childName;  // field of the member text
    bool hasMeasure = false;
    bool hasTech = false;
    bool createMap = true;
};

// Replaces the tree's nodes by the kept rows of the data set in its order: a row whose group text
// differs from the previous kept row's starts a new group node, so a group whose rows are not
// adjacent appears twice. With createMap the map is rebuilt from the rows' Index field. The
// switches are off and the bound controls disabled meanwhile; the first row is current afterwards.
void GrowTree(ClassTree& tree, DataSet& data, const GrowOptions& options, TreeNodeIndex& node2Row,
              TreeSwitches& switches);

// Counts per member Index (rows whose Index lies outside 0 .. 2000 are not counted): the member's
// own count and the count of its group.
using CountTable = std::array<int, kTreeMapSize>;
struct TreeCounts {
    CountTable member{};
    CountTable group{};

    void clear();
    void set(qint64 index, int memberCount, int groupCount);
};

// What a node is drawn with: a member node reads the member table at its row Index, a group node
// the group table. Decided by the node's level rather than by the map value, so that a group whose
// first row has Index 0 (map value 2000) still reads its group count.
int NodeCount(const ClassTree& tree, int node, const TreeNodeIndex& map, const TreeCounts& counts);
// A node whose count is 0 is drawn grey.
bool NodeDrawnGrey(const ClassTree& tree, int node, const TreeNodeIndex& map, const TreeCounts& counts);

// The Index a node stands for: a member's row Index, a group's first row Index; nodes past the
// mapped range stand for Index 0.
int NodeRowIndex(const ClassTree& tree, int node, const TreeNodeIndex& map);

} // namespace vanto
