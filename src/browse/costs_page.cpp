/*
 * Shows a list of cost records as a grid with a search strip and detail panels above it, and turns
 * widget events into operations on the CostList it owns. The constructor builds the widgets once.
 * Loading, searching and navigating then lead to afterListChange, which copies the state of the
 * list back into the boxes, labels and grid and lets showRow fill the panels; scrolling the data
 * set reaches showRow directly. While m_loading is set, rows passed on the way fill the panels but
 * are not announced through recordChanged. Requests that concern other tabs leave as signals.
 */
#include "browse/costs_page.h"

#include "grid/search_rules.h"
#include "model/prompter.h"
#include "widgets/data_grid_view.h"
#include "widgets/detail_field_widget.h"
#include "widgets/error_guard_qt.h"
#include "widgets/error_message_qt.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>
#include <span>

namespace vanto {

namespace {

// Keys and cost values are short: six captioned fields a row then fit a 1024-pixel screen.
constexpr int kCostFieldWidth = 72;

// Call it after the fields have been added: findChildren sees just the edits that are already
// below the panel, at whatever depth.
void narrowFields(QWidget* panel) {
    for (DetailEdit* edit : panel->findChildren<DetailEdit*>())
        edit->setMinimumWidth(kCostFieldWidth);
}

// One captioned field of a panel. The object name both creates the edit and finds it again in
// showRow, so it has to be unique within the page. The column counts pairs of caption and edit,
// not grid columns. Lambdas without captures convert to plain function pointers, which lets the
// tables be constexpr.
struct CostFieldDef {
    const char* objectName;
    const char* caption;
    int row;
    int column;
    QString (*text)(const CostPanel&);
};

// Row 0 starts at pair 1 because the heading label of the panel spans grid columns 0 and 1, the
// place of pair 0. Row 2 is left to the description, which buildKeyPanel adds by itself.
constexpr CostFieldDef kKeyFields[] = {
    {"ledCostID", "MeasCostID:", 0, 1, [](const CostPanel& p) { return p.measCostId; }},
    {"ledCostDeliv", "Delivery Type:", 0, 2, [](const CostPanel& p) { return p.delivType; }},
    {"ledCostPA", "PA:", 0, 3, [](const CostPanel& p) { return p.pa; }},
    {"ledCostStart", "Start Date:", 1, 0, [](const CostPanel& p) { return p.startDate; }},
    {"ledCostLoc", "Location:", 1, 1, [](const CostPanel& p) { return p.location; }},
    {"ledCostBldg", "Bldg Type:", 1, 2, [](const CostPanel& p) { return p.bldgType; }},
    {"ledCostVint", "Vintage:", 1, 3, [](const CostPanel& p) { return p.vintage; }},
    {"ledCostQual", "Qualifier:", 1, 4, [](const CostPanel& p) { return p.qualifier; }},
};

// The source description has row 1 to itself, since buildDescriptionPanel widens its edit across
// grid columns 1 to 5.
constexpr CostFieldDef kDescriptionFields[] = {
    {"ledCostSector", "Sector:", 0, 0, [](const CostPanel& p) { return p.sector; }},
    {"ledCostAppType", "MsrAppType:", 0, 1, [](const CostPanel& p) { return p.msrAppType; }},
    {"ledCostExpiry", "Exipry Date:", 0, 2, [](const CostPanel& p) { return p.expiryDate; }},
    {"ledCostSourceDesc", "Source Desc:", 1, 0, [](const CostPanel& p) { return p.sourceDesc; }},
};

// Rows start at 1: row 0 holds the group captions.
constexpr CostFieldDef kValueFields[] = {
    {"ledCostType", "Cost Type:", 1, 0, [](const CostPanel& p) { return p.costType; }},
    {"ledCostNormUnit", "Norm Units:", 2, 0, [](const CostPanel& p) { return p.normUnits; }},
    {"ledCostMinUnit", "Min Units:", 3, 0, [](const CostPanel& p) { return p.minUnits; }},
    {"ledCostMaxUnit", "Max Units:", 4, 0, [](const CostPanel& p) { return p.maxUnits; }},
    {"ledCostGen", "General:", 1, 1, [](const CostPanel& p) { return p.general; }},
    {"ledCostLabor", "Labor:", 2, 1, [](const CostPanel& p) { return p.labor; }},
    {"ledCostMatl", "Material:", 3, 1, [](const CostPanel& p) { return p.material; }},
    {"ledCostHours", "Hours:", 4, 1, [](const CostPanel& p) { return p.hours; }},
    {"ledCostLaborCat", "Labor Cat:", 1, 2, [](const CostPanel& p) { return p.laborCategory; }},
    {"ledCostLaborRate", "Labor Rate:", 2, 2, [](const CostPanel& p) { return p.laborRate; }},
    {"ledCostInstLabor", "Labor:", 1, 3, [](const CostPanel& p) { return p.installLabor; }},
    {"ledCostInstMatl", "Material:", 2, 3, [](const CostPanel& p) { return p.installMaterial; }},
    {"ledCostAdjustCat", "Adjust Cat:", 1, 4, [](const CostPanel& p) { return p.adjustCategory; }},
    {"ledCostMatlMult", "Matl Mult:", 2, 4, [](const CostPanel& p) { return p.multipliers.material; }},
    {"ledCostLaborMult", "Labor Mult:", 3, 4, [](const CostPanel& p) { return p.multipliers.labor; }},
    {"ledCostPerUnit", "$ per Unit:", 1, 5, [](const CostPanel& p) { return p.perUnit; }},
    {"ledCostPerInstall", "$ per Install:", 2, 5, [](const CostPanel& p) { return p.perInstall; }},
};

// A pair takes two grid columns, caption first: a field with column 3 has its caption in grid
// column 6 and its edit in 7.
template <std::size_t N> void addFields(QGridLayout* layout, const CostFieldDef (&defs)[N]) {
    for (const CostFieldDef& def : defs)
        AddDetail(layout, def.row, 2 * def.column, QString::fromUtf8(def.caption),
                  QString::fromLatin1(def.objectName));
}

QToolButton* imageButton(const char* objectName, const QString& text, const QString& hint, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setText(text);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    return button;
}

// A check box on a panel of the colour scheme ("classification" or "applicability").
QWidget* colouredBox(QCheckBox* box, const char* background, QWidget* parent) {
    auto* panel = new QFrame(parent);
    panel->setProperty("vantoBackground", QString::fromLatin1(background));
    panel->setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(4, 1, 4, 1);
    // The layout moves the box from the strip to the coloured panel, which becomes its parent.
    layout->addWidget(box);
    return panel;
}

// The grid shows NomCostValue with the format "0.00".
class CostValueDelegate : public QStyledItemDelegate {
public:
    // Keeps a reference to the columns of the list instead of a copy, so a column moved or
    // retitled there is seen at the next paint without telling the delegate.
    CostValueDelegate(const GridColumns& columns, QObject* parent)
        : QStyledItemDelegate(parent), m_columns(columns) {}

protected:
    // The base class has to run first, because it fills option->text from the model. Only the text
    // to be painted is then reformatted; the value in the model stays as it is.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // The cast turns a column of -1 into a huge number, so the single bound check below covers
        // both ends.
        const auto column = static_cast<std::size_t>(index.column());
        if (column < m_columns.size() && m_columns[column].field == QLatin1String("NomCostValue"))
            option->text = CostValueText(option->text);
    }

private:
    const GridColumns& m_columns;
};

} // namespace

