/*
 * Builds the energy impacts page entirely in code and keeps it in step with the EnergyImpacts
 * member m_impacts, which does the loading, filtering and formatting. Its signals drive the
 * display: headerChanged fills the measure fields, gridChanged the count, columns and result type,
 * and a scroll of the data set the values of the current row. The edits are not held as members
 * but found by object name, so the build methods must run before anything shows text or connects
 * to a field. Actions that need other windows or pages leave as signals. The chart window is made
 * on first use and then reused.
 */
#include "impacts/impacts_page.h"

#include "impacts/chart_window.h"
#include "impacts/impact_format_delegate.h"
#include "widgets/data_grid_view.h"
#include "widgets/detail_field_widget.h"
#include "widgets/error_guard_qt.h"
#include "widgets/error_message_qt.h"
#include "widgets/screen_fit_qt.h"
#include "widgets/support_lookup_qt.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace vanto {

namespace {

// objectName is the name field() later searches for, so changing one here means changing it
// wherever the field is filled or wired.
struct FieldDef {
    const char* objectName;
    const char* caption;
};

// The order sets the place on the panel. With three fields to a row, the first three fill the top
// row and ledLoc and ledHVAC start the second.
constexpr FieldDef kApplicabilityFields[] = {
    {"ledEnIOU", "Program Admin"}, {"ledBldgType", "Building Type"},  {"ledBldgVint", "Building Vintage"},
    {"ledLoc", "Location"},        {"ledHVAC", "Building HVAC Type"},
};

constexpr FieldDef kUnitFields[] = {
    {"ledNum", "Number of Units"},
    {"ledArea", "Measure Area"},
    {"ledScal", "Scale Basis"},
    {"ledNorm", "Normalizing Units"},
};

// Each text serves both as a column caption and as the last part of an edit's object name. The
// order must also match the three-element arrays of ImpactRowDisplay, which are read by the same
// index.
const char* const kUnits[] = {"kWh", "kW", "therm"};

// A field takes two grid columns, caption and edit, hence the factor 2. With columns = 3, field 4
// lands in row 4 / 3 = 1 at grid column 2 * (4 % 3) = 2. N is deduced from the array, so a new
// entry needs no count changed.
template <std::size_t N> void addFields(QGridLayout* layout, const FieldDef (&defs)[N], int columns) {
    for (std::size_t i = 0; i < N; ++i)
        AddDetail(layout, static_cast<int>(i) / columns, 2 * (static_cast<int>(i) % columns),
                  QString::fromUtf8(defs[i].caption), QString::fromLatin1(defs[i].objectName));
}

QString measuresSelectedText(int measures) {
    return QStringLiteral("number of measures selected: %1").arg(measures);
}

// Strips spaces only, not tabs or other white space. Text made up of spaces alone comes back
// empty.
QString withoutLeadingBlanks(QString text) {
    while (text.startsWith(QLatin1Char(' ')))
        text.remove(0, 1);
    return text;
}

} // namespace

// services is moved into m_impacts, so m_lookup must take its connection from there and not from
// the parameter. Members are initialised in the order the class declares them, so m_impacts has to
// be declared before m_lookup.
ImpactsPage::ImpactsPage(BrowseServices services, QWidget* parent)
    : QWidget(parent), m_impacts(WithWindowHooks(std::move(services))),
      m_lookup(m_impacts.services().connection) {
    setObjectName(QStringLiteral("ImpactsPage"));
    m_impacts.setView(this);
    // The layout comes first: wireLookups connects to edits it finds by name, and showPanels uses
    // the optional rows, the arrow button and the detail area.
    buildLayout();
    wireLookups();
    connect(&m_impacts.dataSet(), &DataSet::afterScroll, this, &ImpactsPage::PgQ_EnImpAfterScroll);
    connect(&m_impacts, &EnergyImpacts::headerChanged, this, &ImpactsPage::showHeader);
    connect(&m_impacts, &EnergyImpacts::gridChanged, this, &ImpactsPage::showGrid);
    showPanels();
}

ImpactsPage::~ImpactsPage() {
    // The chart window works on m_impacts and is a child of the page. Left to the QWidget base
    // destructor, it would be deleted only after the member m_impacts is gone. Deleting a null
    // pointer does nothing, so a chart that was never opened needs no test.
    delete m_chart.data();
}

