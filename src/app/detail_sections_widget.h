#pragma once

#include "app/screen_layout.h"

#include <QWidget>
#include <vector>

class QToolButton;
class QVBoxLayout;

namespace vanto {

// A detail area of one fixed section and optional sections below it, each with a "Hide this section"
// icon, and a "Show more measure details" icon that brings hidden sections back in order.
class DetailSectionsWidget : public QWidget {
    Q_OBJECT
public:
    explicit DetailSectionsWidget(QWidget* fixedSection, QWidget* parent = nullptr);

    void addSection(QWidget* section);
    QToolButton* showMoreButton() const { return showMore_; }

    // Hides one optional section; an unknown one shows "attempting to hide unknown panel".
    void hideSection(QWidget* section);
    void showNextSection();
    void showAllSections();
    // The detail area's height: the fixed section, the visible sections and 6 pixels.
    int areaHeight() const { return stack_.areaHeight(); }

Q_SIGNALS:
    // The area's height changed; the grid below may grow into the room left.
    void heightChanged(int height);

private:
    void apply();

    QVBoxLayout* layout_ = nullptr;
    QWidget* fixed_ = nullptr;
    QToolButton* showMore_ = nullptr;
    std::vector<QWidget*> sections_;
    SectionStack stack_;
};

} // namespace vanto