CostsPage::CostsPage(BrowseServices services, QWidget* parent)
    : QWidget(parent), m_list(WithWindowHooks(std::move(services))) {
    buildLayout();
    // Connected last: showRow uses the fields it finds by name, so no scroll may reach it before
    // buildLayout has created them.
    connect(&m_list.dataSet(), &DataSet::afterScroll, this, &CostsPage::showRow);
}

// The order matters: buildStrip creates m_count, which buildGrid hands to the grid, and
// showSections needs all three panels. The grid alone has a stretch factor, so it takes the height
// that the detail area gives up when a section is hidden.
void CostsPage::buildLayout() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(buildDetailArea());
    layout->addWidget(buildStrip());
    buildGrid();
    layout->addWidget(m_grid, 1);
    showSections();
}

QWidget* CostsPage::buildDetailArea() {
    m_detailArea = new QScrollArea(this);
    m_detailArea->setObjectName(QStringLiteral("scrollCosts"));
    m_detailArea->setWidgetResizable(true);
    m_detailArea->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(m_detailArea);
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    // The panels are created as children of the page and pass to the content widget when the stack
    // takes them. They stay below the page in either case, so field() finds their edits
    // throughout.
    m_keyPanel = buildKeyPanel();
    m_valuesPanel = buildValuesPanel();
    m_descriptionPanel = buildDescriptionPanel();
    // The values panel sits 1 pixel under the key panel, the description panel 10 under both.
    stack->addWidget(m_keyPanel);
    stack->addSpacing(1);
    stack->addWidget(m_valuesPanel);
    stack->addSpacing(10);
    stack->addWidget(m_descriptionPanel);
    stack->addStretch();
    // The content gets its layout before this call, as QScrollArea requires for a widget it is to
    // show and size. The scroll area then owns it.
    m_detailArea->setWidget(content);
    return m_detailArea;
}

