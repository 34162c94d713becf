/*
 * Builds the measures tab around a MeasureList and a MeasureTree and keeps the widgets in step
 * with them. User actions change the list or the tree state first; the page then copies the result
 * back through afterListChange or refreshGrid, while the list's panelChanged signal refills the
 * detail fields through showPanel. Detail fields are found by object name, so the widgets must be
 * built before anything is wired or shown. While m_loading is set, row changes neither announce a
 * record nor request impacts. Work that belongs to other parts of the program leaves as signals.
 */
#include "browse/measures_page.h"

#include "grid/search_rules.h"
#include "model/prompter.h"
#include "widgets/data_grid_view.h"
#include "widgets/detail_field_widget.h"
#include "widgets/detail_sections_widget.h"
#include "widgets/elided_label_widget.h"
#include "widgets/error_guard_qt.h"
#include "widgets/error_message_qt.h"
#include "widgets/support_lookup_qt.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vanto {

namespace {

constexpr int kTreeWidth = 260;
// The field chooser's "Technology IDs".
constexpr int kTechnologyIdsChoice = 2;
// The narrowest the splitter handle leaves the tree panel, short of collapsing it.
constexpr int kTreeMinimumWidth = 180;
// The measure rows the grid keeps however many detail sections are shown.
constexpr int kGridRowsKept = 12;

// One table row serves twice: addFields creates the widget from the name and caption, and
// showPanel fills it from the member. The object name is the key between the two, so it must be
// unique on the page.
struct FieldDef {
    const char* objectName;
    const char* caption;
    DetailField MeasurePanel::*member;
};

// Laid out in two columns, these nine entries fill grid rows 0 to 4. buildGeneralPanel puts the
// check boxes in row 5 and the comment in row 6, so an eleventh entry would land on the check
// boxes unless those rows move down.
constexpr FieldDef kGeneralFields[] = {
    {"ledMeasDesc", "Description:", &MeasurePanel::description},
    {"ledMeasID", "Measure ID:", &MeasurePanel::measureId},
    {"ledMeasSource", "Source:", &MeasurePanel::source},
    {"ledMeasPA", "PA:", &MeasurePanel::pa},
    {"ledMeasSourceDesc", "Source Desc:", &MeasurePanel::sourceDesc},
    {"ledMeasSAT", "SAT:", &MeasurePanel::sat},
    {"ledMeasVersion", "Qualifier Ver:", &MeasurePanel::qualVersion},
    {"ledMeasStart", "Start Date:", &MeasurePanel::startDate},
    {"ledMeasExpiry", "Expiry Date:", &MeasurePanel::expiryDate},
};

// The field with the empty caption stands directly below the EUL field in the single column and
// shares its EUL/RUL caption.
constexpr FieldDef kLinkFields[] = {
    {"ledPreDesc", "Pre-Existing:", &MeasurePanel::preDesc},
    {"ledStdDesc", "Code/Standard:", &MeasurePanel::stdDesc},
    {"ledMsrDesc", "Measure:", &MeasurePanel::measDesc},
    {"ledMeasEUL", "EUL/RUL ID: ", &MeasurePanel::eulId},
    {"ledMeasRUL", "", &MeasurePanel::rulId},
    {"ledMeasCostID", "Msr Cost ID:", &MeasurePanel::measCostId},
    {"ledMeasStdCostID", "Std Cost ID:", &MeasurePanel::stdCostId},
    {"ledEnImpType", "Energy Impact Type: ", &MeasurePanel::enImpCalcType},
    {"ledEnImpID", "Energy Impact ID: ", &MeasurePanel::energyImpactId},
};

// These start in row 1, because buildOtherPanel adds the scale basis field to row 0 by hand.
constexpr FieldDef kOtherFields[] = {
    {"ledCodeScale", "Above Code/Std Scale Value: ", &MeasurePanel::codeStdScale},
    {"ledPreScale", "Above Pre-existing Scale Value: ", &MeasurePanel::preScale},
    {"ledWeightGroup", "Weighting Group ID: ", &MeasurePanel::weightGroup},
    {"ledIETable", "IE Table: ", &MeasurePanel::ieTable},
};

// A member pointer is tied to its class, so fields of the nested TechnologyPanel need a definition
// type of their own.
struct TechFieldDef {
    const char* objectName;
    const char* caption;
    DetailField TechnologyPanel::*member;
};

constexpr TechFieldDef kTechIdFields[] = {
    {"ledMsrTechID", "Measure Tech ID:", &TechnologyPanel::msrTechId},
    {"ledPreTechID", "Pre-Existing Tech ID:", &TechnologyPanel::preTechId},
    {"ledStdTechID", "Code/Std Tech ID:", &TechnologyPanel::stdTechId},
    {"ledTechMsrCost", "Msr Cost ID:", &TechnologyPanel::msrCostId},
    {"ledTechStdCost", "Std Cost ID:", &TechnologyPanel::stdCostId},
};

// These members are plain strings, not DetailField values, so showPanel fills them with showText
// instead of showField.
struct TechTextDef {
    const char* objectName;
    const char* caption;
    QString TechnologyPanel::*member;
};

constexpr TechTextDef kTechTextFields[] = {
    {"ledMsrEULCode", "Msr EUL Code:", &TechnologyPanel::msrEulCode},
    {"ledPreEULCode", "Pre EUL Code:", &TechnologyPanel::preEulCode},
    {"ledMsScaleBas", "Msr Scale Basis:", &TechnologyPanel::msScaleBas},
    {"ledMsScaleVal", "Msr Scale Value:", &TechnologyPanel::msScaleVal},
    {"ledExScaleBas", "Pre Scale Basis:", &TechnologyPanel::exScaleBas},
    {"ledExScaleVal", "Pre Scale Value:", &TechnologyPanel::exScaleVal},
    {"ledCdScaleBas", "Code Scale Basis:", &TechnologyPanel::cdScaleBas},
    {"ledCdScaleVal", "Code Scale Value:", &TechnologyPanel::cdScaleVal},
};

// Each field takes two grid columns, the caption and then the edit, hence the factor 2. Example
// with two fields per row: index 3 gives row firstRow + 1 and grid column 2.
template <typename Def, std::size_t N>
void addFields(QGridLayout* layout, const Def (&defs)[N], int columns, int firstRow = 0) {
    for (std::size_t i = 0; i < N; ++i) {
        const int row = firstRow + static_cast<int>(i) / columns;
        const int column = 2 * (static_cast<int>(i) % columns);
        AddDetail(layout, row, column, QString::fromUtf8(defs[i].caption),
                  QString::fromLatin1(defs[i].objectName));
    }
}

// Inserting each action before the same existing one keeps the menu in the order of the calls.
QAction* addGridAction(DataGridView* grid, QAction* before, const char* name, const QString& caption) {
    auto* action = new QAction(caption, grid);
    action->setObjectName(QString::fromLatin1(name));
    grid->insertAction(before, action);
    return action;
}

} // namespace

