/*
 * Paints a label's text cut to the current width, and keeps the tooltip in step by recomputing it
 * when the text, size or font changes.
 */
#include "widgets/elided_label_widget.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

namespace vanto {

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    // Ignored lets the layout shrink the label below the width of its text.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    updateToolTip();
}

// QLabel's setText is not virtual, so a call through a QLabel pointer does not refresh the
// tooltip.
void ElidedLabel::setText(const QString& text) {
    QLabel::setText(text);
    updateToolTip();
}

QSize ElidedLabel::minimumSizeHint() const {
    return {fontMetrics().horizontalAdvance(QStringLiteral("...")), QLabel::minimumSizeHint().height()};
}

QString ElidedLabel::shownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()), palette(), isEnabled(),
                          shownText(), foregroundRole());
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    updateToolTip();
}

void ElidedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateToolTip();
}

void ElidedLabel::updateToolTip() {
    // elidedText returns a fitting text unchanged, so equality means nothing was cut and the
    // tooltip is cleared.
    setToolTip(shownText() == text() ? QString() : text());
}

} // namespace vanto
