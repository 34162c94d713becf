#include "classify/classification_page.h"

#include "classify/class_tree_widget.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/error_message.h"
#include "model/prompter.h"
#include "widgets/busy_window.h"
#include "widgets/data_grid_view.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace vanto {

namespace {

constexpr int kFittedColumnMaximum = 240;

struct SubPageNames {
    const char* page;
    const char* tree;
    const char* search;
    const char* searchButton;
    const char* showAll;
    const char* count;
    const char* target;
    const char* explanation;
};

SubPageNames namesOf(ClassPage page) {
    switch (page) {
    case ClassPage::Technology:
        return {"TabTechClass",
                "TechTree",
                "edTechSearch",
                "btnTechSearch",
                "cbShowAllTech",
                "lblTechCount",
                "lblTechTarget",
                "Technology groups (above) and their technology types (below). Double-click on a count to "
                "open the Ex Ante table of the records that use that group or type."};
    case ClassPage::Use:
        return {"TabUseClass",
                "UseTree",
                "edUseSearch",
                "btnUseSearch",
                "cbShowAllUse",
                "lblUseCount",
                "lblUseTarget",
                "Use categories (above) and their sub-categories (below). Double-click on a count to open "
                "the Ex Ante table of the records in that category or sub-category."};
    case ClassPage::Sector:
        break;
    }
    return {"TabSectorClass",
            "SectorTree",
            "",
            "",
            "cbShowAllSector",
            "lblSectorCount",
            "",
            "Sectors (above) and their building types, the sub-sectors (below)."};
}

// The texts of the find commands of a grid's pop-up menu: member grids, then group grids.
struct FindCommand {
    CountKind kind;
    const char* name;
    const char* memberCaption;
    const char* groupCaption;
};

constexpr FindCommand kFindCommands[] = {
    {CountKind::Catalog, "FindImplementations", "Find Implementatations for this row",
     "Find Implementations for this row"},
    {CountKind::Measures, "FindMeasures", "Find Measure for this row", "Find Measures for this row"},
    {CountKind::Costs, "FindCosts", "Find Cost records for this row", "Find Cost records for this row"},
};

GridColumns columnsOf(const ClassGridSpec& spec) {
    GridColumns columns;
    for (const ClassColumn& c : spec.columns) {
        GridColumn column;
        column.field = c.field;
        column.title = c.caption();
        columns.push_back(column);
    }
    return columns;
}

} // namespace

ClassificationPage::ClassificationPage(Connection* connection, const SelectionOptions& options,
                                       const ColorScheme& colors, TreeSwitches& switches, Prompter& prompter,
                                       QWidget* parent)
    : QWidget(parent), options_(options), colors_(colors), prompter_(prompter),
      tables_(connection, prompter, switches), shellHooks_(defaultHooks(connection)) {
    setObjectName("panClassification");
    for (int g = 0; g < kClassGridCount; ++g)
        columns_[g] = columnsOf(GridSpec(static_cast<ClassGrid>(g)));
    pageControl3_ = new QTabWidget(this);
    pageControl3_->setObjectName("PageControl3");
    for (int p = 0; p < kClassPageCount; ++p) {
        const auto page = static_cast<ClassPage>(p);
        pageControl3_->addTab(buildSubPage(page), PageCaption(page));
    }
    pageControl3_->setCornerWidget(buildDownloadButton(), Qt::TopRightCorner);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pageControl3_);
    setHooks({});
    connectTables();
    connect(pageControl3_, &QTabWidget::currentChanged, this, &ClassificationPage::subPageChanged);
    applyColors();
    updateCommands();
}

ClassificationPage::~ClassificationPage() {
    // The grids read the data sets and columns while they go; detach them first.
    for (DataGridView* grid : grids_)
        grid->setDataSet(nullptr);
}

ClassificationHooks ClassificationPage::defaultHooks(Connection* connection) {
    return {[connection] { return connection && connection->isConnected(); },
            [](const QString& text) { ShowBusyMessage(text); },
            [] { HideBusyMessage(); },
            [this](const DbError& e) {
                prompter_.message(pgErrorMessageText(e.message(), e.code(), e.detail()), MsgIcon::Error);
            },
            {}};
}

