/*
 * Presents a data set to Qt views as a table whose cell texts are fetched on demand. A view's row
 * becomes a record through recordOf(), and its column becomes a field through m_fields, which
 * resolveFields() fills ahead of time. Because those field numbers are cached, a data set that is
 * opened or closed, or a changed column list, needs setSource() or reload() before the views ask
 * again. Edits travel the other way through setData(), which writes to the data set and then
 * signals the change.
 */
#include "widgets/grid_model.h"

#include "db/dataset.h"

#include <QColor>
#include <QFont>
#include <stdexcept>

namespace vanto {

namespace {

// The top byte is kept as alpha: 0xFFFF0000 is opaque red, while 0x00FF0000 has alpha 0 and paints
// nothing.
QColor ColorOf(unsigned argb) {
    return QColor::fromRgba(argb);
}

} // namespace

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

// Pointers and field numbers change inside one reset, so views drop their old indexes and never
// combine the new source with the old m_fields. Either pointer may be null: the model then reports
// no rows or no columns.
void GridModel::setSource(DataSet* dataSet, GridColumns* columns) {
    beginResetModel();
    m_dataSet = dataSet;
    m_columns = columns;
    resolveFields();
    endResetModel();
}

void GridModel::setRowStyler(RowStyler styler) {
    m_rowStyler = std::move(styler);
    // Without rows there is nothing to repaint, and rowCount() - 1 would name row -1.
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

// Adds exactly one entry per grid column, in column order, even while the data set is closed, so
// that m_fields can be indexed by the view's column number.
void GridModel::resolveFields() {
    m_fields.clear();
    if (!m_columns) {
        return;
    }
    for (const GridColumn& column : *m_columns) {
        m_fields.push_back(m_dataSet && m_dataSet->isOpen() ? m_dataSet->fieldIndex(column.field) : -1);
    }
}

int GridModel::rowCount(const QModelIndex& parent) const {
    // In a table model cells have no children, so a valid parent must report 0 rows.
    if (parent.isValid() || !m_dataSet || !m_dataSet->isOpen()) {
        return 0;
    }
    return m_dataSet->recordCount();
}

int GridModel::columnCount(const QModelIndex& parent) const {
    // Counts the resolved fields, not the live column list: a column added later shows only after
    // reload(), and m_fields is never indexed past its end.
    return parent.isValid() || !m_columns ? 0 : static_cast<int>(m_fields.size());
}

// Gives -1 for a row at or past the end, for example row 5 of 5 records, which a view may still
// ask for after the data set shrank. The callers must have made sure that m_dataSet is set.
int GridModel::recordOf(int row) const {
    return row < m_dataSet->recordCount() ? m_dataSet->recordAt(row) : -1;
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !m_dataSet || !m_dataSet->isOpen()) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        const int field = m_fields[static_cast<std::size_t>(index.column())];
        const int record = recordOf(index.row());
        return field < 0 || record < 0 ? QVariant() : QVariant(m_dataSet->asString(record, field));
    }
    case Qt::BackgroundRole:
        return background(index);
    case Qt::ForegroundRole:
        return foreground(index);
    case Qt::TextAlignmentRole: {
        const int alignment = (*m_columns)[static_cast<std::size_t>(index.column())].alignment;
        // 0 stands for no alignment of the column's own; the invalid variant leaves the choice to
        // the view.
        return alignment == 0 ? QVariant() : QVariant(alignment);
    }
    default:
        return {};
    }
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // A column without a field stays read-only even in an editable model, since there is nowhere
    // to write the value.
    if (m_editable && index.isValid() && m_fields[static_cast<std::size_t>(index.column())] >= 0)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!m_editable || role != Qt::EditRole || !index.isValid() || !m_dataSet || !m_dataSet->isOpen())
        return false;
    const int field = m_fields[static_cast<std::size_t>(index.column())];
    const int record = recordOf(index.row());
    if (field < 0 || record < 0)
        return false;
    // An unchanged text counts as success but writes and signals nothing, so opening and leaving
    // an editor makes no change in the data set.
    if (m_dataSet->asString(record, field) == value.toString())
        return true;
    // A refusal by the data set arrives as an exception. It is turned into false here, because
    // exceptions must not pass through Qt's event handling, and neither signal is sent.
    try {
        m_dataSet->setValue(record, field, value);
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
    if (m_rowStyler && record >= 0) {
        // Runs for every cell painted, and again in foreground(), so a styler has to be quick. Its
        // 0 means no row colour and lets the column's colour through; 0 there as well leaves the
        // view's default.
        if (const unsigned color = m_rowStyler(*m_dataSet, record).background; color != 0) {
            return ColorOf(color);
        }
    }
    const unsigned color = (*m_columns)[static_cast<std::size_t>(index.column())].color;
    return color == 0 ? QVariant() : QVariant(ColorOf(color));
}

QVariant GridModel::foreground(const QModelIndex& index) const {
    const int record = recordOf(index.row());
    if (m_rowStyler && record >= 0) {
        // Falls back in the same order as background(): the row's text colour, then the column's
        // font colour, then the view's default.
        if (const unsigned color = m_rowStyler(*m_dataSet, record).text; color != 0) {
            return ColorOf(color);
        }
    }
    const unsigned color = (*m_columns)[static_cast<std::size_t>(index.column())].font.color;
    return color == 0 ? QVariant() : QVariant(ColorOf(color));
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row headers and sections out of range go to the base class, which numbers them from 1.
    if (orientation != Qt::Horizontal || !m_columns || section < 0 || section >= columnCount()) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    return titleData((*m_columns)[static_cast<std::size_t>(section)], role);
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