QWidget* CostsPage::buildKeyPanel() {
    QWidget* panel = DetailPanel(QStringLiteral("panCostKeys"), this);
    auto* grid = new QGridLayout(panel);
    grid->addWidget(new QLabel(QStringLiteral("Technolgy cost record Primary Keys:")), 0, 0, 1, 2);
    AddDetail(grid, 2, 0, QStringLiteral("Description:"), QStringLiteral("ledCostDesc"));
    // Adding the same edit again replaces its single cell with grid columns 1 to 9, which ends
    // level with the last pair of row 1 (caption in 8, edit in 9). field() already works here
    // because the panel was created with the page as its parent.
    grid->addWidget(field(QStringLiteral("ledCostDesc")), 2, 1, 1, 9);
    for (const CostFieldDef& def : kKeyFields)
        AddDetail(grid, def.row, 2 * def.column, QString::fromUtf8(def.caption),
                  QString::fromLatin1(def.objectName));
    m_showMore = imageButton("imgCostShowMore", QStringLiteral("+"),
                             QStringLiteral("Show more measure details"), panel);
    // m_sections holds the state and the widgets only mirror it, so a handler changes the flags
    // first and then calls showSections. The two hide buttons work the same way.
    connect(m_showMore, &QToolButton::clicked, this, [this] {
        m_sections.showMore();
        showSections();
    });
    grid->addWidget(m_showMore, 0, 10, Qt::AlignRight | Qt::AlignTop);
    narrowFields(panel);
    return panel;
}

QWidget* CostsPage::buildValuesPanel() {
    QWidget* panel = DetailPanel(QStringLiteral("panCostValues"), this);
    auto* grid = new QGridLayout(panel);
    // The group captions stand over edits, not captions: grid column 3 is the edit of pair 1, and
    // column 7 that of pair 3.
    grid->addWidget(new QLabel(QStringLiteral("per Unit:")), 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("per Installation:")), 0, 7);
    addFields(grid, kValueFields);
    auto* hide =
        imageButton("imgHideCostValues", QStringLiteral("x"), QStringLiteral("Hide this section"), panel);
    connect(hide, &QToolButton::clicked, this, [this] {
        m_sections.valuesShown = false;
        showSections();
    });
    // Pair 5 ends at grid column 11, so 12 is the first free column at the right edge.
    grid->addWidget(hide, 0, 12, Qt::AlignRight | Qt::AlignTop);
    narrowFields(panel);
    return panel;
}

