/*
 * Builds the catalog tab and keeps its widgets in step with a CatalogList, which holds the data,
 * the columns and the search state. Tables of object name, caption and CatalogPanel member
 * describe the detail boxes; the same names serve to create the boxes, fill them for the current
 * row and wire their double-clicks. User actions change the list first, then the grid, the count
 * label and, where needed, the search box are refreshed. A change of the current row arrives
 * through the data set's afterScroll signal, while lookups and requests to other pages leave as
 * signals.
 */
#include "browse/catalog_page.h"

#include "grid/search_rules.h"
#include "model/prompter.h"
#include "widgets/data_grid_view.h"
#include "widgets/detail_field_widget.h"
#include "widgets/detail_sections_widget.h"
#include "widgets/error_guard_qt.h"
#include "widgets/error_message_qt.h"
#include "widgets/support_lookup_qt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace vanto {

namespace {

// Describes one labelled detail box and the panel member that showRow() puts into it. The object
// name must be unique within the page, since field() finds a box by its name alone.
struct FieldDef {
    const char* objectName;
    const char* caption;
    DetailField CatalogPanel::*member;
};

constexpr FieldDef kTopFields[] = {
    {"ledImpID", "Measure Catalog ID:", &CatalogPanel::catalogId},
    {"ledImpDesc", "Description:", &CatalogPanel::description},
    {"ledImpStatus", "Status:", &CatalogPanel::status},
    {"ledImpStart", "Start Date:", &CatalogPanel::startDate},
    {"ledImpExpiry", "Exipry Date:", &CatalogPanel::expiryDate},
    {"ledImpPA", "PA:", &CatalogPanel::pa},
    {"ledImpSource", "Source:", &CatalogPanel::source},
    {"ledImpSourceDesc", "Source Desc:", &CatalogPanel::sourceDesc},
};

constexpr FieldDef kLinkFields[] = {
    {"ledImpMeasureID", "Measure ID:", &CatalogPanel::measureId},
    {"ledImpMeasQual", "Measure Qualifier/Version:", &CatalogPanel::measQualifier},
    {"ledImpCostQual", "default Cost Qualifier ", &CatalogPanel::costQualifier},
};

// The cost IDs of the catalog record (left) and those linked from its measure (right).
constexpr FieldDef kCostFields[] = {
    {"ledImpMsrCostID", "Msr Cost ID:", &CatalogPanel::impMsrCostId},
    {"ledImpStdCostID", "Std Cost ID:", &CatalogPanel::impStdCostId},
    {"ledMeasMsrCostID", "Msr Cost ID:", &CatalogPanel::measMsrCostId},
    {"ledMeasStdCostID", "Std Cost ID:", &CatalogPanel::measStdCostId},
};

constexpr FieldDef kOtherFields[] = {
    {"ledImpDelivType", "Delivery Type:", &CatalogPanel::delivType},
    {"ledImpMeasAppType", "Measure Application Type:", &CatalogPanel::measAppType},
    {"ledImpNTG", "NTGR ID:", &CatalogPanel::ntgId},
    {"ledImpGSIA", "GSIA ID:", &CatalogPanel::gsiaId},
    {"ledImpEUL", "EUL ID:", &CatalogPanel::eulId},
    {"ledImpRUL", "RUL ID:", &CatalogPanel::rulId},
};

// The counterpart of FieldDef for plain text values. The group also steers the layout: a caption
// starts a new pair of grid columns, a null continues below the entry before it.
struct CostDef {
    const char* objectName;
    const char* group; // caption of the group the value starts, or nullptr
    const char* caption;
    QString CatalogPanel::*member;
};

constexpr CostDef kProgramCosts[] = {
    {"ledProgNonInc", "Non-Incentive program Costs:", "", &CatalogPanel::progNonInc},
    {"ledOtherInc", "Payment to Others:", "Incentive", &CatalogPanel::otherInc},
    {"ledOtherLab", nullptr, "Direct Install Labor", &CatalogPanel::otherLab},
    {"ledOtherMat", nullptr, "Dir Install Materials", &CatalogPanel::otherMat},
    {"ledOtherAdmin", nullptr, "Admin/Other", &CatalogPanel::otherAdmin},
    {"ledCustReb", "Payment to Customer:", "Rebate", &CatalogPanel::custReb},
    {"ledCustOBF", nullptr, "On-bill Financing", &CatalogPanel::custOBF},
    {"ledRPGen", "Rate Payer Cost:", "General", &CatalogPanel::rpGen},
    {"ledRPLab", nullptr, "Labor", &CatalogPanel::rpLab},
    {"ledRPMat", nullptr, "Material", &CatalogPanel::rpMat},
};

struct LookupDef {
    const char* objectName;
    SupportLookupField field;
};

// Each name must be one used in the field tables above, because wireLookups() connects the box
// found under it without a check.
constexpr LookupDef kLookups[] = {
    {"ledImpDelivType", SupportLookupField::DeliveryType},
    {"ledImpMeasAppType", SupportLookupField::MeasAppType},
    {"ledImpPA", SupportLookupField::PA},
    {"ledImpNTG", SupportLookupField::NTG},
    {"ledImpGSIA", SupportLookupField::GSIA},
    {"ledImpEUL", SupportLookupField::EUL},
    {"ledImpRUL", SupportLookupField::RUL},
    {"ledImpMeasQual", SupportLookupField::CatalogQualifier},
};

// Fills the grid row by row, with the entries two grid columns apart. With columns = 4, the entry
// at index 5 goes to row 1, grid column 2.
template <std::size_t N> void addFields(QGridLayout* layout, const FieldDef (&defs)[N], int columns) {
    for (std::size_t i = 0; i < N; ++i) {
        const int row = static_cast<int>(i) / columns;
        const int column = 2 * (static_cast<int>(i) % columns);
        AddDetail(layout, row, column, QString::fromUtf8(defs[i].caption),
                  QString::fromLatin1(defs[i].objectName));
    }
}

// QColor::name() gives "#rrggbb", so the alpha part is dropped: 0x80FFCC00 becomes "#ffcc00".
QString cssColor(unsigned argb) {
    return QColor::fromRgba(argb).name();
}

} // namespace