template <typename Action> void ImpactsPage::guarded(Action&& action) {
    Guarded(action);
}

// The grid has the only stretch in the column and takes the height the detail area and the strip
// leave. The download panel stands to the right of all three with a fixed width, so unfolding it
// narrows them.
void ImpactsPage::buildLayout() {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* main = new QVBoxLayout;
    main->addWidget(buildDetailArea());
    main->addWidget(buildStrip());
    buildGrid();
    main->addWidget(m_grid, 1);
    layout->addLayout(main, 1);
    layout->addWidget(buildDownloadPanel());
}

QWidget* ImpactsPage::buildDetailArea() {
    m_detailArea = new QScrollArea(this);
    QScrollArea* area = m_detailArea;
    area->setObjectName(QStringLiteral("scrollEnImp"));
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(area);
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(1);
    stack->addWidget(buildHeaderPanel());
    stack->addWidget(buildValuePanel("EnPan1", "Whole Building Impacts ", "WB"));
    // Applicability stacks right below the whole-building values, then the end-use values, then
    // the units, whichever of them are shown.
    stack->addWidget(optionalPanel(buildApplicabilityPanel(), 1));
    // The number is the section's slot in m_optionalPanels and m_panels.shown, not its place in
    // the stack: the end-use values have slot 0 although they stand below applicability, slot 1.
    stack->addWidget(optionalPanel(buildValuePanel("enPan2", "Direct End-Use Impacts ", "EU"), 0));
    stack->addWidget(optionalPanel(buildUnitsPanel(), 2));
    area->setWidget(content);
    return area;
}

QWidget* ImpactsPage::buildHeaderPanel() {
    QWidget* panel = DetailPanel(QStringLiteral("panEn0"), this);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(4, 2, 4, 2);
    AddDetail(grid, 0, 0, QStringLiteral("Energy Impact ID:"), QStringLiteral("ledEnergyImpactID"));
    AddDetail(grid, 0, 2, QStringLiteral("Measure ID:"), QStringLiteral("ledEnMeasureID"));
    AddDetail(grid, 0, 4, QStringLiteral("Qualifier"), QStringLiteral("ledEnQual"));
    AddDetail(grid, 0, 6, QStringLiteral("Version:"), QStringLiteral("ledEnVersion"));
    auto* description = new DetailEdit(panel);
    description->setObjectName(QStringLiteral("ledEnMeasureDesc"));
    auto* descriptionCaption = new QLabel(QStringLiteral("Description:"), panel);
    descriptionCaption->setBuddy(description);
    grid->addWidget(descriptionCaption, 1, 0, Qt::AlignRight);
    // Spans grid columns 1 to 5, so that "Result Type" at column 6 falls right under "Version:".
    grid->addWidget(description, 1, 1, 1, 5);
    AddDetail(grid, 1, 6, QStringLiteral("Result Type"), QStringLiteral("ledResultType"));
    m_perNorm = new QLabel(panel);
    m_perNorm->setObjectName(QStringLiteral("lblPerNorm"));
    // A QLabel has no double-click signal, so eventFilter catches the event and opens the look-up
    // of the normalizing unit.
    m_perNorm->installEventFilter(this);
    grid->addWidget(m_perNorm, 2, 1, 1, 5);
    // field() searches down from the page. It finds these edits already because the panel was
    // created as a child of the page, before it is put into the detail area.
    for (const char* name : {"ledEnMeasureID", "ledEnMeasureDesc"})
        connect(field(name), &DetailEdit::doubleClicked, this, &ImpactsPage::spdViewMeasFromEnClick);
    return panel;
}

