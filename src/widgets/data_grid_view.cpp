#include "widgets/data_grid_view.h"

#include "db/dataset.h"
#include "grid/check_list_geometry.h"
#include "grid/column_rules.h"
#include "grid/grid_copy.h"
#include "grid/record_filter.h"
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

DataGridView::DataGridView(QWidget* parent) : QTableView(parent), model_(new GridModel(this)) {
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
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

    selectColumnsAction_ = new QAction(QStringLiteral("Select Table Columns"), this);
    selectColumnsAction_->setObjectName(QStringLiteral("miSelectColumns"));
    connect(selectColumnsAction_, &QAction::triggered, this, &DataGridView::selectColumns);
    resetLayoutAction_ = new QAction(QStringLiteral("Reset Table Column Display"), this);
    resetLayoutAction_->setObjectName(QStringLiteral("miResetColumns"));
    connect(resetLayoutAction_, &QAction::triggered, this, &DataGridView::resetLayout);
    addAction(selectColumnsAction_);
    addAction(resetLayoutAction_);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void DataGridView::setDataSet(DataSet* dataSet, GridColumns* columns) {
    for (const QMetaObject::Connection& connection : dataSetConnections_) {
        disconnect(connection);
    }
    dataSetConnections_.clear();
    dataSet_ = dataSet;
    columns_ = columns ? columns : &ownColumns_;
    if (dataSet_) {
        dataSetConnections_ << connect(dataSet_, &DataSet::viewChanged, this, &DataGridView::refresh)
                            << connect(dataSet_, &DataSet::afterScroll, this, &DataGridView::followDataSetRow)
                            << connect(dataSet_, &DataSet::valueChanged, viewport(),
                                       [this](int, int) { viewport()->update(); })
                            << connect(dataSet_, &QObject::destroyed, this, [this] { setDataSet(nullptr); });
    }
    refresh();
}

void DataGridView::rebuildOwnColumns() {
    if (columns_ == &ownColumns_ && dataSet_ && dataSet_->isOpen() && !SameFields(ownColumns_, *dataSet_)) {
        ownColumns_ = ColumnsForFields(*dataSet_);
    }
}

// A model reset recreates the header's sections at the default width; that is no user resize.
void DataGridView::refresh() {
    rebuildOwnColumns();
    applyingHeader_ = true;
    model_->setSource(dataSet_, columns_);
    applyingHeader_ = false;
    applyHeader();
    followDataSetRow();
    updateCountLabel();
}

void DataGridView::columnsChanged() {
    applyingHeader_ = true;
    model_->reload();
    applyingHeader_ = false;
    applyHeader();
    followDataSetRow();
}

void DataGridView::titlesChanged() {
    model_->titlesChanged();
}

void DataGridView::applyHeader() {
    applyingHeader_ = true;
    for (std::size_t i = 0; i < columns_->size(); ++i) {
        const GridColumn& column = (*columns_)[i];
        const int section = static_cast<int>(i);
        setColumnHidden(section, !column.visible);
        if (column.visible) {
            horizontalHeader()->resizeSection(section, column.width);
        }
    }
    applyingHeader_ = false;
    if (minimumRows_ > 0)
        updateGeometry(); // the titles' height is known once there are columns
}

void DataGridView::setRowStyler(RowStyler styler) {
    model_->setRowStyler(std::move(styler));
}

void DataGridView::followDataSetRow() {
    if (!dataSet_ || !dataSet_->isOpen() || dataSet_->controlsDisabled() || dataSet_->recNo() < 0) {
        return;
    }
    const int row = dataSet_->recNo();
    if (currentIndex().isValid() && currentIndex().row() == row) {
        return;
    }
    int column = currentIndex().isValid() ? currentIndex().column() : 0;
    while (column < model_->columnCount() && isColumnHidden(column)) {
        ++column;
    }
    if (column >= model_->columnCount()) {
        return;
    }
    followingDataSet_ = true;
    const QModelIndex target = model_->index(row, column);
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
    scrollTo(target);
    followingDataSet_ = false;
}

void DataGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (followingDataSet_ || !current.isValid() || !dataSet_ || !dataSet_->isOpen()) {
        return;
    }
    if (current.row() != dataSet_->recNo() && current.row() < dataSet_->recordCount()) {
        dataSet_->setRecNo(current.row());
    }
}

MessageSink DataGridView::reportThroughPrompter() const {
    return [](const QString& text) { prompter().message(text, MsgIcon::Warning); };
}

int DataGridView::colIndexByName(const QString& colName) const {
    return ColIndexByName(*columns_, colName, reportThroughPrompter());
}

int DataGridView::findColumnByField(const QString& field) const {
    return FindColumnByField(*columns_, field);
}

void DataGridView::fillColumnPickLists(int first, bool sorted, int last) {
    if (dataSet_) {
        FillColumnPickLists(*columns_, *dataSet_, first, sorted, last);
    }
}