MeasuresPage::MeasuresPage(BrowseServices services, QWidget* parent)
    : QWidget(parent), m_list(WithWindowHooks(std::move(services))) {
    // wireLookups finds the edits by name and dereferences them at once, so the layout must be
    // complete before it runs.
    buildLayout();
    wireLookups();
    connect(&m_list, &MeasureList::panelChanged, this, &MeasuresPage::showPanel);
    // Connected after the list's own row-change handler, so the panel is the new row's.
    connect(&m_list.measures(), &DataSet::afterScroll, this, [this] {
        // Row moves made by a load itself must not request impacts; only moves after it count.
        if (!m_loading)
            loadImpactsIfTicked();
    });
    connect(&m_list, &MeasureList::activationRequested, this, &MeasuresPage::activationRequested);
}

// Being a template defined in this source file, it can be instantiated by the page's own methods
// here but not from other sources.
template <typename Action> bool MeasuresPage::guarded(Action&& action) {
    return Guarded(action);
}

void MeasuresPage::buildLayout() {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    m_split = new QSplitter(Qt::Horizontal, this);
    m_split->setObjectName(QStringLiteral("splitMeasTree"));
    m_split->addWidget(buildTreePanel());
    auto* main = new QWidget(m_split);
    auto* column = new QVBoxLayout(main);
    column->setContentsMargins(0, 0, 0, 0);
    m_validity = new QLabel(QStringLiteral("(not filtered by StartDate and ExpiryDate)"), main);
    m_validity->setObjectName(QStringLiteral("lblMeasValidity"));
    column->addWidget(m_validity);
    column->addWidget(buildDetailArea());
    column->addWidget(buildSearchStrip());
    // The grid takes m_count as its count label, so the search strip, which creates that label,
    // has to be built first.
    buildGrid();
    column->addWidget(m_grid, 1);
    column->addWidget(buildQualifierStrip());
    m_split->addWidget(main);
    // Extra width goes to the main column when the page grows, and the tree keeps its own.
    m_split->setStretchFactor(1, 1);
    layout->addWidget(m_split);
    // Needs both splitter panes in place, since it reads and sets the two sizes.
    setTreeWidth(kTreeWidth, kTreeMinimumWidth);
}