void ClassificationPage::setHooks(ClassificationHooks hooks) {
    if (hooks.ensureConnected)
        shellHooks_.ensureConnected = std::move(hooks.ensureConnected);
    if (hooks.showBusy)
        shellHooks_.showBusy = std::move(hooks.showBusy);
    if (hooks.hideBusy)
        shellHooks_.hideBusy = std::move(hooks.hideBusy);
    if (hooks.showError)
        shellHooks_.showError = std::move(hooks.showError);
    ClassificationHooks merged = shellHooks_;
    merged.fillSubSectorPickLists = [this] { grid(ClassGrid::SubSector)->fillColumnPickLists(); };
    tables_.setHooks(std::move(merged));
}

void ClassificationPage::setUserCanWriteComments(bool can) {
    tables_.setUserCanWriteComments(can);
    updateCommands();
}

// --- Building

QWidget* ClassificationPage::buildDownloadButton() {
    auto* download = new QToolButton(pageControl3_);
    download->setObjectName("btnClassDL");
    download->setText(QStringLiteral("Download"));
    download->setPopupMode(QToolButton::InstantPopup);
    exportMenu_ = new QMenu(download);
    download->setMenu(exportMenu_);
    return download;
}

QWidget* ClassificationPage::buildSubPage(ClassPage page) {
    auto* sub = new QWidget(pageControl3_);
    sub->setObjectName(namesOf(page).page);
    auto* splitter = new QSplitter(Qt::Horizontal, sub);
    splitter->addWidget(buildTreePanel(page));
    splitter->addWidget(buildGridPanel(page));
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 700});
    auto* layout = new QHBoxLayout(sub);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(splitter);
    return sub;
}

QWidget* ClassificationPage::buildTreePanel(ClassPage page) {
    const SubPageNames names = namesOf(page);
    auto* panel = new QWidget;
    panel->setProperty("vantoBackground", "dark");
    panel->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(2, 2, 2, 2);
    SubPageWidgets& widgets = subPages_[static_cast<int>(page)];
    if (page != ClassPage::Sector) {
        auto* row = new QHBoxLayout;
        widgets.search = new QLineEdit(panel);
        widgets.search->setObjectName(names.search);
        auto* button = new QPushButton(QStringLiteral("Search"), panel);
        button->setObjectName(names.searchButton);
        row->addWidget(widgets.search, 1);
        row->addWidget(button);
        layout->addLayout(row);
        const auto search = [this, page, &widgets] {
            tables_.searchTree(page, widgets.search->text());
            tree(page)->setFocus();
        };
        connect(button, &QPushButton::clicked, this, search);
        connect(widgets.search, &QLineEdit::returnPressed, this, search);
    }
    auto* treeWidget = new ClassTreeWidget(panel);
    treeWidget->setObjectName(names.tree);
    treeWidget->setCounts(&tables_.treeMap(page), tables_.treeCounts(page));
    trees_[static_cast<int>(page)] = treeWidget;
    layout->addWidget(treeWidget, 1);
    buildTreeMenu(page);
    connectTree(page);
    return panel;
}

