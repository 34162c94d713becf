#pragma once

#include "settings/screen_layout.h"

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

    // The section's "Hide this section" icon takes hideName as its object name when given.
    void addSection(QWidget* section, const QString& hideName = {});
    QToolButton* showMoreButton() const { return showMore_; }

    // Hides one optional section; an unknown one shows "attempting to hide unknown panel".
    void hideSection(QWidget* section);
    void showNextSection();
    void showAllSections();
    // Shows or hides one optional section from outside, e.g. a check box that governs it.
    void setSectionVisible(QWidget* section, bool visible);
    bool isSectionVisible(QWidget* section) const;
    // The detail area's height: the fixed section, the visible sections and 6 pixels.
    int areaHeight() const { return stack_.areaHeight(); }
    int fixedHeight() const { return stack_.fixedHeight; }

Q_SIGNALS:
    // The area's height changed; the grid below may grow into the room left.
    void heightChanged(int height);

private:
    int indexOf(QWidget* section) const;
    void apply();

    QVBoxLayout* layout_ = nullptr;
    QWidget* fixed_ = nullptr;
    QToolButton* showMore_ = nullptr;
    std::vector<QWidget*> sections_;
    SectionStack stack_;
};

} // namespace vanto