QWidget* MeasuresPage::buildTreePanel() {
    m_treePanel = new QWidget(this);
    m_treePanel->setObjectName(QStringLiteral("panMeasTree"));
    auto* column = new QVBoxLayout(m_treePanel);
    column->setContentsMargins(0, 0, 0, 0);
    m_treeLabel1 = new QLabel(m_treeState.firstLabel(), m_treePanel);
    m_treeLabel1->setObjectName(QStringLiteral("lblMeasTree1"));
    m_treeLabel2 = new QLabel(m_treeState.secondLabel(), m_treePanel);
    m_treeLabel2->setObjectName(QStringLiteral("lblMeasTree2"));
    // The panel may be narrower than the branch names these labels take.
    m_treeLabel1->setWordWrap(true);
    m_treeLabel2->setWordWrap(true);
    m_tree = new QTreeWidget(m_treePanel);
    m_tree->setObjectName(QStringLiteral("TreeMeasList"));
    m_tree->setHeaderHidden(true);
    // Qt reports a double click as a click first, so treeClicked has already moved the list when
    // treeDoubleClicked runs.
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { treeClicked(item); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { treeDoubleClicked(item); });
    m_techTypesPanel = new QFrame(m_treePanel);
    m_techTypesPanel->setObjectName(QStringLiteral("panTechTypes"));
    // A frame has no double-click signal, so eventFilter catches the event and does the same as
    // the button below.
    m_techTypesPanel->installEventFilter(this);
    auto* row = new QHBoxLayout(m_techTypesPanel);
    row->addWidget(new QLabel(QStringLiteral("Technology Types"), m_techTypesPanel));
    auto* showAll = new QToolButton(m_techTypesPanel);
    showAll->setObjectName(QStringLiteral("imgShowAllTechs"));
    showAll->setText(QStringLiteral("*"));
    showAll->setToolTip(QStringLiteral("Show all Technologies in the chosen Use Category"));
    connect(showAll, &QToolButton::clicked, this, [this] {
        m_treeState.showAllTechnologies(m_list);
        afterListChange();
    });
    row->addWidget(showAll);
    // Hidden until regrowTree finds the tree in technology mode.
    m_techTypesPanel->setVisible(false);
    for (QWidget* w : std::initializer_list<QWidget*>{m_treeLabel1, m_treeLabel2, m_tree, m_techTypesPanel})
        column->addWidget(w);
    column->setStretchFactor(m_tree, 1);
    return m_treePanel;
}

QWidget* MeasuresPage::buildDetailArea() {
    m_detailArea = new DetailScrollArea(this);
    m_detailArea->setObjectName(QStringLiteral("scrollMeasDefn"));
    // Sections 2, 3 and 4 below the fixed first one: links, technologies, other data.
    m_sections = new DetailSectionsWidget(buildGeneralPanel(), m_detailArea);
    m_sections->setObjectName(QStringLiteral("panMeasSections"));
    m_sections->addSection(buildLinksPanel(), QStringLiteral("imgHideMeasLinks"));
    m_sections->addSection(buildTechnologyPanel(), QStringLiteral("btnHideTech"));
    m_sections->addSection(buildOtherPanel(), QStringLiteral("imgHideMeasOther"));
    // field searches the whole page by name, so this waits until the panels holding these edits
    // have been built.
    for (const char* name : {"ledMeasDesc", "ledPreDesc", "ledStdDesc", "ledMsrDesc", "ledMsrTechID",
                             "ledPreTechID", "ledStdTechID", "ledMeasSourceDesc"})
        field(QString::fromLatin1(name))->setMinimumWidth(kWideDetailFieldWidth);
    m_detailArea->setWidget(m_sections);
    // The area takes the sections' height and room for the horizontal scroll bar; on a low
    // screen it may shrink down to the first section and scroll, so that the grid keeps its rows.
    const auto fit = [this](int height) {
        // Example with a section height of 500, a first section of 200 and a scroll bar of 16: the
        // maximum is 516 and the minimum 206 + 16 = 222. When the sections together are lower than
        // the first section plus 6, their own height sets the minimum.
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        m_detailArea->setMaximumHeight(height + bar);
        m_detailArea->setMinimumHeight(std::min(height, m_sections->fixedHeight() + 6) + bar);
    };
    connect(m_sections, &DetailSectionsWidget::heightChanged, this, fit);
    // heightChanged reports later changes, so the starting height is applied once by hand.
    fit(m_sections->areaHeight());
    return m_detailArea;
}

// The general section is the fixed one and stays; the links section gives way as well when the
// work area is low.
void MeasuresPage::hideStartupSections(bool lowWorkArea) {
    m_sections->hideSection(m_otherPanel);
    m_sections->hideSection(m_techPanel);
    if (lowWorkArea)
        m_sections->hideSection(m_linksPanel);
}

void MeasuresPage::hideMeasureTree() {
    // Collapsed rather than 1 pixel wide: before the first show the splitter would widen it again.
    setTreeWidth(0, 0);
}

QWidget* MeasuresPage::buildGeneralPanel() {
    QWidget* panel = DetailPanel(QStringLiteral("panMeasTop"), this);
    auto* grid = new QGridLayout(panel);
    addFields(grid, kGeneralFields, 2);
    // The caption is kept because showQualifiers rewrites it for the current measure.
    m_versionLabel = CaptionOf(field(QStringLiteral("ledMeasVersion")));
    m_techBased = new QCheckBox(QStringLiteral("Technology Based"), panel);
    m_techBased->setObjectName(QStringLiteral("chkTechBased"));
    // The box displays a value of the measure: without mouse and keyboard focus the user cannot
    // toggle it, yet it is not greyed as a disabled box would be.
    m_techBased->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_techBased->setFocusPolicy(Qt::NoFocus);
    m_reviewComment = new QCheckBox(QStringLiteral("Review Comment"), panel);
    m_reviewComment->setObjectName(QStringLiteral("chkReviewComment"));
    // toggled also fires when databaseSelected changes the tick from code, so the comment follows
    // in that case too.
    connect(m_reviewComment, &QCheckBox::toggled, this, &MeasuresPage::showComment);
    m_comment = new QPlainTextEdit(panel);
    m_comment->setObjectName(QStringLiteral("memMeasComment"));
    m_comment->setReadOnly(true);
    m_comment->setMaximumHeight(60);
    grid->addWidget(m_techBased, 5, 0, 1, 2);
    grid->addWidget(m_reviewComment, 5, 2, 1, 2);
    grid->addWidget(m_comment, 6, 0, 1, 4);
    return panel;
}