QWidget* ClassificationPage::buildGridPanel(ClassPage page) {
    const SubPageNames names = namesOf(page);
    auto* panel = new QWidget;
    panel->setProperty("vantoBackground", "light");
    panel->setAutoFillBackground(true);
    auto* grids = new QSplitter(Qt::Vertical, panel);
    buildGrid(GroupGridOf(page), grids);
    buildGrid(MemberGridOf(page), grids);
    grids->setStretchFactor(1, 2);

    SubPageWidgets& widgets = subPages_[static_cast<int>(page)];
    auto* status = new QHBoxLayout;
    widgets.count = new QLabel(kCountLabelPrefix, panel);
    widgets.count->setObjectName(names.count);
    status->addWidget(widgets.count);
    status->addSpacing(24);
    if (page != ClassPage::Sector) {
        status->addWidget(new QLabel(kTargetLabelCaption, panel));
        widgets.target = new QLabel(kNoTargetSelected, panel);
        widgets.target->setObjectName(names.target);
        status->addWidget(widgets.target);
    }
    status->addStretch(1);
    widgets.showAll = new QCheckBox(kShowAllClassifications, panel);
    widgets.showAll->setObjectName(names.showAll);
    connect(widgets.showAll, &QCheckBox::toggled, this,
            [this](bool checked) { tables_.setShowAllClassifications(checked); });
    status->addWidget(widgets.showAll);

    auto* explanation = new QLabel(QString::fromUtf8(names.explanation), panel);
    explanation->setWordWrap(true);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(grids, 1);
    layout->addLayout(status);
    layout->addWidget(explanation);
    return panel;
}

DataGridView* ClassificationPage::buildGrid(ClassGrid grid, QWidget* parent) {
    const ClassGridSpec& spec = GridSpec(grid);
    auto* view = new DataGridView(parent);
    view->setObjectName(spec.objectName);
    // Runs before the grid's own reset, which moves its current cell to the first column.
    connect(&tables_.dataSet(grid), &DataSet::viewChanged, this,
            [this, grid] { gridResetting_[static_cast<int>(grid)] = true; });
    view->setDataSet(&tables_.dataSet(grid), &columns_[static_cast<int>(grid)]);
    if (spec.stateColoured)
        view->setRowStyler(ClassificationRowStyler());
    // These grids have no column filters: a title click does nothing.
    view->setTitleClickHandler([](int) {});
    view->removeAction(view->selectColumnsAction());
    view->removeAction(view->resetLayoutAction());
    grids_[static_cast<int>(grid)] = view;
    buildGridMenu(grid);
    connectGrid(grid);
    return view;
}

QAction* ClassificationPage::addAction(QWidget* owner, const QString& name, const QString& caption) {
    auto* action = new QAction(caption, owner);
    action->setObjectName(name);
    owner->addAction(action);
    return action;
}

void ClassificationPage::buildTreeMenu(ClassPage page) {
    ClassTreeWidget* treeWidget = tree(page);
    const QString prefix = namesOf(page).tree;
    connect(addAction(treeWidget, "miRegrow" + prefix, "Regrow Tree"), &QAction::triggered, this,
            [this, page] { tables_.regrowTree(page); });
    connect(addAction(treeWidget, "miExpand" + prefix, "Expand entire Tree"), &QAction::triggered, this,
            [this, page] { tables_.expandTree(page); });
    connect(addAction(treeWidget, "miCollapse" + prefix, "Collapse entire Tree"), &QAction::triggered, this,
            [this, page] { tables_.collapseTree(page); });
    if (page != ClassPage::Technology)
        return;
    onlyUsedAction_ = addAction(treeWidget, "miOnlyUsedInMeasure", "Only show branches used in a Measure");
    onlyUsedAction_->setCheckable(true);
    connect(onlyUsedAction_, &QAction::toggled, this,
            [this](bool on) { tables_.setOnlyBranchesUsedInMeasure(on); });
    onlyWithTechsAction_ =
        addAction(treeWidget, "miOnlyWithTechs", "Only show branches with defined Technologies");
    onlyWithTechsAction_->setCheckable(true);
    connect(onlyWithTechsAction_, &QAction::toggled, this,
            [this](bool on) { tables_.setOnlyBranchesWithTechnologies(on); });
    findBranchAction_ = addAction(treeWidget, "miFindBranchMeasures", "Find Measures for the branch");
    connect(findBranchAction_, &QAction::triggered, this, [this] { tables_.findMeasuresForBranch(); });
    viewTechsAction_ = addAction(treeWidget, "miViewTechs", "View Technologies for this branch");
    connect(viewTechsAction_, &QAction::triggered, this, [this] { tables_.viewTechnologiesForBranch(); });
}

