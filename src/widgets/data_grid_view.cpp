/*
 * Shows a data set in a table through a GridModel and a list of GridColumns, and keeps the three
 * in step both ways. Signals of the data set lead to refresh or followDataSetRow, while title
 * drags, title resizes and moves of the current cell are written back to the column list or the
 * data set. Two flags, m_applyingHeader and m_followingDataSet, keep the view's own changes from
 * being taken for the user's. Title clicks and the context menu run dialogs whose outcome changes
 * filters or the choice of columns, after which the header is brought up to date.
 */
#include "widgets/data_grid_view.h"

#include "db/dataset.h"
#include "grid/check_list_geometry.h"
#include "grid/column_rules.h"
#include "grid/grid_copy.h"
#include "grid/record_filter.h"
#include "grid/row_bookmark.h"
#include "model/prompter.h"
#include "widgets/filter_column_dialog.h"
#include "widgets/grid_model.h"
#include "widgets/select_columns_dialog.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <set>

namespace vanto {

namespace {

QRect WorkArea(const QWidget* widget) {
    const QScreen* screen = widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// Names must match position by position, so the same fields in another order count as different.
// The sizes are compared first, which keeps the index valid in both lists.
bool SameFields(const GridColumns& columns, const DataSet& dataSet) {
    const QStringList fields = dataSet.fieldNames();
    if (static_cast<qsizetype>(columns.size()) != fields.size()) {
        return false;
    }
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].field != fields[static_cast<qsizetype>(i)]) {
            return false;
        }
    }
    return true;
}

} // namespace

