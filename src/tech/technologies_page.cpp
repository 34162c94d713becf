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
constexpr int kMinimumTreeNodes = 5;
constexpr int kParamListMarkerWidth = 12;
constexpr int kParamListCodeWidth = 96;

const QStringList kParamListTitles{QString(), QStringLiteral("Param Code"),
                                   QStringLiteral("Param Description")};

// The parameter grid shows ValMin with the format "0.00".
class ParameterValueDelegate : public QStyledItemDelegate {
public:
    ParameterValueDelegate(const DataGridView& grid, QObject* parent)
        : QStyledItemDelegate(parent), grid_(grid) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const GridColumns& columns = grid_.columns();
        const auto column = static_cast<std::size_t>(index.column());
        if (column >= columns.size() || columns[column].field != QLatin1String("ValMin"))
            return;
        bool number = false;
        const double value = option->text.toDouble(&number);
        if (number)
            option->text = QString::number(value, 'f', 2);
    }

private:
    const DataGridView& grid_;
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
    : QWidget(parent), list_(WithWindowHooks(std::move(services))) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(buildTreePanel());
    auto* right = new QVBoxLayout;
    right->addWidget(buildTopStrip());
    right->addWidget(buildSearchStrip());
    right->addWidget(buildTablePanel(), 1);
    layout->addLayout(right, 1);
    list_.setTitleTextWidth([this](const QString& title, bool bold) {
        QFont font = grid_->horizontalHeader()->font();
        font.setBold(bold);
        return QFontMetrics(font).horizontalAdvance(title);
    });
    connect(&list_.technologies(), &DataSet::afterScroll, this, &TechnologiesPage::showRow);
    connect(&list_.parameterSet(), &DataSet::afterScroll, this, &TechnologiesPage::showParameterEntries);
}

TechnologiesPage::~TechnologiesPage() = default;

QWidget* TechnologiesPage::buildTreePanel() {
    treePanel_ = new QWidget(this);
    treePanel_->setObjectName(QStringLiteral("panTechTree2"));
    treePanel_->setFixedWidth(kWideTreePanel);
    auto* column = new QVBoxLayout(treePanel_);
    column->setContentsMargins(0, 0, 0, 0);
    treeTitle_ = new QLabel(QStringLiteral("Technology Groups and Types"), treePanel_);
    treeTitle_->setObjectName(QStringLiteral("lblTechTree2"));
    treeTitle_->setToolTip(QStringLiteral("Double-click to widen or narrow the tree"));
    treeTitle_->installEventFilter(this);
    treeSearch_ = new QLineEdit(treePanel_);
    treeSearch_->setObjectName(QStringLiteral("edTech2Search"));
    connect(treeSearch_, &QLineEdit::returnPressed, this, &TechnologiesPage::searchTree);
    auto* searchButton = new QPushButton(QStringLiteral("Search"), treePanel_);
    searchButton->setObjectName(QStringLiteral("btnTech2Search"));
    connect(searchButton, &QPushButton::clicked, this, &TechnologiesPage::searchTree);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(treeSearch_, 1);
    searchRow->addWidget(searchButton);
    treeHost_ = new QWidget(treePanel_);
    auto* host = new QVBoxLayout(treeHost_);
    host->setContentsMargins(0, 0, 0, 0);
    column->addWidget(treeTitle_);
    column->addLayout(searchRow);
    column->addWidget(treeHost_, 1);
    return treePanel_;
}