QWidget* MeasuresPage::buildLinksPanel() {
    m_linksPanel = DetailPanel(QStringLiteral("panMeasLinks"), this);
    addFields(new QGridLayout(m_linksPanel), kLinkFields, 1);
    return m_linksPanel;
}

QWidget* MeasuresPage::buildTechnologyPanel() {
    m_techPanel = DetailPanel(QStringLiteral("panMeasTech"), this);
    auto* grid = new QGridLayout(m_techPanel);
    addFields(grid, kTechIdFields, 1);
    // The five ID fields fill rows 0 to 4, so the text fields start in row 5; eight of them in two
    // columns end in row 8. The button below then takes row 9, which is what rowCount returns at
    // that point.
    addFields(grid, kTechTextFields, 2, static_cast<int>(std::size(kTechIdFields)));
    m_lookupButton = new QPushButton(QStringLiteral("Look-up"), m_techPanel);
    m_lookupButton->setObjectName(QStringLiteral("btnTechLookup"));
    m_lookupButton->setToolTip(QStringLiteral("For local measures: Look-up linked technology scale values"));
    m_lookupButton->setVisible(false);
    connect(m_lookupButton, &QPushButton::clicked, this,
            [this] { Guarded([this] { m_list.lookUpTechValues(); }); });
    grid->addWidget(m_lookupButton, grid->rowCount(), 0, 1, 2);
    return m_techPanel;
}

QWidget* MeasuresPage::buildOtherPanel() {
    m_otherPanel = DetailPanel(QStringLiteral("panMeasOther"), this);
    auto* grid = new QGridLayout(m_otherPanel);
    AddDetail(grid, 0, 0, QStringLiteral("Scale Basis Type: "), QStringLiteral("ledScaleBasis"));
    addFields(grid, kOtherFields, 1, 1);
    return m_otherPanel;
}

QWidget* MeasuresPage::buildSearchStrip() {
    auto* strip = new QWidget(this);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    m_search = new QLineEdit(strip);
    m_search->setObjectName(QStringLiteral("ledMeasSearch"));
    m_search->setPlaceholderText(QStringLiteral("< text1 And/Or text2 >"));
    // Lets a double click in the search box run the search; see eventFilter.
    m_search->installEventFilter(this);
    connect(m_search, &QLineEdit::returnPressed, this, &MeasuresPage::applySearch);
    m_searchField = new QComboBox(strip);
    m_searchField->setObjectName(QStringLiteral("cbMeasSearchField"));
    m_searchField->addItems(SearchChoices(SearchTable::Measures));
    // activated reports a choice made by the user, not a change of index from code, so
    // searchTechnology can preset the field without starting a search of its own.
    connect(m_searchField, &QComboBox::activated, this, &MeasuresPage::applySearch);
    auto* reset = new QToolButton(strip);
    reset->setObjectName(QStringLiteral("imgResetMeasList"));
    reset->setText(QStringLiteral("X"));
    reset->setToolTip(QStringLiteral("Remove Measure List Filters"));
    connect(reset, &QToolButton::clicked, this, &MeasuresPage::resetFiltersAndTree);
    m_count = new QLabel(CountLabelText(0), strip);
    m_count->setObjectName(QStringLiteral("lblMeasCount"));
    m_viewImpacts = new QPushButton(QStringLiteral("View Energy Impacts"), strip);
    m_viewImpacts->setObjectName(QStringLiteral("btnViewImpacts"));
    // Stays disabled until afterLoad, as there is no measure to view before the first load.
    m_viewImpacts->setEnabled(false);
    connect(m_viewImpacts, &QPushButton::clicked, this, [this] { requestImpacts(true); });
    auto* download = new QToolButton(strip);
    download->setObjectName(QStringLiteral("btnMsrDL"));
    download->setText(QStringLiteral("Download"));
    download->setPopupMode(QToolButton::InstantPopup);
    m_exportMenu = new QMenu(download);
    download->setMenu(m_exportMenu);
    row->addWidget(new QLabel(QStringLiteral("Search:"), strip));
    for (QWidget* w : std::initializer_list<QWidget*>{m_search, m_searchField, reset, m_count})
        row->addWidget(w);
    row->addStretch();
    // An empty place inside the strip that addListTool fills later, so added tools stand to the
    // left of the two buttons.
    m_listTools = new QHBoxLayout;
    row->addLayout(m_listTools);
    row->addWidget(m_viewImpacts);
    row->addWidget(download);
    return strip;
}

