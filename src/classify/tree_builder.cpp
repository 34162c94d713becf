#include "classify/tree_builder.h"

#include "db/dataset.h"

#include <algorithm>
#include <stdexcept>

namespace vanto {

int MapValue(const TreeNodeIndex& map, int node) {
    return node >= 0 && node < kMappedNodes ? map[node] : 0;
}

TreeSwitchesPaused::TreeSwitchesPaused(TreeSwitches& switches) : switches_(switches), saved_(switches) {
    switches_ = TreeSwitches{false, false};
}

TreeSwitchesPaused::~TreeSwitchesPaused() {
    switches_ = saved_;
}

// --- ClassTree

void ClassTree::clear() {
    nodes_.clear();
    expanded_.clear();
    lastGroup_ = -1;
    selected_ = -1;
}

int ClassTree::addGroup(const QString& text, int record) {
    nodes_.push_back(TreeNode{text, -1, 0, record});
    expanded_.push_back(0);
    lastGroup_ = size() - 1;
    return lastGroup_;
}

int ClassTree::addMember(const QString& text, int record) {
    if (lastGroup_ < 0)
        throw std::logic_error("a member node needs a group node before it");
    nodes_.push_back(TreeNode{text, lastGroup_, 0, record});
    expanded_.push_back(0);
    ++nodes_[lastGroup_].childCount;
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
    expanded_.at(n) = expanded ? 1 : 0;
}

void ClassTree::expandAll() {
    for (int n = 0; n < size(); ++n)
        expanded_[n] = hasChildren(n) ? 1 : 0;
}

void ClassTree::collapseAll() {
    std::fill(expanded_.begin(), expanded_.end(), 0);
}

void ClassTree::makeVisible(int n) {
    const int parent = parentOf(n);
    if (parent >= 0)
        setExpanded(parent, true);
}

void ClassTree::select(int n) {
    if (n < -1 || n >= size())
        throw std::out_of_range("no such tree node");
    selected_ = n;
}

// --- Keep rules

KeepRule KeepRuleFor(const QString& parentName) {
    // The trees are grown on description fields (UseCategoryDesc, TechGroupDesc), so the rule
    // goes by the word the field name holds.
    if (parentName.contains(QLatin1String("Category")))
        return KeepRule::Category;
    if (parentName.contains(QLatin1String("Group")))
        return KeepRule::Group;
    return KeepRule::AllRows;
}

bool KeepsRow(KeepRule rule, bool hasMeasure, bool hasTech, qint64 numMeas, qint64 numTechs) {
    switch (rule) {
    case KeepRule::Category:
        return !hasMeasure || numMeas != 0;
    case KeepRule::Group:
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

class TreeGrower {
public:
    TreeGrower(ClassTree& tree, DataSet& data, const GrowOptions& options, TreeNodeIndex& map)
        : tree_(tree), data_(data), options_(options), map_(map), rule_(KeepRuleFor(options.parentName)),
          parentColumn_(data.field(options.parentName).index()),
          childColumn_(data.field(options.childName).index()),
          indexColumn_(options.createMap ? data.field(QStringLiteral("Index")).index() : -1),
          measColumn_(readsMeasures() ? data.field(QStringLiteral("NumMeas")).index() : -1),
          techColumn_(readsTechnologies() ? data.field(QStringLiteral("NumTechs")).index() : -1) {}

    void grow() {
        bool anyKept = false;
        QString previousParent;
        for (int row = 0; row < data_.recordCount(); ++row) {
            const int record = data_.recordAt(row);
            if (!kept(record))
                continue;
            const QString parentText = data_.asString(record, parentColumn_);
            if (!anyKept || parentText != previousParent)
                mapNode(tree_.addGroup(parentText, record), kGroupMapOffset + rowIndex(record));
            mapNode(tree_.addMember(data_.asString(record, childColumn_), record), rowIndex(record));
            previousParent = parentText;
            anyKept = true;
        }
    }

private:
    bool readsMeasures() const {
        return (rule_ == KeepRule::Category || rule_ == KeepRule::Group) && options_.hasMeasure;
    }
    bool readsTechnologies() const { return rule_ == KeepRule::Group && options_.hasTech; }

    bool kept(int record) const {
        const qint64 numMeas = measColumn_ >= 0 ? data_.asInteger(record, measColumn_) : 0;
        const qint64 numTechs = techColumn_ >= 0 ? data_.asInteger(record, techColumn_) : 0;
        return KeepsRow(rule_, options_.hasMeasure, options_.hasTech, numMeas, numTechs);
    }

    int rowIndex(int record) const {
        return indexColumn_ >= 0 ? static_cast<int>(data_.asInteger(record, indexColumn_)) : 0;
    }

    void mapNode(int node, int value) {
        if (options_.createMap && node < kMappedNodes)
            map_[node] = value;
    }

    ClassTree& tree_;
    DataSet& data_;
    const GrowOptions& options_;
    TreeNodeIndex& map_;
    KeepRule rule_;
    int parentColumn_;
    int childColumn_;
    int indexColumn_;
    int measColumn_;
    int techColumn_;
};

// Keeps the bound controls disabled for its lifetime.
class ControlsDisabled {
public:
    explicit ControlsDisabled(DataSet& data) : data_(data) { data_.disableControls(); }
    ~ControlsDisabled() { data_.enableControls(); }
    ControlsDisabled(const ControlsDisabled&) = delete;
    ControlsDisabled& operator=(const ControlsDisabled&) = delete;

private:
    DataSet& data_;
};

} // namespace

void GrowTree(ClassTree& tree, DataSet& data, const GrowOptions& options, TreeNodeIndex& node2Row,
              TreeSwitches& switches) {
    const TreeSwitchesPaused paused(switches);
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

int countAt(const CountTable& table, int index) {
    return index >= 0 && index < kTreeMapSize ? table[index] : 0;
}

} // namespace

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
