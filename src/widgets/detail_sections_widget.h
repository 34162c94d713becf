#pragma once

#include "settings/screen_layout.h"

#include <QScrollArea>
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
    QToolButton* showMoreButton() const { return m_showMore; }

    // Hides one optional section; an unknown one shows "attempting to hide unknown panel".
    void hideSection(QWidget* section);
    void showNextSection();
    void showAllSections();
    // Shows or hides one optional section from outside, e.g. a check box that governs it.
    void setSectionVisible(QWidget* section, bool visible);
    bool isSectionVisible(QWidget* section) const;
    // The detail area's height: the fixed section, the visible sections and 6 pixels.
    int areaHeight() const { return m_stack.areaHeight(); }
    int fixedHeight() const { return m_stack.fixedHeight; }

Q_SIGNALS:
    // The area's height changed; the grid below may grow into the room left.
    void heightChanged(int height);

protected:
    // A new font (the program's font size) changes the sections' heights.
    void changeEvent(QEvent* event) override;

private:
    int indexOf(QWidget* section) const;
    void measure();
    void apply();

    QVBoxLayout* m_layout = nullptr;
    QWidget* m_fixed = nullptr;
    QToolButton* m_showMore = nullptr;
    std::vector<QWidget*> m_sections;
    SectionStack m_stack;
};

// The scroll area of a detail area: it asks for the whole height of its sections (a plain scroll
// area asks for at most 24 lines), so that a page's layout shows every section where it has room
// and lets the area scroll only where the grid below needs that room for its kept rows.
class DetailScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit DetailScrollArea(QWidget* parent = nullptr);
    QSize sizeHint() const override;
};

} // namespace vanto