// Above pre-existing and above code/standard values in kWh, kW and therm; kind is WB or EU.
QWidget* ImpactsPage::buildValuePanel(const char* objectName, const char* caption, const char* kind) {
    QWidget* panel = DetailPanel(QString::fromLatin1(objectName), this);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->addWidget(new QLabel(QString::fromLatin1(caption), panel), 0, 0);
    for (int u = 0; u < 3; ++u)
        grid->addWidget(new QLabel(QString::fromLatin1(kUnits[u]), panel), 0, u + 1, Qt::AlignCenter);
    const std::pair<const char*, const char*> rows[] = {{"CA", "Above Pre-Existing"},
                                                        {"CD", "Above Code/Standard:"}};
    for (int r = 0; r < 2; ++r) {
        grid->addWidget(new QLabel(QString::fromLatin1(rows[r].second), panel), r + 1, 0, Qt::AlignRight);
        for (int u = 0; u < 3; ++u) {
            auto* edit = new DetailEdit(panel);
            // Row CA, kind WB and unit kWh give edCA_WB_kWh. PgQ_EnImpAfterScroll puts the same
            // name together to find the edit, so both patterns must change together.
            edit->setObjectName(
                QStringLiteral("ed%1_%2_%3")
                    .arg(QLatin1String(rows[r].first), QLatin1String(kind), QLatin1String(kUnits[u])));
            grid->addWidget(edit, r + 1, u + 1);
        }
    }
    // The empty column 4 takes the spare width, which keeps the value edits together at the left.
    grid->setColumnStretch(4, 1);
    return panel;
}

QWidget* ImpactsPage::buildApplicabilityPanel() {
    QWidget* panel = DetailPanel(QStringLiteral("enPan3"), this);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(4, 2, 4, 2);
    addFields(grid, kApplicabilityFields, 3);
    return panel;
}

QWidget* ImpactsPage::buildUnitsPanel() {
    QWidget* panel = DetailPanel(QStringLiteral("enPan4"), this);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(4, 2, 4, 2);
    addFields(grid, kUnitFields, 4);
    return panel;
}

// An optional panel with its own "Hide this section" button.
QWidget* ImpactsPage::optionalPanel(QWidget* panel, int index) {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* hide = new QToolButton(row);
    hide->setIcon(style()->standardIcon(QStyle::SP_TitleBarMinButton));
    hide->setToolTip(QStringLiteral("Hide this section"));
    hide->setAutoRaise(true);
    layout->addWidget(panel, 1);
    layout->addWidget(hide, 0, Qt::AlignTop);
    // The whole row is kept, not just the panel, so the hide button disappears with its section.
    // Every slot must be filled before showPanels runs, as it uses each pointer without a test.
    m_optionalPanels[static_cast<std::size_t>(index)] = row;
    // The button only clears the flag; showPanels then hides the row, brings up the arrow button
    // and shrinks the detail area.
    connect(hide, &QToolButton::clicked, this, [this, index] {
        m_panels.shown[static_cast<std::size_t>(index)] = false;
        showPanels();
    });
    return row;
}

QWidget* ImpactsPage::buildStrip() {
    auto* strip = new QWidget(this);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    m_count = new QLabel(m_impacts.countText(), strip);
    m_count->setObjectName(QStringLiteral("lblEnCount"));
    auto* removeFilters = new QToolButton(strip);
    removeFilters->setObjectName(QStringLiteral("imgEnRemoveFilt"));
    removeFilters->setText(QStringLiteral("X"));
    removeFilters->setToolTip(QStringLiteral("Remove Filters and dislay all results"));
    connect(removeFilters, &QToolButton::clicked, this, &ImpactsPage::ResetImpactFilters);
    m_graph = new QPushButton(QStringLiteral("Display Graph"), strip);
    m_graph->setObjectName(QStringLiteral("btnGraph"));
    // Stays disabled until showGrid takes the state from graphEnabled().
    m_graph->setEnabled(false);
    connect(m_graph, &QPushButton::clicked, this, &ImpactsPage::spdGraphClick);
    m_more = new QToolButton(strip);
    m_more->setObjectName(QStringLiteral("imgEnMore"));
    m_more->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    m_more->setToolTip(QStringLiteral("Show More Info"));
    m_more->setAutoRaise(true);
    connect(m_more, &QToolButton::clicked, this, &ImpactsPage::spdEnMoreClick);
    auto* download = new QPushButton(QStringLiteral("Download Options"), strip);
    download->setObjectName(QStringLiteral("btnEnDL"));
    download->setToolTip(QStringLiteral("Show Table Download Options"));
    connect(download, &QPushButton::clicked, this, &ImpactsPage::panEnFiltDblClick);
    row->addWidget(m_more);
    row->addWidget(m_count);
    row->addWidget(removeFilters);
    row->addStretch();
    auto* applyWeights = new QPushButton(QStringLiteral("Apply Weights"), strip);
    applyWeights->setObjectName(QStringLiteral("btnAddStdWts"));
    // A dynamic property marks the button for operators; the page itself neither reads it nor
    // hides the button.
    applyWeights->setProperty("vantoOperatorOnly", true);
    // The page only passes the click on as a signal; whoever receives it runs the weighting.
    connect(applyWeights, &QPushButton::clicked, this, &ImpactsPage::applyWeightsRequested);
    row->addWidget(applyWeights);
    row->addWidget(m_graph);
    row->addWidget(download);
    return strip;
}

