/*
 * Shows the three linked weight tables in grids and applies the ticked weight groups to the
 * impacts of the current measure. WeightTablesTab holds the data, the filters and the counts; this
 * page mirrors them through countsChanged and passes edits back through post. showPage opens the
 * tables and sets up the grids, and it has to come before a weighting can read them.
 * btnAddStdWtsClick runs the weighting, which reports its progress through the callbacks of hooks,
 * and endWeighting puts the filters back.
 */
#include "impacts/weights_page.h"

#include "db/dataset_guards.h"
#include "db/sql_log.h"
#include "widgets/data_grid_view.h"
#include "widgets/detail_field_widget.h"
#include "widgets/error_message_qt.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDropEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QSplitter>
#include <QVBoxLayout>

namespace vanto {

namespace {

using Titles = std::initializer_list<std::pair<const char*, const char*>>;

// The arrays behind these initializer lists live as long as the namespace-scope constants, so
// setTitles can take a list by value without copying the pairs.
const Titles kGroupTitles{{"WtGroup", "Weight Group"}, {"Desc", "Description"},
                          {"WtField", "Weight Field"}, {"FldCode", "New Field"},
                          {"WtBasis", "Weight Basis"}, {"WtRequirement", "Requirements"}};
const Titles kDefinitionTitles{{"WtGroup", "Weight Group"},  {"WtSet", "Weight Set"},
                               {"FldCode", "Field Code"},    {"PA", "PA (in)"},
                               {"NewPA", "PA (out)"},        {"BldgType", "Bldg Type"},
                               {"BldgVint", "Bldg Vintage"}, {"BldgLoc", "Location"},
                               {"BldgHVAC", "Bldg HVAC"}};
const Titles kWeightTitles{{"WtSet", "Weight Set"}, {"AppFld", "Wtd Field"}, {"WtVal", "Weight"}};

void setTitles(GridColumns& columns, Titles titles) {
    for (const auto& [field, title] : titles) {
        const int c = FindColumnByField(columns, QString::fromLatin1(field));
        // A field that has no column in the grid is passed over, so a title list may name more
        // fields than are shown.
        if (c >= 0)
            columns[static_cast<std::size_t>(c)].title = QString::fromLatin1(title);
    }
}

// Both count and link may be null, as for the groups grid, which has neither. Adding them to the
// layout makes the box their parent.
QWidget* countedGrid(QWidget* parent, DataGridView* grid, QLabel* count, QCheckBox* link) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* strip = new QHBoxLayout;
    if (link)
        strip->addWidget(link);
    strip->addStretch();
    if (count)
        strip->addWidget(count);
    layout->addLayout(strip);
    layout->addWidget(grid, 1);
    return box;
}

// The check list of groups: an entry dragged onto another takes its place, with its tick; a drag
// from elsewhere or a drop beside the entries changes nothing.
class GroupCheckList : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    void dropEvent(QDropEvent* event) override {
        // itemAt gives null for a point beside the entries. Ignoring the event keeps the base
        // class from moving or inserting anything.
        if (event->source() != this || itemAt(event->position().toPoint()) == nullptr) {
            event->ignore();
            return;
        }
        QListWidget::dropEvent(event);
    }
};

} // namespace

WeightsPage::WeightsPage(EnergyImpacts& impacts, QWidget* parent)
    : QWidget(parent), m_impacts(impacts), m_tab(impacts.services().connection) {
    setObjectName(QStringLiteral("WeightsPage"));
    buildLayout();
    // Connected only after buildLayout, because showCounts uses the labels and the weights grid
    // that buildLayout creates.
    connect(&m_tab, &WeightTablesTab::countsChanged, this, &WeightsPage::showCounts);
}