// m_lookup reads its connection from m_list and not from the services argument, which has already
// been moved from at that point. This relies on m_list being declared before m_lookup.
CatalogPage::CatalogPage(BrowseServices services, QWidget* parent)
    : QWidget(parent), m_list(WithWindowHooks(std::move(services))), m_lookup(m_list.services().connection) {
    buildLayout();
    // Needs the finished layout, as the boxes are looked up by name.
    wireLookups();
    connect(&m_list.dataSet(), &DataSet::afterScroll, this, &CatalogPage::showRow);
}

template <typename Action> void CatalogPage::guarded(Action&& action) {
    Guarded(action);
}

void CatalogPage::buildLayout() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    m_validity = new QLabel(QStringLiteral("(not filtered by StartDate and ExpiryDate)"), this);
    m_validity->setObjectName(QStringLiteral("lblImpValidity"));
    layout->addWidget(m_validity);
    layout->addWidget(buildDetailArea());
    layout->addWidget(buildSearchStrip());
    // Comes after the search strip, which creates the count label that the grid is given.
    buildGrid();
    layout->addWidget(m_grid, 1);
    // Comes last because it needs both the sections and the check box of the search strip. That
    // box starts unchecked, so the program costs are hidden at first.
    applyProgramCostState();
}

QWidget* CatalogPage::buildDetailArea() {
    m_detailArea = new QScrollArea(this);
    m_detailArea->setObjectName(QStringLiteral("scrollImplement"));
    m_detailArea->setWidgetResizable(true);
    m_detailArea->setFrameShape(QFrame::NoFrame);
    // No vertical bar is needed, as resizeDetailArea() sets the height to that of the visible
    // sections; only sideways scrolling remains.
    m_detailArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_topPanel = buildTopPanel();
    m_linksPanel = buildLinksPanel();
    m_otherPanel = buildOtherPanel();
    m_programCostPanel = buildProgramCostPanel();
    m_sections = new DetailSectionsWidget(m_topPanel, m_detailArea);
    m_sections->setObjectName(QStringLiteral("panImpSections"));
    m_sections->addSection(m_linksPanel, QStringLiteral("imgHideImpLinks"));
    m_sections->addSection(m_otherPanel, QStringLiteral("imgHideImpOther"));
    m_sections->addSection(m_programCostPanel, QStringLiteral("imgHideImpProgCost"));
    m_detailArea->setWidget(m_sections);
    // Connected once the sections are in place: the slot uses m_showProgramCost, which
    // buildSearchStrip() has yet to create.
    connect(m_sections, &DetailSectionsWidget::heightChanged, this, &CatalogPage::resizeDetailArea);
    return m_detailArea;
}