void DataGridView::setMinimumRows(int rows) {
    minimumRows_ = rows;
    updateGeometry();
}

QSize DataGridView::minimumSizeHint() const {
    QSize hint = QTableView::minimumSizeHint();
    if (minimumRows_ > 0) {
        const int rows = horizontalHeader()->sizeHint().height() +
                         minimumRows_ * verticalHeader()->defaultSectionSize() +
                         style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * frameWidth();
        hint.setHeight(std::max(hint.height(), rows));
    }
    return hint;
}

void DataGridView::stretchColumnToFit(const QString& title, int minimum) {
    stretchTitle_ = title;
    stretchMinimum_ = minimum;
    restretch();
}

void DataGridView::restretch() {
    const int index = FindColumnByTitle(*columns_, stretchTitle_);
    if (index < 0)
        return;
    // Never narrower than its title, which a small minimum in pixels of the large fonts would clip.
    const int titleWidth = horizontalHeader()->sectionSizeHint(index);
    if (!StretchColumnToFit(*columns_, viewport()->width(), stretchTitle_,
                            std::max(stretchMinimum_, titleWidth)))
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
    if (!stretchTitle_.isEmpty() && event->size().width() != event->oldSize().width())
        restretch();
}

void DataGridView::sortByColumn(const QString& field) {
    if (dataSet_ && SortGridByColumn(*dataSet_, *columns_, field, commentsGrid_)) {
        model_->titlesChanged();
    }
}

void DataGridView::onTitleClicked(int column) {
    if (titleClick_) {
        titleClick_(column);
        return;
    }
    if (editColumnFilter(column, QCursor::pos())) {
        if (afterFilterChange_) {
            afterFilterChange_();
        } else {
            applyExpressionFilters();
        }
    }
}

bool DataGridView::editColumnFilter(int column, QPoint globalPosition) {
    if (!dataSet_ || !dataSet_->isOpen() || column < 0 || column >= static_cast<int>(columns_->size())) {
        return false;
    }
    const GridColumn& target = (*columns_)[static_cast<std::size_t>(column)];
    if (target.pickList.isEmpty()) {
        return false;
    }
    const QStringList listed = FilterDialogValues(target.pickList, target.dropDownRows);
    const bool showsList = MarkerOf(target.dropDownRows) != ColumnMarker::NoValueList;
    const int field = dataSet_->fieldIndex(target.field);
    const QString current = field >= 0 && dataSet_->currentRecord() >= 0
                                ? dataSet_->asString(dataSet_->currentRecord(), field)
                                : QString();
    std::vector<bool> ticked(static_cast<std::size_t>(listed.size()), false);
    if (const int index = CurrentValueIndex(listed, current); index >= 0) {
        ticked[static_cast<std::size_t>(index)] = true;
    }

    FilterColumnDialog dialog(this);
    dialog.setValues(listed, ticked, showsList);
    dialog.setGeometry(FilterDialogRect(target.width, globalPosition, WorkArea(this),
                                        static_cast<int>(listed.size()), showsList, dialog.itemHeight(),
                                        dialog.stripsHeight()));
    const bool accepted = prompter().runDialog(dialog) == QDialog::Accepted;
    const FilterDialogButton button = accepted ? dialog.button() : FilterDialogButton::Cancel;
    const ColumnFilterChange change = ColumnFilterOutcome(button, listed, dialog.tickedValues());
    const bool changed = ApplyColumnFilterChange(*dataSet_, *columns_, column, change, commentsGrid_);
    model_->titlesChanged();
    return changed;
}

void DataGridView::applyExpressionFilters() {
    if (!dataSet_ || !dataSet_->isOpen()) {
        return;
    }
    ApplyExpressionFilterChange(*dataSet_, *columns_);
    model_->titlesChanged();
    updateCountLabel();
}

void DataGridView::selectColumns() {
    QStringList titles;
    std::vector<bool> visible;
    for (const GridColumn& column : *columns_) {
        titles << column.title;
        visible.push_back(column.visible);
    }
    SelectColumnsDialog dialog(this);
    dialog.setValues(titles, visible);
    dialog.setGeometry(SelectColumnsDialogRect(WorkArea(this), static_cast<int>(titles.size()),
                                               dialog.itemHeight(), dialog.stripsHeight()));
    if (prompter().runDialog(dialog) != QDialog::Accepted || dialog.button() != FilterDialogButton::Okay) {
        return;
    }
    ApplyColumnChoice(*columns_, dialog.ticks());
    applyHeader();
    if (afterColumnChoice_) {
        afterColumnChoice_();
    }
}

GridLayout DataGridView::layout() const {
    return ColumnsLayout(*columns_);
}