DataGridView::DataGridView(QWidget* parent) : QTableView(parent), m_model(new GridModel(this)) {
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The grid is read-only until setEditing turns the triggers on.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setCornerButtonEnabled(false);

    QHeaderView* rows = verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(fontMetrics().height() + 6);
    rows->hide();

    QHeaderView* titles = horizontalHeader();
    titles->setSectionsClickable(true);
    titles->setSectionsMovable(true);
    titles->setHighlightSections(false);
    titles->setStretchLastSection(false);
    titles->setDefaultSectionSize(kDefaultColumnWidth);
    connect(titles, &QHeaderView::sectionClicked, this, &DataGridView::onTitleClicked);
    connect(titles, &QHeaderView::sectionResized, this,
            [this](int column, int, int newSize) { onSectionResized(column, newSize); });
    connect(titles, &QHeaderView::sectionMoved, this,
            [this](int, int oldVisual, int newVisual) { onSectionMoved(oldVisual, newVisual); });

    m_selectColumnsAction = new QAction(QStringLiteral("Select Table Columns"), this);
    m_selectColumnsAction->setObjectName(QStringLiteral("miSelectColumns"));
    connect(m_selectColumnsAction, &QAction::triggered, this, &DataGridView::selectColumns);
    m_resetLayoutAction = new QAction(QStringLiteral("Reset Table Column Display"), this);
    m_resetLayoutAction->setObjectName(QStringLiteral("miResetColumns"));
    connect(m_resetLayoutAction, &QAction::triggered, this, &DataGridView::resetLayout);
    addAction(m_selectColumnsAction);
    addAction(m_resetLayoutAction);
    // With this policy Qt builds the context menu from the widget's actions, so the action
    // setEditing adds later appears in it without more code.
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

// Without a column list from the caller the grid uses its own, which rebuildOwnColumns fills from
// the field names. A list passed in is used in place, not copied, so it must outlive its use here.
void DataGridView::setDataSet(DataSet* dataSet, GridColumns* columns) {
    for (const QMetaObject::Connection& connection : m_dataSetConnections) {
        disconnect(connection);
    }
    m_dataSetConnections.clear();
    m_dataSet = dataSet;
    m_columns = columns ? columns : &m_ownColumns;
    if (m_dataSet) {
        // The connections are kept so that the next call can drop exactly these. A changed value
        // needs no more than a repaint, while viewChanged runs a full refresh. When the data set
        // is destroyed the grid drops it, so no dangling pointer remains.
        m_dataSetConnections << connect(m_dataSet, &DataSet::viewChanged, this, &DataGridView::refresh)
                             << connect(m_dataSet, &DataSet::afterScroll, this,
                                        &DataGridView::followDataSetRow)
                             << connect(m_dataSet, &DataSet::valueChanged, viewport(),
                                        [this](int, int) { viewport()->update(); })
                             << connect(m_dataSet, &QObject::destroyed, this,
                                        [this] { setDataSet(nullptr); });
    }
    refresh();
}

void DataGridView::rebuildOwnColumns() {
    // A caller's list is left alone. The own list is kept while the fields are the same, so widths
    // and hidden columns survive a refetch.
    if (m_columns == &m_ownColumns && m_dataSet && m_dataSet->isOpen() &&
        !SameFields(m_ownColumns, *m_dataSet)) {
        m_ownColumns = ColumnsForFields(*m_dataSet);
    }
}

// A model reset recreates the header's sections at the default width; that is no user resize.
void DataGridView::refresh() {
    // The order matters: the model reads the columns just rebuilt, applyHeader then sizes and
    // hides the new sections, and followDataSetRow needs to know which are hidden to pick a
    // visible cell.
    rebuildOwnColumns();
    m_applyingHeader = true;
    m_model->setSource(m_dataSet, m_columns);
    m_applyingHeader = false;
    applyHeader();
    followDataSetRow();
    updateCountLabel();
}

bool DataGridView::refetchKeepingView() {
    if (!m_dataSet)
        return false;
    // Read before the refetch, which can reset the model and scroll to the current row. When the
    // refetch fails, the bars are not touched.
    const int top = verticalScrollBar()->value();
    const int left = horizontalScrollBar()->value();
    if (!refetchKeepingRow(*m_dataSet))
        return false;
    verticalScrollBar()->setValue(top);
    horizontalScrollBar()->setValue(left);
    return true;
}

// For changes to the column list itself, such as a new order: the data set stays, so the own
// columns and the count label need no update.
void DataGridView::columnsChanged() {
    m_applyingHeader = true;
    m_model->reload();
    m_applyingHeader = false;
    applyHeader();
    followDataSetRow();
}

void DataGridView::titlesChanged() {
    m_model->titlesChanged();
}

void DataGridView::applyHeader() {
    // Hiding and resizing sections emits sectionResized, and without the flag those sizes would
    // overwrite the widths in the list. It is a plain flag, not a counter: it is false after this
    // call, so a caller cannot hold it across.
    m_applyingHeader = true;
    for (std::size_t i = 0; i < m_columns->size(); ++i) {
        const GridColumn& column = (*m_columns)[i];
        const int section = static_cast<int>(i);
        setColumnHidden(section, !column.visible);
        if (column.visible) {
            horizontalHeader()->resizeSection(section, column.width);
        }
    }
    m_applyingHeader = false;
    if (m_minimumRows > 0)
        updateGeometry(); // the titles' height is known once there are columns
}

void DataGridView::setRowStyler(RowStyler styler) {
    m_model->setRowStyler(std::move(styler));
}

void DataGridView::followDataSetRow() {
    if (!m_dataSet || !m_dataSet->isOpen() || m_dataSet->controlsDisabled() || m_dataSet->recNo() < 0) {
        return;
    }
    const int row = m_dataSet->recNo();
    // Already on the row: the current cell and the user's selection stay as they are.
    if (currentIndex().isValid() && currentIndex().row() == row) {
        return;
    }
    // Keeps the current column, or moves right to the next visible one. With no current cell and
    // columns 0 and 1 hidden, this gives 2; when no visible column is left to the right, the cell
    // is not moved.
    int column = currentIndex().isValid() ? currentIndex().column() : 0;
    while (column < m_model->columnCount() && isColumnHidden(column)) {
        ++column;
    }
    if (column >= m_model->columnCount()) {
        return;
    }
    // Setting the current index calls currentChanged, which would otherwise set the record number
    // again.
    m_followingDataSet = true;
    const QModelIndex target = m_model->index(row, column);
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
    scrollTo(target);
    m_followingDataSet = false;
}

void DataGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (m_followingDataSet || !current.isValid() || !m_dataSet || !m_dataSet->isOpen()) {
        return;
    }
    // Moves the data set to the row the user went to. If that brings an afterScroll signal back,
    // followDataSetRow finds the row already current and stops, so the two cannot loop.
    if (current.row() != m_dataSet->recNo() && current.row() < m_dataSet->recordCount()) {
        m_dataSet->setRecNo(current.row());
    }
}

MessageSink DataGridView::reportThroughPrompter() const {
    return [](const QString& text) { prompter().message(text, MsgIcon::Warning); };
}

int DataGridView::colIndexByName(const QString& colName) const {
    return ColIndexByName(*m_columns, colName, reportThroughPrompter());
}