void WeightsPage::buildLayout() {
    m_groupsGrid = buildGrid("dbG_IMWtGrp", m_tab.groups(), false);
    m_groupsGrid->setToolTip(kWeightGroupsHint);
    m_definitionsGrid = buildGrid("dbG_IMWtDef", m_tab.definitions(), true);
    m_weightsGrid = buildGrid("dbG_IMWts", m_tab.weights(), true);
    connect(m_groupsGrid, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        // The tooltip shows the clicked cell in full above the grid's own hint.
        m_groupsGrid->setToolTip(index.data().toString() + QLatin1Char('\n') + kWeightGroupsHint);
    });

    m_linkToGroup = new QCheckBox(QStringLiteral("Link to Group"), this);
    m_linkToGroup->setObjectName(QStringLiteral("cbLinkToGrp"));
    m_linkToGroup->setChecked(true);
    // The signal is clicked, which setChecked does not emit. Code that ticks the box must
    // therefore call setLinkToGroup as well, as btnAddStdWtsClick does.
    connect(m_linkToGroup, &QCheckBox::clicked, this, [this](bool on) { m_tab.setLinkToGroup(on); });
    m_linkToDefinition = new QCheckBox(QStringLiteral("Link to Definition"), this);
    m_linkToDefinition->setObjectName(QStringLiteral("chkFilterWts"));
    m_linkToDefinition->setChecked(true);
    connect(m_linkToDefinition, &QCheckBox::clicked, this,
            [this](bool on) { m_tab.setLinkToDefinition(on); });
    m_definitionCount = new QLabel(m_tab.definitionCount(), this);
    m_definitionCount->setObjectName(QStringLiteral("lblIMWtDefCnt"));
    m_weightCount = new QLabel(m_tab.weightCount(), this);
    m_weightCount->setObjectName(QStringLiteral("lblIMWtsCount"));

    auto* lower = new QSplitter(Qt::Horizontal, this);
    lower->addWidget(countedGrid(lower, m_definitionsGrid, m_definitionCount, m_linkToGroup));
    lower->addWidget(countedGrid(lower, m_weightsGrid, m_weightCount, m_linkToDefinition));
    lower->setStretchFactor(0, 1);
    lower->setStretchFactor(1, 1);
    auto* tables = new QSplitter(Qt::Vertical, this);
    tables->addWidget(countedGrid(tables, m_groupsGrid, nullptr, nullptr));
    tables->addWidget(lower);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(tables, 1);
    layout->addWidget(buildApplyPanel());
}

QWidget* WeightsPage::buildApplyPanel() {
    QWidget* panel = DetailPanel(QStringLiteral("panApplyWtGrps"), this);
    panel->setProperty("vantoOperatorOnly", true);
    auto* layout = new QVBoxLayout(panel);
    auto* caption = new QLabel(QStringLiteral("Appply these Weight Groups to the current Measure"), panel);
    caption->setWordWrap(true);
    layout->addWidget(caption);
    m_groupList = new GroupCheckList(panel);
    m_groupList->setObjectName(QStringLiteral("clbWtGrps"));
    // Dragging an entry moves it, with its tick: the order is the order of application.
    m_groupList->setDragDropMode(QAbstractItemView::InternalMove);
    m_groupList->setDefaultDropAction(Qt::MoveAction);
    layout->addWidget(m_groupList, 1);
    m_progress = new QProgressBar(panel);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->hide();
    m_added = new QLineEdit(panel);
    m_added->setObjectName(QStringLiteral("ledAdded"));
    m_added->setReadOnly(true);
    m_currentGroup = new QLineEdit(panel);
    m_currentGroup->setObjectName(QStringLiteral("edCurrWtGrp"));
    m_currentGroup->setReadOnly(true);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("added: "), m_added);
    layout->addWidget(m_progress);
    layout->addLayout(form);
    layout->addWidget(m_currentGroup);
    panel->setFixedWidth(230);
    return panel;
}

DataGridView* WeightsPage::buildGrid(const char* name, DataSet& table, bool editable) {
    auto* grid = new DataGridView(this);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setDataSet(&table);
    if (editable)
        grid->setEditing([this, &table] { post(table); });
    return grid;
}

