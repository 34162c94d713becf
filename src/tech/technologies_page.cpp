/*
 * Lets a user load one technology type at a time into a grid, filter it, look at its parameter
 * definitions and their list entries, and go on to measures or linked technologies. A type index
 * from the box, the tree or a caller ends in loadIndex, run inside bulk, which catches errors and
 * then refreshes the row views. Scrolling a dataset drives the description, the entry grid and,
 * while UpdateTechTable is set, the separate sheet window. The constructor's build order matters,
 * since later panels use members set by earlier ones. Requests that concern other pages leave as
 * signals.
 */
#include "tech/technologies_page.h"

#include "grid/grid_row_style.h"
#include "model/prompter.h"
#include "tech/bold_title_style_qt.h"
#include "tech/tech_table_window.h"
#include "tech/tech_type_tree_view.h"
#include "widgets/data_grid_view.h"
#include "widgets/detail_field_widget.h"
#include "widgets/error_guard_qt.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace vanto {

namespace {

constexpr int kWideTreePanel = 260;
constexpr int kNarrowTreePanel = 60;
constexpr int kNarrowBelow = 100;
// A tree with fewer nodes than this counts as not grown yet: with 4 nodes buildTreeIfNeeded builds
// it, with 5 it leaves it alone.
constexpr int kMinimumTreeNodes = 5;
constexpr int kParamListMarkerWidth = 12;
// Also the least width of the description column, see fitParamListColumns.
constexpr int kParamListCodeWidth = 96;

const QString kTechGridHint = QStringLiteral(
    "Double-click a row to find measures that include the technology; Right-click to download table");
const QString kTechGridWizardHint =
    QStringLiteral("Right-click to assign a technology to the new Measure Definition");

const QStringList kParamListTitles{QString(), QStringLiteral("Param Code"),
                                   QStringLiteral("Param Description")};

// The parameter grid shows ValMin with the format "0.00".
class ParameterValueDelegate : public QStyledItemDelegate {
public:
    ParameterValueDelegate(const DataGridView& grid, QObject* parent)
        : QStyledItemDelegate(parent), m_grid(grid) {}

protected:
    // Changes the drawn text and not the value in the dataset. The text "3.14159" is drawn as
    // "3.14" and "2" as "2.00", while text that is not a number is drawn as it came.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const GridColumns& columns = m_grid.columns();
        const auto column = static_cast<std::size_t>(index.column());
        // The range test comes first, so an index past the column definitions is not used to read
        // them.
        if (column >= columns.size() || columns[column].field != QLatin1String("ValMin"))
            return;
        bool number = false;
        const double value = option->text.toDouble(&number);
        if (number)
            option->text = QString::number(value, 'f', 2);
    }

private:
    // buildParameterGrid makes the delegate a child of this same grid, so the reference lasts as
    // long as the delegate is in use.
    const DataGridView& m_grid;
};

QToolButton* imageButton(const char* objectName, QStyle::StandardPixmap icon, const QString& hint,
                         QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    return button;
}

QLineEdit* readOnlyBox(const char* objectName, int width, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(objectName));
    box->setReadOnly(true);
    box->setMinimumWidth(width);
    return box;
}

} // namespace

TechnologiesPage::TechnologiesPage(BrowseServices services, QWidget* parent)
    : QWidget(parent), m_list(WithWindowHooks(std::move(services))) {
    // buildTopStrip creates m_exportMenu and buildSearchStrip creates m_count; buildGrid, reached
    // through buildTablePanel, uses both, so the table panel has to be built after the two strips.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(buildTreePanel());
    auto* right = new QVBoxLayout;
    right->addWidget(buildTopStrip());
    right->addWidget(buildSearchStrip());
    right->addWidget(buildTablePanel(), 1);
    layout->addLayout(right, 1);
    // The header's font is read at each call, so a later font change is taken into account; bold
    // titles are wider and are measured as such.
    m_list.setTitleTextWidth([this](const QString& title, bool bold) {
        QFont font = m_grid->horizontalHeader()->font();
        font.setBold(bold);
        return QFontMetrics(font).horizontalAdvance(title);
    });
    // Connected last because the two slots write to m_techDesc and m_paramList, which exist only
    // once the panels are built.
    connect(&m_list.technologies(), &DataSet::afterScroll, this, &TechnologiesPage::showRow);
    connect(&m_list.parameterSet(), &DataSet::afterScroll, this, &TechnologiesPage::showParameterEntries);
}

