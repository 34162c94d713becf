/*
 * Builds the classification page and connects its widgets to m_tables, which holds the data and
 * the rules. There is a tab per sub-page, with a tree on the left and a group grid above a member
 * grid on the right. User actions go from the widgets into m_tables, and its signals come back to
 * redraw trees, labels, selected columns and command states. The selected column belongs to
 * m_tables, and m_gridResetting keeps column moves caused by a reset or layout from being stored
 * as a choice. The constructor builds the widgets first and connects the tables' signals
 * afterwards, because the handlers use those widgets.
 */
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

// Upper bound in pixels for a fitted column. It must not be less than kDefaultColumnWidth, the
// lower bound of the same std::clamp call.
constexpr int kFittedColumnMaximum = 240;

// The object names and the explanation of one sub-page. Sector leaves the search and target names
// empty because those widgets are not built for it.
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

// Technologies has no command here, so from the grids it is reached by double-clicking its count.
constexpr FindCommand kFindCommands[] = {
    {CountKind::Catalog, "FindImplementations", "Find Implementatations for this row",
     "Find Implementations for this row"},
    {CountKind::Measures, "FindMeasures", "Find Measure for this row", "Find Measures for this row"},
    {CountKind::Costs, "FindCosts", "Find Cost records for this row", "Find Cost records for this row"},
};

// Keeps the order of the spec, so a position in the spec, in these columns and in the view means
// the same column.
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
    : QWidget(parent), m_options(options), m_colors(colors), m_prompter(prompter),
      m_tables(connection, prompter, switches), m_shellHooks(defaultHooks(connection)) {
    setObjectName("panClassification");
    // The columns must be filled before the sub-pages are built, since buildGrid() hands their
    // addresses to the views.
    for (int g = 0; g < kClassGridCount; ++g)
        m_columns[g] = columnsOf(GridSpec(static_cast<ClassGrid>(g)));
    m_pageControl3 = new QTabWidget(this);
    m_pageControl3->setObjectName("PageControl3");
    // Tabs are added in enum order, which is what lets the tab index be cast to ClassPage and
    // back.
    for (int p = 0; p < kClassPageCount; ++p) {
        const auto page = static_cast<ClassPage>(p);
        m_pageControl3->addTab(buildSubPage(page), PageCaption(page));
    }
    m_pageControl3->setCornerWidget(buildDownloadButton(), Qt::TopRightCorner);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pageControl3);
    // An empty set of hooks overrides nothing; the call passes the defaults, together with the
    // page's own pick list hook, to m_tables.
    setHooks({});
    connectTables();
    // Connected after the tabs exist, because adding the first tab already changes the current
    // index and would run subPageChanged() on a half-built page.
    connect(m_pageControl3, &QTabWidget::currentChanged, this, &ClassificationPage::subPageChanged);
    applyColors();
    updateCommands();
}

// Child widgets are deleted by the QWidget base, after the members of this class are gone. Without
// the loop the grids would still point at data sets inside m_tables and at m_columns.
ClassificationPage::~ClassificationPage() {
    // The grids read the data sets and columns while they go; detach them first.
    for (DataGridView* grid : m_grids)
        grid->setDataSet(nullptr);
}

// Used until the shell supplies its own hooks. A null or closed connection is reported as not
// connected, and no attempt is made to open it. The last hook stays empty because setHooks() fills
// it in.
ClassificationHooks ClassificationPage::defaultHooks(Connection* connection) {
    return {[connection] { return connection && connection->isConnected(); },
            [](const QString& text) { ShowBusyMessage(text); },
            [] { HideBusyMessage(); },
            [this](const DbError& e) {
                m_prompter.message(pgErrorMessageText(e.message(), e.code(), e.detail()), MsgIcon::Error);
            },
            {}};
}