// The tab has already undone the edit when the error arrives here. It is shown and goes no
// further, so a DbError does not escape into the grid's editing callback.
void WeightsPage::post(DataSet& table) {
    try {
        WeightTablesTab::post(table);
    } catch (const DbError& e) {
        ShowPGErrorMsg(e.message(), e.code(), e.detail());
    }
}

void WeightsPage::showPage() {
    try {
        // False means that all tables were open already, so the set-up below is skipped and the
        // columns stay as they are. If a table fails to open, those opened before it remain open;
        // the next call opens the rest, gets true and does the whole set-up.
        if (!m_tab.open())
            return;
    } catch (const DbError& e) {
        ShowPGErrorMsg(e.message(), e.code(), e.detail());
        return;
    }
    GridColumns& groups = m_groupsGrid->columns();
    setTitles(groups, kGroupTitles);
    ApplyLoadedWidths(groups, 60);
    FillColumnPickLists(groups, m_tab.groups(), 1, false, 2);
    m_groupsGrid->columnsChanged();
    m_groupsGrid->stretchColumnToFit(QStringLiteral("Description"), 70);
    setTitles(m_definitionsGrid->columns(), kDefinitionTitles);
    setTitles(m_weightsGrid->columns(), kWeightTitles);
    for (DataGridView* grid : {m_definitionsGrid, m_weightsGrid}) {
        grid->columns().front().width = 190;
        grid->columnsChanged();
    }
    // Filled once only, so the ticks and the dragged order survive closeData and a later showPage.
    if (m_groupList->count() == 0)
        fillGroupList();
    showCounts();
}

void WeightsPage::closeData() {
    m_tab.close();
}

void WeightsPage::fillGroupList() {
    for (const QString& name : weightGroupNames(m_tab.tables())) {
        // Passing the list to the constructor appends the entry and makes the list its owner.
        auto* item = new QListWidgetItem(name, m_groupList);
        // ItemIsDropEnabled is left out, so a drop goes above or below the entry under the pointer
        // instead of overwriting it.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
                       Qt::ItemIsDragEnabled);
        item->setCheckState(Qt::Unchecked);
    }
}

QStringList WeightsPage::tickedGroups() const {
    QStringList groups;
    // Reads from top to bottom, so the result carries the order set by dragging: with C ticked, A
    // unticked and B ticked, in that order, it is C, B.
    for (int i = 0; i < m_groupList->count(); ++i)
        if (m_groupList->item(i)->checkState() == Qt::Checked)
            groups.append(m_groupList->item(i)->text());
    return groups;
}

// Sets every entry, so groups not named lose their tick. The order of the names does not matter,
// and a name without an entry has no effect.
void WeightsPage::setTicked(const QStringList& groups) {
    for (int i = 0; i < m_groupList->count(); ++i) {
        QListWidgetItem* item = m_groupList->item(i);
        item->setCheckState(groups.contains(item->text()) ? Qt::Checked : Qt::Unchecked);
    }
}

void WeightsPage::showCounts() {
    m_definitionCount->setText(m_tab.definitionCount());
    m_weightCount->setText(m_tab.weightCount());
    const int appFld = m_weightsGrid->findColumnByField(QStringLiteral("AppFld"));
    // The index is tested first because findColumnByField may find no such column. Comparing the
    // titles avoids a titlesChanged call on each scroll that leaves the title as it was.
    if (appFld >= 0 &&
        m_weightsGrid->columns()[static_cast<std::size_t>(appFld)].title != m_tab.appFldTitle()) {
        m_weightsGrid->columns()[static_cast<std::size_t>(appFld)].title = m_tab.appFldTitle();
        m_weightsGrid->titlesChanged();
    }
}