QWidget* CostsPage::buildDescriptionPanel() {
    QWidget* panel = DetailPanel(QStringLiteral("panCostDesc"), this);
    auto* grid = new QGridLayout(panel);
    addFields(grid, kDescriptionFields);
    grid->addWidget(field(QStringLiteral("ledCostSourceDesc")), 1, 1, 1, 5);
    m_reviewComment = new QCheckBox(QStringLiteral("Review Comment"), panel);
    m_reviewComment->setObjectName(QStringLiteral("chkCostReviewComment"));
    // Uses toggled and not clicked, so the comment also follows when databaseSelected sets the box
    // from code.
    connect(m_reviewComment, &QCheckBox::toggled, this, &CostsPage::showComment);
    m_comment = new QPlainTextEdit(panel);
    m_comment->setObjectName(QStringLiteral("memCostComment"));
    m_comment->setReadOnly(true);
    m_comment->setMaximumHeight(60);
    grid->addWidget(m_reviewComment, 2, 0, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(m_comment, 2, 1, 1, 5);
    auto* hide =
        imageButton("imgHideCostDesc", QStringLiteral("x"), QStringLiteral("Hide this section"), panel);
    connect(hide, &QToolButton::clicked, this, [this] {
        m_sections.descriptionShown = false;
        showSections();
    });
    grid->addWidget(hide, 0, 6, Qt::AlignRight | Qt::AlignTop);
    return panel;
}

QWidget* CostsPage::buildStrip() {
    m_strip = new QWidget(this);
    auto* row = new QHBoxLayout(m_strip);
    row->setContentsMargins(0, 0, 0, 0);
    // Has to stay the first item of the row: fitValidityLabel takes item 0 of this layout for the
    // search strip.
    row->addWidget(buildSearchStrip());
    // This text stands until a list is open; afterListChange then puts in the label of the list.
    m_validity = new QLabel(QStringLiteral("(not filtered by StartDate and ExpiryDate)"), m_strip);
    m_validity->setObjectName(QStringLiteral("lblCostValidity"));
    // Never pushes the strip wider: it shows only where it fits (fitValidityLabel).
    m_validity->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The label takes the room it is given; without it the spacer keeps the rest right-aligned.
    row->addWidget(m_validity, 1);
    row->addStretch(0);
    m_removeFilters = imageButton("imgRemoveCostFilt", QStringLiteral("X"),
                                  QStringLiteral("Remove Filters and dislay all results"), m_strip);
    connect(m_removeFilters, &QToolButton::clicked, this, &CostsPage::removeFilters);
    m_count = new QLabel(CountLabelText(0), m_strip);
    m_count->setObjectName(QStringLiteral("lblCostCount"));
    m_classification = new QCheckBox(QStringLiteral("Classification Fields in Grid"), m_strip);
    m_classification->setObjectName(QStringLiteral("chkCostClassif"));
    m_applicability = new QCheckBox(QStringLiteral("Applicability Fields in Grid"), m_strip);
    m_applicability->setObjectName(QStringLiteral("chkCostApplic"));
    m_showAll = new QCheckBox(QStringLiteral("Show All Cost Records"), m_strip);
    m_showAll->setObjectName(QStringLiteral("chkCostUsed"));
    for (QCheckBox* box : {m_classification, m_applicability, m_showAll})
        box->setChecked(true);
    // Uses clicked and not toggled for these three boxes: afterListChange sets them from the list
    // with setChecked, which emits toggled but not clicked. With toggled, each refresh would feed
    // back into the list.
    connect(m_classification, &QCheckBox::clicked, this, &CostsPage::columnBoxClicked);
    connect(m_applicability, &QCheckBox::clicked, this, &CostsPage::columnBoxClicked);
    connect(m_showAll, &QCheckBox::clicked, this, &CostsPage::usedBoxClicked);
    row->addWidget(m_removeFilters);
    row->addWidget(m_count);
    row->addWidget(colouredBox(m_classification, "classification", m_strip));
    row->addWidget(colouredBox(m_applicability, "applicability", m_strip));
    row->addWidget(m_showAll);
    // The room for the validity label depends on the width of the strip, so the page watches the
    // strip for resize events in eventFilter.
    m_strip->installEventFilter(this);
    return m_strip;
}

QWidget* CostsPage::buildSearchStrip() {
    auto* strip = new QWidget(this);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    m_search = new QLineEdit(strip);
    m_search->setObjectName(QStringLiteral("ledCostSearch"));
    m_search->setPlaceholderText(QStringLiteral("< text1 And/Or text2 >"));
    m_search->setMinimumWidth(120);
    connect(m_search, &QLineEdit::returnPressed, this, &CostsPage::applySearch);
    m_searchField = new QComboBox(strip);
    m_searchField->setObjectName(QStringLiteral("cbCostSearchField"));
    m_searchField->addItems(SearchChoices(SearchTable::Costs));
    // activated fires when the user picks an entry, even the one already selected, so picking it
    // again repeats the search. It does not fire when code changes the index.
    connect(m_searchField, &QComboBox::activated, this, &CostsPage::applySearch);
    row->addWidget(new QLabel(QStringLiteral("Search:"), strip));
    row->addWidget(m_search);
    row->addWidget(m_searchField);
    return strip;
}

void CostsPage::buildGrid() {
    m_grid = new DataGridView(this);
    m_grid->setObjectName(QStringLiteral("dbg_Costs"));
    m_grid->setDataSet(&m_list.dataSet(), &m_list.columns());
    m_grid->setItemDelegate(new CostValueDelegate(m_list.columns(), m_grid));
    m_grid->setCountLabel(m_count);
    m_grid->setResetLayoutCaption(QStringLiteral("Reset Table Columns Display"));
    // The list has to apply the changed column filters before the page is refreshed, or the count
    // and the panels would still show the former result.
    m_grid->setAfterFilterChange([this] {
        m_list.columnFilterChange();
        afterListChange();
    });
    m_grid->setAfterColumnChoice([this] { removeFilters(); });
    addGridCommands();
}

void CostsPage::addGridCommands() {
    // A generic lambda, because the targets differ in type: private slots as well as a signal.
    const auto add = [this](const char* name, const char* caption, auto slot) {
        auto* action = new QAction(QString::fromLatin1(caption), m_grid);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, slot);
        m_grid->addAction(action);
    };
    add("miReloadCosts", "Reload Table", &CostsPage::reload);
    // The target is a signal, so the action is passed straight on to whoever is connected to the
    // page.
    add("miDownCosts", "Download Table as CSV", &CostsPage::downloadRequested);
    add("miCostFindImp", "Find Implementations that Use this cost", &CostsPage::findImplementations);
    add("miCostGoToTech", "Go to referenced Technology", &CostsPage::goToTechnology);
}