void DataGridView::applyLayout(const GridLayout& layout) {
    *columns_ = ColumnsFromLayout(layout, *columns_);
    columnsChanged();
}

LayoutGrid DataGridView::layoutGrid() {
    LayoutGrid grid;
    grid.name = objectName();
    grid.columns = [this] { return layout(); };
    grid.restore = [this](const GridLayout& saved) { applyLayout(saved); };
    grid.resetEnabled = [this] { return columnCommandsEnabled(); };
    grid.clearPickLists = [this] {
        for (std::size_t i = 1; i < columns_->size(); ++i) {
            (*columns_)[i].pickList.clear();
        }
    };
    return grid;
}

void DataGridView::setResetLayoutCaption(const QString& caption) {
    resetLayoutAction_->setText(caption);
}

bool DataGridView::columnCommandsEnabled() const {
    return resetLayoutAction_->isEnabled();
}

bool DataGridView::resetLayout() {
    const QString folder = layoutFolder_ ? layoutFolder_() : QString();
    const auto confirm = [](const QString& question) {
        return prompter().message(question, MsgIcon::Question, MsgButtons::OkCancel) == MsgAnswer::Ok;
    };
    if (!ResetSavedLayout(folder, objectName(), confirm)) {
        return false;
    }
    selectColumnsAction_->setEnabled(false);
    resetLayoutAction_->setEnabled(false);
    return true;
}

void DataGridView::setCountLabel(QLabel* label, const QString& prefix) {
    countLabel_ = label;
    countPrefix_ = prefix;
    updateCountLabel();
}

void DataGridView::updateCountLabel() {
    if (countLabel_) {
        countLabel_->setText(
            CountLabelText(dataSet_ && dataSet_->isOpen() ? dataSet_->recordCount() : 0, countPrefix_));
    }
}

QString DataGridView::selectionText() const {
    if (!dataSet_ || !dataSet_->isOpen()) {
        return {};
    }
    QModelIndexList cells = selectionModel()->selectedIndexes();
    if (cells.isEmpty() && currentIndex().isValid()) {
        cells << currentIndex();
    }
    std::set<int> rows;
    std::set<int> columns;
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
    std::sort(ordered.begin(), ordered.end(), [this](int a, int b) {
        return horizontalHeader()->visualIndex(a) < horizontalHeader()->visualIndex(b);
    });
    return GridCopyText(*dataSet_, *columns_, std::vector<int>(rows.begin(), rows.end()), ordered);
}

void DataGridView::copySelection() {
    const QString text = selectionText();
    if (!text.isEmpty()) {
        QGuiApplication::clipboard()->setText(text);
    }
}

void DataGridView::setEditing(std::function<void()> post) {
    post_ = std::move(post);
    model_->setEditable(true);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    connect(model_, &GridModel::cellEdited, this, [this](int) {
        if (post_)
            post_();
    });
    auto* remove = new QAction(QStringLiteral("Delete Record"), this);
    remove->setObjectName(QStringLiteral("miDeleteRecord"));
    connect(remove, &QAction::triggered, this, &DataGridView::deleteCurrentRecord);
    addAction(remove);
}

void DataGridView::deleteCurrentRecord() {
    if (!dataSet_ || !dataSet_->isOpen() || !currentIndex().isValid() ||
        currentIndex().row() >= dataSet_->recordCount())
        return;
    const int record = dataSet_->recordAt(currentIndex().row());
    if (prompter().message(QStringLiteral("Delete record?"), MsgIcon::Question, MsgButtons::OkCancel) !=
        MsgAnswer::Ok)
        return;
    dataSet_->deleteRecord(record);
    if (post_)
        post_();
}

void DataGridView::keyPressEvent(QKeyEvent* event) {
    if (model_->editable() && event->key() == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier) {
        deleteCurrentRecord();
        event->accept();
        return;
    }
    if (event == QKeySequence::Copy) {
        copySelection();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void DataGridView::onSectionResized(int column, int newSize) {
    if (applyingHeader_ || column < 0 || column >= static_cast<int>(columns_->size()) ||
        isColumnHidden(column)) {
        return;
    }
    (*columns_)[static_cast<std::size_t>(column)].width = newSize;
}

// The grid keeps visual order equal to column order: a dragged title moves the column itself.
void DataGridView::onSectionMoved(int oldVisual, int newVisual) {
    if (applyingHeader_) {
        return;
    }
    applyingHeader_ = true;
    horizontalHeader()->moveSection(newVisual, oldVisual);
    applyingHeader_ = false;
    GridColumns& columns = *columns_;
    const auto from = columns.begin() + oldVisual;
    const auto to = columns.begin() + newVisual;
    if (oldVisual < newVisual) {
        std::rotate(from, from + 1, to + 1);
    } else {
        std::rotate(to, from, from + 1);
    }
    columnsChanged();
}

} // namespace vanto