// Defined here, where TechTypeTreeView is a complete type, which deleting the owned tree needs.
TechnologiesPage::~TechnologiesPage() = default;

QWidget* TechnologiesPage::buildTreePanel() {
    m_treePanel = new QWidget(this);
    m_treePanel->setObjectName(QStringLiteral("panTechTree2"));
    m_treePanel->setFixedWidth(kWideTreePanel);
    auto* column = new QVBoxLayout(m_treePanel);
    column->setContentsMargins(0, 0, 0, 0);
    m_treeTitle = new QLabel(QStringLiteral("Technology Groups and Types"), m_treePanel);
    m_treeTitle->setObjectName(QStringLiteral("lblTechTree2"));
    m_treeTitle->setToolTip(QStringLiteral("Double-click to widen or narrow the tree"));
    // A QLabel has no click signal, so eventFilter picks the double-click out of its events.
    m_treeTitle->installEventFilter(this);
    m_treeSearch = new QLineEdit(m_treePanel);
    m_treeSearch->setObjectName(QStringLiteral("edTech2Search"));
    connect(m_treeSearch, &QLineEdit::returnPressed, this, &TechnologiesPage::searchTree);
    auto* searchButton = new QPushButton(QStringLiteral("Search"), m_treePanel);
    searchButton->setObjectName(QStringLiteral("btnTech2Search"));
    connect(searchButton, &QPushButton::clicked, this, &TechnologiesPage::searchTree);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(m_treeSearch, 1);
    searchRow->addWidget(searchButton);
    // Stays empty until setTypeTree puts the tree's widget into its layout.
    m_treeHost = new QWidget(m_treePanel);
    auto* host = new QVBoxLayout(m_treeHost);
    host->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_treeTitle);
    column->addLayout(searchRow);
    column->addWidget(m_treeHost, 1);
    return m_treePanel;
}

QWidget* TechnologiesPage::buildTopStrip() {
    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("panTechTop"));
    auto* row = new QVBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    // The text is given before textChanged is connected, so this first "1" is not announced.
    // showPage replaces it when no type is loaded yet.
    m_techIndex = new QLineEdit(QStringLiteral("1"), strip);
    m_techIndex->setObjectName(QStringLiteral("edTechIndex"));
    // Return is reported only for text the validator accepts, 0 to 1000000. The load button does
    // not ask the validator, so btnLoadTechsClick tests the text itself.
    m_techIndex->setValidator(new QIntValidator(0, 1'000'000, m_techIndex));
    m_techIndex->setFixedWidth(48);
    connect(m_techIndex, &QLineEdit::textChanged, this, &TechnologiesPage::techIndexChanged);
    connect(m_techIndex, &QLineEdit::returnPressed, this, &TechnologiesPage::btnLoadTechsClick);
    auto* load = new QPushButton(QStringLiteral("Load Tech Type"), strip);
    load->setObjectName(QStringLiteral("btnLoadTechs"));
    connect(load, &QPushButton::clicked, this, &TechnologiesPage::btnLoadTechsClick);
    m_groupBox = readOnlyBox("ledTechTechGrp", 160, strip);
    m_typeBox = readOnlyBox("ledTechTechType", 200, strip);
    m_tableImage = imageButton("imgTTable", QStyle::SP_FileDialogDetailedView,
                               QStringLiteral("Show the Technology Table"), strip);
    // Hidden until applyAccess finds the screen option that allows it.
    m_tableImage->setVisible(false);
    connect(m_tableImage, &QToolButton::clicked, this, [this] { btnTechTableClick(true); });
    auto* find = m_findMeasures = new QPushButton(QStringLiteral("Find Measures"), strip);
    find->setObjectName(QStringLiteral("btnFindMeas"));
    find->setToolTip(QStringLiteral("Find Measures that use technologies in the current list"));
    connect(find, &QPushButton::clicked, this, &TechnologiesPage::findMeasures);
    auto* download = new QPushButton(QStringLiteral("Download"), strip);
    download->setObjectName(QStringLiteral("btnDownTech"));
    m_exportMenu = new QMenu(download);
    m_exportMenu->setObjectName(QStringLiteral("popDownTechMenu"));
    QAction* csv = m_exportMenu->addAction(QStringLiteral("Export this Technology Type to CSV"));
    csv->setObjectName(QStringLiteral("popDownTech"));
    connect(csv, &QAction::triggered, this, &TechnologiesPage::downloadRequested);
    connect(download, &QPushButton::clicked, this,
            [this, download] { m_exportMenu->popup(download->mapToGlobal(QPoint(0, download->height()))); });
    auto* commands = new QHBoxLayout;
    commands->addWidget(new QLabel(QStringLiteral("Tech Index:"), strip));
    commands->addWidget(m_techIndex);
    commands->addWidget(load);
    commands->addStretch();
    commands->addWidget(m_tableImage);
    commands->addWidget(find);
    commands->addWidget(download);
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(new QLabel(QStringLiteral("Technology Group:"), strip));
    boxes->addWidget(m_groupBox, 1);
    boxes->addWidget(new QLabel(QStringLiteral("Technology Type:"), strip));
    boxes->addWidget(m_typeBox, 1);
    row->addLayout(commands);
    row->addLayout(boxes);
    return strip;
}

