#pragma once

#include "grid/grid_columns.h"

#include <QStyledItemDelegate>

namespace vanto {

class DataSet;

// Draws the impact grid's cells in their display formats ("0.00", "0.0", "0.000"), reading the
// values from the data set rather than from their stored text.
class ImpactFormatDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ImpactFormatDelegate(const DataSet& impacts, const GridColumns& columns, QObject* parent = nullptr);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    const DataSet& m_impacts;
    const GridColumns& m_columns;
};

} // namespace vanto