// Searches the whole widget tree of the page and gives null for an unknown name. The panel
// builders and showRow use the result unchecked, so the names they pass must match those given to
// AddDetail.
DetailEdit* CostsPage::field(const QString& objectName) const {
    return findChild<DetailEdit*>(objectName);
}

// The inner block ends before afterListChange, so m_loading has its former value again when the
// page is refreshed. Scrolls during the action thus stay silent, and the closing showRow announces
// the row on which the list came to rest. The refresh also follows an action that ended in an
// error handled by Guarded.
template <typename Action> void CostsPage::listAction(Action&& action) {
    {
        const QScopedValueRollback loading(m_loading, true);
        Guarded(action);
    }
    afterListChange();
}

// Unlike listAction, it lets an exception through to the caller. The rollback restores m_loading
// even then, but afterListChange is skipped.
bool CostsPage::load() {
    bool loaded = false;
    {
        const QScopedValueRollback loading(m_loading, true);
        loaded = m_list.load();
    }
    afterListChange();
    return loaded;
}

// Loads only while the list is closed, so coming back to the tab keeps the rows and filters as
// they were. After databaseChanged has closed the list, the next showing loads it again.
void CostsPage::showPage() {
    if (!m_list.isOpen())
        load();
}

void CostsPage::reload() {
    listAction([this] { m_list.reload(); });
}