QWidget* TechnologiesPage::buildSearchStrip() {
    auto* strip = new QWidget(this);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    m_searchLabel = new QLabel(m_list.searchLabel, strip);
    m_searchLabel->setObjectName(QStringLiteral("ledTechListSearchSubLabel"));
    m_searchLabel->setToolTip(QStringLiteral("Click to search TechIDs or descriptions"));
    // The press on this label is handled in eventFilter, which switches the search label.
    m_searchLabel->installEventFilter(this);
    m_searchBox = new QLineEdit(strip);
    m_searchBox->setObjectName(QStringLiteral("ledTechListSearch"));
    m_searchBox->setPlaceholderText(QStringLiteral("< text1 And/Or text2 >"));
    connect(m_searchBox, &QLineEdit::returnPressed, this, &TechnologiesPage::search);
    auto* searchButton = new QPushButton(QStringLiteral("Search"), strip);
    searchButton->setObjectName(QStringLiteral("btnTechListSearch"));
    connect(searchButton, &QPushButton::clicked, this, &TechnologiesPage::search);
    auto* reset = imageButton("btnResetTechFilter", QStyle::SP_DialogResetButton,
                              QStringLiteral("Remove Technology List Filters"), strip);
    connect(reset, &QToolButton::clicked, this, &TechnologiesPage::resetFilters);
    m_count = new QLabel(CountLabelText(0), strip);
    m_count->setObjectName(QStringLiteral("lblNumTechs"));
    row->addWidget(m_searchLabel);
    row->addWidget(m_searchBox, 1);
    row->addWidget(searchButton);
    row->addWidget(reset);
    row->addStretch();
    row->addWidget(m_count);
    return strip;
}

QWidget* TechnologiesPage::buildTablePanel() {
    auto* panel = new QWidget(this);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    m_listTitle = new QLabel(QStringLiteral("Technologies of the type (double-click here to show or hide the "
                                            "parameter definitions)"),
                             panel);
    m_listTitle->setObjectName(QStringLiteral("panTechsList"));
    m_listTitle->installEventFilter(this);
    buildGrid();
    m_techDesc = new QLabel(panel);
    m_techDesc->setObjectName(QStringLiteral("lblTechTechDesc"));
    m_techDesc->setWordWrap(true);
    auto* split = new QSplitter(Qt::Vertical, panel);
    split->setObjectName(QStringLiteral("splitTech"));
    auto* upper = new QWidget(split);
    auto* upperColumn = new QVBoxLayout(upper);
    upperColumn->setContentsMargins(0, 0, 0, 0);
    upperColumn->addWidget(m_grid, 1);
    upperColumn->addWidget(m_techDesc);
    split->addWidget(upper);
    split->addWidget(buildParameterPanel());
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    column->addWidget(m_listTitle);
    column->addWidget(split, 1);
    return panel;
}