// Replaces just the hooks that are set, so earlier ones or the defaults stay for the rest, and the
// function can be called again with a partial set.
void ClassificationPage::setHooks(ClassificationHooks hooks) {
    if (hooks.ensureConnected)
        m_shellHooks.ensureConnected = std::move(hooks.ensureConnected);
    if (hooks.showBusy)
        m_shellHooks.showBusy = std::move(hooks.showBusy);
    if (hooks.hideBusy)
        m_shellHooks.hideBusy = std::move(hooks.hideBusy);
    if (hooks.showError)
        m_shellHooks.showError = std::move(hooks.showError);
    // The pick list hook goes into a copy, so m_shellHooks keeps only what comes from outside. It
    // is assigned unconditionally, so a value passed by the caller for it is not used.
    ClassificationHooks merged = m_shellHooks;
    merged.fillSubSectorPickLists = [this] { grid(ClassGrid::SubSector)->fillColumnPickLists(); };
    m_tables.setHooks(std::move(merged));
}

// The right changes which commands apply, so the actions are refreshed right after the tables know
// it.
void ClassificationPage::setUserCanWriteComments(bool can) {
    m_tables.setUserCanWriteComments(can);
    updateCommands();
}

// --- Building

QWidget* ClassificationPage::buildDownloadButton() {
    auto* download = new QToolButton(m_pageControl3);
    download->setObjectName("btnClassDL");
    download->setText(QStringLiteral("Download"));
    // A click on the button opens the menu directly; the button has no action of its own.
    download->setPopupMode(QToolButton::InstantPopup);
    m_exportMenu = new QMenu(download);
    download->setMenu(m_exportMenu);
    return download;
}

