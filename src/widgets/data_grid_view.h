#pragma once

#include "grid/grid_columns.h"
#include "grid/grid_row_style.h"
#include "settings/grid_layout.h"

#include <QPoint>
#include <QTableView>
#include <functional>

class QAction;
class QLabel;

namespace vanto {

class DataSet;
class GridModel;

// A data grid over a DataSet: one row per visible row of the data set, fixed row heights, the
// grid's columns (owned by the grid or by the page's logic object) with their titles drawn per
// title state, column colours and row colours from a row-style callback. The current row follows
// the data set's and a row picked in the grid becomes the data set's current row.
//
// A title click opens the "Filter Column" dialog (unless the page sets its own handler); a
// changed filter then runs the page's after-filter handler, by default the expression filter
// of the costs, comments and support grids. Ctrl+C copies the selected cells with their titles.
class DataGridView : public QTableView {
    Q_OBJECT
public:
    explicit DataGridView(QWidget* parent = nullptr);

    // Shows the data set through `columns`; with no columns the grid keeps its own, one per
    // field, rebuilt whenever the data set opens with other fields.
    void setDataSet(DataSet* dataSet, GridColumns* columns = nullptr);
    DataSet* dataSet() const { return m_dataSet; }
    GridColumns& columns() { return *m_columns; }
    const GridColumns& columns() const { return *m_columns; }
    // After the columns were changed outside the grid: widths, visibility, order, titles.
    void columnsChanged();
    // After only title states changed outside the grid (a reset of the filters, a navigation).
    void titlesChanged();
    void setRowStyler(RowStyler styler);
    // The comments grid: its timestamp column toggles the sort direction.
    void setCommentsGrid(bool commentsGrid) { m_commentsGrid = commentsGrid; }

    // Editing in place: an edited cell, or a row deleted after the confirmation "Delete record?"
    // (Ctrl+Delete or "Delete Record" of the pop-up menu), is posted by the handler, which writes
    // the data set's cached change at once.
    void setEditing(std::function<void()> post);
    void deleteCurrentRecord();

    // Column look-ups and helpers as the pages use them; the message goes through the prompter.
    int colIndexByName(const QString& colName) const;
    int findColumnByField(const QString& field) const;
    void fillColumnPickLists(int first = 0, bool sorted = true, int last = -1);
    // The grid is never made lower than the given number of whole rows (with its titles and
    // horizontal scroll bar), so that panels sharing its page give way first.
    void setMinimumRows(int rows);
    QSize minimumSizeHint() const override;
    // The column keeps the free width: it is stretched again whenever the grid changes width.
    void stretchColumnToFit(const QString& title, int minimum);
    void sortByColumn(const QString& field);

    // Title clicks. The handler replaces the filter dialog; the after-filter handler runs when the
    // dialog changed a filter.
    using TitleClickHandler = std::function<void(int column)>;
    void setTitleClickHandler(TitleClickHandler handler) { m_titleClick = std::move(handler); }
    void setAfterFilterChange(std::function<void()> handler) { m_afterFilterChange = std::move(handler); }
    // The "Filter Column" dialog for a column, placed at a screen position; true when the
    // column's filter state changed.
    bool editColumnFilter(int column, QPoint globalPosition);
    // The expression filter over every blue column, pick lists rebuilt, count shown.
    void applyExpressionFilters();

    // The column chooser; `afterChoice` clears the page's filters once columns were chosen.
    void selectColumns();
    void setAfterColumnChoice(std::function<void()> handler) { m_afterColumnChoice = std::move(handler); }

    // Saved layouts: the shell reads and restores the columns through these, keyed by the
    // grid's objectName.
    GridLayout layout() const;
    void applyLayout(const GridLayout& layout);
    LayoutGrid layoutGrid();
    // The pop-up items "Select Table Columns" and the reset item, enabled until a layout reset.
    QAction* selectColumnsAction() const { return m_selectColumnsAction; }
    QAction* resetLayoutAction() const { return m_resetLayoutAction; }
    void setResetLayoutCaption(const QString& caption);
    void setLayoutFolder(std::function<QString()> folder) { m_layoutFolder = std::move(folder); }
    bool columnCommandsEnabled() const;
    // Asks, deletes the saved layout and disables both items for the rest of the run.
    bool resetLayout();

    // A label showing prefix + the row count, refreshed whenever the rows change.
    void setCountLabel(QLabel* label, const QString& prefix = QStringLiteral("count: "));
    void updateCountLabel();

    // After a reconnect: the data set's rows fetched again with its sort, filters and current record
    // kept, and the grid scrolled as before; false when there was nothing to fetch again (see
    // refetchKeepingRow). Throws DbError.
    bool refetchKeepingView();
    // The selected cells (the current one when none), titles first, tab-separated.
    QString selectionText() const;
    void copySelection();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void applyHeader();
    void restretch();
    void followDataSetRow();
    void onTitleClicked(int column);
    void onSectionResized(int column, int newSize);
    void onSectionMoved(int oldVisual, int newVisual);
    void rebuildOwnColumns();
    MessageSink reportThroughPrompter() const;

    GridModel* m_model = nullptr;
    DataSet* m_dataSet = nullptr;
    GridColumns m_ownColumns;
    GridColumns* m_columns = &m_ownColumns;
    bool m_commentsGrid = false;
    bool m_applyingHeader = false;
    bool m_followingDataSet = false;
    TitleClickHandler m_titleClick;
    std::function<void()> m_afterFilterChange;
    std::function<void()> m_afterColumnChoice;
    std::function<void()> m_post;
    std::function<QString()> m_layoutFolder;
    QAction* m_selectColumnsAction = nullptr;
    QAction* m_resetLayoutAction = nullptr;
    QLabel* m_countLabel = nullptr;
    QString m_countPrefix;
    QString m_stretchTitle;
    int m_stretchMinimum = 0;
    int m_minimumRows = 0;
    QList<QMetaObject::Connection> m_dataSetConnections;
};

} // namespace vanto