void TechnologiesPage::buildGrid() {
    m_grid = new DataGridView(this);
    m_grid->setObjectName(QStringLiteral("dbg_Technologies"));
    m_grid->setDataSet(&m_list.technologies(), &m_list.columns());
    m_grid->setCountLabel(m_count);
    // A type's columns are its parameters, so there is no saved layout to choose or reset.
    m_grid->removeAction(m_grid->selectColumnsAction());
    m_grid->removeAction(m_grid->resetLayoutAction());
    m_linkedTech = new QAction(QStringLiteral("Go to linked Technology"), m_grid);
    m_linkedTech->setObjectName(QStringLiteral("menTechLinked"));
    m_linkedTech->setEnabled(false);
    connect(m_linkedTech, &QAction::triggered, this, &TechnologiesPage::goToLinkedTechnology);
    m_grid->addAction(m_linkedTech);
    // The download menu and the grid share this one QAction. It is taken by position, so the CSV
    // export has to stay the menu's first entry.
    m_grid->addAction(m_exportMenu->actions().constFirst());
    const std::pair<const char*, const char*> roles[] = {
        {"menSelectMsrTech", "Select as Measure Technology"},
        {"menSelectStdTech", "Select As Code/Std Technology"},
        {"menSelectPreTech", "Select as Pre-Existing Technology"}};
    for (const auto& [name, text] : roles) {
        auto* select = new QAction(QString::fromLatin1(text), m_grid);
        select->setObjectName(QString::fromLatin1(name));
        select->setEnabled(false);
        // The role is the number of actions made so far, so the order of the table above must
        // match the values of TechnologyRole: the first entry gets 0, "menSelectStdTech" gets 1
        // and "menSelectPreTech" gets 2.
        const auto role = static_cast<TechnologyRole>(m_selectActions.size());
        connect(select, &QAction::triggered, this, [this, role] {
            const TechnologyPick pick = m_list.currentPick(role);
            // Without a current technology the pick has no TechID, and nothing is sent.
            if (!pick.techId.isEmpty())
                Q_EMIT technologyPicked(pick);
        });
        m_grid->addAction(select);
        m_selectActions << select;
    }
    m_grid->setToolTip(kTechGridHint);
    // The filter change goes through bulk so that the count, the titles and the row views are
    // refreshed once the list has taken it in.
    m_grid->setAfterFilterChange([this] { bulk([this] { m_list.columnFilterChange(); }); });
    auto* style = new BoldTitleStyle(m_list.columns());
    // QWidget::setStyle does not take ownership, so the grid is made the parent to delete the
    // style.
    style->setParent(m_grid);
    m_grid->horizontalHeader()->setStyle(style);
    // The command depends on the column as well as the row, so it follows the current cell and not
    // the dataset's afterScroll.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TechnologiesPage::updateLinkedCommand);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] {
        // During the wizard a double-click must not lead away to the measures; technologies are
        // picked with the select actions instead.
        if (m_wizardRunning)
            return;
        const QString techId = m_list.currentTechnology();
        if (!techId.isEmpty())
            Q_EMIT measureSearchRequested(techId);
    });
}

QWidget* TechnologiesPage::buildParameterPanel() {
    m_parameterPanel = new QWidget(this);
    m_parameterPanel->setObjectName(QStringLiteral("panTechParams"));
    auto* row = new QHBoxLayout(m_parameterPanel);
    row->setContentsMargins(0, 0, 0, 0);
    m_paramSplitter = new QSplitter(Qt::Horizontal, m_parameterPanel);
    m_paramSplitter->setObjectName(QStringLiteral("Splitter10"));
    auto* definitions = new QWidget(m_paramSplitter);
    auto* column = new QVBoxLayout(definitions);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(
        new QLabel(QStringLiteral("Definition of all columns in the Technologies Table"), definitions));
    buildParameterGrid();
    column->addWidget(m_paramGrid, 1);
    buildParamList();
    m_paramSplitter->addWidget(definitions);
    m_paramSplitter->addWidget(m_paramList);
    m_paramSplitter->setStretchFactor(0, 3);
    m_paramSplitter->setStretchFactor(1, 2);
    // Moving the handle changes the entry grid's width without resizing the page, so resizeEvent
    // alone would miss it.
    connect(m_paramSplitter, &QSplitter::splitterMoved, this, &TechnologiesPage::fitParamListColumns);
    row->addWidget(m_paramSplitter);
    return m_parameterPanel;
}