void ClassificationPage::buildGridMenu(ClassGrid grid) {
    if (PageOf(grid) == ClassPage::Sector)
        return;
    DataGridView* view = this->grid(grid);
    const QString name = GridSpec(grid).objectName;
    QAction* propose = addAction(view, "miPropose" + name, "Propose New Item");
    connect(propose, &QAction::triggered, this, [this, grid] { Q_EMIT proposeNewItemRequested(grid); });
    proposeActions_.push_back(propose);
    for (const FindCommand& command : kFindCommands) {
        const QString caption = IsMemberGrid(grid) ? command.memberCaption : command.groupCaption;
        const int position = CountPosition(grid, command.kind);
        connect(addAction(view, "mi" + QString(command.name) + name, caption), &QAction::triggered, this,
                [this, grid, position] { tables_.findData(grid, position); });
    }
}

// --- Wiring

void ClassificationPage::connectTables() {
    connect(&tables_, &ClassificationTables::treeRebuilt, this,
            [this](ClassPage page) { tree(page)->rebuild(tables_.tree(page)); });
    connect(&tables_, &ClassificationTables::treeStateChanged, this,
            [this](ClassPage page) { tree(page)->applyState(tables_.tree(page)); });
    connect(&tables_, &ClassificationTables::labelsChanged, this, &ClassificationPage::updateLabels);
    connect(&tables_, &ClassificationTables::selectedColumnChanged, this,
            &ClassificationPage::showSelectedColumn);
    connect(&tables_, &ClassificationTables::commandStatesChanged, this, &ClassificationPage::updateCommands);
    connect(&tables_, &ClassificationTables::showAllChanged, this, &ClassificationPage::syncShowAllBoxes);
    connect(&tables_, &ClassificationTables::pageLoaded, this, &ClassificationPage::layOutGrids);
    connect(&tables_, &ClassificationTables::navigationRequested, this,
            &ClassificationPage::navigationRequested);
    connect(&tables_, &ClassificationTables::technologiesRequested, this,
            &ClassificationPage::technologiesRequested);
}

void ClassificationPage::connectTree(ClassPage page) {
    ClassTreeWidget* widget = tree(page);
    connect(widget, &ClassTreeWidget::nodeSelected, this,
            [this, page](int node) { tables_.treeNodeSelected(page, node); });
    connect(widget, &ClassTreeWidget::nodeExpansionChanged, this,
            [this, page](int node, bool expanded) { tables_.tree(page).setExpanded(node, expanded); });
    connect(widget, &ClassTreeWidget::nodeDoubleClicked, this,
            [this, page] { tables_.treeDoubleClicked(page); });
}

void ClassificationPage::connectGrid(ClassGrid grid) {
    DataGridView* view = this->grid(grid);
    connect(view, &QAbstractItemView::clicked, this,
            [this, grid](const QModelIndex& index) { gridClicked(grid, index.column()); });
    connect(view, &QAbstractItemView::doubleClicked, this, [this, grid] { tables_.gridDoubleClicked(grid); });
    // A reset of the rows loses the grid's current column; the selected column stays what it was.
    connect(&tables_.dataSet(grid), &DataSet::viewChanged, this, [this, grid] {
        gridResetting_[static_cast<int>(grid)] = false;
        showSelectedColumn(grid, tables_.selectedColumn(grid));
    });
    connect(view->selectionModel(), &QItemSelectionModel::currentColumnChanged, this,
            [this, grid](const QModelIndex& current) {
                if (current.isValid() && !gridResetting_[static_cast<int>(grid)])
                    tables_.setSelectedColumn(grid, current.column());
            });
}

// --- Page changes

void ClassificationPage::load() {
    if (tables_.includesNonTARN() != options_.srcNonTARN) {
        tables_.closeAll();
        tables_.setIncludeNonTARN(options_.srcNonTARN);
    }
    subPageChanged(pageControl3_->currentIndex());
}

void ClassificationPage::subPageChanged(int index) {
    applyColors();
    tables_.pageChanged(static_cast<ClassPage>(index));
}