int DataGridView::findColumnByField(const QString& field) const {
    return FindColumnByField(*m_columns, field);
}

void DataGridView::fillColumnPickLists(int first, bool sorted, int last) {
    if (m_dataSet) {
        FillColumnPickLists(*m_columns, *m_dataSet, first, sorted, last);
    }
}

void DataGridView::setMinimumRows(int rows) {
    m_minimumRows = rows;
    updateGeometry();
}

QSize DataGridView::minimumSizeHint() const {
    QSize hint = QTableView::minimumSizeHint();
    if (m_minimumRows > 0) {
        // Room for the titles, the rows, a horizontal scroll bar whether or not it shows, and the
        // frame on both sides. With titles of 24, 5 rows of 20, a bar of 16 and a frame of 1 this
        // is 24 + 100 + 16 + 2 = 142.
        const int rows = horizontalHeader()->sizeHint().height() +
                         m_minimumRows * verticalHeader()->defaultSectionSize() +
                         style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * frameWidth();
        hint.setHeight(std::max(hint.height(), rows));
    }
    return hint;
}

void DataGridView::stretchColumnToFit(const QString& title, int minimum) {
    // Title and minimum are remembered so that resizeEvent can repeat the stretch at each new
    // width.
    m_stretchTitle = title;
    m_stretchMinimum = minimum;
    restretch();
}

void DataGridView::restretch() {
    // The column is looked up by title each time, since it may have moved or gone since the last
    // stretch.
    const int index = FindColumnByTitle(*m_columns, m_stretchTitle);
    if (index < 0)
        return;
    // Never narrower than its title, which a small minimum in pixels of the large fonts would clip.
    const int titleWidth = horizontalHeader()->sectionSizeHint(index);
    if (!StretchColumnToFit(*m_columns, viewport()->width(), m_stretchTitle,
                            std::max(m_stretchMinimum, titleWidth)))
        return;
    applyHeader();
    // Scrolled only as far as the current cell needs.
    horizontalScrollBar()->setValue(0);
    if (currentIndex().isValid())
        scrollTo(currentIndex());
}

void DataGridView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    // A grid laid out before its page was shown was stretched to a width it no longer has.
    if (!m_stretchTitle.isEmpty() && event->size().width() != event->oldSize().width())
        restretch();
}

void DataGridView::sortByColumn(const QString& field) {
    if (m_dataSet && SortGridByColumn(*m_dataSet, *m_columns, field, m_commentsGrid)) {
        m_model->titlesChanged();
    }
}

void DataGridView::onTitleClicked(int column) {
    // A click handler replaces the filter dialog altogether. Otherwise, after a changed filter, a
    // handler in m_afterFilterChange runs instead of applyExpressionFilters, so it has to apply
    // the filters itself.
    if (m_titleClick) {
        m_titleClick(column);
        return;
    }
    if (editColumnFilter(column, QCursor::pos())) {
        if (m_afterFilterChange) {
            m_afterFilterChange();
        } else {
            applyExpressionFilters();
        }
    }
}

// Returns whether the column's filter changed, which tells onTitleClicked to apply it. A column
// with an empty pick list opens no dialog.
bool DataGridView::editColumnFilter(int column, QPoint globalPosition) {
    if (!m_dataSet || !m_dataSet->isOpen() || column < 0 || column >= static_cast<int>(m_columns->size())) {
        return false;
    }
    const GridColumn& target = (*m_columns)[static_cast<std::size_t>(column)];
    if (target.pickList.isEmpty()) {
        return false;
    }
    const QStringList listed = FilterDialogValues(target.pickList, target.dropDownRows);
    const bool showsList = MarkerOf(target.dropDownRows) != ColumnMarker::NoValueList;
    const int field = m_dataSet->fieldIndex(target.field);
    // The current record's value is ticked in advance when it is listed. With no such field or no
    // current record an empty text is looked up instead.
    const QString current = field >= 0 && m_dataSet->currentRecord() >= 0
                                ? m_dataSet->asString(m_dataSet->currentRecord(), field)
                                : QString();
    std::vector<bool> ticked(static_cast<std::size_t>(listed.size()), false);
    if (const int index = CurrentValueIndex(listed, current); index >= 0) {
        ticked[static_cast<std::size_t>(index)] = true;
    }

    FilterColumnDialog dialog(this);
    dialog.setValues(listed, ticked, showsList);
    // Set after the values, because the rectangle depends on the number of entries and on heights
    // the dialog reports.
    dialog.setGeometry(FilterDialogRect(target.width, globalPosition, WorkArea(this),
                                        static_cast<int>(listed.size()), showsList, dialog.itemHeight(),
                                        dialog.stripsHeight()));
    const bool accepted = prompter().runDialog(dialog) == QDialog::Accepted;
    // A dialog that was closed or rejected counts as Cancel, whatever button it reports, so every
    // way out takes the same path below.
    const FilterDialogButton button = accepted ? dialog.button() : FilterDialogButton::Cancel;
    const ColumnFilterChange change = ColumnFilterOutcome(button, listed, dialog.tickedValues());
    const bool changed = ApplyColumnFilterChange(*m_dataSet, *m_columns, column, change, m_commentsGrid);
    m_model->titlesChanged();
    return changed;
}