QWidget* CatalogPage::buildTopPanel() {
    QWidget* panel = DetailPanel(QStringLiteral("panImpTop"), this);
    auto* grid = new QGridLayout(panel);
    addFields(grid, kTopFields, 4);
    return panel;
}

QWidget* CatalogPage::buildLinksPanel() {
    QWidget* panel = DetailPanel(QStringLiteral("panImpLinks"), this);
    auto* grid = new QGridLayout(panel);
    addFields(grid, kLinkFields, 3);
    grid->addWidget(new QLabel(QStringLiteral("Measure Catalog costs:")), 1, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("linked from the Measure Definition:")), 1, 4, 1, 2);
    // The table's order decides the side: entries 0 and 1 go to rows 2 and 3 on the left, entries
    // 2 and 3 to the same rows from grid column 4, under the caption for the linked costs.
    for (std::size_t i = 0; i < std::size(kCostFields); ++i) {
        const int row = 2 + static_cast<int>(i % 2);
        const int column = i < 2 ? 0 : 4;
        AddDetail(grid, row, column, QString::fromUtf8(kCostFields[i].caption),
                  QString::fromLatin1(kCostFields[i].objectName));
    }
    return panel;
}

QWidget* CatalogPage::buildOtherPanel() {
    QWidget* panel = DetailPanel(QStringLiteral("panImpOther"), this);
    auto* grid = new QGridLayout(panel);
    addFields(grid, kOtherFields, 3);
    auto* choice = new QGroupBox(QStringLiteral("Comment To Display"), panel);
    choice->setObjectName(QStringLiteral("rgImpComment"));
    // The three choices side by side: stacked they would make the panel three lines higher.
    auto* choices = new QHBoxLayout(choice);
    choices->setContentsMargins(6, 0, 6, 0);
    m_commentChoice = new QButtonGroup(this);
    // The position of an item becomes its button id, which showComment() casts to CatalogComment,
    // so the items must stay in the order of that enumeration.
    const char* items[] = {"Implementation", "Review", "CEV Process"};
    for (int i = 0; i < 3; ++i) {
        auto* item = new QRadioButton(QString::fromLatin1(items[i]), choice);
        choices->addWidget(item);
        m_commentChoice->addButton(item, i);
    }
    m_commentChoice->button(0)->setChecked(true);
    // idClicked is not emitted by setChecked(), so code that changes the choice later has to click
    // the button, as databaseSelected() does.
    connect(m_commentChoice, &QButtonGroup::idClicked, this, [this] { showComment(); });
    m_comment = new QPlainTextEdit(panel);
    m_comment->setObjectName(QStringLiteral("memImpComment"));
    m_comment->setReadOnly(true);
    m_comment->setMaximumHeight(3 * m_comment->fontMetrics().lineSpacing());
    grid->addWidget(choice, 2, 0, 1, 3);
    grid->addWidget(m_comment, 2, 3, 1, 3);
    return panel;
}

