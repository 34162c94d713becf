/*
 * Stacks a fixed section above optional ones and keeps the widget exactly as high as what is
 * shown. m_stack holds the heights and visibility flags, m_sections the widgets, matched by index.
 * A change updates the flags and then calls apply, which measures afresh, shows or hides the rows,
 * fixes the height and emits heightChanged. DetailScrollArea can wrap such an area and asks for
 * its full size.
 */
#include "widgets/detail_sections_widget.h"

#include "model/prompter.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace vanto {

DetailSectionsWidget::DetailSectionsWidget(QWidget* fixedSection, QWidget* parent)
    : QWidget(parent), m_fixed(fixedSection) {
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_showMore = new QToolButton(this);
    m_showMore->setObjectName("imgShowMoreDetails");
    m_showMore->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    m_showMore->setToolTip("Show more measure details");
    m_showMore->setAutoRaise(true);
    auto* top = new QHBoxLayout;
    top->addWidget(m_fixed, 1);
    top->addWidget(m_showMore, 0, Qt::AlignTop);
    m_layout->addLayout(top);
    m_stack.fixedHeight = m_fixed->sizeHint().height();
    connect(m_showMore, &QToolButton::clicked, this, &DetailSectionsWidget::showNextSection);
    apply();
}

void DetailSectionsWidget::addSection(QWidget* section, const QString& hideName) {
    auto* row = new QWidget(this);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    auto* hide = new QToolButton(row);
    hide->setIcon(style()->standardIcon(QStyle::SP_TitleBarMinButton));
    hide->setObjectName(hideName);
    hide->setToolTip("Hide this section");
    hide->setAutoRaise(true);
    rowLayout->addWidget(section, 1);
    rowLayout->addWidget(hide, 0, Qt::AlignTop);
    m_layout->addWidget(row);
    // These three vectors must grow together: measure and apply use one index for all of them.
    m_sections.push_back(section);
    m_stack.heights.push_back(section->sizeHint().height());
    m_stack.visible.push_back(true);
    connect(hide, &QToolButton::clicked, this, [this, section] { hideSection(section); });
    apply();
}

int DetailSectionsWidget::indexOf(QWidget* section) const {
    const auto found = std::find(m_sections.begin(), m_sections.end(), section);
    return found == m_sections.end() ? -1 : static_cast<int>(found - m_sections.begin());
}

void DetailSectionsWidget::hideSection(QWidget* section) {
    // indexOf passes -1 for a section that was never added; a false result shows the warning and
    // skips the new layout.
    if (!m_stack.hide(indexOf(section))) {
        prompter().message(unknownPanelMessage, MsgIcon::Warning);
        return;
    }
    apply();
}

void DetailSectionsWidget::showNextSection() {
    m_stack.showNext();
    apply();
}

void DetailSectionsWidget::showAllSections() {
    m_stack.showAll();
    apply();
}

void DetailSectionsWidget::setSectionVisible(QWidget* section, bool visible) {
    const int index = indexOf(section);
    // Unlike hideSection, this ignores an unknown section silently; the check also keeps -1 from
    // turning into a huge index in the cast.
    if (index < 0)
        return;
    m_stack.visible[static_cast<std::size_t>(index)] = visible;
    apply();
}

// Reads the stored flag and not the widget, so it can be true while the whole page is off screen.
bool DetailSectionsWidget::isSectionVisible(QWidget* section) const {
    const int index = indexOf(section);
    return index >= 0 && m_stack.visible[static_cast<std::size_t>(index)];
}

void DetailSectionsWidget::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        apply();
}

void DetailSectionsWidget::measure() {
    m_stack.fixedHeight = m_fixed->sizeHint().height();
    for (std::size_t i = 0; i < m_sections.size(); ++i)
        m_stack.heights[i] = m_sections[i]->sizeHint().height();
}

void DetailSectionsWidget::apply() {
    measure();
    // The parent is the row made in addSection, so the hide icon disappears and returns with its
    // section.
    for (std::size_t i = 0; i < m_sections.size(); ++i)
        m_sections[i]->parentWidget()->setVisible(m_stack.visible[i]);
    m_showMore->setVisible(!m_stack.allVisible());
    setFixedHeight(m_stack.areaHeight());
    // Emitted on every call, even when the height came out the same.
    Q_EMIT heightChanged(m_stack.areaHeight());
}

DetailScrollArea::DetailScrollArea(QWidget* parent) : QScrollArea(parent) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QSize DetailScrollArea::sizeHint() const {
    if (widget() == nullptr)
        return QScrollArea::sizeHint();
    // A fixed height set on the content raises its minimum size, which its layout's hint need not
    // reflect, so the larger of the two counts.
    const QSize content = widget()->sizeHint().expandedTo(widget()->minimumSize());
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int frame = 2 * frameWidth();
    // Room for both scroll bars is included: content of 300 by 200 with a bar extent of 16 and no
    // frame asks for 316 by 216.
    return {content.width() + bar + frame, content.height() + bar + frame};
}

} // namespace vanto