void TechnologiesPage::buildParameterGrid() {
    m_paramGrid = new DataGridView(this);
    m_paramGrid->setObjectName(QStringLiteral("dbG_Params"));
    m_paramGrid->setDataSet(&m_list.parameterSet());
    m_paramGrid->removeAction(m_paramGrid->selectColumnsAction());
    m_paramGrid->removeAction(m_paramGrid->resetLayoutAction());
    m_paramGrid->setItemDelegate(new ParameterValueDelegate(*m_paramGrid, m_paramGrid));
}

// FormCreate: the list-entry grid's columns 12 and 96 pixels, the third taking the rest.
void TechnologiesPage::buildParamList() {
    m_paramList = new QTableWidget(1, 3, this);
    m_paramList->setObjectName(QStringLiteral("sgParamList"));
    m_paramList->setHorizontalHeaderLabels(kParamListTitles);
    m_paramList->verticalHeader()->hide();
    m_paramList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_paramList->setWordWrap(false);
    m_paramList->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_paramList->setColumnWidth(0, kParamListMarkerWidth);
    m_paramList->setColumnWidth(1, kParamListCodeWidth);
    fitParamListColumns();
}

void TechnologiesPage::fitParamListColumns() {
    // Four pixels are set aside when grid lines are drawn. A viewport of 400 leaves 400 - 12 - 96
    // - 4 = 288 for the descriptions; one of 150 leaves 38, which is raised to 96, so the columns
    // then run past the viewport.
    const int lines = 4 * (m_paramList->showGrid() ? 1 : 0);
    const int rest = m_paramList->viewport()->width() - kParamListMarkerWidth - kParamListCodeWidth - lines;
    m_paramList->setColumnWidth(2, std::max(rest, kParamListCodeWidth));
}

void TechnologiesPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitParamListColumns();
}

void TechnologiesPage::setTypeTree(std::unique_ptr<TechTypeTreeView> tree) {
    // The page owns the tree from here on. A null tree is allowed, which is why the methods that
    // use m_tree test it first.
    m_tree = std::move(tree);
    if (!m_tree)
        return;
    m_treeHost->layout()->addWidget(m_tree->widget());
    m_tree->widget()->setObjectName(QStringLiteral("TechTree2"));
    m_tree->setDoubleClickHandler([this] { TechTree2DblClick(); });
}

// Runs an action that may move through many rows, with the sheet window's following switched off
// so that it is not redrawn for each scroll. Callers should put loads and filter changes through
// here; the action is a void call, and a failure is known only by an error that Guarded catches.
template <typename Action> void TechnologiesPage::bulk(Action&& action) {
    const bool following = UpdateTechTable;
    UpdateTechTable = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool done = Guarded(action);
    // The cursor and the flag are put back before the result is looked at, so a failed action
    // leaves them as they were. Override cursors stack, so each set needs its restore.
    QApplication::restoreOverrideCursor();
    UpdateTechTable = following;
    if (!done)
        return;
    m_grid->updateCountLabel();
    m_grid->titlesChanged();
    // Comes after the flag is restored, so a following sheet window is filled once for the whole
    // action.
    showRow();
}

bool TechnologiesPage::loadIndex(int typeIndex) {
    // Keeps setText from sending techIndexChanged through the textChanged connection. The explicit
    // emit below then announces the index exactly once, even when the box already held the same
    // number, and does so before the load, whatever its result.
    const QSignalBlocker quiet(m_techIndex);
    m_techIndex->setText(QString::number(typeIndex));
    Q_EMIT techIndexChanged(m_techIndex->text());
    if (!m_list.load(typeIndex))
        return false;
    afterLoad();
    return true;
}

// Brings the boxes, columns, count and entry grid in line with the table's present state. The
// columns are the type's parameters, so the grid must rebuild them after each load; closeData
// calls this too, after closing the list.
void TechnologiesPage::afterLoad() {
    const TechTypeInfo& type = m_list.table().type();
    m_typeBox->setText(type.typeDesc);
    m_typeBox->setToolTip(type.typeCode);
    m_groupBox->setText(type.groupDesc);
    m_groupBox->setToolTip(type.groupCode);
    m_grid->columnsChanged();
    m_grid->updateCountLabel();
    updateLinkedCommand();
    showParameterEntries();
}