QWidget* CatalogPage::buildProgramCostPanel() {
    QWidget* panel = DetailPanel(QStringLiteral("panImpProgCost"), this);
    auto* grid = new QGridLayout(panel);
    // Starts at -1 so that the first group lands in column 0; the table must therefore begin with
    // an entry that has a group.
    int column = -1;
    int row = 0;
    for (const CostDef& def : kProgramCosts) {
        // "Payment to Others:" is the second group, so its caption goes to row 0 of grid column 2
        // and its four costs to rows 1 to 4 below it.
        if (def.group) {
            ++column;
            row = 0;
            grid->addWidget(new QLabel(QString::fromUtf8(def.group)), row++, 2 * column, 1, 2);
        }
        AddDetail(grid, row++, 2 * column, QString::fromUtf8(def.caption),
                  QString::fromLatin1(def.objectName));
    }
    return panel;
}

QWidget* CatalogPage::buildSearchStrip() {
    auto* strip = new QWidget(this);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    m_search = new QLineEdit(strip);
    m_search->setObjectName(QStringLiteral("ledImpSearch"));
    m_search->setPlaceholderText(QStringLiteral("< text1 And/Or text2 >"));
    // QLineEdit has no signal for a double-click, so eventFilter() picks it up to start a search.
    m_search->installEventFilter(this);
    connect(m_search, &QLineEdit::returnPressed, this, &CatalogPage::applySearch);
    m_searchField = new QComboBox(strip);
    m_searchField->setObjectName(QStringLiteral("cbImpSearchField"));
    m_searchField->addItems(SearchChoices(SearchTable::Catalog));
    // activated is emitted for a choice by the user but not by setCurrentIndex(), so the find
    // functions can set the chooser without starting another search.
    connect(m_searchField, &QComboBox::activated, this, &CatalogPage::applySearch);
    auto* reset = new QToolButton(strip);
    reset->setObjectName(QStringLiteral("imgResetImpList"));
    reset->setText(QStringLiteral("X"));
    reset->setToolTip(QStringLiteral("Remove Measure List Filters"));
    connect(reset, &QToolButton::clicked, this, &CatalogPage::removeFilters);
    m_count = new QLabel(CountLabelText(0), strip);
    m_count->setObjectName(QStringLiteral("lblImpCount"));
    m_showProgramCost = new QCheckBox(QStringLiteral("Show Program Cost Info"), strip);
    m_showProgramCost->setObjectName(QStringLiteral("chkShowProgCost"));
    connect(m_showProgramCost, &QCheckBox::toggled, this, &CatalogPage::applyProgramCostState);
    auto* claims = new QPushButton(QStringLiteral("Measure Catalog Claim Values"), strip);
    claims->setObjectName(QStringLiteral("btnImpCEV"));
    // Sends true like the "Force recalculation" action; a double-click in the grid and "View CEV
    // table" send false.
    connect(claims, &QPushButton::clicked, this, [this] { Q_EMIT cevRequested(true); });
    auto* download = new QToolButton(strip);
    download->setObjectName(QStringLiteral("btnImpDL"));
    download->setText(QStringLiteral("Download"));
    download->setPopupMode(QToolButton::InstantPopup);
    m_exportMenu = new QMenu(download);
    QAction* filterList =
        m_exportMenu->addAction(QStringLiteral("Filter Measure and Cost tables for the current list"));
    filterList->setObjectName(QStringLiteral("miFilterMeasCost"));
    connect(filterList, &QAction::triggered, this, &CatalogPage::filterMeasuresAndCosts);
    download->setMenu(m_exportMenu);
    row->addWidget(new QLabel(QStringLiteral("Search:"), strip));
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_search, m_searchField, reset, m_count, m_showProgramCost})
        row->addWidget(w);
    row->addStretch();
    row->addWidget(claims);
    row->addWidget(download);
    return strip;
}

