#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace vanto {

// The tree of technology groups and types on the technologies page (TechTree2). It is grown from
// the classification's technology types, which the shell owns, so the page takes it through this.
class TechTypeTreeView {
public:
    virtual ~TechTypeTreeView() = default;

    virtual QWidget* widget() = 0;
    virtual int nodeCount() const = 0;
    // The classification's technology page shown with "Show All Classifications" ticked and
    // loaded, then the tree grown from its types with the node-to-type map. Throws DbError.
    virtual void build() = 0;
    virtual void clear() = 0;
    // The next node holding the text; the message when there is none.
    virtual std::optional<QString> search(const QString& text) = 0;
    // The type index of the selected node when it is a type (a node without children).
    virtual std::optional<int> selectedTypeIndex() const = 0;
    // Selects the node of a type under its group (descriptions); false when there is none.
    virtual bool selectType(const QString& groupDesc, const QString& typeDesc) = 0;
    // Runs on a double-click on a node, after the node is selected.
    virtual void setDoubleClickHandler(std::function<void()> handler) = 0;
};

} // namespace vanto