// A nested layout has no widget of its own; parentWidget gives the strip it lies in, which becomes
// the tool's parent and so its owner.
void MeasuresPage::addListTool(QWidget* tool) {
    tool->setParent(m_listTools->parentWidget());
    m_listTools->addWidget(tool);
}

QWidget* MeasuresPage::buildQualifierStrip() {
    QWidget* strip = DetailPanel(QStringLiteral("panMeasQual"), this);
    auto* grid = new QGridLayout(strip);
    // Grid columns of the strip: 0 and 1 hold this label, 2 and 3 the group, 4 the qualifier box,
    // 5 and 6 the qualifier, 7 the check box. A new field has to fit into this numbering.
    m_qualifierStrip = new ElidedLabel(kNoQualifierStripLabel, strip);
    m_qualifierStrip->setObjectName(QStringLiteral("lblMeasQualStrip"));
    // The explanation takes the width the qualifier fields leave.
    grid->addWidget(m_qualifierStrip, 0, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    AddDetail(grid, 0, 2, QStringLiteral("Qualifier Group:"), QStringLiteral("ledMeasQualGroup"));
    m_qualifierBox = new QComboBox(strip);
    m_qualifierBox->setObjectName(QStringLiteral("cbMeasQual"));
    m_qualifierBox->setMinimumContentsLength(14);
    connect(m_qualifierBox, &QComboBox::activated, this, &MeasuresPage::qualifierChosen);
    grid->addWidget(m_qualifierBox, 0, 4);
    AddDetail(grid, 0, 5, QStringLiteral(" Qualifier:"), QStringLiteral("ledMeasQual"));
    m_loadImpacts = new QCheckBox(QStringLiteral("Load Impacts"), strip);
    m_loadImpacts->setObjectName(QStringLiteral("chkLoadImpacts"));
    m_loadImpacts->setVisible(false);
    grid->addWidget(m_loadImpacts, 0, 7);
    return strip;
}

void MeasuresPage::buildGrid() {
    m_grid = new DataGridView(this);
    m_grid->setObjectName(QStringLiteral("dbG_MeasList"));
    m_grid->setMinimumRows(kGridRowsKept);
    // The grid works on the list's own data set and columns through these pointers, so filters and
    // row moves made by the list concern the same objects the grid shows.
    m_grid->setDataSet(&m_list.measures(), &m_list.columns());
    m_grid->setRowStyler(MeasureRowStyler(m_list.services().reviewRecordsColor()));
    m_grid->setCountLabel(m_count);
    m_grid->setResetLayoutCaption(QStringLiteral("Reset Table Columns Display"));
    // The filter change must reach the list before refreshGrid, which updates the columns and the
    // count from the result.
    m_grid->setAfterFilterChange([this] {
        m_list.filterChange();
        refreshGrid();
    });
    m_grid->setAfterColumnChoice([this] { resetFilters(); });
    connect(m_grid, &QTableView::doubleClicked, this, [this] { requestImpacts(); });
    // The page's own entries go above the column selection entry that the grid brings along.
    QAction* first = m_grid->selectColumnsAction();
    connect(addGridAction(m_grid, first, "miShowImpacts", QStringLiteral("Show Energy Impacts")),
            &QAction::triggered, this, [this] { requestImpacts(); });
    m_createScaled =
        addGridAction(m_grid, first, "miCreateScaled", QStringLiteral("Create New Scaled Measure"));
    // showCreateScaled enables it once the current measure allows scaling.
    m_createScaled->setEnabled(false);
    connect(m_createScaled, &QAction::triggered, this, &MeasuresPage::createScaledMeasureRequested);
    connect(
        addGridAction(m_grid, first, "miFindImps", QStringLiteral("Find Implementations for this Measure")),
        &QAction::triggered, this, [this] {
            // Without an open list there is no current row to read the ID from.
            if (m_list.isOpen())
                Q_EMIT findImplementationsRequested(RowReader(m_list.measures()).text("MeasureID"));
        });
    connect(addGridAction(m_grid, first, "miResetMeasFilters", QStringLiteral("Reset Filters")),
            &QAction::triggered, this, &MeasuresPage::resetFilters);
    connect(addGridAction(m_grid, first, "miReloadMeas", QStringLiteral("Reload Table")), &QAction::triggered,
            this, &MeasuresPage::reload);
}

void MeasuresPage::wireLookups() {
    const std::pair<const char*, SupportLookupField> lookups[] = {
        {"ledMeasEUL", SupportLookupField::EUL},
        {"ledMeasRUL", SupportLookupField::RUL},
        {"ledMeasSAT", SupportLookupField::SAT},
        {"ledEnImpType", SupportLookupField::EnergyImpactType},
    };
    for (const auto& [name, lookupField] : lookups) {
        DetailEdit* edit = field(QString::fromLatin1(name));
        // The text is read at the time of the double click, so it belongs to the measure then
        // shown. The field goes in as f because a C++17 lambda cannot capture a structured binding
        // by name.
        connect(edit, &DetailEdit::doubleClicked, this,
                [this, edit, f = lookupField] { lookUp(f, edit->text()); });
    }
    // Both qualifier fields look up the group.
    DetailEdit* group = field(QStringLiteral("ledMeasQualGroup"));
    for (const char* name : {"ledMeasQual", "ledMeasQualGroup"})
        connect(field(QString::fromLatin1(name)), &DetailEdit::doubleClicked, this,
                [this, group] { lookUp(SupportLookupField::QualifierGroup, group->text()); });
    for (const char* name : {"ledMsrTechID", "ledPreTechID", "ledStdTechID"}) {
        DetailEdit* edit = field(QString::fromLatin1(name));
        connect(edit, &DetailEdit::doubleClicked, this,
                [this, edit] { Q_EMIT technologyRequested(edit->text()); });
    }
    for (const char* name : {"ledMeasCostID", "ledMeasStdCostID"}) {
        DetailEdit* edit = field(QString::fromLatin1(name));
        connect(edit, &DetailEdit::doubleClicked, this, [this, edit] {
            // An empty cost field sends no request, unlike the technology fields above, which pass
            // on their text as it is.
            if (!edit->text().isEmpty())
                Q_EMIT measureCostLookupRequested(edit->text());
        });
    }
}

// Returns null for a name that no edit carries. The callers use the result unchecked, so a
// misspelt name in a table or call crashes at run time and is not caught by the compiler.
DetailEdit* MeasuresPage::field(const QString& objectName) const {
    return findChild<DetailEdit*>(objectName);
}

// The value shown in the field becomes a table request, and the callback passes that request on as
// a signal.
void MeasuresPage::lookUp(SupportLookupField lookupField, const QString& value) {
    FindSupportTableEntry(m_list.supportLookup(), supportLookupFor(lookupField, value),
                          [this](const SupportTableRequest& r) { Q_EMIT supportTableRequested(r); });
}

bool MeasuresPage::load() {
    bool loaded = false;
    {
        // The rollback restores the flag even when load throws. Its block ends before afterLoad,
        // so the showPanel call there runs with the flag cleared and announces the record that was
        // held back during the load.
        const QScopedValueRollback loading(m_loading, true);
        // The list needs the width before loading, as it stretches the description column to fit.
        m_list.clientWidth = m_grid->viewport()->width();
        loaded = m_list.load();
    }
    if (loaded)
        afterLoad();
    return loaded;
}

void MeasuresPage::showPage() {
    // Data is fetched when the page is first shown; later visits keep the rows, filters and
    // current measure.
    if (!m_list.isOpen())
        load();
    m_detailArea->horizontalScrollBar()->setValue(0);
}

void MeasuresPage::reload() {
    guarded([this] {
        bool loaded = false;
        {
            const QScopedValueRollback loading(m_loading, true);
            m_list.clientWidth = m_grid->viewport()->width();
            // Runs the existing statements again, whereas load builds them from the options.
            loaded = m_list.reload();
        }
        if (loaded)
            afterLoad();
    });
}

void MeasuresPage::afterLoad() {
    m_validity->setText(m_list.validityLabel());
    // A tree collapsed to 0 or 1 pixel is opened again after a load, while a width of 20 or more,
    // such as one the user dragged, is kept.
    if (m_split->sizes().value(0) < 20)
        setTreeWidth(kTreeWidth, kTreeMinimumWidth);
    // The mode is reset before regrowing because the tree's fields depend on it, and the labels
    // are refreshed by afterListChange below.
    m_treeState.resetToUseMode();
    regrowTree();
    m_viewImpacts->setEnabled(true);
    afterListChange();
    showPanel();
}

void MeasuresPage::afterListChange() {
    // The list may have changed its search text itself, for instance emptied it in a filter reset,
    // so the box is set from the list.
    m_search->setText(m_list.searchText);
    refreshGrid();
}

// A column filter leaves the search box alone: text typed but not yet searched stays.
void MeasuresPage::refreshGrid() {
    m_grid->columnsChanged();
    m_grid->updateCountLabel();
    // The labels follow the tree state here, but the tree's items do not; a change of mode also
    // needs regrowTree.
    m_treeLabel1->setText(m_treeState.firstLabel());
    m_treeLabel2->setText(m_treeState.secondLabel());
}

void MeasuresPage::filterBy(const NavigationRequest& request) {
    std::optional<QString> miss;
    guarded([&] { miss = m_list.applyNavigation(request); });
    // The widgets are brought up to date before the message, so the page behind it already shows
    // the result.
    afterListChange();
    if (miss)
        prompter().message(*miss);
}

void MeasuresPage::applyCatalogList(const QStringList& measureIds) {
    guarded([&] {
        // An open list drops its old filters so that they cannot hide catalog measures; a closed
        // one is loaded instead.
        if (m_list.isOpen())
            m_list.resetFilters();
        else
            load();
        m_list.filterColumn(QStringLiteral("MeasureID"), measureIds);
    });
    afterListChange();
    // Comes last, because a load above may have opened the tree again through afterLoad.
    // resetFiltersAndTree brings it back to full width.
    setTreeWidth(1, 0);
}

bool MeasuresPage::loadImpMeasure(const QString& msrId, const QString& qualId, QString& msg) {
    bool found = false;
    guarded([&] { found = m_list.loadImpMeasure(msrId, qualId, msg); });
    // Runs whether or not the measure was found, since the attempt may have changed the list's
    // filters or row.
    afterListChange();
    return found;
}

bool MeasuresPage::getMeasureQuals(const QString& msrId, const QString& qualId, const QString& impStart,
                                   const QString& impExpiry, QStringList& qList, QString& msg) {
    bool found = false;
    guarded([&] { found = m_list.getMeasureQuals(msrId, qualId, impStart, impExpiry, qList, msg); });
    afterListChange();
    return found;
}

void MeasuresPage::filterByExpression(const QString& filter) {
    guarded([&] {
        if (!m_list.isOpen())
            load();
        // No reset is needed here, because applyFilterText removes the earlier filters itself.
        m_list.applyFilterText(filter);
    });
    afterListChange();
}

void MeasuresPage::searchTechnology(const QString& techId) {
    guarded([&] {
        if (!m_list.isOpen())
            load();
        m_list.resetFilters();
    });
    // applySearch reads the box and the chooser, so the request is entered there as if typed. The
    // filters were reset above so that the search covers the whole list.
    m_searchField->setCurrentIndex(kTechnologyIdsChoice);
    m_search->setText(techId);
    applySearch();
}

// Leaves the tree in its present mode and width; the reset button in the search strip goes through
// resetFiltersAndTree instead.
void MeasuresPage::resetFilters() {
    m_list.resetFilters();
    afterListChange();
}

void MeasuresPage::resetFiltersAndTree() {
    m_list.resetFilters();
    m_treeState.resetToUseMode();
    // Regrown after the reset, so that the categories come from the unfiltered rows.
    regrowTree();
    setTreeWidth(kTreeWidth, kTreeMinimumWidth);
    afterListChange();
}

void MeasuresPage::applySearch() {
    // Here the widgets are the source and the list the receiver; afterListChange then copies the
    // list's text back into the box.
    m_list.searchText = m_search->text();
    m_list.fieldChoice = m_searchField->currentIndex();
    m_list.applySearch();
    afterListChange();
}

void MeasuresPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Sizes given before the page had its width were scaled down with the splitter's first
    // layout; the tree gets the width it was given, the rest of the page the rest.
    if (!m_treeWidthShown) {
        // Set on the first show, so later shows leave a width dragged by the user alone. A tree
        // hidden by prepareStartUp has a remembered width of 0 and stays collapsed.
        m_treeWidthShown = true;
        setTreeWidth(m_treeWidth, m_treePanel->minimumWidth());
    }
}