// Inserts the button directly before the claims button, so several buttons added in turn appear
// from left to right in the order of the calls. The strip is found through the claims button's
// parent, which makes that button's object name part of the contract.
void CatalogPage::addStripButton(QWidget* button) {
    auto* claims = findChild<QPushButton*>(QStringLiteral("btnImpCEV"));
    auto* row = qobject_cast<QBoxLayout*>(claims->parentWidget()->layout());
    button->setParent(claims->parentWidget());
    row->insertWidget(row->indexOf(claims), button);
}

void CatalogPage::buildGrid() {
    m_grid = new DataGridView(this);
    m_grid->setObjectName(QStringLiteral("dbg_Implement"));
    // The grid gets the addresses of the list's own data set and columns; changes that the list
    // makes to them are announced to it through refreshGrid().
    m_grid->setDataSet(&m_list.dataSet(), &m_list.columns());
    m_grid->setRowStyler(CatalogRowStyler(m_list.services().reviewRecordsColor()));
    m_grid->setCountLabel(m_count);
    m_grid->setAfterFilterChange([this] {
        m_list.filterChange();
        refreshGrid();
    });
    m_grid->setAfterColumnChoice([this] { removeFilters(); });
    connect(m_grid, &QTableView::doubleClicked, this, [this] { Q_EMIT cevRequested(false); });
    const std::pair<const char*, const char*> items[] = {
        {"miViewCEV", "View CEV table for this record"},
        {"miForceCEV", "Force recalculation of CEV table for this record"},
        {"miReloadImp", "Reload Table"}};
    // Each new action is inserted before this same one, so the three keep the order of the table
    // and stand ahead of the column selection.
    QAction* first = m_grid->selectColumnsAction();
    for (const auto& [name, caption] : items) {
        auto* action = new QAction(QString::fromLatin1(caption), m_grid);
        action->setObjectName(QString::fromLatin1(name));
        m_grid->insertAction(first, action);
    }
    // The actions are children of the grid, so they can be found again by the names given in the
    // loop.
    connect(m_grid->findChild<QAction*>(QStringLiteral("miViewCEV")), &QAction::triggered, this,
            [this] { Q_EMIT cevRequested(false); });
    connect(m_grid->findChild<QAction*>(QStringLiteral("miForceCEV")), &QAction::triggered, this,
            [this] { Q_EMIT cevRequested(true); });
    connect(m_grid->findChild<QAction*>(QStringLiteral("miReloadImp")), &QAction::triggered, this,
            &CatalogPage::reload);
}

void CatalogPage::wireLookups() {
    for (const LookupDef& def : kLookups) {
        DetailEdit* edit = field(QString::fromLatin1(def.objectName));
        connect(edit, &DetailEdit::doubleClicked, this, [this, edit, f = def.field] { lookUp(edit, f); });
    }
    // The four cost boxes share one handler; the box is captured because its text is the ID to
    // look up.
    for (const FieldDef& def : kCostFields) {
        DetailEdit* edit = field(QString::fromLatin1(def.objectName));
        connect(edit, &DetailEdit::doubleClicked, this, [this, edit] { lookUpCost(edit); });
    }
    connect(field(QStringLiteral("ledImpMeasureID")), &DetailEdit::doubleClicked, this,
            &CatalogPage::lookUpMeasure);
}

// Gives null for an unknown name. Callers use the result unchecked, so a renamed box must be
// renamed in the tables and in the literal names used below as well.
DetailEdit* CatalogPage::field(const QString& objectName) const {
    return findChild<DetailEdit*>(objectName);
}

void CatalogPage::lookUp(DetailEdit* edit, SupportLookupField lookupField) {
    FindSupportTableEntry(m_lookup, supportLookupFor(lookupField, edit->text()),
                          [this](const SupportTableRequest& r) { Q_EMIT supportTableRequested(r); });
}

// An empty box asks for nothing. The delivery type sent along is read from its box and so belongs
// to the same catalog row as the cost ID.
void CatalogPage::lookUpCost(DetailEdit* edit) {
    if (!edit->text().isEmpty())
        Q_EMIT catalogCostLookupRequested(edit->text(), field(QStringLiteral("ledImpDelivType"))->text());
}

