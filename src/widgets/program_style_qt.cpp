/*
 * Changes the platform style in two places, the tooltip timing and the scroll bar thumb, and
 * leaves the rest to QProxyStyle. The thumb is painted over what the base style has already drawn.
 */
#include "widgets/program_style_qt.h"

#include <QPainter>
#include <QStyleOptionSlider>

namespace vanto {

int ProgramStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                            QStyleHintReturn* data) const {
    if (hint == SH_ToolTip_WakeUpDelay)
        return 0;
    if (hint == SH_ToolTip_FallAsleepDelay)
        return 60000;
    return QProxyStyle::styleHint(hint, option, widget, data);
}

void ProgramStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                      QPainter* painter, const QWidget* widget) const {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    // Equal limits mean there is nothing to scroll, so the base drawing stands.
    if (control != CC_ScrollBar || bar == nullptr || bar->minimum == bar->maximum)
        return;
    // Asking the style for the thumb's place keeps the painting where the mouse grabs it. A thumb
    // 4 pixels wide or less is empty after the inset and is skipped.
    const QRect thumb = subControlRect(control, option, SC_ScrollBarSlider, widget).adjusted(2, 2, -2, -2);
    if (thumb.isEmpty())
        return;
    const bool active = (bar->activeSubControls & SC_ScrollBarSlider) != 0;
    const QColor fill = bar->palette.color(QPalette::Mid).darker(active ? 140 : 120);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(fill.darker(130));
    painter->setBrush(fill);
    // The half-pixel inset puts the one-pixel outline on pixel centres, which keeps it sharp under
    // antialiasing.
    painter->drawRoundedRect(QRectF(thumb).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    painter->restore();
}

} // namespace vanto