void ClassificationPage::showSubPage(ClassPage page) {
    if (pageControl3_->currentIndex() == static_cast<int>(page))
        subPageChanged(static_cast<int>(page));
    else
        pageControl3_->setCurrentIndex(static_cast<int>(page));
}

ClassPage ClassificationPage::currentSubPage() const {
    return static_cast<ClassPage>(pageControl3_->currentIndex());
}

void ClassificationPage::setShowAllClassifications(bool showAll) {
    tables_.setShowAllClassifications(showAll);
}

void ClassificationPage::closeData() {
    tables_.closeAll();
}

void ClassificationPage::applyColors() {
    for (int g = 0; g < kClassGridCount; ++g) {
        const ClassGridSpec& spec = GridSpec(static_cast<ClassGrid>(g));
        for (int position : spec.countPositions())
            columns_[g][position].color = colors_.classificationFields;
        grids_[g]->viewport()->update();
    }
}

void ClassificationPage::layOutGrids(ClassPage page) {
    for (ClassGrid g : {GroupGridOf(page), MemberGridOf(page)}) {
        const ClassGridSpec& spec = GridSpec(g);
        GridColumns& columns = columns_[static_cast<int>(g)];
        DataGridView* view = grid(g);
        gridResetting_[static_cast<int>(g)] = true;
        view->columnsChanged();
        fitColumnsToContents(g);
        if (spec.firstWidth)
            columns.front().width = *spec.firstWidth;
        view->columnsChanged();
        view->stretchColumnToFit(columns[spec.columnOf(spec.stretchField)].title, spec.stretchMinimum);
        gridResetting_[static_cast<int>(g)] = false;
        showSelectedColumn(g, tables_.selectedColumn(g));
    }
}

// The widths not given for these grids: each column as wide as its title and values, within bounds.
void ClassificationPage::fitColumnsToContents(ClassGrid grid) {
    DataGridView* view = this->grid(grid);
    const QAbstractItemView* cells = view; // QTableView hides the public size hint
    GridColumns& columns = columns_[static_cast<int>(grid)];
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
        const int wanted =
            std::max(cells->sizeHintForColumn(c), view->horizontalHeader()->sectionSizeHint(c));
        columns[c].width = std::clamp(wanted + 6, kDefaultColumnWidth, kFittedColumnMaximum);
    }
}

void ClassificationPage::showSelectedColumn(ClassGrid grid, int column) {
    DataGridView* view = this->grid(grid);
    const DataSet& data = tables_.dataSet(grid);
    if (!data.isOpen() || data.recNo() < 0 || column < 0 || column >= view->model()->columnCount())
        return;
    view->setCurrentIndex(view->model()->index(data.recNo(), column));
}

void ClassificationPage::gridClicked(ClassGrid grid, int column) {
    const CellClickEffect effect = tables_.cellClicked(grid, column);
    ClassTreeWidget* widget = tree(PageOf(grid));
    if (effect.focusTree && widget->isVisible() && widget->isEnabled())
        widget->setFocus();
}

void ClassificationPage::updateLabels(ClassPage page) {
    SubPageWidgets& widgets = subPages_[static_cast<int>(page)];
    widgets.count->setText(tables_.countLabel(page));
    if (widgets.target)
        widgets.target->setText(tables_.targetLabel(page));
}

void ClassificationPage::updateCommands() {
    const ClassCommandStates& states = tables_.commandStates();
    for (QAction* propose : proposeActions_)
        propose->setEnabled(states.proposeNewItem);
    findBranchAction_->setEnabled(states.findMeasuresForBranch);
    viewTechsAction_->setEnabled(states.viewTechnologiesForBranch);
}

void ClassificationPage::syncShowAllBoxes(bool showAll) {
    for (SubPageWidgets& widgets : subPages_) {
        const QSignalBlocker blocker(widgets.showAll);
        widgets.showAll->setChecked(showAll);
    }
}

void ClassificationPage::prepareStartUp(bool) {
    const QSignalBlocker quiet(pageControl3_);
    pageControl3_->setCurrentIndex(0);
}

} // namespace vanto