void CostsPage::databaseChanged() {
    m_list.closeData();
    afterListChange();
}

void CostsPage::removeFilters() {
    m_list.removeFilters();
    afterListChange();
}

// The list reads the text and the choice from its own fields, so both are copied before its search
// runs. The choice travels as an index, which ties it to the order of the entries that
// SearchChoices supplied.
void CostsPage::applySearch() {
    m_list.searchText = m_search->text();
    m_list.fieldChoice = m_searchField->currentIndex();
    m_list.applySearch();
    afterListChange();
}

void CostsPage::applyCatalogList(const QStringList& costIds) {
    listAction([&] { m_list.applyCatalogList(costIds); });
}

// The message waits until listAction has refreshed the page. miss stays empty when the navigation
// succeeded, and also when an error ended the action before the assignment, so no second message
// follows that error.
void CostsPage::filterBy(const NavigationRequest& request) {
    std::optional<QString> miss;
    listAction([&] { miss = m_list.applyNavigation(request); });
    if (miss)
        prompter().message(*miss);
}

void CostsPage::FindMsrCostRecord(const QString& costId) {
    CostLookupOutcome outcome;
    // If the look-up ends in an error, outcome keeps its default value with an empty message, and
    // confirmFound returns without asking anything.
    listAction([&] { outcome = m_list.findMsrCostRecord(costId); });
    confirmFound(outcome);
}

void CostsPage::FindImpCostRecord(const QString& costId, const QString& delivType) {
    CostLookupOutcome outcome;
    listAction([&] { outcome = m_list.findImpCostRecord(costId, delivType); });
    confirmFound(outcome);
}

// Distinguishes three outcomes: no message means nothing to tell, a message without a record is a
// plain notice, and a message with a record is a question. Only Yes to that question asks for the
// tab to be shown.
void CostsPage::confirmFound(const CostLookupOutcome& outcome) {
    if (outcome.message.isEmpty())
        return;
    if (!outcome.found) {
        prompter().message(outcome.message);
        return;
    }
    if (prompter().message(outcome.message, MsgIcon::Question, MsgButtons::YesNo) == MsgAnswer::Yes)
        Q_EMIT activationRequested();
}

void CostsPage::afterListChange() {
    // A closed list leaves the label with its last text.
    if (m_list.isOpen())
        m_validity->setText(m_list.validityLabel());
    m_classification->setChecked(m_list.classificationFields());
    m_applicability->setChecked(m_list.applicabilityFields());
    m_showAll->setChecked(m_list.showAllCostRecords());
    m_grid->columnsChanged();
    m_grid->updateCountLabel();
    // Comes after the new label text, because the check compares the size hint of that text with
    // the room.
    fitValidityLabel();
    showRow();
}

// The box already holds its new state when clicked arrives, so isChecked gives what the user has
// just chosen.
void CostsPage::usedBoxClicked() {
    m_list.setShowAllCostRecords(m_showAll->isChecked());
    m_grid->updateCountLabel();
}

// Both column boxes end here, so both states are passed on, whichever box was clicked.
void CostsPage::columnBoxClicked() {
    m_list.setColumnBoxes(m_classification->isChecked(), m_applicability->isChecked());
    m_grid->columnsChanged();
}

