#pragma once

#include <QProxyStyle>

namespace vanto {

// The program's look over the platform style: hints appear at once and stay until the mouse moves
// on, and a scroll bar's thumb is drawn darker than its track (the default style draws a
// near-white thumb on a light grey track, which is hard to find on many screens).
class ProgramStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* data = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;
};

} // namespace vanto