void TechnologiesPage::btnLoadTechsClick() {
    bool valid = false;
    const int index = m_techIndex->text().toInt(&valid);
    // An empty box gives no number, and the loaded type then stays as it is.
    if (!valid)
        return;
    // The result of loadIndex is dropped here, so a load that returns false without an error still
    // gets bulk's refresh.
    bulk([this, index] { loadIndex(index); });
}

void TechnologiesPage::showPage() {
    // Building the tree can bring this page up again; the nested call must not start a second
    // build or a load in the middle of it.
    if (m_buildingTree)
        return;
    buildTreeIfNeeded();
    if (m_list.isOpen())
        return;
    // Only a page with nothing loaded gets the start-up type, so coming back to it keeps the
    // user's type and filters. Without a start-up function the index is 19.
    m_techIndex->setText(m_startupIndex ? m_startupIndex() : QStringLiteral("19"));
    btnLoadTechsClick();
}

void TechnologiesPage::buildTreeIfNeeded() {
    if (!m_tree || m_tree->nodeCount() >= kMinimumTreeNodes)
        return;
    // The rollback clears the flag even when build throws; otherwise showPage would return at once
    // from then on.
    const QScopedValueRollback building(m_buildingTree, true);
    m_tree->build();
}

void TechnologiesPage::applyAccess(const PageAccess& access) {
    m_tableImage->setVisible(access.programOptions.screenOptionsTT);
}

void TechnologiesPage::closeData() {
    m_list.close();
    if (m_tree)
        m_tree->clear();
    afterLoad();
}

void TechnologiesPage::ShowTechnology(bool fromTypeGrid, const QString& techName) {
    // From the type grid techName holds a type index as text, so "42" loads type 42, and text that
    // is no number gives 0. Otherwise it is a technology whose type has to be looked up, and only
    // that lookup can come back empty.
    const std::optional<int> index =
        fromTypeGrid ? std::optional<int>(techName.toInt()) : m_list.typeIndexOf(techName);
    if (!index) {
        prompter().message(TechnologyNotFoundMessage(techName));
        return;
    }
    // Stays false when the load throws, since bulk catches the error and the assignment never
    // happens. No technology is then searched for in the wrong rows.
    bool loaded = false;
    bulk([&] { loaded = loadIndex(*index); });
    Q_EMIT activationRequested();
    if (loaded && !fromTypeGrid)
        selectOrTell(techName);
    m_grid->setFocus();
}

void TechnologiesPage::selectOrTell(const QString& techName) {
    if (!m_list.selectTechnology(techName))
        prompter().message(TechnologyNotInTypeMessage(techName));
}

// Only leading blanks are dropped, and the comparison is exact: "  na" is ignored as no
// technology, while "NA" or "na " is looked up like a name.
void TechnologiesPage::FindTechnologyByName(const QString& text) {
    qsizetype start = 0;
    while (start < text.size() && text[start].isSpace())
        ++start;
    const QString name = text.mid(start);
    if (name == QLatin1String("na"))
        return;
    ShowTechnology(false, name);
}

void TechnologiesPage::viewTechnologies(int typeIndex) {
    bulk([&] { loadIndex(typeIndex); });
    Q_EMIT activationRequested();
    m_grid->setFocus();
}

void TechnologiesPage::GoToTechnology(const QString& groupDesc, const QString& typeDesc,
                                      const QString& techName) {
    showType(groupDesc, typeDesc, techName);
    // Shown once the type is there, so that a first visit does not load the start-up type too.
    Q_EMIT activationRequested();
}