QWidget* ImpactsPage::buildDownloadPanel() {
    m_downloadPanel = DetailPanel(QStringLiteral("panEnFilt"), this);
    // Lets a double-click on the panel fold or unfold it, including when it is folded to a narrow
    // line and its close button is hidden.
    m_downloadPanel->installEventFilter(this);
    auto* layout = new QVBoxLayout(m_downloadPanel);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* title = new QHBoxLayout;
    title->addWidget(new QLabel(QStringLiteral("Download Options"), m_downloadPanel), 1);
    auto* close = new QToolButton(m_downloadPanel);
    close->setObjectName(QStringLiteral("ImClose"));
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setToolTip(QStringLiteral("close panel"));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &ImpactsPage::panEnFiltDblClick);
    title->addWidget(close);
    layout->addLayout(title);
    m_extendedInfo = new QCheckBox(QStringLiteral("Include extended Measure info with Energy Impact table"),
                                   m_downloadPanel);
    m_extendedInfo->setObjectName(QStringLiteral("cbExtendedInfo"));
    // clicked comes only from the user, unlike toggled, so setting the box from code would not
    // start a new load.
    connect(m_extendedInfo, &QCheckBox::clicked, this, &ImpactsPage::cbExtendedInfoClick);
    m_saveCurrent =
        new QPushButton(QStringLiteral("Save Energy Impacts for Current Measure"), m_downloadPanel);
    m_saveCurrent->setObjectName(QStringLiteral("btnDownEnImp"));
    connect(m_saveCurrent, &QPushButton::clicked, this, &ImpactsPage::csvDownloadRequested);
    m_appendCsv = new QCheckBox(QStringLiteral("Append CSV file"), m_downloadPanel);
    m_appendCsv->setObjectName(QStringLiteral("cbAppendCSV"));
    m_saveList =
        new QPushButton(QStringLiteral("Save Energy Impacts for All Selected Measures"), m_downloadPanel);
    m_saveList->setObjectName(QStringLiteral("btnDownGroupImp"));
    // The two save buttons are enabled in turn: this one only after armListDownload, the one for
    // the current measure until then and again after disarmListDownload.
    m_saveList->setEnabled(false);
    connect(m_saveList, &QPushButton::clicked, this, &ImpactsPage::listDownloadRequested);
    m_allQualifiers = new QCheckBox(QStringLiteral("Include all measure qualifiers"), m_downloadPanel);
    m_allQualifiers->setObjectName(QStringLiteral("cbAllMsrQuals"));
    m_measuresSelected = new QLabel(measuresSelectedText(1), m_downloadPanel);
    m_measuresSelected->setObjectName(QStringLiteral("lblTechGrpDesc"));
    m_measuresSelected->setWordWrap(true);
    // The list type is spelled out because the controls are of different classes, from which the
    // compiler could not deduce a common element type.
    for (QWidget* w : std::initializer_list<QWidget*>{m_extendedInfo, m_saveCurrent, m_appendCsv, m_saveList,
                                                      m_allQualifiers, m_measuresSelected})
        layout->addWidget(w);
    layout->addStretch();
    // The panel starts folded. This has to follow the creation of the controls, since it hides
    // just those direct children that exist by now.
    setDownloadPanelWidth(kFoldedPanelWidth);
    return m_downloadPanel;
}