QWidget* TechnologiesPage::buildTopStrip() {
    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("panTechTop"));
    auto* row = new QVBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    techIndex_ = new QLineEdit(QStringLiteral("1"), strip);
    techIndex_->setObjectName(QStringLiteral("edTechIndex"));
    techIndex_->setValidator(new QIntValidator(0, 1'000'000, techIndex_));
    techIndex_->setFixedWidth(48);
    connect(techIndex_, &QLineEdit::textChanged, this, &TechnologiesPage::techIndexChanged);
    connect(techIndex_, &QLineEdit::returnPressed, this, &TechnologiesPage::btnLoadTechsClick);
    auto* load = new QPushButton(QStringLiteral("Load Tech Type"), strip);
    load->setObjectName(QStringLiteral("btnLoadTechs"));
    connect(load, &QPushButton::clicked, this, &TechnologiesPage::btnLoadTechsClick);
    groupBox_ = readOnlyBox("ledTechTechGrp", 160, strip);
    typeBox_ = readOnlyBox("ledTechTechType", 200, strip);
    tableImage_ = imageButton("imgTTable", QStyle::SP_FileDialogDetailedView,
                              QStringLiteral("Show the Technology Table"), strip);
    tableImage_->setVisible(false);
    connect(tableImage_, &QToolButton::clicked, this, [this] { btnTechTableClick(true); });
    auto* find = new QPushButton(QStringLiteral("Find Measures"), strip);
    find->setObjectName(QStringLiteral("btnFindMeas"));
    find->setToolTip(QStringLiteral("Find Measures that use technologies in the current list"));
    connect(find, &QPushButton::clicked, this, &TechnologiesPage::findMeasures);
    auto* download = new QPushButton(QStringLiteral("Download"), strip);
    download->setObjectName(QStringLiteral("btnDownTech"));
    exportMenu_ = new QMenu(download);
    exportMenu_->setObjectName(QStringLiteral("popDownTechMenu"));
    QAction* csv = exportMenu_->addAction(QStringLiteral("Export this Technology Type to CSV"));
    csv->setObjectName(QStringLiteral("popDownTech"));
    connect(csv, &QAction::triggered, this, &TechnologiesPage::downloadRequested);
    connect(download, &QPushButton::clicked, this,
            [this, download] { exportMenu_->popup(download->mapToGlobal(QPoint(0, download->height()))); });
    auto* commands = new QHBoxLayout;
    commands->addWidget(new QLabel(QStringLiteral("Tech Index:"), strip));
    commands->addWidget(techIndex_);
    commands->addWidget(load);
    commands->addStretch();
    commands->addWidget(tableImage_);
    commands->addWidget(find);
    commands->addWidget(download);
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(new QLabel(QStringLiteral("Technology Group:"), strip));
    boxes->addWidget(groupBox_, 1);
    boxes->addWidget(new QLabel(QStringLiteral("Technology Type:"), strip));
    boxes->addWidget(typeBox_, 1);
    row->addLayout(commands);
    row->addLayout(boxes);
    return strip;
}

QWidget* TechnologiesPage::buildSearchStrip() {
    auto* strip = new QWidget(this);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    searchLabel_ = new QLabel(list_.searchLabel, strip);
    searchLabel_->setObjectName(QStringLiteral("ledTechListSearchSubLabel"));
    searchLabel_->setToolTip(QStringLiteral("Click to search TechIDs or descriptions"));
    searchLabel_->installEventFilter(this);
    searchBox_ = new QLineEdit(strip);
    searchBox_->setObjectName(QStringLiteral("ledTechListSearch"));
    searchBox_->setPlaceholderText(QStringLiteral("< text1 And/Or text2 >"));
    connect(searchBox_, &QLineEdit::returnPressed, this, &TechnologiesPage::search);
    auto* searchButton = new QPushButton(QStringLiteral("Search"), strip);
    searchButton->setObjectName(QStringLiteral("btnTechListSearch"));
    connect(searchButton, &QPushButton::clicked, this, &TechnologiesPage::search);
    auto* reset = imageButton("btnResetTechFilter", QStyle::SP_DialogResetButton,
                              QStringLiteral("Remove Technology List Filters"), strip);
    connect(reset, &QToolButton::clicked, this, &TechnologiesPage::resetFilters);
    count_ = new QLabel(CountLabelText(0), strip);
    count_->setObjectName(QStringLiteral("lblNumTechs"));
    row->addWidget(searchLabel_);
    row->addWidget(searchBox_, 1);
    row->addWidget(searchButton);
    row->addWidget(reset);
    row->addStretch();
    row->addWidget(count_);
    return strip;
}

QWidget* TechnologiesPage::buildTablePanel() {
    auto* panel = new QWidget(this);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    listTitle_ = new QLabel(QStringLiteral("Technologies of the type (double-click here to show or hide the "
                                           "parameter definitions)"),
                            panel);
    listTitle_->setObjectName(QStringLiteral("panTechsList"));
    listTitle_->installEventFilter(this);
    buildGrid();
    techDesc_ = new QLabel(panel);
    techDesc_->setObjectName(QStringLiteral("lblTechTechDesc"));
    techDesc_->setWordWrap(true);
    auto* split = new QSplitter(Qt::Vertical, panel);
    split->setObjectName(QStringLiteral("splitTech"));
    auto* upper = new QWidget(split);
    auto* upperColumn = new QVBoxLayout(upper);
    upperColumn->setContentsMargins(0, 0, 0, 0);
    upperColumn->addWidget(grid_, 1);
    upperColumn->addWidget(techDesc_);
    split->addWidget(upper);
    split->addWidget(buildParameterPanel());
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    column->addWidget(listTitle_);
    column->addWidget(split, 1);
    return panel;
}