QWidget* ClassificationPage::buildSubPage(ClassPage page) {
    auto* sub = new QWidget(m_pageControl3);
    sub->setObjectName(namesOf(page).page);
    auto* splitter = new QSplitter(Qt::Horizontal, sub);
    splitter->addWidget(buildTreePanel(page));
    splitter->addWidget(buildGridPanel(page));
    // Index 1 is the grid panel: it takes the extra width when the window grows, while the tree
    // keeps its own.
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
    // The search handler below keeps a reference to this entry, so m_subPages must not move its
    // elements while the page lives.
    SubPageWidgets& widgets = m_subPages[static_cast<int>(page)];
    if (page != ClassPage::Sector) {
        auto* row = new QHBoxLayout;
        widgets.search = new QLineEdit(panel);
        widgets.search->setObjectName(names.search);
        auto* button = new QPushButton(QStringLiteral("Search"), panel);
        button->setObjectName(names.searchButton);
        row->addWidget(widgets.search, 1);
        row->addWidget(button);
        layout->addLayout(row);
        // Shared by the button and the Return key. The focus moves to the tree afterwards, so the
        // keyboard works on the result at once.
        const auto search = [this, page, &widgets] {
            m_tables.searchTree(page, widgets.search->text());
            tree(page)->setFocus();
        };
        connect(button, &QPushButton::clicked, this, search);
        connect(widgets.search, &QLineEdit::returnPressed, this, search);
    }
    auto* treeWidget = new ClassTreeWidget(panel);
    treeWidget->setObjectName(names.tree);
    // The tree widget keeps these pointers and reads them on each rebuild, so the map and counts
    // must stay at the same address in m_tables.
    treeWidget->setCounts(&m_tables.treeMap(page), m_tables.treeCounts(page));
    // Stored before the next calls, since buildTreeMenu() and connectTree() fetch the widget
    // through tree(page).
    m_trees[static_cast<int>(page)] = treeWidget;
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
    // The order of the two calls sets the places in the splitter: the group grid is index 0 on
    // top, and the member grid is index 1, which gets the stretch below.
    buildGrid(GroupGridOf(page), grids);
    buildGrid(MemberGridOf(page), grids);
    grids->setStretchFactor(1, 2);

    SubPageWidgets& widgets = m_subPages[static_cast<int>(page)];
    auto* status = new QHBoxLayout;
    widgets.count = new QLabel(kCountLabelPrefix, panel);
    widgets.count->setObjectName(names.count);
    status->addWidget(widgets.count);
    status->addSpacing(24);
    // On the Sector page widgets.target stays null, and updateLabels() checks for that.
    if (page != ClassPage::Sector) {
        status->addWidget(new QLabel(kTargetLabelCaption, panel));
        widgets.target = new QLabel(kNoTargetSelected, panel);
        widgets.target->setObjectName(names.target);
        status->addWidget(widgets.target);
    }
    status->addStretch(1);
    widgets.showAll = new QCheckBox(kShowAllClassifications, panel);
    widgets.showAll->setObjectName(names.showAll);
    // Each sub-page has its own box for one common setting; syncShowAllBoxes() brings the others
    // into line.
    connect(widgets.showAll, &QCheckBox::toggled, this,
            [this](bool checked) { m_tables.setShowAllClassifications(checked); });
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

// The order of the steps matters. Qt calls slots in the order they were connected, so the flag is
// raised first, the view then handles the change through what setDataSet() connected, and the slot
// from connectGrid() comes last to lower the flag and restore the column.
DataGridView* ClassificationPage::buildGrid(ClassGrid grid, QWidget* parent) {
    const ClassGridSpec& spec = GridSpec(grid);
    auto* view = new DataGridView(parent);
    view->setObjectName(spec.objectName);
    // Runs before the grid's own reset, which moves its current cell to the first column.
    connect(&m_tables.dataSet(grid), &DataSet::viewChanged, this,
            [this, grid] { m_gridResetting[static_cast<int>(grid)] = true; });
    view->setDataSet(&m_tables.dataSet(grid), &m_columns[static_cast<int>(grid)]);
    if (spec.stateColoured)
        view->setRowStyler(ClassificationRowStyler());
    // These grids have no column filters: a title click does nothing.
    view->setTitleClickHandler([](int) {});
    // The widget's actions form its pop-up menu, so removing them takes the two column commands
    // out of it; the view still owns them.
    view->removeAction(view->selectColumnsAction());
    view->removeAction(view->resetLayoutAction());
    // Must precede buildGridMenu() and connectGrid(), which look the view up by its grid.
    m_grids[static_cast<int>(grid)] = view;
    buildGridMenu(grid);
    connectGrid(grid);
    return view;
}

// The owner is both parent and holder of the action: it deletes the action with itself and offers
// it in its pop-up menu. Menu entries appear in the order of these calls.
QAction* ClassificationPage::addAction(QWidget* owner, const QString& name, const QString& caption) {
    auto* action = new QAction(caption, owner);
    action->setObjectName(name);
    owner->addAction(action);
    return action;
}

// The object names join a command and the tree's name, for example miRegrow and TechTree to
// miRegrowTechTree, so they differ between sub-pages.
void ClassificationPage::buildTreeMenu(ClassPage page) {
    ClassTreeWidget* treeWidget = tree(page);
    const QString prefix = namesOf(page).tree;
    connect(addAction(treeWidget, "miRegrow" + prefix, "Regrow Tree"), &QAction::triggered, this,
            [this, page] { m_tables.regrowTree(page); });
    connect(addAction(treeWidget, "miExpand" + prefix, "Expand entire Tree"), &QAction::triggered, this,
            [this, page] { m_tables.expandTree(page); });
    connect(addAction(treeWidget, "miCollapse" + prefix, "Collapse entire Tree"), &QAction::triggered, this,
            [this, page] { m_tables.collapseTree(page); });
    // The filters and branch commands below exist once, for the Technology tree. Their members are
    // set here, and updateCommands() uses them without a null check.
    if (page != ClassPage::Technology)
        return;
    m_onlyUsedAction = addAction(treeWidget, "miOnlyUsedInMeasure", "Only show branches used in a Measure");
    m_onlyUsedAction->setCheckable(true);
    connect(m_onlyUsedAction, &QAction::toggled, this,
            [this](bool on) { m_tables.setOnlyBranchesUsedInMeasure(on); });
    m_onlyWithTechsAction =
        addAction(treeWidget, "miOnlyWithTechs", "Only show branches with defined Technologies");
    m_onlyWithTechsAction->setCheckable(true);
    connect(m_onlyWithTechsAction, &QAction::toggled, this,
            [this](bool on) { m_tables.setOnlyBranchesWithTechnologies(on); });
    m_findBranchAction = addAction(treeWidget, "miFindBranchMeasures", "Find Measures for the branch");
    connect(m_findBranchAction, &QAction::triggered, this, [this] { m_tables.findMeasuresForBranch(); });
    m_viewTechsAction = addAction(treeWidget, "miViewTechs", "View Technologies for this branch");
    connect(m_viewTechsAction, &QAction::triggered, this, [this] { m_tables.viewTechnologiesForBranch(); });
}

void ClassificationPage::buildGridMenu(ClassGrid grid) {
    if (PageOf(grid) == ClassPage::Sector)
        return;
    DataGridView* view = this->grid(grid);
    const QString name = GridSpec(grid).objectName;
    QAction* propose = addAction(view, "miPropose" + name, "Propose New Item");
    connect(propose, &QAction::triggered, this, [this, grid] { Q_EMIT proposeNewItemRequested(grid); });
    // Collected over four grids, so that updateCommands() can switch them together.
    m_proposeActions.push_back(propose);
    for (const FindCommand& command : kFindCommands) {
        const QString caption = IsMemberGrid(grid) ? command.memberCaption : command.groupCaption;
        // Worked out once, as the specs do not change: Find Measures uses position 4 in a member
        // grid and 3 in a group grid. The command then follows the same path as a find on that
        // column, whichever cell is current.
        const int position = CountPosition(grid, command.kind);
        connect(addAction(view, "mi" + QString(command.name) + name, caption), &QAction::triggered, this,
                [this, grid, position] { m_tables.findData(grid, position); });
    }
}

// --- Wiring

void ClassificationPage::connectTables() {
    // A rebuilt tree has new nodes and needs new items; a change of state alone reuses the items
    // and just sets expansion and selection.
    connect(&m_tables, &ClassificationTables::treeRebuilt, this,
            [this](ClassPage page) { tree(page)->rebuild(m_tables.tree(page)); });
    connect(&m_tables, &ClassificationTables::treeStateChanged, this,
            [this](ClassPage page) { tree(page)->applyState(m_tables.tree(page)); });
    connect(&m_tables, &ClassificationTables::labelsChanged, this, &ClassificationPage::updateLabels);
    connect(&m_tables, &ClassificationTables::selectedColumnChanged, this,
            &ClassificationPage::showSelectedColumn);
    connect(&m_tables, &ClassificationTables::commandStatesChanged, this,
            &ClassificationPage::updateCommands);
    connect(&m_tables, &ClassificationTables::showAllChanged, this, &ClassificationPage::syncShowAllBoxes);
    connect(&m_tables, &ClassificationTables::pageLoaded, this, &ClassificationPage::layOutGrids);
    // Signal connected to signal: the page passes the request on unchanged to whoever embeds it.
    connect(&m_tables, &ClassificationTables::navigationRequested, this,
            &ClassificationPage::navigationRequested);
    connect(&m_tables, &ClassificationTables::technologiesRequested, this,
            &ClassificationPage::technologiesRequested);
}

void ClassificationPage::connectTree(ClassPage page) {
    ClassTreeWidget* widget = tree(page);
    connect(widget, &ClassTreeWidget::nodeSelected, this,
            [this, page](int node) { m_tables.treeNodeSelected(page, node); });
    // Records what the user opens or closes in the tree itself, so the next applyState() shows the
    // same branches instead of undoing it.
    connect(widget, &ClassTreeWidget::nodeExpansionChanged, this,
            [this, page](int node, bool expanded) { m_tables.tree(page).setExpanded(node, expanded); });
    connect(widget, &ClassTreeWidget::nodeDoubleClicked, this,
            [this, page] { m_tables.treeDoubleClicked(page); });
}

// Call this after the view has its data set: the viewChanged slot has to be the last one
// connected, and a selection model belongs to the model the view has at that time.
void ClassificationPage::connectGrid(ClassGrid grid) {
    DataGridView* view = this->grid(grid);
    connect(view, &QAbstractItemView::clicked, this,
            [this, grid](const QModelIndex& index) { gridClicked(grid, index.column()); });
    connect(view, &QAbstractItemView::doubleClicked, this,
            [this, grid] { m_tables.gridDoubleClicked(grid); });
    // A reset of the rows loses the grid's current column; the selected column stays what it was.
    connect(&m_tables.dataSet(grid), &DataSet::viewChanged, this, [this, grid] {
        m_gridResetting[static_cast<int>(grid)] = false;
        showSelectedColumn(grid, m_tables.selectedColumn(grid));
    });
    connect(view->selectionModel(), &QItemSelectionModel::currentColumnChanged, this,
            [this, grid](const QModelIndex& current) {
                // An invalid index means there is no current cell, and a move during a reset comes
                // from the view. Storing either would lose the column the user chose.
                if (current.isValid() && !m_gridResetting[static_cast<int>(grid)])
                    m_tables.setSelectedColumn(grid, current.column());
            });
}

// --- Page changes

void ClassificationPage::load() {
    // Data loaded under the other setting is closed before the new one is handed over, so that the
    // page change below starts from closed tables.
    if (m_tables.includesNonTARN() != m_options.srcNonTARN) {
        m_tables.closeAll();
        m_tables.setIncludeNonTARN(m_options.srcNonTARN);
    }
    // Called directly because the tab may not change, in which case currentChanged would not be
    // emitted.
    subPageChanged(m_pageControl3->currentIndex());
}

void ClassificationPage::subPageChanged(int index) {
    applyColors();
    m_tables.pageChanged(static_cast<ClassPage>(index));
}

// setCurrentIndex() emits currentChanged only when the index differs. Calling subPageChanged() for
// the tab already shown makes the page handling run once in both cases.
void ClassificationPage::showSubPage(ClassPage page) {
    if (m_pageControl3->currentIndex() == static_cast<int>(page))
        subPageChanged(static_cast<int>(page));
    else
        m_pageControl3->setCurrentIndex(static_cast<int>(page));
}

ClassPage ClassificationPage::currentSubPage() const {
    return static_cast<ClassPage>(m_pageControl3->currentIndex());
}

// The check boxes are not touched here; they follow when the tables emit showAllChanged.
void ClassificationPage::setShowAllClassifications(bool showAll) {
    m_tables.setShowAllClassifications(showAll);
}

void ClassificationPage::closeData() {
    m_tables.closeAll();
}

void ClassificationPage::applyColors() {
    for (int g = 0; g < kClassGridCount; ++g) {
        const ClassGridSpec& spec = GridSpec(static_cast<ClassGrid>(g));
        // The two Sector grids have no count columns, so for them the loop does nothing and they
        // are only repainted.
        for (int position : spec.countPositions())
            m_columns[g][position].color = m_colors.classificationFields;
        m_grids[g]->viewport()->update();
    }
}

// Runs after a page's tables are loaded. The flag is raised around the width changes so that a
// current cell moved by them is not taken for a choice of the user; the selected column is shown
// again at the end.
void ClassificationPage::layOutGrids(ClassPage page) {
    for (ClassGrid g : {GroupGridOf(page), MemberGridOf(page)}) {
        const ClassGridSpec& spec = GridSpec(g);
        GridColumns& columns = m_columns[static_cast<int>(g)];
        DataGridView* view = grid(g);
        m_gridResetting[static_cast<int>(g)] = true;
        view->columnsChanged();
        fitColumnsToContents(g);
        // A fixed first width overrides the fitted one, so it has to come after
        // fitColumnsToContents(). The second columnsChanged() then passes the final widths to the
        // view before stretching.
        if (spec.firstWidth)
            columns.front().width = *spec.firstWidth;
        view->columnsChanged();
        // columnOf() returns -1 for an unknown field, and the result is used as an index
        // unchecked, so a spec's stretchField must name one of its own columns.
        view->stretchColumnToFit(columns[spec.columnOf(spec.stretchField)].title, spec.stretchMinimum);
        m_gridResetting[static_cast<int>(g)] = false;
        showSelectedColumn(g, m_tables.selectedColumn(g));
    }
}

// The widths not given for these grids: each column as wide as its title and values, within bounds.
void ClassificationPage::fitColumnsToContents(ClassGrid grid) {
    DataGridView* view = this->grid(grid);
    const QAbstractItemView* cells = view; // QTableView hides the public size hint
    GridColumns& columns = m_columns[static_cast<int>(grid)];
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
        // The wider of the cell contents and the title counts, so neither is cut off below the
        // maximum.
        const int wanted =
            std::max(cells->sizeHintForColumn(c), view->horizontalHeader()->sectionSizeHint(c));
        // Adds 6 pixels of room and then applies the bounds: a wanted width of 300 becomes 306 and
        // is cut to 240, while a very narrow column gets kDefaultColumnWidth.
        columns[c].width = std::clamp(wanted + 6, kDefaultColumnWidth, kFittedColumnMaximum);
    }
}

