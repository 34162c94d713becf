#include "app/tech_type_tree_qt.h"

#include "classify/class_tree_widget.h"
#include "classify/classification_page.h"
#include "classify/tree_search.h"
#include "db/dataset.h"

namespace vanto {

TechTypeTreeQt::TechTypeTreeQt(ClassificationPage& classification, TreeSwitches& switches,
                               std::function<void(bool)> showPage)
    : classification_(classification), switches_(switches), showPage_(std::move(showPage)),
      widget_(new ClassTreeWidget) {
    widget_->setCounts(&map_, &classification_.tables().technologyTreeCounts());
    QObject::connect(widget_, &ClassTreeWidget::nodeSelected, &context_,
                     [this](int node) { tree_.select(node); });
    QObject::connect(widget_, &ClassTreeWidget::nodeExpansionChanged, &context_,
                     [this](int node, bool expanded) { tree_.setExpanded(node, expanded); });
    QObject::connect(widget_, &ClassTreeWidget::nodeDoubleClicked, &context_, [this](int node) {
        tree_.select(node);
        if (doubleClick_)
            doubleClick_();
    });
}

// The page that shows the tree owns the widget once it is placed.
TechTypeTreeQt::~TechTypeTreeQt() {
    if (!widget_->parent())
        delete widget_;
}

QWidget* TechTypeTreeQt::widget() {
    return widget_;
}

void TechTypeTreeQt::build() {
    showPage_(true);
    classification_.showSubPage(ClassPage::Technology);
    classification_.setShowAllClassifications(true);
    classification_.load();
    DataSet& types = classification_.tables().dataSet(ClassGrid::TechType);
    if (types.isOpen()) {
        GrowOptions options;
        options.parentName = QStringLiteral("TechGroupDesc");
        options.childName = QStringLiteral("TechTypeDesc");
        options.hasTech = true;
        GrowTree(tree_, types, options, map_, switches_);
        widget_->rebuild(tree_);
    }
    showPage_(false);
}

void TechTypeTreeQt::clear() {
    tree_.clear();
    map_.fill(0);
    widget_->rebuild(tree_);
}

std::optional<QString> TechTypeTreeQt::search(const QString& text) {
    const TreeSearchResult result = TreeSearch(tree_, text);
    showState();
    return result.message;
}

std::optional<int> TechTypeTreeQt::selectedTypeIndex() const {
    const int node = tree_.selected();
    if (node < 0 || tree_.hasChildren(node) || tree_.level(node) == 0)
        return std::nullopt;
    return MapValue(map_, node);
}

bool TechTypeTreeQt::selectType(const QString& groupDesc, const QString& typeDesc) {
    const int node = SelectTreeNode(tree_, groupDesc, typeDesc, false);
    showState();
    return node >= 0;
}

void TechTypeTreeQt::showState() {
    widget_->applyState(tree_);
}

} // namespace vanto
