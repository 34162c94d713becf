#include "widgets/grid_model.h"

#include "db/dataset.h"

#include <QColor>
#include <QFont>
#include <stdexcept>

namespace vanto {

namespace {

QColor ColorOf(unsigned argb) {
    return QColor::fromRgba(argb);
}

} // namespace

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

void GridModel::setSource(DataSet* dataSet, GridColumns* columns) {
    beginResetModel();
    dataSet_ = dataSet;
    columns_ = columns;
    resolveFields();
    endResetModel();
}

void GridModel::setRowStyler(RowStyler styler) {
    rowStyler_ = std::move(styler);
    if (rowCount() > 0) {
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
}

void GridModel::reload() {
    beginResetModel();
    resolveFields();
    endResetModel();
}

void GridModel::titlesChanged() {
    if (columnCount() > 0) {
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    }
}

void GridModel::resolveFields() {
    fields_.clear();
    if (!columns_) {
        return;
    }
    for (const GridColumn& column : *columns_) {
        fields_.push_back(dataSet_ && dataSet_->isOpen() ? dataSet_->fieldIndex(column.field) : -1);
    }
}

int GridModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !dataSet_ || !dataSet_->isOpen()) {
        return 0;
    }
    return dataSet_->recordCount();
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || !columns_ ? 0 : static_cast<int>(fields_.size());
}

int GridModel::recordOf(int row) const {
    return row < dataSet_->recordCount() ? dataSet_->recordAt(row) : -1;
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !dataSet_ || !dataSet_->isOpen()) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        const int field = fields_[static_cast<std::size_t>(index.column())];
        const int record = recordOf(index.row());
        return field < 0 || record < 0 ? QVariant() : QVariant(dataSet_->asString(record, field));
    }
    case Qt::BackgroundRole:
        return background(index);
    case Qt::ForegroundRole:
        return foreground(index);
    case Qt::TextAlignmentRole: {
        const int alignment = (*columns_)[static_cast<std::size_t>(index.column())].alignment;
        return alignment == 0 ? QVariant() : QVariant(alignment);
    }
    default:
        return {};
    }
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (editable_ && index.isValid() && fields_[static_cast<std::size_t>(index.column())] >= 0)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!editable_ || role != Qt::EditRole || !index.isValid() || !dataSet_ || !dataSet_->isOpen())
        return false;
    const int field = fields_[static_cast<std::size_t>(index.column())];
    const int record = recordOf(index.row());
    if (field < 0 || record < 0)
        return false;
    if (dataSet_->asString(record, field) == value.toString())
        return true;
    try {
        dataSet_->setValue(record, field, value);
    } catch (const std::exception&) {
        return false;
    }
    Q_EMIT dataChanged(index, index);
    Q_EMIT cellEdited(record);
    return true;
}

// A row colour (from the row's status) wins over the column's own colour.
QVariant GridModel::background(const QModelIndex& index) const {
    const int record = recordOf(index.row());
    if (rowStyler_ && record >= 0) {
        if (const unsigned color = rowStyler_(*dataSet_, record).background; color != 0) {
            return ColorOf(color);
        }
    }
    const unsigned color = (*columns_)[static_cast<std::size_t>(index.column())].color;
    return color == 0 ? QVariant() : QVariant(ColorOf(color));
}

QVariant GridModel::foreground(const QModelIndex& index) const {
    const int record = recordOf(index.row());
    if (rowStyler_ && record >= 0) {
        if (const unsigned color = rowStyler_(*dataSet_, record).text; color != 0) {
            return ColorOf(color);
        }
    }
    const unsigned color = (*columns_)[static_cast<std::size_t>(index.column())].font.color;
    return color == 0 ? QVariant() : QVariant(ColorOf(color));
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || !columns_ || section < 0 || section >= columnCount()) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    return titleData((*columns_)[static_cast<std::size_t>(section)], role);
}

QVariant GridModel::titleData(const GridColumn& column, int role) const {
    switch (role) {
    case Qt::DisplayRole:
        return column.title;
    case Qt::ForegroundRole:
        switch (column.titleState) {
        case TitleState::Filtered:
            return ColorOf(kFilteredTitleColor);
        case TitleState::Sorted:
            return ColorOf(kSortedTitleColor);
        case TitleState::Normal:
            return {};
        }
        return {};
    case Qt::FontRole:
        if (column.titleState == TitleState::Filtered) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    case Qt::TextAlignmentRole:
        return column.titleAlignment == 0 ? QVariant() : QVariant(column.titleAlignment);
    default:
        return {};
    }
}

} // namespace vanto