void TechnologiesPage::showType(const QString& groupDesc, const QString& typeDesc, const QString& techName) {
    // Unlike in showPage, an error while building the tree is caught here and ends the call before
    // anything is selected.
    if (!Guarded([this] { buildTreeIfNeeded(); }))
        return;
    const TechTypeInfo& loaded = m_list.table().type();
    // The type is already loaded, so nothing is read again. The filters are removed first because
    // a filtered-out technology could not be selected. Both descriptions must match, as the type
    // is found under its group in the tree as well.
    if (m_list.isOpen() && loaded.groupDesc == groupDesc && loaded.typeDesc == typeDesc) {
        bulk([this] { m_list.resetFilters(); });
        selectOrTell(techName);
        return;
    }
    if (!m_tree || !m_tree->selectType(groupDesc, typeDesc)) {
        prompter().message(NoTechnologiesForMessage(groupDesc, typeDesc));
        return;
    }
    // Loads whatever type selectType has just selected, the same way as a user's double-click.
    TechTree2DblClick();
    selectOrTell(techName);
}

void TechnologiesPage::TechTree2DblClick() {
    const std::optional<int> index = m_tree ? m_tree->selectedTypeIndex() : std::nullopt;
    if (!index)
        return;
    // Taken before bulk, whose closing showRow can reach btnTechTableClick and change the flag.
    const bool following = UpdateTechTable;
    bulk([&] { loadIndex(*index); });
    m_grid->setFocus();
    // An error in the load makes bulk skip showRow, so the sheet is emptied and filled again here
    // to match the list in either case.
    if (following && m_techTable) {
        m_techTable->showSheet({});
        btnTechTableClick(false);
    }
}

void TechnologiesPage::searchTree() {
    if (!m_tree)
        return;
    if (const std::optional<QString> message = m_tree->search(m_treeSearch->text()))
        prompter().message(*message);
}

void TechnologiesPage::toggleTreeWidth() {
    // A panel of 260 is at least 100 and shrinks to 60; one of 60 is below 100 and grows back to
    // 260.
    m_treePanel->setFixedWidth(m_treePanel->width() >= kNarrowBelow ? kNarrowTreePanel : kWideTreePanel);
}

int TechnologiesPage::treePanelWidth() const {
    return m_treePanel->width();
}

void TechnologiesPage::toggleParameterPanel() {
    m_parameterPanel->setVisible(!m_parameterPanel->isVisible());
}

void TechnologiesPage::search() {
    const QString text = m_searchBox->text();
    // Searching for nothing means showing the full list, so it also removes the filters.
    if (text.isEmpty()) {
        resetFilters();
        return;
    }
    bulk([this, &text] { m_list.search(text); });
}

void TechnologiesPage::resetFilters() {
    m_searchBox->clear();
    bulk([this] { m_list.resetFilters(); });
}

void TechnologiesPage::toggleSearchLabel() {
    // The text is kept in m_list and the widget only mirrors it, so the two are changed together.
    m_list.searchLabel = ToggledSearchLabel(m_list.searchLabel);
    m_searchLabel->setText(m_list.searchLabel);
}

void TechnologiesPage::findMeasures() {
    if (!m_list.isOpen())
        return;
    const QStringList technologies = m_list.shownTechnologies();
    // An empty filter would show every measure.
    if (technologies.isEmpty()) {
        prompter().message(kNoTechnologiesListed);
        return;
    }
    Q_EMIT measureFilterRequested(FindMeasuresFilter(technologies));
}

void TechnologiesPage::updateLinkedCommand() {
    const QModelIndex current = m_grid->currentIndex();
    const GridColumns& columns = m_list.columns();
    // The current index may be missing or lie past the column definitions; both count as no link
    // and disable the command.
    const bool valid = current.isValid() && current.column() < static_cast<int>(columns.size());
    m_linkedTech->setEnabled(
        valid && m_list.linksTechnology(columns[static_cast<std::size_t>(current.column())].field));
}

bool TechnologiesPage::linkedTechnologyEnabled() const {
    return m_linkedTech->isEnabled();
}

void TechnologiesPage::goToLinkedTechnology() {
    const QModelIndex current = m_grid->currentIndex();
    const GridColumns& columns = m_list.columns();
    if (!current.isValid() || current.column() >= static_cast<int>(columns.size()))
        return;
    const QString field = columns[static_cast<std::size_t>(current.column())].field;
    const QString value = current.data(Qt::DisplayRole).toString();
    // The field name is tested again when the command runs, and an empty cell leads nowhere. The
    // cell's shown text is the technology name that ShowTechnology looks up, which may load
    // another type.
    if (field.contains(QLatin1String("_ID")) && !value.isEmpty())
        ShowTechnology(false, value);
}

