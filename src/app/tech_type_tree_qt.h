#pragma once

#include "classify/tree_builder.h"
#include "tech/tech_type_tree_view.h"

#include <QObject>
#include <functional>

namespace vanto {

class ClassTreeWidget;
class ClassificationPage;

// TechTree2 over the classification's technology types: groups and types as the classification
// trees draw them (types without technologies grey), with the map from nodes to type indexes.
class TechTypeTreeQt : public TechTypeTreeView {
public:
    // `showClassification` shows the classification's technology page with every class and back
    // again the technologies page.
    TechTypeTreeQt(ClassificationPage& classification, TreeSwitches& switches,
                   std::function<void(bool classification)> showPage);
    ~TechTypeTreeQt() override;

    QWidget* widget() override;
    int nodeCount() const override { return m_tree.size(); }
    void build() override;
    void clear() override;
    std::optional<QString> search(const QString& text) override;
    std::optional<int> selectedTypeIndex() const override;
    bool selectType(const QString& groupDesc, const QString& typeDesc) override;
    void setDoubleClickHandler(std::function<void()> handler) override { m_doubleClick = std::move(handler); }

private:
    void showState();

    ClassificationPage& m_classification;
    TreeSwitches& m_switches;
    std::function<void(bool)> m_showPage;
    ClassTree m_tree;
    TreeNodeIndex m_map{};
    ClassTreeWidget* m_widget;
    std::function<void()> m_doubleClick;
    // The widget's signals reach this tree only while it exists.
    QObject m_context;
};

} // namespace vanto