void DataGridView::applyExpressionFilters() {
    if (!m_dataSet || !m_dataSet->isOpen()) {
        return;
    }
    ApplyExpressionFilterChange(*m_dataSet, *m_columns);
    m_model->titlesChanged();
    updateCountLabel();
}

void DataGridView::selectColumns() {
    QStringList titles;
    std::vector<bool> visible;
    for (const GridColumn& column : *m_columns) {
        titles << column.title;
        visible.push_back(column.visible);
    }
    SelectColumnsDialog dialog(this);
    dialog.setValues(titles, visible);
    dialog.setGeometry(SelectColumnsDialogRect(WorkArea(this), static_cast<int>(titles.size()),
                                               dialog.itemHeight(), dialog.stripsHeight()));
    // Acceptance alone is not enough: unless the button is Okay, the columns stay as they are.
    if (prompter().runDialog(dialog) != QDialog::Accepted || dialog.button() != FilterDialogButton::Okay) {
        return;
    }
    ApplyColumnChoice(*m_columns, dialog.ticks());
    applyHeader();
    if (m_afterColumnChoice) {
        m_afterColumnChoice();
    }
}

GridLayout DataGridView::layout() const {
    return ColumnsLayout(*m_columns);
}

void DataGridView::applyLayout(const GridLayout& layout) {
    *m_columns = ColumnsFromLayout(layout, *m_columns);
    // The restored list can differ in order as well as in widths, so the model is reloaded and not
    // just the header.
    columnsChanged();
}

// The functions handed out capture this grid, so they must not be called after it is destroyed.
// The name is the object name, which resetLayout also uses to find the saved layout.
LayoutGrid DataGridView::layoutGrid() {
    LayoutGrid grid;
    grid.name = objectName();
    grid.columns = [this] { return layout(); };
    grid.restore = [this](const GridLayout& saved) { applyLayout(saved); };
    grid.resetEnabled = [this] { return columnCommandsEnabled(); };
    grid.clearPickLists = [this] {
        // Starts at 1, so the first column keeps its pick list; an empty column list is no problem
        // either.
        for (std::size_t i = 1; i < m_columns->size(); ++i) {
            (*m_columns)[i].pickList.clear();
        }
    };
    return grid;
}

void DataGridView::setResetLayoutCaption(const QString& caption) {
    m_resetLayoutAction->setText(caption);
}

bool DataGridView::columnCommandsEnabled() const {
    return m_resetLayoutAction->isEnabled();
}

bool DataGridView::resetLayout() {
    const QString folder = m_layoutFolder ? m_layoutFolder() : QString();
    const auto confirm = [](const QString& question) {
        return prompter().message(question, MsgIcon::Question, MsgButtons::OkCancel) == MsgAnswer::Ok;
    };
    if (!ResetSavedLayout(folder, objectName(), confirm)) {
        return false;
    }
    // After a reset both commands stay disabled, and columnCommandsEnabled reports this through
    // the layoutGrid functions. The columns on screen are not changed here.
    m_selectColumnsAction->setEnabled(false);
    m_resetLayoutAction->setEnabled(false);
    return true;
}

void DataGridView::setCountLabel(QLabel* label, const QString& prefix) {
    m_countLabel = label;
    m_countPrefix = prefix;
    updateCountLabel();
}

void DataGridView::updateCountLabel() {
    if (m_countLabel) {
        m_countLabel->setText(
            CountLabelText(m_dataSet && m_dataSet->isOpen() ? m_dataSet->recordCount() : 0, m_countPrefix));
    }
}