void CostsPage::goToTechnology() {
    const QString techId = m_list.referencedTechnology();
    if (techId.isEmpty())
        prompter().message(kNoReferencedTechnology);
    else
        Q_EMIT technologyRequested(techId);
}

// Does nothing, without a message, when no catalog record uses the current cost; goToTechnology
// does tell the user when there is nothing to go to.
void CostsPage::findImplementations() {
    if (m_list.currentCostUsed())
        Q_EMIT findImplementationsRequested(m_list.currentCostId());
}

void CostsPage::showRow() {
    // While controls are disabled, a bulk operation is moving through the rows, and filling the
    // panels for each of them would be wasted work.
    if (m_list.dataSet().controlsDisabled())
        return;
    const CostPanel panel = m_list.panel(m_reviewComment->isChecked());
    field(QStringLiteral("ledCostDesc"))->showField(panel.description);
    using Defs = std::span<const CostFieldDef>;
    // The tables differ in length and therefore in array type; as spans they share one type and
    // can be looped over together.
    for (const Defs defs : {Defs(kKeyFields), Defs(kDescriptionFields), Defs(kValueFields)})
        for (const CostFieldDef& def : defs)
            field(QString::fromLatin1(def.objectName))->showText(def.text(panel));
    showComment();
    // Without a current row the fields are still written, but no record is announced. The same
    // holds while a load is under way.
    if (!m_loading && panel.hasRow)
        Q_EMIT recordChanged(panel.measCostId, panel.pa);
}

// Reads the comment afresh from the list, so ticking the box changes the comment alone and does
// not announce the record again.
void CostsPage::showComment() {
    const DetailField comment = m_list.comment(m_reviewComment->isChecked());
    m_comment->setPlainText(comment.text);
    m_comment->setToolTip(comment.hint);
}

void CostsPage::hideDescription() {
    m_sections.descriptionShown = false;
    showSections();
}

void CostsPage::showSections() {
    m_valuesPanel->setVisible(m_sections.valuesShown);
    m_descriptionPanel->setVisible(m_sections.descriptionShown);
    m_showMore->setVisible(m_sections.showMoreVisible());
    // Comes after the visibility changes, because a layout leaves hidden panels out of its size
    // hint.
    m_detailArea->setFixedHeight(m_detailArea->widget()->sizeHint().height() + 2);
}

// The validity label shows only when it fits between the search strip and the remove image.
void CostsPage::fitValidityLabel() {
    // With the search strip ending at 300, a spacing of 6 and the remove button at 500, left is
    // 306 and room is 500 - 6 - 306 = 188: a label 180 wide is shown, one 190 wide is hidden.
    const int left = m_strip->layout()->itemAt(0)->geometry().right() + m_strip->layout()->spacing();
    const int room = m_removeFilters->geometry().left() - m_strip->layout()->spacing() - left;
    m_validity->setVisible(m_validity->sizeHint().width() <= room);
}

bool CostsPage::eventFilter(QObject* watched, QEvent* event) {
    // After the strip's layout has placed the remove image.
    if (watched == m_strip && event->type() == QEvent::Resize)
        QMetaObject::invokeMethod(this, &CostsPage::fitValidityLabel, Qt::QueuedConnection);
    // The resize is only observed; the result of the base class is passed on so that the strip
    // still handles the event itself.
    return QWidget::eventFilter(watched, event);
}

// A closed list is not loaded, as showPage does that when the tab is next shown. False therefore
// means either that the list was closed or that load returned false.
bool CostsPage::reloadIfOpen() {
    return m_list.isOpen() && load();
}

void CostsPage::applyAccess(const PageAccess&) {
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

// If this changes the box, toggled runs showComment; if the box already had the value, nothing
// further happens.
void CostsPage::databaseSelected(bool preliminary) {
    m_reviewComment->setChecked(preliminary);
}

} // namespace vanto