// Moves the current cell to the column in the row of the data set's current record. This may
// report the same column back to m_tables through currentColumnChanged; a repeated call then finds
// the cell already current and changes nothing, so the exchange ends.
void ClassificationPage::showSelectedColumn(ClassGrid grid, int column) {
    DataGridView* view = this->grid(grid);
    const DataSet& data = m_tables.dataSet(grid);
    // With a closed data set, no current record or a column outside the model there is no cell to
    // go to, and the view stays as it is.
    if (!data.isOpen() || data.recNo() < 0 || column < 0 || column >= view->model()->columnCount())
        return;
    view->setCurrentIndex(view->model()->index(data.recNo(), column));
}

void ClassificationPage::gridClicked(ClassGrid grid, int column) {
    const CellClickEffect effect = m_tables.cellClicked(grid, column);
    ClassTreeWidget* widget = tree(PageOf(grid));
    // The tables decide whether a click should lead to the tree; the focus moves only if the tree
    // can be seen and used at that moment.
    if (effect.focusTree && widget->isVisible() && widget->isEnabled())
        widget->setFocus();
}

void ClassificationPage::updateLabels(ClassPage page) {
    SubPageWidgets& widgets = m_subPages[static_cast<int>(page)];
    widgets.count->setText(m_tables.countLabel(page));
    if (widgets.target)
        widgets.target->setText(m_tables.targetLabel(page));
}

// Copies the states worked out by m_tables to the actions. The Technology tree menu must exist by
// then, so the constructor calls this after building the sub-pages.
void ClassificationPage::updateCommands() {
    const ClassCommandStates& states = m_tables.commandStates();
    for (QAction* propose : m_proposeActions)
        propose->setEnabled(states.proposeNewItem);
    m_findBranchAction->setEnabled(states.findMeasuresForBranch);
    m_viewTechsAction->setEnabled(states.viewTechnologiesForBranch);
}

void ClassificationPage::syncShowAllBoxes(bool showAll) {
    for (SubPageWidgets& widgets : m_subPages) {
        // Without the blocker, setChecked() would emit toggled and call
        // setShowAllClassifications() again from inside its own notification.
        const QSignalBlocker blocker(widgets.showAll);
        widgets.showAll->setChecked(showAll);
    }
}

// Brings the first tab to the front without running subPageChanged(), so no page change reaches
// the tables here. Blocking the tab widget's signals stops the notification, not the switch
// itself. The argument has no influence.
void ClassificationPage::prepareStartUp(bool) {
    const QSignalBlocker quiet(m_pageControl3);
    m_pageControl3->setCurrentIndex(0);
}

} // namespace vanto