// The callbacks capture this page and the services by reference, so they must not be kept beyond
// the page's life. btnAddStdWtsClick hands them to a single applyWeights call.
WeightingHooks WeightsPage::hooks() {
    WeightingHooks h;
    const BrowseServices& services = m_impacts.services();
    h.message = [&services](const QString& text) { services.tell(text); };
    h.logLine = [&services](const QString& line) {
        // The log is optional; without one the line is dropped.
        if (services.sqlLog)
            services.sqlLog->appendLine(line);
    };
    h.resetFilters = [this] { m_impacts.ResetImpactFilters(); };
    h.start = [this](const QString& group, int definitions, const QString& caption) {
        // The definitions grid shows the group being applied, and its count label those.
        m_tab.showDefinitionsOf(group);
        showCounts();
        m_added->setText(QStringLiteral("0"));
        m_progress->setMaximum(definitions);
        m_progress->setValue(1);
        m_progress->show();
        m_currentGroup->setText(caption);
    };
    h.rowMade = [this](int made) {
        m_added->setText(QString::number(made));
        // Lets the window repaint the running count during the long loop. User input stays queued
        // until later, so a click cannot start a second weighting or scroll the tables in the
        // middle of this one.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // The bar starts at 1, so it shows the definition being worked on. With 5 definitions it goes
    // from 1 to 5 after the fourth is done; the step to 6 after the fifth is beyond the maximum,
    // and QProgressBar ignores it.
    h.definitionDone = [this] { m_progress->setValue(m_progress->value() + 1); };
    return h;
}

// Returns false only when applyWeights ends in a DbError. A calculation type that takes no
// weights, or a closed impact data set, counts as nothing to do and gives true.
bool WeightsPage::btnAddStdWtsClick() {
    DataSet& impacts = m_impacts.dataSet();
    const QString calcType = m_impacts.request().enImpCalcType;
    if (!weightsApplyTo(calcType) || !impacts.isOpen())
        return true;
    // Stays off until endWeighting has reset the impact filters, so that the reset too runs with
    // it off.
    m_impacts.ImpactScrollEnabled = false;
    Q_EMIT weightingStarted();
    showPage();
    m_linkToGroup->setChecked(true);
    m_linkToDefinition->setChecked(true);
    // Ticking the boxes in code does not emit clicked, so the tab is told separately. Both calls
    // also filter the tables again for the current group and definition.
    m_tab.setLinkToGroup(true);
    m_tab.setLinkToDefinition(true);
    bool written = true;
    bool groupMissing = false;
    if (m_tab.isOpen()) {
        // The guard covers this block only and is released before endWeighting runs.
        const ControlsDisabled disabled(m_tab.weights());
        try {
            // The tables are read once, as an argument, before the start callback narrows the
            // definitions to one group. The ticked groups are likewise fixed before the first row
            // is made.
            const ApplyWeightsResult result =
                applyWeights(impacts, calcType, tickedGroups(), m_tab.tables(), m_impacts.header().measureID,
                             m_storeRows, hooks());
            // After a DbError this is not reached and groupMissing stays false, so weightingEnded
            // is still emitted.
            groupMissing = result.groupsNotFound > 0;
        } catch (const DbError& e) {
            ShowPGErrorMsg(e.message(), e.code(), e.detail());
            written = false;
        }
    }
    endWeighting(!groupMissing);
    m_impacts.ImpactScrollEnabled = true;
    return written;
}

// A group that is not in the groups table leaves this tab in front, beside its message.
void WeightsPage::endWeighting(bool showImpacts) {
    m_progress->hide();
    // Removes the one-group filter set by the start callback. The link to the group stays on, so
    // the next scroll of the groups filters the definitions again.
    m_tab.showAllDefinitions();
    if (showImpacts)
        Q_EMIT weightingEnded();
    // Runs whether or not weightingEnded was emitted, so the impact filters are reset after a
    // missing group too.
    m_impacts.ResetImpactFilters();
}

} // namespace vanto
