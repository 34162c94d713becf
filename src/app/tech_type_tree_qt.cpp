/*
 * Keeps a tree of technology types in step with the widget that displays it. build fills the tree
 * and m_map from the classification page's technology table, and the widget's signals carry the
 * user's selection and expansion back into m_tree. Changes made by the program go the other way,
 * through rebuild for new content and applyState for selection and expansion.
 */
#include "app/tech_type_tree_qt.h"

#include "classify/class_tree_widget.h"
#include "classify/classification_page.h"
#include "classify/tree_search.h"
#include "db/dataset.h"

namespace vanto {

TechTypeTreeQt::TechTypeTreeQt(ClassificationPage& classification, TreeSwitches& switches,
                               std::function<void(bool)> showPage)
    : m_classification(classification), m_switches(switches), m_showPage(std::move(showPage)),
      m_widget(new ClassTreeWidget) {
    // The widget gets the address of m_map, so later changes by build and clear are made in the
    // map it was given.
    m_widget->setCounts(&m_map, &m_classification.tables().technologyTreeCounts());
    QObject::connect(m_widget, &ClassTreeWidget::nodeSelected, &m_context,
                     [this](int node) { m_tree.select(node); });
    QObject::connect(m_widget, &ClassTreeWidget::nodeExpansionChanged, &m_context,
                     [this](int node, bool expanded) { m_tree.setExpanded(node, expanded); });
    QObject::connect(m_widget, &ClassTreeWidget::nodeDoubleClicked, &m_context, [this](int node) {
        // Selects first, so that the callback finds the double-clicked node as the selection.
        m_tree.select(node);
        if (m_doubleClick)
            m_doubleClick();
    });
}

// The page that shows the tree owns the widget once it is placed.
TechTypeTreeQt::~TechTypeTreeQt() {
    // A widget that was never given a parent has no other owner.
    if (!m_widget->parent())
        delete m_widget;
}

QWidget* TechTypeTreeQt::widget() {
    return m_widget;
}

void TechTypeTreeQt::build() {
    m_showPage(true);
    m_classification.showSubPage(ClassPage::Technology);
    m_classification.setShowAllClassifications(true);
    m_classification.load();
    DataSet& types = m_classification.tables().dataSet(ClassGrid::TechType);
    // If the table did not open, the tree and widget keep their earlier content.
    if (types.isOpen()) {
        GrowOptions options;
        options.parentName = QStringLiteral("TechGroupDesc");
        options.childName = QStringLiteral("TechTypeDesc");
        options.hasTech = true;
        GrowTree(m_tree, types, options, m_map, m_switches);
        m_widget->rebuild(m_tree);
    }
    m_showPage(false);
}

void TechTypeTreeQt::clear() {
    m_tree.clear();
    m_map.fill(0);
    m_widget->rebuild(m_tree);
}

std::optional<QString> TechTypeTreeQt::search(const QString& text) {
    const TreeSearchResult result = TreeSearch(m_tree, text);
    // The widget is updated whatever the search returned, since the search works on m_tree and not
    // on the widget.
    showState();
    return result.message;
}

std::optional<int> TechTypeTreeQt::selectedTypeIndex() const {
    const int node = m_tree.selected();
    // A type is a leaf below the top level. No selection, a group with children and a childless
    // node at level 0 all give no index.
    if (node < 0 || m_tree.hasChildren(node) || m_tree.level(node) == 0)
        return std::nullopt;
    return MapValue(m_map, node);
}

bool TechTypeTreeQt::selectType(const QString& groupDesc, const QString& typeDesc) {
    const int node = SelectTreeNode(m_tree, groupDesc, typeDesc, false);
    showState();
    return node >= 0;
}

void TechTypeTreeQt::showState() {
    m_widget->applyState(m_tree);
}

} // namespace vanto