void TechnologiesPage::buildGrid() {
    grid_ = new DataGridView(this);
    grid_->setObjectName(QStringLiteral("dbg_Technologies"));
    grid_->setDataSet(&list_.technologies(), &list_.columns());
    grid_->setCountLabel(count_);
    // A type's columns are its parameters, so there is no saved layout to choose or reset.
    grid_->removeAction(grid_->selectColumnsAction());
    grid_->removeAction(grid_->resetLayoutAction());
    linkedTech_ = new QAction(QStringLiteral("Go to linked Technology"), grid_);
    linkedTech_->setObjectName(QStringLiteral("menTechLinked"));
    linkedTech_->setEnabled(false);
    connect(linkedTech_, &QAction::triggered, this, &TechnologiesPage::goToLinkedTechnology);
    grid_->addAction(linkedTech_);
    grid_->addAction(exportMenu_->actions().constFirst());
    grid_->setAfterFilterChange([this] { bulk([this] { list_.columnFilterChange(); }); });
    auto* style = new BoldTitleStyle(list_.columns());
    style->setParent(grid_);
    grid_->horizontalHeader()->setStyle(style);
    connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TechnologiesPage::updateLinkedCommand);
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this] {
        const QString techId = list_.currentTechnology();
        if (!techId.isEmpty())
            Q_EMIT measureSearchRequested(techId);
    });
}

QWidget* TechnologiesPage::buildParameterPanel() {
    parameterPanel_ = new QWidget(this);
    parameterPanel_->setObjectName(QStringLiteral("panTechParams"));
    auto* row = new QHBoxLayout(parameterPanel_);
    row->setContentsMargins(0, 0, 0, 0);
    paramSplitter_ = new QSplitter(Qt::Horizontal, parameterPanel_);
    paramSplitter_->setObjectName(QStringLiteral("Splitter10"));
    auto* definitions = new QWidget(paramSplitter_);
    auto* column = new QVBoxLayout(definitions);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(
        new QLabel(QStringLiteral("Definition of all columns in the Technologies Table"), definitions));
    buildParameterGrid();
    column->addWidget(paramGrid_, 1);
    buildParamList();
    paramSplitter_->addWidget(definitions);
    paramSplitter_->addWidget(paramList_);
    paramSplitter_->setStretchFactor(0, 3);
    paramSplitter_->setStretchFactor(1, 2);
    connect(paramSplitter_, &QSplitter::splitterMoved, this, &TechnologiesPage::fitParamListColumns);
    row->addWidget(paramSplitter_);
    return parameterPanel_;
}

void TechnologiesPage::buildParameterGrid() {
    paramGrid_ = new DataGridView(this);
    paramGrid_->setObjectName(QStringLiteral("dbG_Params"));
    paramGrid_->setDataSet(&list_.parameterSet());
    paramGrid_->removeAction(paramGrid_->selectColumnsAction());
    paramGrid_->removeAction(paramGrid_->resetLayoutAction());
    paramGrid_->setItemDelegate(new ParameterValueDelegate(*paramGrid_, paramGrid_));
}

// FormCreate: the list-entry grid's columns 12 and 96 pixels, the third taking the rest.
void TechnologiesPage::buildParamList() {
    paramList_ = new QTableWidget(1, 3, this);
    paramList_->setObjectName(QStringLiteral("sgParamList"));
    paramList_->setHorizontalHeaderLabels(kParamListTitles);
    paramList_->verticalHeader()->hide();
    paramList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    paramList_->setWordWrap(false);
    paramList_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    paramList_->setColumnWidth(0, kParamListMarkerWidth);
    paramList_->setColumnWidth(1, kParamListCodeWidth);
    fitParamListColumns();
}

void TechnologiesPage::fitParamListColumns() {
    const int lines = 4 * (paramList_->showGrid() ? 1 : 0);
    const int rest = paramList_->viewport()->width() - kParamListMarkerWidth - kParamListCodeWidth - lines;
    paramList_->setColumnWidth(2, std::max(rest, kParamListCodeWidth));
}

void TechnologiesPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitParamListColumns();
}

void TechnologiesPage::setTypeTree(std::unique_ptr<TechTypeTreeView> tree) {
    tree_ = std::move(tree);
    if (!tree_)
        return;
    treeHost_->layout()->addWidget(tree_->widget());
    tree_->widget()->setObjectName(QStringLiteral("TechTree2"));
    tree_->setDoubleClickHandler([this] { TechTree2DblClick(); });
}