bool MeasuresPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == m_search) {
            applySearch();
        } else if (watched == m_techTypesPanel) {
            m_treeState.showAllTechnologies(m_list);
            afterListChange();
        }
    }
    // The event is not consumed: after a search the box still handles its double click as usual,
    // such as selecting a word.
    return QWidget::eventFilter(watched, event);
}

void MeasuresPage::showPanel() {
    const MeasurePanel& panel = m_list.panel();
    // The lambda is generic so that the same loop serves both MeasurePanel and TechnologyPanel
    // with their own member pointers.
    const auto showAll = [&](const auto& defs, const auto& source) {
        for (const auto& def : defs)
            field(QString::fromLatin1(def.objectName))->showField(source.*def.member);
    };
    showAll(kGeneralFields, panel);
    showAll(kLinkFields, panel);
    showAll(kOtherFields, panel);
    showAll(kTechIdFields, panel.tech);
    for (const TechTextDef& def : kTechTextFields)
        field(QString::fromLatin1(def.objectName))->showText(panel.tech.*def.member);
    field(QStringLiteral("ledScaleBasis"))->showText(panel.scaleBasis);
    m_techBased->setChecked(panel.techBased);
    m_lookupButton->setVisible(panel.tech.lookupVisible);
    // Switches the captions, edits and look-up button inside the section one by one, while the
    // section widget itself stays as it is.
    for (QWidget* child : m_techPanel->findChildren<QWidget*>())
        child->setEnabled(panel.tech.enabled);
    showCreateScaled();
    showQualifiers(panel);
    showComment();
    // Skipped without a current row and during a load. A change of qualifier also raises
    // panelChanged, so receivers can get the same measure more than once.
    if (!m_loading && m_list.measures().currentRecord() >= 0)
        Q_EMIT recordChanged(panel.measureId.text, panel.pa.text);
}

