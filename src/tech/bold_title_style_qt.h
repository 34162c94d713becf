#pragma once

#include "grid/grid_columns.h"

#include <QProxyStyle>

namespace vanto {

// Draws the titles of columns whose title font is bold in bold; the grid model bolds only
// filtered ones. The columns must outlive the style.
class BoldTitleStyle : public QProxyStyle {
public:
    explicit BoldTitleStyle(const GridColumns& columns) : m_columns(columns) {}

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;

private:
    bool bold(int section) const;

    const GridColumns& m_columns;
};

} // namespace vanto