template <typename Action> void TechnologiesPage::bulk(Action&& action) {
    const bool following = UpdateTechTable;
    UpdateTechTable = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool done = Guarded(action);
    QApplication::restoreOverrideCursor();
    UpdateTechTable = following;
    if (!done)
        return;
    grid_->updateCountLabel();
    grid_->titlesChanged();
    showRow();
}

bool TechnologiesPage::loadIndex(int typeIndex) {
    const QSignalBlocker quiet(techIndex_);
    techIndex_->setText(QString::number(typeIndex));
    Q_EMIT techIndexChanged(techIndex_->text());
    if (!list_.load(typeIndex))
        return false;
    afterLoad();
    return true;
}

void TechnologiesPage::afterLoad() {
    const TechTypeInfo& type = list_.table().type();
    typeBox_->setText(type.typeDesc);
    typeBox_->setToolTip(type.typeCode);
    groupBox_->setText(type.groupDesc);
    groupBox_->setToolTip(type.groupCode);
    grid_->columnsChanged();
    grid_->updateCountLabel();
    updateLinkedCommand();
    showParameterEntries();
}

void TechnologiesPage::btnLoadTechsClick() {
    bool valid = false;
    const int index = techIndex_->text().toInt(&valid);
    if (!valid)
        return;
    bulk([this, index] { loadIndex(index); });
}

void TechnologiesPage::showPage() {
    if (buildingTree_)
        return;
    buildTreeIfNeeded();
    if (list_.isOpen())
        return;
    techIndex_->setText(startupIndex_ ? startupIndex_() : QStringLiteral("19"));
    btnLoadTechsClick();
}

void TechnologiesPage::buildTreeIfNeeded() {
    if (!tree_ || tree_->nodeCount() >= kMinimumTreeNodes)
        return;
    const QScopedValueRollback building(buildingTree_, true);
    tree_->build();
}

void TechnologiesPage::applyAccess(const PageAccess& access) {
    tableImage_->setVisible(access.programOptions.screenOptionsTT);
}

void TechnologiesPage::closeData() {
    list_.close();
    if (tree_)
        tree_->clear();
    afterLoad();
}

void TechnologiesPage::ShowTechnology(bool fromTypeGrid, const QString& techName) {
    const std::optional<int> index =
        fromTypeGrid ? std::optional<int>(techName.toInt()) : list_.typeIndexOf(techName);
    if (!index) {
        prompter().message(TechnologyNotFoundMessage(techName));
        return;
    }
    bool loaded = false;
    bulk([&] { loaded = loadIndex(*index); });
    Q_EMIT activationRequested();
    if (loaded && !fromTypeGrid)
        selectOrTell(techName);
    grid_->setFocus();
}

void TechnologiesPage::selectOrTell(const QString& techName) {
    if (!list_.selectTechnology(techName))
        prompter().message(TechnologyNotInTypeMessage(techName));
}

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
    grid_->setFocus();
}

void TechnologiesPage::GoToTechnology(const QString& groupDesc, const QString& typeDesc,
                                      const QString& techName) {
    showType(groupDesc, typeDesc, techName);
    // Shown once the type is there, so that a first visit does not load the start-up type too.
    Q_EMIT activationRequested();
}

void TechnologiesPage::showType(const QString& groupDesc, const QString& typeDesc, const QString& techName) {
    if (!Guarded([this] { buildTreeIfNeeded(); }))
        return;
    const TechTypeInfo& loaded = list_.table().type();
    if (list_.isOpen() && loaded.groupDesc == groupDesc && loaded.typeDesc == typeDesc) {
        bulk([this] { list_.resetFilters(); });
        selectOrTell(techName);
        return;
    }
    if (!tree_ || !tree_->selectType(groupDesc, typeDesc)) {
        prompter().message(NoTechnologiesForMessage(groupDesc, typeDesc));
        return;
    }
    TechTree2DblClick();
    selectOrTell(techName);
}

void TechnologiesPage::TechTree2DblClick() {
    const std::optional<int> index = tree_ ? tree_->selectedTypeIndex() : std::nullopt;
    if (!index)
        return;
    const bool following = UpdateTechTable;
    bulk([&] { loadIndex(*index); });
    grid_->setFocus();
    if (following && techTable_) {
        techTable_->showSheet({});
        btnTechTableClick(false);
    }
}

