#pragma once

#include "grid/grid_columns.h"
#include "grid/grid_row_style.h"

#include <QAbstractTableModel>
#include <vector>

namespace vanto {

class DataSet;

// A table model over a DataSet: its rows are the data set's visible rows, mapped through
// recordAt() (nothing is copied), its columns the grid's columns. Only the painted cells build
// a text. Title fonts and colours follow each column's title state.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(QObject* parent = nullptr);

    // Neither is owned; both must outlive the model or be replaced first.
    void setSource(DataSet* dataSet, GridColumns* columns);
    DataSet* dataSet() const { return m_dataSet; }
    GridColumns* columns() const { return m_columns; }
    void setRowStyler(RowStyler styler);

    // After the data set's rows or the columns changed as a whole.
    void reload();
    // After title states or pick lists changed.
    void titlesChanged();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Cells that can be edited in place: an edited value goes into the data set as a cached
    // change (converted to the field's type; a value that does not fit is refused).
    void setEditable(bool editable) { m_editable = editable; }
    bool editable() const { return m_editable; }
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

Q_SIGNALS:
    // A cell of the record was changed by an edit.
    void cellEdited(int record);

private:
    void resolveFields();
    int recordOf(int row) const;
    QVariant background(const QModelIndex& index) const;
    QVariant foreground(const QModelIndex& index) const;
    QVariant titleData(const GridColumn& column, int role) const;

    DataSet* m_dataSet = nullptr;
    GridColumns* m_columns = nullptr;
    std::vector<int> m_fields; // data set column per grid column, -1 when absent
    RowStyler m_rowStyler;
    bool m_editable = false;
};

} // namespace vanto
