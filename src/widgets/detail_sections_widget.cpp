#include "widgets/detail_sections_widget.h"

#include "model/prompter.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace vanto {

DetailSectionsWidget::DetailSectionsWidget(QWidget* fixedSection, QWidget* parent)
    : QWidget(parent), fixed_(fixedSection) {
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    showMore_ = new QToolButton(this);
    showMore_->setObjectName("imgShowMoreDetails");
    showMore_->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    showMore_->setToolTip("Show more measure details");
    showMore_->setAutoRaise(true);
    auto* top = new QHBoxLayout;
    top->addWidget(fixed_, 1);
    top->addWidget(showMore_, 0, Qt::AlignTop);
    layout_->addLayout(top);
    stack_.fixedHeight = fixed_->sizeHint().height();
    connect(showMore_, &QToolButton::clicked, this, &DetailSectionsWidget::showNextSection);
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
    layout_->addWidget(row);
    sections_.push_back(section);
    stack_.heights.push_back(section->sizeHint().height());
    stack_.visible.push_back(true);
    connect(hide, &QToolButton::clicked, this, [this, section] { hideSection(section); });
    apply();
}

int DetailSectionsWidget::indexOf(QWidget* section) const {
    const auto found = std::find(sections_.begin(), sections_.end(), section);
    return found == sections_.end() ? -1 : static_cast<int>(found - sections_.begin());
}

void DetailSectionsWidget::hideSection(QWidget* section) {
    if (!stack_.hide(indexOf(section))) {
        prompter().message(unknownPanelMessage, MsgIcon::Warning);
        return;
    }
    apply();
}

void DetailSectionsWidget::showNextSection() {
    stack_.showNext();
    apply();
}

void DetailSectionsWidget::showAllSections() {
    stack_.showAll();
    apply();
}

void DetailSectionsWidget::setSectionVisible(QWidget* section, bool visible) {
    const int index = indexOf(section);
    if (index < 0)
        return;
    stack_.visible[static_cast<std::size_t>(index)] = visible;
    apply();
}

bool DetailSectionsWidget::isSectionVisible(QWidget* section) const {
    const int index = indexOf(section);
    return index >= 0 && stack_.visible[static_cast<std::size_t>(index)];
}

void DetailSectionsWidget::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        apply();
}

void DetailSectionsWidget::measure() {
    stack_.fixedHeight = fixed_->sizeHint().height();
    for (std::size_t i = 0; i < sections_.size(); ++i)
        stack_.heights[i] = sections_[i]->sizeHint().height();
}

void DetailSectionsWidget::apply() {
    measure();
    for (std::size_t i = 0; i < sections_.size(); ++i)
        sections_[i]->parentWidget()->setVisible(stack_.visible[i]);
    showMore_->setVisible(!stack_.allVisible());
    setFixedHeight(stack_.areaHeight());
    Q_EMIT heightChanged(stack_.areaHeight());
}

DetailScrollArea::DetailScrollArea(QWidget* parent) : QScrollArea(parent) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QSize DetailScrollArea::sizeHint() const {
    if (widget() == nullptr)
        return QScrollArea::sizeHint();
    const QSize content = widget()->sizeHint().expandedTo(widget()->minimumSize());
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int frame = 2 * frameWidth();
    return {content.width() + bar + frame, content.height() + bar + frame};
}

} // namespace vanto
