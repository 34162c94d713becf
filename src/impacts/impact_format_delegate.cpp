/*
 * Replaces the text of the impact grid's numeric cells with values formatted from the data set and
 * leaves other cells to the base class.
 */
#include "impacts/impact_format_delegate.h"

#include "db/dataset.h"
#include "impacts/impact_grid.h"

namespace vanto {

ImpactFormatDelegate::ImpactFormatDelegate(const DataSet& impacts, const GridColumns& columns,
                                           QObject* parent)
    : QStyledItemDelegate(parent), m_impacts(impacts), m_columns(columns) {}

void ImpactFormatDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const auto column = static_cast<std::size_t>(index.column());
    // An index outside the open rows or the layout keeps the base class's option, so the lookups
    // below stay in range.
    if (!m_impacts.isOpen() || column >= m_columns.size() || index.row() >= m_impacts.recordCount())
        return;
    const QString& field = m_columns[column].field;
    if (impactDisplayDecimals(field) < 0)
        return;
    option->text = impactCellText(m_impacts, m_impacts.recordAt(index.row()), field);
    option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
}

} // namespace vanto