void ImpactsPage::buildGrid() {
    m_grid = new DataGridView(this);
    m_grid->setObjectName(QStringLiteral("dbG_EnImp"));
    m_grid->setToolTip(kImpactGridHint);
    m_grid->setDataSet(&m_impacts.dataSet(), &m_impacts.columns());
    // A view does not take ownership of its delegate; giving m_grid as the parent is what gets it
    // deleted.
    m_grid->setItemDelegate(new ImpactFormatDelegate(m_impacts.dataSet(), m_impacts.columns(), m_grid));
    m_grid->setAfterFilterChange([this] { ImpactFilterChange(); });
    // Choosing columns leaves the impact filters and sort as they are.
    QAction* first = m_grid->selectColumnsAction();
    auto* reload = new QAction(QStringLiteral("Reload Table"), m_grid);
    reload->setObjectName(QStringLiteral("ReloadTable1"));
    connect(reload, &QAction::triggered, this, &ImpactsPage::ReloadTable1Click);
    auto* csv = new QAction(QStringLiteral("Download Table as CSV"), m_grid);
    csv->setObjectName(QStringLiteral("popDownEnImpacts"));
    connect(csv, &QAction::triggered, this, &ImpactsPage::csvDownloadRequested);
    // Puts "Reload Table" ahead of the column choice in the grid's actions, while the CSV download
    // goes to the end.
    m_grid->insertAction(first, reload);
    m_grid->addAction(csv);
}

void ImpactsPage::wireLookups() {
    // The text is read at the double-click, not when connecting, so the look-up takes the value
    // shown at that moment.
    connect(field("ledEnQual"), &DetailEdit::doubleClicked, this,
            [this] { lookUp(SupportLookupField::ImpactQualifier, field("ledEnQual")->text()); });
    connect(field("ledHVAC"), &DetailEdit::doubleClicked, this,
            [this] { lookUp(SupportLookupField::BldgHVAC, field("ledHVAC")->text()); });
    connect(field("ledNorm"), &DetailEdit::doubleClicked, this,
            [this] { lookUp(SupportLookupField::NormUnit, field("ledNorm")->text()); });
    // "Result Type" shows the calculation type with a leading blank or in short form; the
    // look-up takes the type the load used.
    connect(field("ledResultType"), &DetailEdit::doubleClicked, this,
            [this] { lookUp(SupportLookupField::EnergyImpactType, m_lastSource.request.enImpCalcType); });
}

// Opens no table itself: a request that the look-up hands to the callback is passed on as
// supportTableRequested.
void ImpactsPage::lookUp(SupportLookupField lookupField, const QString& value) {
    FindSupportTableEntry(m_lookup, supportLookupFor(lookupField, value),
                          [this](const SupportTableRequest& r) { Q_EMIT supportTableRequested(r); });
}