void MeasuresPage::setCreatingMeasure(bool creating) {
    m_creatingMeasure = creating;
    showCreateScaled();
}

void MeasuresPage::showCreateScaled() {
    // Two conditions meet here: the current measure must allow scaling and no measure may be in
    // creation. Both a new row and setCreatingMeasure therefore end in this method.
    const bool enabled = m_list.panel().createScaledEnabled && !m_creatingMeasure;
    m_createScaled->setEnabled(enabled);
    // Sent on each call, changed or not, so that controls outside the page follow the menu entry.
    Q_EMIT createScaledEnabledChanged(enabled);
}

void MeasuresPage::showQualifiers(const MeasurePanel& panel) {
    const QualifierBox& box = panel.qualifiers;
    m_qualifierStrip->setText(box.stripLabel);
    field(QStringLiteral("ledMeasQualGroup"))->showField(panel.qualifierGroup);
    field(QStringLiteral("ledMeasQual"))->showField(box.qualifier);
    if (m_versionLabel)
        m_versionLabel->setText(box.versionLabel);
    field(QStringLiteral("ledMeasVersion"))->setToolTip(box.versionHint);
    // Clearing and refilling can move the index through intermediate values before the final
    // selection; blocking hides those steps from listeners until the method returns.
    const QSignalBlocker blocker(m_qualifierBox);
    m_qualifierBox->clear();
    m_qualifierBox->addItems(box.items);
    m_qualifierBox->setCurrentIndex(box.selected);
    // Despite its name, the visible flag greys the box here and does not remove it from the strip.
    m_qualifierBox->setEnabled(box.visible);
    m_loadImpacts->setVisible(box.loadImpactsVisible);
}