QString DataGridView::selectionText() const {
    if (!m_dataSet || !m_dataSet->isOpen()) {
        return {};
    }
    QModelIndexList cells = selectionModel()->selectedIndexes();
    // With nothing selected, the current cell alone is copied.
    if (cells.isEmpty() && currentIndex().isValid()) {
        cells << currentIndex();
    }
    std::set<int> rows;
    std::set<int> columns;
    // The copy is the full crossing of the rows and columns touched. Selecting row 1 in column A
    // and row 3 in column C yields four cells: A and C of both rows. Hidden columns are left out,
    // though a selection can span them.
    for (const QModelIndex& cell : cells) {
        if (!isColumnHidden(cell.column())) {
            rows.insert(cell.row());
            columns.insert(cell.column());
        }
    }
    if (rows.empty()) {
        return {};
    }
    std::vector<int> ordered(columns.begin(), columns.end());
    // Columns are put in the order seen on screen, while the set already holds the rows from top
    // to bottom.
    std::sort(ordered.begin(), ordered.end(), [this](int a, int b) {
        return horizontalHeader()->visualIndex(a) < horizontalHeader()->visualIndex(b);
    });
    return GridCopyText(*m_dataSet, *m_columns, std::vector<int>(rows.begin(), rows.end()), ordered);
}

void DataGridView::copySelection() {
    const QString text = selectionText();
    if (!text.isEmpty()) {
        QGuiApplication::clipboard()->setText(text);
    }
}

// The function given runs after each edited cell and each deletion. Call this once per grid, since
// every call adds another connection and another menu action.
void DataGridView::setEditing(std::function<void()> post) {
    m_post = std::move(post);
    m_model->setEditable(true);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    connect(m_model, &GridModel::cellEdited, this, [this](int) {
        if (m_post)
            m_post();
    });
    auto* remove = new QAction(QStringLiteral("Delete Record"), this);
    remove->setObjectName(QStringLiteral("miDeleteRecord"));
    connect(remove, &QAction::triggered, this, &DataGridView::deleteCurrentRecord);
    addAction(remove);
}

void DataGridView::deleteCurrentRecord() {
    if (!m_dataSet || !m_dataSet->isOpen() || !currentIndex().isValid() ||
        currentIndex().row() >= m_dataSet->recordCount())
        return;
    // recordAt turns the row on screen into the record number that deleteRecord takes. It is fixed
    // before the question, so moving the current cell meanwhile does not change which record goes.
    const int record = m_dataSet->recordAt(currentIndex().row());
    if (prompter().message(QStringLiteral("Delete record?"), MsgIcon::Question, MsgButtons::OkCancel) !=
        MsgAnswer::Ok)
        return;
    m_dataSet->deleteRecord(record);
    if (m_post)
        m_post();
}

void DataGridView::keyPressEvent(QKeyEvent* event) {
    if (m_model->editable() && event->key() == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier) {
        deleteCurrentRecord();
        event->accept();
        return;
    }
    // Must come before the base class, whose own copy handling would put just the current cell on
    // the clipboard.
    if (event == QKeySequence::Copy) {
        copySelection();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void DataGridView::onSectionResized(int column, int newSize) {
    // Only a user's resize of a visible column is stored; a hidden section's size of 0 must not
    // replace the width it gets back when shown.
    if (m_applyingHeader || column < 0 || column >= static_cast<int>(m_columns->size()) ||
        isColumnHidden(column)) {
        return;
    }
    (*m_columns)[static_cast<std::size_t>(column)].width = newSize;
}

// The grid keeps visual order equal to column order: a dragged title moves the column itself.
void DataGridView::onSectionMoved(int oldVisual, int newVisual) {
    if (m_applyingHeader) {
        return;
    }
    m_applyingHeader = true;
    // Undoes the header's own move, so that section numbers and visual positions agree again; the
    // list is reordered instead. The flag is set because moving back emits sectionMoved once more.
    horizontalHeader()->moveSection(newVisual, oldVisual);
    m_applyingHeader = false;
    GridColumns& columns = *m_columns;
    const auto from = columns.begin() + oldVisual;
    const auto to = columns.begin() + newVisual;
    // With columns A B C D, dragging position 1 to 3 gives A C D B, and dragging position 3 to 1
    // gives A D B C. The columns in between shift by one place and keep their order.
    if (oldVisual < newVisual) {
        std::rotate(from, from + 1, to + 1);
    } else {
        std::rotate(to, from, from + 1);
    }
    columnsChanged();
}

} // namespace vanto