// Returning true ends the handling of the double-click; all other events go on to the base class.
bool ImpactsPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == m_perNorm) {
            lookUp(SupportLookupField::NormUnit, field("ledNorm")->text());
            return true;
        }
        if (watched == m_downloadPanel) {
            panEnFiltDblClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Searches all levels below the page for an exact name and gives null if no DetailEdit bears it.
// Callers use the result without a test, so the names must match those given in the build methods.
DetailEdit* ImpactsPage::field(const char* objectName) const {
    return findChild<DetailEdit*>(QString::fromLatin1(objectName));
}

void ImpactsPage::setField(const char* objectName, const QString& text) {
    field(objectName)->showText(text);
}

// --- Loads

MeasureImpactSource ImpactsPage::currentSource() {
    // The receiver fills a local variable through a pointer, so it must be connected directly; a
    // queued call would run after this method has returned. Without an answer the source of the
    // last load is used, and anything written to the copy is dropped.
    MeasureImpactSource source = m_lastSource;
    bool answered = false;
    Q_EMIT currentSourceRequested(&source, &answered);
    return answered ? source : m_lastSource;
}

void ImpactsPage::sbGetEnImpactsClick(const MeasureImpactSource& source, bool senderIsViewButton) {
    // Kept before the load, so a failed load also leaves its source behind for the result type
    // look-up and for currentSource.
    m_lastSource = source;
    // While the flag is off, PgQ_EnImpAfterScroll returns at once, so cursor moves during the load
    // do not refill the fields. The move to the first row comes after it is on again, so that this
    // row can be displayed. If the load leaves the data set closed, there is no row to move to.
    m_impacts.ImpactScrollEnabled = false;
    guarded([&] { m_impacts.LoadEnergyImpacts(source, true, {}, {}, senderIsViewButton); });
    m_impacts.ImpactScrollEnabled = true;
    if (m_impacts.dataSet().isOpen())
        m_impacts.dataSet().first();
}

void ImpactsPage::cbExtendedInfoClick() {
    // The measure is loaded again from the current source, and only then are the filters reset, so
    // that the reset works on the new rows.
    sbGetEnImpactsClick(currentSource(), false);
    ResetImpactFilters();
}

void ImpactsPage::ReloadTable1Click() {
    // Leaves m_lastSource as it is, and unlike sbGetEnImpactsClick does not turn the scroll
    // display off here or move to the first row afterwards.
    guarded([this] { m_impacts.reload(); });
}

void ImpactsPage::ImpactFilterChange() {
    m_impacts.ImpactFilterChange();
}

void ImpactsPage::ResetImpactFilters() {
    m_impacts.ResetImpactFilters();
}

// --- Display

void ImpactsPage::showHeader() {
    // ledEnergyImpactID is also written by PgQ_EnImpAfterScroll, so the header's text stands only
    // until the next row is displayed.
    const ImpactHeader& h = m_impacts.header();
    setField("ledEnergyImpactID", h.energyImpactID);
    setField("ledEnMeasureID", h.measureID);
    setField("ledEnQual", h.qualifier);
    setField("ledEnMeasureDesc", h.measureDescription);
    setField("ledEnVersion", h.version);
}

void ImpactsPage::showGrid() {
    m_grid->columnsChanged();
    m_count->setText(m_impacts.countText());
    m_graph->setEnabled(m_impacts.graphEnabled());
    // The result type belongs to the load and not to a row, so it is set here and scrolling leaves
    // it alone.
    setField("ledResultType", m_impacts.resultType());
}

void ImpactsPage::PgQ_EnImpAfterScroll() {
    if (!m_impacts.ImpactScrollEnabled)
        return;
    const ImpactRowDisplay d = m_impacts.rowDisplay();
    setField("ledEnergyImpactID", d.energyImpactID);
    // Pairs the middle of the edit names with the texts of the row. The pointers lead into d,
    // which lives to the end of the method. For CD_EU and u = 2 the third text of stdEndUse goes
    // to edCD_EU_therm.
    const std::pair<const char*, const std::array<QString, 3>*> values[] = {{"CA_WB", &d.preWholeBuilding},
                                                                            {"CD_WB", &d.stdWholeBuilding},
                                                                            {"CA_EU", &d.preEndUse},
                                                                            {"CD_EU", &d.stdEndUse}};
    // setField wants a plain character pointer. The temporary byte array behind constData() lives
    // until the call is over, so the pointer must not be stored for later use.
    for (const auto& [group, texts] : values)
        for (int u = 0; u < 3; ++u)
            setField(QStringLiteral("ed%1_%2")
                         .arg(QLatin1String(group), QLatin1String(kUnits[u]))
                         .toLatin1()
                         .constData(),
                     (*texts)[static_cast<std::size_t>(u)]);
    setField("ledEnIOU", d.programAdmin);
    setField("ledBldgType", d.buildingType);
    setField("ledBldgVint", d.buildingVintage);
    setField("ledLoc", d.location);
    setField("ledHVAC", d.hvacType);
    setField("ledNum", d.numberOfUnits);
    setField("ledArea", d.measureArea);
    setField("ledScal", d.scaleBasis);
    setField("ledNorm", d.normUnit);
    m_perNorm->setText(d.perNorm);
}

void ImpactsPage::spdEnMoreClick() {
    // showNext changes the flags only; showPanels has to follow for the change to be seen.
    m_panels.showNext();
    showPanels();
}

void ImpactsPage::setDetailPanels(const ImpactDetailPanels& panels) {
    m_panels = panels;
    showPanels();
}

// Brings the page in line with m_panels and must be called after each change to it. The height is
// taken last, because hidden sections do not count in a layout's size hint: hiding one gives its
// height to the grid.
void ImpactsPage::showPanels() {
    for (std::size_t i = 0; i < m_optionalPanels.size(); ++i)
        m_optionalPanels[i]->setVisible(m_panels.shown[i]);
    m_more->setVisible(m_panels.anyHidden());
    m_detailArea->setFixedHeight(m_detailArea->widget()->sizeHint().height());
}

void ImpactsPage::closeDownloadPanel() {
    setDownloadPanelWidth(kFoldedPanelWidth);
}

void ImpactsPage::panEnFiltDblClick() {
    // Measured with its controls shown, whatever its state now.
    for (QWidget* control : m_downloadPanel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        control->setVisible(true);
    // The new width depends on the present one, so this call toggles. If the result is the folded
    // width, setDownloadPanelWidth hides the controls that were shown for measuring.
    setDownloadPanelWidth(
        toggledDownloadPanelWidth(m_downloadPanel->width(), m_downloadPanel->layout()->sizeHint().width()));
}

void ImpactsPage::setDownloadPanelWidth(int width) {
    // Folded, the panel is a line at the page's edge: its controls go, rather than being squeezed.
    const bool open = width > kFoldedPanelWidth;
    // Direct children are enough, since what lies inside them is shown and hidden with them.
    // Hiding every level would leave inner widgets hidden in their own right.
    for (QWidget* control : m_downloadPanel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        control->setVisible(open);
    m_downloadPanel->setFixedWidth(width);
}

bool ImpactsPage::appendCsv() const {
    return m_appendCsv->isChecked();
}

bool ImpactsPage::extendedInfo() const {
    return m_extendedInfo->isChecked();
}

bool ImpactsPage::allMeasureQualifiers() const {
    return m_allQualifiers->isChecked();
}

// Switches the panel from saving the current measure to saving the selected list, and unfolds it
// if needed.
void ImpactsPage::armListDownload(int measures) {
    m_measuresSelected->setText(measuresSelectedText(measures));
    m_saveList->setEnabled(true);
    m_saveCurrent->setEnabled(false);
    // panEnFiltDblClick toggles, so the width has to be tested first: a panel already open would
    // otherwise be folded. disarmListDownload makes the opposite test, and at a width of exactly
    // 20 neither of them toggles.
    if (m_downloadPanel->width() < 20)
        panEnFiltDblClick();
}

// Undoes armListDownload: the text goes back to one measure, the current measure can be saved
// again, and an open panel is folded.
void ImpactsPage::disarmListDownload() {
    m_saveList->setEnabled(false);
    m_saveCurrent->setEnabled(true);
    m_measuresSelected->setText(measuresSelectedText(1));
    if (m_downloadPanel->width() > 20)
        panEnFiltDblClick();
}

// Serves a double-click on the measure ID and on the description alike; in both cases the ID is
// sent, without the blanks it may be shown with.
void ImpactsPage::spdViewMeasFromEnClick() {
    Q_EMIT measureRequested(withoutLeadingBlanks(field("ledEnMeasureID")->text()));
}

// --- Chart window

void ImpactsPage::closeData() {
    // The data set is closed first, then the chart window drawn from it, if there is one.
    impactDataSet().close();
    if (m_chart)
        m_chart->close();
}

void ImpactsPage::spdGraphClick() {
    // An existing chart window is only brought to the front, with the chart it holds; loading it
    // anew is the task of reloadChart.
    if (m_chart) {
        showChart();
        return;
    }
    // There may be no connection, in which case the chart gets an empty database name.
    const Connection* connection = m_impacts.services().connection;
    // A tool window of the main window: above it, minimised with it.
    m_chart = new ChartWindow(m_impacts, connection ? connection->database() : QString(), this);
    m_chart->show();
    KeepOnScreen(m_chart);
    m_chart->btnLoadChartClick();
    // The chart takes the label's present text before the next line rewrites the label from the
    // normalizing unit, so the order of the two matters.
    m_chart->setPerUnitLabel(m_perNorm->text());
    m_perNorm->setText(perNormText(field("ledNorm")->text()));
}

bool ImpactsPage::chartOpen() const {
    // A window that exists but is hidden does not count as open, though spdGraphClick would still
    // reuse it.
    return m_chart && m_chart->isVisible();
}

// Needs an existing window, as m_chart is used without a test. show() brings back a hidden one,
// while raise() and activateWindow() put it in front and give it the focus.
void ImpactsPage::showChart() {
    m_chart->show();
    m_chart->raise();
    m_chart->activateWindow();
}

void ImpactsPage::showImpactsTab() {
    Q_EMIT impactsTabRequested();
}

void ImpactsPage::reloadChart(const QString& perUnitLabel) {
    // Also needs an existing chart window. The label is set after loading, in the same order as in
    // spdGraphClick.
    m_chart->btnLoadChartClick();
    m_chart->setPerUnitLabel(perUnitLabel);
}

} // namespace vanto