void CatalogPage::lookUpMeasure() {
    MeasureLoadRequest request;
    request.measureId = field(QStringLiteral("ledImpMeasureID"))->text();
    request.qualifierId = field(QStringLiteral("ledImpMeasQual"))->text();
    // The receiver writes its answer into this local request, so it must run within the emit, over
    // a direct connection; a queued call would find the request gone.
    Q_EMIT measureLoadRequested(&request);
    // Only an answer of "not found" is shown; a request that nobody answered stays silent.
    if (request.answered && !request.found)
        prompter().message(request.message);
}

// Errors of the statement are not caught here but reach the caller, whereas reload() runs under
// guarded(). The labels and boxes are refreshed only after a successful load.
bool CatalogPage::load() {
    bool loaded = false;
    {
        // Rows scrolled to during the load still fill the boxes but send no recordChanged. The
        // flag is reset at the end of this block, also when the load throws, so that the showRow()
        // below can announce the final row.
        const QScopedValueRollback loading(m_loading, true);
        loaded = m_list.load(m_grid->viewport()->width());
    }
    if (loaded) {
        m_validity->setText(m_list.validityLabel());
        afterListChange();
        showRow();
    }
    return loaded;
}

// An open list is left alone, so its filters survive a change of tabs; after closeData() the next
// visit loads the catalog again.
void CatalogPage::showPage() {
    if (!m_list.isOpen())
        load();
}

// Runs the stored statement again, so changed selection options take effect through load() and not
// here.
void CatalogPage::reload() {
    guarded([this] {
        bool loaded = false;
        {
            const QScopedValueRollback loading(m_loading, true);
            loaded = m_list.reload(m_grid->viewport()->width());
        }
        // Stays false when the connection check fails, and an error leaves the lambda before this
        // point; either way the display is not refreshed here.
        if (loaded) {
            afterListChange();
            showRow();
        }
    });
}

void CatalogPage::removeFilters() {
    m_list.removeFilters();
    afterListChange();
}

void CatalogPage::applySearch() {
    // The list searches with its own copies of the text and the field, so both are handed over
    // first.
    m_list.searchText = m_search->text();
    m_list.fieldChoice = m_searchField->currentIndex();
    m_list.applySearch();
    afterListChange();
}

void CatalogPage::findImplementationsForMeasure(const QString& measureId) {
    guarded([&] { m_list.findById(measureId, kCatalogSearchMeasureID, m_grid->viewport()->width()); });
    // Read back from the list instead of set from the constant: when the catalog cannot be opened,
    // findById() returns early and the earlier choice still stands.
    m_searchField->setCurrentIndex(m_list.fieldChoice);
    afterListChange();
}

void CatalogPage::findImplementationsForCost(const QString& costId) {
    guarded([&] { m_list.findById(costId, kCatalogSearchCostFields, m_grid->viewport()->width()); });
    m_searchField->setCurrentIndex(m_list.fieldChoice);
    afterListChange();
}

void CatalogPage::filterBy(const NavigationRequest& request) {
    std::optional<QString> miss;
    guarded([&] { miss = m_list.applyNavigation(request, m_grid->viewport()->width()); });
    // Needed after a miss too, because applyNavigation() has removed the earlier filters by then,
    // even though it sets no new one.
    afterListChange();
    if (miss)
        prompter().message(*miss);
}

bool CatalogPage::eventFilter(QObject* watched, QEvent* event) {
    // The event is only observed: the base class returns false, so the line edit still handles the
    // double-click itself.
    if (watched == m_search && event->type() == QEvent::MouseButtonDblClick)
        applySearch();
    return QWidget::eventFilter(watched, event);
}

// Here the list decides what the search box shows: nothing after removeFilters(), the ID after a
// successful find. Text typed but not yet searched is replaced.
void CatalogPage::afterListChange() {
    m_search->setText(m_list.searchText);
    refreshGrid();
}