void MeasuresPage::showComment() {
    if (!m_list.isOpen())
        return;
    const DetailField comment = m_list.comment(m_reviewComment->isChecked());
    m_comment->setPlainText(comment.text);
    m_comment->setToolTip(comment.hint);
}

void MeasuresPage::qualifierChosen(int index) {
    // The choice is made in the list first, so that an impact request sent below carries the new
    // qualifier.
    m_list.chooseQualifier(m_qualifierBox->itemText(index));
    // Returns the keyboard to the measure rows after the choice; a disabled grid could not take
    // the focus.
    if (m_grid->isEnabled())
        m_grid->setFocus();
    loadImpactsIfTicked();
}

void MeasuresPage::loadImpactsIfTicked() {
    // A hidden check box keeps its tick, so its visibility for the current measure is tested as
    // well.
    if (m_list.panel().qualifiers.loadImpactsVisible && m_loadImpacts->isChecked())
        requestImpacts();
}

// The flag tells receivers whether the View Energy Impacts button asked or another route, such as
// a double click on a row, the menu or the automatic request after a row change.
void MeasuresPage::requestImpacts(bool viewButton) {
    if (m_list.isOpen() && m_list.measures().currentRecord() >= 0)
        Q_EMIT impactsRequested(m_list.impactRequest(), viewButton);
}

void MeasuresPage::regrowTree() {
    m_treeState.grow(m_list.measures());
    m_tree->clear();
    std::vector<QTreeWidgetItem*> items;
    for (std::size_t i = 0; i < m_treeState.nodes().size(); ++i) {
        const MeasureTreeNode& node = m_treeState.nodes()[i];
        // Parents come before their children in nodes(), so the parent's item already exists at
        // that index in items.
        auto* item = node.parent < 0 ? new QTreeWidgetItem(m_tree)
                                     : new QTreeWidgetItem(items[static_cast<std::size_t>(node.parent)]);
        item->setText(0, node.text);
        // The node index stored here is what the click handlers pass to the tree state, so items
        // and nodes must be rebuilt together.
        item->setData(0, Qt::UserRole, static_cast<int>(i));
        items.push_back(item);
    }
    if (m_treeState.expandAll())
        m_tree->expandAll();
    m_tree->setToolTip(m_treeState.hint());
    m_techTypesPanel->setVisible(m_treeState.technologyPanelVisible());
}

void MeasuresPage::treeClicked(QTreeWidgetItem* item) {
    m_treeState.click(item->data(0, Qt::UserRole).toInt(), m_list);
    afterListChange();
}

void MeasuresPage::treeDoubleClicked(QTreeWidgetItem* item) {
    // Read before regrowTree, which clears the tree widget and thereby deletes this item.
    const int node = item->data(0, Qt::UserRole).toInt();
    if (m_treeState.doubleClick(node, m_list))
        regrowTree();
    afterListChange();
}

void MeasuresPage::setTreeWidth(int width, int minimum) {
    // Remembered for showEvent, which applies it again once the page has its real width.
    m_treeWidth = width;
    m_treePanel->setMinimumWidth(minimum);
    QList<int> sizes = m_split->sizes();
    // Example: panes of 260 and 740 with width 0 give 0 and 1000. Before the first layout both
    // sizes may be 0; width 260 then gives a total of 660, so the main pane starts with 400.
    const int total = std::max(sizes.value(0) + sizes.value(1), width + 400);
    m_split->setSizes({width, total - width});
}

bool MeasuresPage::reloadIfOpen() {
    // A list that was not open stays closed and gives false. An open one is loaded with statements
    // built anew, so changed options take effect.
    return m_list.isOpen() && load();
}

void MeasuresPage::closeData() {
    // Closing the measures is enough to make isOpen false, so the next showPage loads again.
    m_list.measures().close();
}

void MeasuresPage::prepareStartUp(bool lowWorkArea) {
    hideMeasureTree();
    hideStartupSections(lowWorkArea);
}

void MeasuresPage::databaseSelected(bool preliminary) {
    // A change of tick fires toggled, which refreshes the comment shown if a list is open.
    m_reviewComment->setChecked(preliminary);
}

} // namespace vanto