void TechnologiesPage::showRow() {
    // While the dataset's controls are disabled its position is only passing through rows. bulk
    // calls this again after its action to show the final one.
    if (m_list.technologies().controlsDisabled())
        return;
    m_techDesc->setText(m_list.currentDescription());
    if (UpdateTechTable)
        btnTechTableClick(false);
}

void TechnologiesPage::showParameterEntries() {
    const std::vector<ParamListEntries::Entry> entries = m_list.currentParameterEntries();
    m_paramList->clearContents();
    // An empty list still leaves one blank row: 0 entries give 1 row, 7 give 7. Column 0 gets no
    // items.
    m_paramList->setRowCount(std::max<int>(1, static_cast<int>(entries.size())));
    for (int r = 0; r < static_cast<int>(entries.size()); ++r) {
        m_paramList->setItem(r, 1, new QTableWidgetItem(entries[static_cast<std::size_t>(r)].code));
        m_paramList->setItem(r, 2, new QTableWidgetItem(entries[static_cast<std::size_t>(r)].description));
    }
    // A different number of rows can bring or remove the vertical scroll bar, which changes the
    // viewport's width.
    fitParamListColumns();
}

// Fills the sheet window from the current technology. With fromImage set it creates the window if
// needed and brings it to the front; without it, it only refreshes a window that already exists.
void TechnologiesPage::btnTechTableClick(bool fromImage) {
    if (!m_techTable) {
        if (!fromImage) {
            // There is no window to follow the rows, so following is turned off and showRow stops
            // calling here.
            UpdateTechTable = false;
            return;
        }
        // The page is the Qt parent and deletes the window. Closing only hides it, so the pointer
        // stays valid and later calls reuse the same window.
        m_techTable = new TechTableWindow(this);
    } else {
        // The recorded widths belong to the previous sheet's texts; a new window already starts
        // with the default ones.
        m_techTable->clearWidthRecord();
    }
    // From here on showRow refills the sheet at each scroll.
    UpdateTechTable = true;
    // Without a connection the name is empty and the title ends in "()".
    const QString database =
        m_list.services().connection ? m_list.services().connection->database() : QString();
    m_techTable->setWindowTitle(QStringLiteral("Technology Table (") + database + QLatin1Char(')'));
    const TechnologyTable& table = m_list.table();
    m_techTable->showSheet({m_list.currentTechnology(), table.type().groupDesc, table.type().typeDesc,
                            m_list.currentDescription(), TechnologySheetRows(table)});
    if (fromImage) {
        m_techTable->show();
        m_techTable->raise();
        m_techTable->activateWindow();
    } else if (window()->isVisible()) {
        // A refresh caused by scrolling should leave the keyboard with the main window, so that is
        // activated again.
        window()->activateWindow();
    }
}

void TechnologiesPage::setChosenTechnologies(const QStringList& techIds) {
    m_grid->setRowStyler(TechnologyRowStyler(techIds));
    // Asks for a repaint so that the rows already on screen take the new style.
    m_grid->viewport()->update();
}

void TechnologiesPage::setWizardTechnologies(const WizardTechnologies& wizard) {
    // Read by the grid's double-click handler, so it has to change together with the actions and
    // hint below.
    m_wizardRunning = wizard.running;
    for (QAction* select : m_selectActions)
        select->setEnabled(wizard.running);
    m_findMeasures->setVisible(!wizard.running);
    m_grid->setToolTip(wizard.running ? kTechGridWizardHint : kTechGridHint);
    // Outside the wizard an empty list is passed, which replaces the styler of an earlier run and
    // its chosen technologies.
    setChosenTechnologies(wizard.running ? wizard.chosen : QStringList());
}

// Handles the three labels that act like buttons. A handled event returns true and does not reach
// the label.
bool TechnologiesPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == m_treeTitle) {
            toggleTreeWidth();
            return true;
        }
        if (watched == m_listTitle) {
            toggleParameterPanel();
            return true;
        }
    }
    // Qt delivers the second press of a double-click as MouseButtonDblClick, so double-clicking
    // this label switches it once, not twice.
    if (event->type() == QEvent::MouseButtonPress && watched == m_searchLabel) {
        toggleSearchLabel();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vanto