// A column filter leaves the search box alone: text typed but not yet searched stays.
void CatalogPage::refreshGrid() {
    m_grid->columnsChanged();
    m_grid->updateCountLabel();
}

// Fills the boxes from one panel taken for the current row. It runs on each afterScroll and once
// more after a successful load.
void CatalogPage::showRow() {
    const CatalogPanel panel = m_list.panel();
    // A generic lambda, because the tables differ in length and are therefore arrays of different
    // types.
    const auto showAll = [&](const auto& defs) {
        for (const FieldDef& def : defs)
            field(QString::fromLatin1(def.objectName))->showField(panel.*def.member);
    };
    showAll(kTopFields);
    showAll(kLinkFields);
    showAll(kCostFields);
    showAll(kOtherFields);
    for (const CostDef& def : kProgramCosts)
        field(QString::fromLatin1(def.objectName))->showText(panel.*def.member);
    showStatusLook(panel.statusLook);
    showComment();
    // Without a current row, as in an empty list, the boxes are still filled but no record is
    // announced.
    if (!m_loading && m_list.dataSet().currentRecord() >= 0)
        Q_EMIT recordChanged(panel.catalogId.text, panel.pa.text);
}

// Each case sets the whole style sheet, so nothing of the previous row's look is left over.
void CatalogPage::showStatusLook(StatusLook look) {
    DetailEdit* status = field(QStringLiteral("ledImpStatus"));
    switch (look) {
    case StatusLook::Review:
        status->setStyleSheet("QLineEdit { background: " + cssColor(m_list.services().reviewRecordsColor()) +
                              "; }");
        break;
    case StatusLook::Greyed:
        status->setStyleSheet(QStringLiteral("QLineEdit { color: grey; }"));
        break;
    case StatusLook::Normal:
        status->setStyleSheet({});
        break;
    }
}

void CatalogPage::showComment() {
    // The comment buttons can be clicked, by databaseSelected() too, before anything has been
    // loaded.
    if (!m_list.isOpen())
        return;
    const DetailField comment = m_list.comment(static_cast<CatalogComment>(m_commentChoice->checkedId()));
    m_comment->setPlainText(comment.text);
    m_comment->setToolTip(comment.hint);
}

// The check box and the section follow each other: a toggle arrives here, while a section hidden
// by its own icon arrives in resizeDetailArea(), where blocked signals keep the check box from
// calling back.
void CatalogPage::applyProgramCostState() {
    m_sections->setSectionVisible(m_programCostPanel, m_showProgramCost->isChecked());
}

void CatalogPage::resizeDetailArea() {
    // The check box follows the program-cost section when its own icons hide or show it.
    const QSignalBlocker quiet(m_showProgramCost);
    m_showProgramCost->setChecked(m_sections->isSectionVisible(m_programCostPanel));
    // Room for the horizontal scroll bar so that it never covers the last visible section.
    m_detailArea->setFixedHeight(m_sections->areaHeight() + style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

void CatalogPage::filterMeasuresAndCosts() {
    if (!m_list.isOpen())
        return;
    // Sent ahead of the message, which speaks of the filtering as already done.
    Q_EMIT listFilterRequested(m_list.listIds());
    prompter().message(kCatalogListFilteredMessage);
}

// A closed catalog stays closed and gives false; showPage() loads it when the tab is next shown.
// An open one goes through load() and not reload(), so the statement is built anew from the
// current selection options.
bool CatalogPage::reloadIfOpen() {
    return m_list.isOpen() && load();
}

// Closes the data set only; the list keeps its columns, and the next load uses them again.
void CatalogPage::closeData() {
    m_list.dataSet().close();
}

// Picks button 1, "Review", for the preliminary database and button 0, "Implementation",
// otherwise. With a closed catalog the choice is still kept, and the next showRow() uses it.
void CatalogPage::databaseSelected(bool preliminary) {
    // A click, so that the comment shown follows the choice.
    m_commentChoice->button(preliminary ? 1 : 0)->click();
}

} // namespace vanto
