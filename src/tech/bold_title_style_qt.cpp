#include "tech/bold_title_style_qt.h"

#include <QPainter>
#include <QStyleOptionHeader>

namespace vanto {

void BoldTitleStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const {
    const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option);
    if (element != CE_HeaderLabel || !header || !bold(header->section)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    painter->save();
    QFont font = painter->font();
    font.setBold(true);
    painter->setFont(font);
    QProxyStyle::drawControl(element, option, painter, widget);
    painter->restore();
}

bool BoldTitleStyle::bold(int section) const {
    return section >= 0 && section < static_cast<int>(m_columns.size()) &&
           m_columns[static_cast<std::size_t>(section)].titleFont.bold;
}

} // namespace vanto