void TechnologiesPage::searchTree() {
    if (!tree_)
        return;
    if (const std::optional<QString> message = tree_->search(treeSearch_->text()))
        prompter().message(*message);
}

void TechnologiesPage::toggleTreeWidth() {
    treePanel_->setFixedWidth(treePanel_->width() >= kNarrowBelow ? kNarrowTreePanel : kWideTreePanel);
}

int TechnologiesPage::treePanelWidth() const {
    return treePanel_->width();
}

void TechnologiesPage::toggleParameterPanel() {
    parameterPanel_->setVisible(!parameterPanel_->isVisible());
}

void TechnologiesPage::search() {
    const QString text = searchBox_->text();
    if (text.isEmpty()) {
        resetFilters();
        return;
    }
    bulk([this, &text] { list_.search(text); });
}

void TechnologiesPage::resetFilters() {
    searchBox_->clear();
    bulk([this] { list_.resetFilters(); });
}

void TechnologiesPage::toggleSearchLabel() {
    list_.searchLabel = ToggledSearchLabel(list_.searchLabel);
    searchLabel_->setText(list_.searchLabel);
}

void TechnologiesPage::findMeasures() {
    if (!list_.isOpen())
        return;
    Q_EMIT measureFilterRequested(FindMeasuresFilter(list_.shownTechnologies()));
}

void TechnologiesPage::updateLinkedCommand() {
    const QModelIndex current = grid_->currentIndex();
    const GridColumns& columns = list_.columns();
    const bool valid = current.isValid() && current.column() < static_cast<int>(columns.size());
    linkedTech_->setEnabled(valid &&
                            list_.linksTechnology(columns[static_cast<std::size_t>(current.column())].field));
}

bool TechnologiesPage::linkedTechnologyEnabled() const {
    return linkedTech_->isEnabled();
}

void TechnologiesPage::goToLinkedTechnology() {
    const QModelIndex current = grid_->currentIndex();
    const GridColumns& columns = list_.columns();
    if (!current.isValid() || current.column() >= static_cast<int>(columns.size()))
        return;
    const QString field = columns[static_cast<std::size_t>(current.column())].field;
    const QString value = current.data(Qt::DisplayRole).toString();
    if (field.contains(QLatin1String("_ID")) && !value.isEmpty())
        ShowTechnology(false, value);
}

void TechnologiesPage::showRow() {
    if (list_.technologies().controlsDisabled())
        return;
    techDesc_->setText(list_.currentDescription());
    if (UpdateTechTable)
        btnTechTableClick(false);
}

void TechnologiesPage::showParameterEntries() {
    const std::vector<ParamListEntries::Entry> entries = list_.currentParameterEntries();
    paramList_->clearContents();
    paramList_->setRowCount(std::max<int>(1, static_cast<int>(entries.size())));
    for (int r = 0; r < static_cast<int>(entries.size()); ++r) {
        paramList_->setItem(r, 1, new QTableWidgetItem(entries[static_cast<std::size_t>(r)].code));
        paramList_->setItem(r, 2, new QTableWidgetItem(entries[static_cast<std::size_t>(r)].description));
    }
    fitParamListColumns();
}

void TechnologiesPage::btnTechTableClick(bool fromImage) {
    if (!techTable_) {
        if (!fromImage) {
            UpdateTechTable = false;
            return;
        }
        techTable_ = new TechTableWindow(this);
    } else {
        techTable_->clearWidthRecord();
    }
    UpdateTechTable = true;
    const QString database =
        list_.services().connection ? list_.services().connection->database() : QString();
    techTable_->setWindowTitle(QStringLiteral("Technology Table (") + database + QLatin1Char(')'));
    const TechnologyTable& table = list_.table();
    techTable_->showSheet({list_.currentTechnology(), table.type().groupDesc, table.type().typeDesc,
                           list_.currentDescription(), TechnologySheetRows(table)});
    if (fromImage) {
        techTable_->show();
        techTable_->raise();
        techTable_->activateWindow();
    } else if (window()->isVisible()) {
        window()->activateWindow();
    }
}

void TechnologiesPage::setChosenTechnologies(const QStringList& techIds) {
    grid_->setRowStyler(TechnologyRowStyler(techIds));
}

bool TechnologiesPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == treeTitle_) {
            toggleTreeWidth();
            return true;
        }
        if (watched == listTitle_) {
            toggleParameterPanel();
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonPress && watched == searchLabel_) {
        toggleSearchLabel();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vanto
