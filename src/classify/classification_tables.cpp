/*
 * Holds the data sets, trees, counts and labels of the three sub-pages and keeps their selections
 * in step. pageChanged loads a sub-page when its group data set is closed: both data sets are
 * opened, counts are summed, the tree is grown and the group row is matched to the member row.
 * Later moves in a grid or tree are passed on by the afterScroll handlers and treeNodeSelected.
 * The shared switches treeSyncOn and gridToTreeOn keep these moves from answering each other, so
 * code that moves a row must consider both. Finds turn the current row into a hint or a request
 * signal.
 */
#include "classify/classification_tables.h"

#include "classify/classification_sql.h"
#include "db/dataset.h"
#include "grid/grid_columns.h"
#include "model/prompter.h"

#include <QHash>

namespace vanto {

namespace {

// The fields that tie a sub-page's trees and grids together.
struct PageFields {
    QString groupCode;  // in both data sets
    QString groupDesc;  // in both data sets; the tree's group text
    QString memberDesc; // the tree's member text
    QString loadingMessage;
};

// These names must match the fields selected by ClassificationStatement, since values are looked
// up by name.
PageFields fieldsOf(ClassPage page) {
    switch (page) {
    case ClassPage::Technology:
        return {"TechGroup", "TechGroupDesc", "TechTypeDesc", kLoadingTechnologyMessage};
    case ClassPage::Use:
        return {"UseCategory", "UseCategoryDesc", "UseSubCategoryDesc", kLoadingUseMessage};
    case ClassPage::Sector:
        break;
    }
    return {"Sector", "SectorDesc", "BldgTypeDesc", kLoadingSectorMessage};
}

const QString kIndexField = QStringLiteral("Index");
const QString kNumMeasField = QStringLiteral("NumMeas");

// Clears TreeSyncOn for its lifetime and then restores it.
class SyncOff {
public:
    // The old value is saved rather than taken to be true, so guards can nest: with the switch on,
    // an outer guard saves true and an inner one saves false, and only the end of the outer one
    // turns it on again.
    explicit SyncOff(TreeSwitches& switches) : m_switches(switches), m_saved(switches.treeSyncOn) {
        m_switches.treeSyncOn = false;
    }
    ~SyncOff() { m_switches.treeSyncOn = m_saved; }
    // A copy would restore the switch a second time, when the copy ends.
    SyncOff(const SyncOff&) = delete;
    SyncOff& operator=(const SyncOff&) = delete;

private:
    TreeSwitches& m_switches;
    bool m_saved;
};

// A field the data set lacks reads as 0. This lets currentRowValues ask any grid for the same list
// of fields, such as NumTechs, which the use category statements do not select.
qint64 integerOf(const DataSet& data, int record, const QString& field) {
    const int column = data.fieldIndex(field);
    return column >= 0 ? data.asInteger(record, column) : 0;
}

QString textOf(const DataSet& data, int record, const QString& field) {
    const int column = data.fieldIndex(field);
    return column >= 0 ? data.asString(record, column) : QString();
}

// Adds in 64 bits and narrows once at the end, so the total must fit in an int.
int sumOf(const DataSet& data, int record, const QStringList& fields) {
    qint64 sum = 0;
    for (const QString& f : fields)
        sum += integerOf(data, record, f);
    return static_cast<int>(sum);
}

} // namespace

// Gives each member, keyed by its Index, its own sum and that of its group. With the four
// technology counts, a type with 3, 0, 2 and 1 gets 6; if its group sums to 20, the entry holds 6
// and 20.
TreeCounts BuildTreeCounts(const DataSet& members, const DataSet& groups, const QString& groupKey,
                           const QStringList& countFields) {
    // The groups are summed first, so each member needs one hash lookup instead of a scan of the
    // group rows. If a group key occurs twice, the later row wins.
    QHash<QString, int> groupCounts;
    for (int row = 0; row < groups.recordCount(); ++row) {
        const int record = groups.recordAt(row);
        groupCounts.insert(textOf(groups, record, groupKey), sumOf(groups, record, countFields));
    }
    TreeCounts counts;
    for (int row = 0; row < members.recordCount(); ++row) {
        const int record = members.recordAt(row);
        // A member whose group code is not among the groups still gets an entry, with 0 as the
        // group sum.
        counts.set(integerOf(members, record, kIndexField), sumOf(members, record, countFields),
                   groupCounts.value(textOf(members, record, groupKey), 0));
    }
    return counts;
}

// --- Construction

ClassificationTables::ClassificationTables(Connection* connection, Prompter& prompter, TreeSwitches& switches,
                                           QObject* parent)
    : QObject(parent), m_prompter(prompter), m_switches(switches) {
    // The data sets must exist before connectRowChanges runs, as it dereferences them.
    for (auto& d : m_dataSets)
        d = std::make_unique<DataSet>(connection);
    for (int g = 0; g < kClassGridCount; ++g)
        m_selectedColumns[g] = GridSpec(static_cast<ClassGrid>(g)).selectedColumn;
    for (int p = 0; p < kClassPageCount; ++p) {
        m_countLabels[p] = kCountLabelPrefix;
        m_targetLabels[p] = kNoTargetSelected;
    }
    connectRowChanges();
}

ClassificationTables::~ClassificationTables() = default;

void ClassificationTables::setHooks(ClassificationHooks hooks) {
    m_hooks = std::move(hooks);
}

// One connection per data set is enough: loading closes and reopens the same DataSet objects and
// does not replace them.
void ClassificationTables::connectRowChanges() {
    for (int p = 0; p < kClassPageCount; ++p) {
        const auto page = static_cast<ClassPage>(p);
        connect(&dataSet(GroupGridOf(page)), &DataSet::afterScroll, this,
                [this, page] { groupRowChanged(page); });
        connect(&dataSet(MemberGridOf(page)), &DataSet::afterScroll, this,
                [this, page] { memberRowChanged(page); });
    }
}

// Closing the group data sets is also what makes the next pageChanged load a sub-page anew.
void ClassificationTables::closeAll() {
    for (auto& d : m_dataSets)
        d->close();
    for (int p = 0; p < kClassPageCount; ++p) {
        // Tree, node map and counts are emptied before the signals go out, so a listener that
        // reads them finds the empty state.
        m_trees[p].clear();
        m_maps[p].fill(0);
        m_counts[p].clear();
        m_countLabels[p] = kCountLabelPrefix;
        Q_EMIT treeRebuilt(static_cast<ClassPage>(p));
        Q_EMIT labelsChanged(static_cast<ClassPage>(p));
    }
    m_techTree2Counts.clear();
}

DataSet& ClassificationTables::dataSet(ClassGrid grid) const {
    return *m_dataSets[index(grid)];
}
ClassTree& ClassificationTables::tree(ClassPage page) {
    return m_trees[index(page)];
}
const ClassTree& ClassificationTables::tree(ClassPage page) const {
    return m_trees[index(page)];
}
const TreeNodeIndex& ClassificationTables::treeMap(ClassPage page) const {
    return m_maps[index(page)];
}

// Null for Sector, whose statements select no counts; callers must check for it.
const TreeCounts* ClassificationTables::treeCounts(ClassPage page) const {
    return page == ClassPage::Sector ? nullptr : &m_counts[index(page)];
}

// --- PageControl3Change

void ClassificationTables::pageChanged(ClassPage page) {
    m_currentPage = page;
    updateCommandStates(page);
    // The group data set stands for the whole sub-page, because openDataSets leaves both sets open
    // or closes both. After a failed load the filter and label steps are skipped.
    if (!dataSet(GroupGridOf(page)).isOpen() && !loadPage(page))
        return;
    // The filter needs the NumMeas field, which the sector data sets do not have.
    if (page != ClassPage::Sector)
        applyShowAll(page);
    updateCountLabel(page);
}

void ClassificationTables::updateCommandStates(ClassPage page) {
    // Starting from fresh states drops what the previous sub-page enabled; Sector adds nothing to
    // them.
    m_commands = ClassCommandStates{};
    if (page == ClassPage::Technology) {
        m_commands.proposeNewItem = m_userCanWriteComments;
        // The two branch commands are tied to the check items that limit the tree: each is enabled
        // only while its own item is on.
        m_commands.findMeasuresForBranch = m_onlyUsedInMeasure;
        m_commands.viewTechnologiesForBranch = m_onlyWithTechs;
    } else if (page == ClassPage::Use) {
        m_commands.proposeNewItem = m_userCanWriteComments;
    }
    Q_EMIT commandStatesChanged();
}

// Both switches are off while data sets open and the tree grows, so the row changes this causes do
// not run the sync handlers on half-loaded data. After a successful load both are on, whatever
// they were before.
bool ClassificationTables::loadPage(ClassPage page) {
    const TreeSwitches before = m_switches;
    m_switches = TreeSwitches{false, false};
    const bool loaded = connectAndLoad(page);
    // A load that could not run leaves the switches as they were, so the other pages keep in step.
    m_switches = loaded ? TreeSwitches{true, true} : before;
    return loaded;
}

// Each hook is optional. Without ensureConnected the load goes straight on to opening the data
// sets.
bool ClassificationTables::connectAndLoad(ClassPage page) {
    if (m_hooks.ensureConnected && !m_hooks.ensureConnected())
        return false;
    if (m_hooks.showBusy)
        m_hooks.showBusy(fieldsOf(page).loadingMessage);
    const bool opened = openDataSets(page);
    if (opened)
        afterLoad(page);
    // Reached after a failed open too, since openDataSets catches the DbError and returns false;
    // otherwise the busy message would stay up.
    if (m_hooks.hideBusy)
        m_hooks.hideBusy();
    return opened;
}

bool ClassificationTables::openDataSets(ClassPage page) {
    const ClassGrid grids[] = {GroupGridOf(page), MemberGridOf(page)};
    try {
        for (ClassGrid grid : grids) {
            DataSet& data = dataSet(grid);
            data.close();
            // The old filter goes before the new statement is opened, because its predicate holds
            // a column index found in the earlier result.
            data.setFiltered(false);
            data.setFilter(QString(), nullptr);
            const StatementText statement = ClassificationStatement(grid, m_includeNonTARN);
            data.setSql(statement.sql());
            data.setParams(statement.paramValues());
            data.open();
        }
    } catch (const DbError& error) {
        // Both sets are closed even if only the second failed. A group set left open would make
        // pageChanged take the sub-page for loaded and not try again.
        for (ClassGrid grid : grids)
            dataSet(grid).close();
        if (m_hooks.showError)
            m_hooks.showError(error);
        return false;
    }
    return true;
}

// The order matters: the target label needs the reset columns, and the counts must be ready before
// growTree emits treeRebuilt. pageLoaded comes last but one, when rows, tree and labels agree.
void ClassificationTables::afterLoad(ClassPage page) {
    for (ClassGrid grid : {GroupGridOf(page), MemberGridOf(page)})
        m_selectedColumns[index(grid)] = GridSpec(grid).selectedColumn;
    if (page != ClassPage::Sector)
        m_targetLabels[index(page)] = TargetTableLabel(page, selectedColumn(MemberGridOf(page)));
    updateCountLabel(page);
    if (page == ClassPage::Sector && m_hooks.fillSubSectorPickLists)
        m_hooks.fillSubSectorPickLists();
    fillCounts(page);
    growTree(page);
    dataSet(MemberGridOf(page)).first();
    // The switches are off during a load, so the group grid does not follow first() by itself and
    // has to be moved here.
    locateGroupOf(page);
    Q_EMIT pageLoaded(page);
    Q_EMIT labelsChanged(page);
}

// Called from afterLoad, when openDataSets has just removed any filter, so the sums are taken
// before applyShowAll can set one.
void ClassificationTables::fillCounts(ClassPage page) {
    const DataSet& groups = dataSet(GroupGridOf(page));
    const DataSet& members = dataSet(MemberGridOf(page));
    switch (page) {
    case ClassPage::Technology:
        m_counts[index(page)] =
            BuildTreeCounts(members, groups, "TechGroup", {"NumTechs", "NumImp", "NumMeas", "NumCost"});
        // A second set of counts for the same tree nodes, made from NumTechs alone.
        m_techTree2Counts = BuildTreeCounts(members, groups, "TechGroup", {"NumTechs"});
        break;
    case ClassPage::Use:
        m_counts[index(page)] = BuildTreeCounts(members, groups, "UseCategory", {"NumMeas"});
        break;
    case ClassPage::Sector:
        break;
    }
}

void ClassificationTables::applyShowAll(ClassPage page) {
    const bool filtered = dataSet(MemberGridOf(page)).isFiltered();
    // Show-all and filtered are opposites when the data sets are as wanted. With m_showAll false
    // and a filter in place, false differs from true and nothing is done; with both false, the
    // filter is missing and gets set below.
    if (m_showAll != filtered)
        return;
    {
        const TreeSwitchesPaused paused(m_switches);
        setClassFilter(page, !m_showAll);
    }
    regrowTree(page);
}

// Both grids get the same condition, so classes without measures leave the group grid and the
// member grid together.
void ClassificationTables::setClassFilter(ClassPage page, bool filtered) {
    for (ClassGrid grid : {MemberGridOf(page), GroupGridOf(page)}) {
        DataSet& data = dataSet(grid);
        if (!filtered) {
            data.setFiltered(false);
            data.setFilter(QString(), nullptr);
            continue;
        }
        // The index is looked up once per data set, as the predicate runs per record and NumMeas
        // stands at a different position in each statement.
        const int column = data.field(kNumMeasField).index();
        data.setFilter(QStringLiteral("NumMeas > 0"),
                       [column](const DataSet& d, int record) { return d.asInteger(record, column) > 0; });
        data.setFiltered(true);
    }
}

namespace {

// The technology tree is limited by its two check items, the use tree by the show-all option, and
// the sector tree by neither.
GrowOptions growOptionsFor(ClassPage page, bool onlyUsedInMeasure, bool onlyWithTechs, bool showAll) {
    const PageFields fields = fieldsOf(page);
    GrowOptions options{fields.groupDesc, fields.memberDesc, false, false, true};
    if (page == ClassPage::Technology) {
        options.hasMeasure = onlyUsedInMeasure;
        options.hasTech = onlyWithTechs;
    } else if (page == ClassPage::Use) {
        options.hasMeasure = !showAll;
    }
    return options;
}

} // namespace

void ClassificationTables::growTree(ClassPage page) {
    GrowTree(tree(page), dataSet(MemberGridOf(page)),
             growOptionsFor(page, m_onlyUsedInMeasure, m_onlyWithTechs, m_showAll), m_maps[index(page)],
             m_switches);
    Q_EMIT treeRebuilt(page);
}

void ClassificationTables::regrowTree(ClassPage page) {
    // The check items can be switched before the technology data are loaded; the later load reads
    // the stored flags when it grows the tree.
    if (!dataSet(MemberGridOf(page)).isOpen())
        return;
    growTree(page);
    // Growing moved the member grid to its first row with the switches off; the group grid follows.
    locateGroupOf(page);
}

void ClassificationTables::updateCountLabel(ClassPage page) {
    m_countLabels[index(page)] = CountLabelText(dataSet(MemberGridOf(page)).recordCount());
    Q_EMIT labelsChanged(page);
}

// --- Keeping grids and trees in step

bool ClassificationTables::locateGroupOf(ClassPage page) {
    DataSet& members = dataSet(MemberGridOf(page));
    DataSet& groups = dataSet(GroupGridOf(page));
    // The member row is read below, so an empty member set ends the search quietly, without the
    // missing-group message.
    if (!members.isOpen() || members.isEmpty() || !groups.isOpen())
        return false;
    const QString groupCode = fieldsOf(page).groupCode;
    const QString code = members.field(groupCode).asString();
    // Moving the group row triggers groupRowChanged, which would otherwise move the member grid to
    // a row found by group code alone and lose the member just chosen.
    const SyncOff off(m_switches);
    if (groups.locate(groupCode, code))
        return true;
    // A member that names an unknown group is reported for technologies and uses; for sectors the
    // result is only false.
    if (page == ClassPage::Technology)
        showMessage(kMissingTechGroupMessage);
    else if (page == ClassPage::Use)
        showMessage(kMissingUseCategoryMessage);
    return false;
}

void ClassificationTables::groupRowChanged(ClassPage page) {
    DataSet& groups = dataSet(GroupGridOf(page));
    DataSet& members = dataSet(MemberGridOf(page));
    if (!m_switches.treeSyncOn || groups.isEmpty() || !members.isOpen())
        return;
    // Keeps memberRowChanged from moving the group grid back. gridToTreeOn is left alone, so if it
    // is on the tree still follows the member found here.
    const SyncOff off(m_switches);
    const QString groupCode = fieldsOf(page).groupCode;
    members.locate(groupCode, groups.field(groupCode).asString());
}

void ClassificationTables::memberRowChanged(ClassPage page) {
    // The two switches act separately: treeSyncOn moves the group grid, gridToTreeOn moves the
    // tree. During a move made by groupRowChanged only the second step can run.
    if (m_switches.treeSyncOn) {
        const SyncOff off(m_switches);
        locateGroupOf(page);
    }
    if (m_switches.gridToTreeOn)
        followMemberInTree(page);
}

void ClassificationTables::followMemberInTree(ClassPage page) {
    const DataSet& members = dataSet(MemberGridOf(page));
    if (!members.isOpen() || members.isEmpty())
        return;
    // A listener that answers treeStateChanged by calling treeNodeSelected finds treeSyncOn off,
    // so the node is selected but no grid moves.
    const SyncOff off(m_switches);
    const PageFields fields = fieldsOf(page);
    const QString group = members.field(fields.groupDesc).asString();
    const QString member = members.field(fields.memberDesc).asString();
    ClassTree& t = tree(page);
    if (page == ClassPage::Sector) {
        // Folding the whole tree first closes the branches opened for earlier rows.
        t.collapseAll();
        SelectTreeNode(t, group, member, false);
    } else {
        SelectTreeNode(t, group, member, true);
    }
    Q_EMIT treeStateChanged(page);
}

void ClassificationTables::treeNodeSelected(ClassPage page, int node) {
    ClassTree& t = tree(page);
    // Ignores a negative index, such as one for no selection, and one past the end of a regrown
    // tree.
    if (node < 0 || node >= t.size())
        return;
    // The selection is stored even when the grids are not to follow, since the double-click and
    // branch commands read it.
    t.select(node);
    DataSet& members = dataSet(MemberGridOf(page));
    if (!members.isOpen() || !m_switches.treeSyncOn)
        return;
    const bool savedGridToTree = m_switches.gridToTreeOn;
    // Stops the member grid's row change from selecting a node again. treeSyncOn stays on, so the
    // other grid still follows the one moved here.
    m_switches.gridToTreeOn = false;
    const PageFields fields = fieldsOf(page);
    if (page == ClassPage::Sector) {
        // The sector tree goes through the node map to the row's Index value, not through the
        // texts.
        members.locate(kIndexField, NodeRowIndex(t, node, treeMap(page)));
    } else if (t.level(node) == 1) {
        // By group and member text: member texts such as "Other" recur under several groups.
        members.locate(fields.groupDesc + ";" + fields.memberDesc, {t.text(t.parentOf(node)), t.text(node)});
    } else if (dataSet(GroupGridOf(page)).isOpen()) {
        dataSet(GroupGridOf(page)).locate(fields.groupDesc, t.text(node));
    }
    m_switches.gridToTreeOn = savedGridToTree;
}

void ClassificationTables::expandTree(ClassPage page) {
    tree(page).expandAll();
    Q_EMIT treeStateChanged(page);
}

void ClassificationTables::collapseTree(ClassPage page) {
    tree(page).collapseAll();
    Q_EMIT treeStateChanged(page);
}

// The message is shown last, when tree and grids already stand at the result.
TreeSearchResult ClassificationTables::searchTree(ClassPage page, const QString& text) {
    ClassTree& t = tree(page);
    const int before = t.selected();
    const TreeSearchResult result = TreeSearch(t, text);
    Q_EMIT treeStateChanged(page);
    // A newly selected node moves the grids, as a selection by the user does.
    if (t.selected() != before)
        treeNodeSelected(page, t.selected());
    if (result.message)
        showMessage(*result.message);
    return result;
}

// --- Check boxes and check items

void ClassificationTables::setShowAllClassifications(bool showAll) {
    // The signal is sent only on a real change, so a check box that passes the same value back
    // does not set off another one.
    if (showAll != m_showAll) {
        m_showAll = showAll;
        Q_EMIT showAllChanged(showAll);
    }
    // Only the sub-page in view is updated now. The others catch up when shown, as applyShowAll
    // then compares their filter with the option.
    pageChanged(m_currentPage);
}

void ClassificationTables::setOnlyBranchesUsedInMeasure(bool only) {
    m_onlyUsedInMeasure = only;
    updateCommandStates(m_currentPage);
    // The technology tree is regrown whichever sub-page is in view, while the command states are
    // those of the current one.
    regrowTree(ClassPage::Technology);
}

void ClassificationTables::setOnlyBranchesWithTechnologies(bool only) {
    m_onlyWithTechs = only;
    updateCommandStates(m_currentPage);
    regrowTree(ClassPage::Technology);
}

// --- Cell clicks

void ClassificationTables::setSelectedColumn(ClassGrid grid, int column) {
    // Stores the column without a signal, unlike setSelectedColumnInternal, which also announces
    // the change.
    m_selectedColumns[index(grid)] = column;
}

void ClassificationTables::setSelectedColumnInternal(ClassGrid grid, int column) {
    m_selectedColumns[index(grid)] = column;
    Q_EMIT selectedColumnChanged(grid, column);
}

// A click changes the selected columns, the target label and the tree selection, but moves no row
// in the other grid.
CellClickEffect ClassificationTables::cellClicked(ClassGrid grid, int column) {
    const ClassPage page = PageOf(grid);
    if (page == ClassPage::Sector)
        return {};
    const SyncOff off(m_switches);
    m_selectedColumns[index(grid)] = column;
    CellClickEffect effect;
    effect.otherGridColumn = syncOtherColumn(grid, column);
    // Must come after syncOtherColumn. The label is taken from the member grid's column, which a
    // click in the group grid may just have changed: column 3 there selects column 4 here.
    m_targetLabels[index(page)] = TargetTableLabel(page, selectedColumn(MemberGridOf(page)));
    Q_EMIT labelsChanged(page);
    selectClickedNode(grid);
    effect.focusTree = true;
    return effect;
}

// Member columns 3 to 5 pair with group columns 2 to 4. A click outside the mapped columns returns
// no value and leaves the other grid's column as it was.
std::optional<int> ClassificationTables::syncOtherColumn(ClassGrid grid, int column) {
    std::optional<int> other;
    if (!IsMemberGrid(grid)) {
        if (column >= 2 && column <= 4)
            other = column + 1;
    } else if (column >= 3 && column <= 5) {
        other = column - 1;
    } else if (grid == ClassGrid::TechType && column == 6) {
        // This pairing runs one way: column 6 of the type grid selects group column 0, but group
        // column 0 selects nothing in return.
        other = 0;
    }
    if (!other)
        return std::nullopt;
    const ClassPage page = PageOf(grid);
    setSelectedColumnInternal(IsMemberGrid(grid) ? GroupGridOf(page) : MemberGridOf(page), *other);
    return other;
}

void ClassificationTables::selectClickedNode(ClassGrid grid) {
    const ClassPage page = PageOf(grid);
    const DataSet& data = dataSet(grid);
    if (!data.isOpen() || data.isEmpty())
        return;
    const PageFields fields = fieldsOf(page);
    ClassTree& t = tree(page);
    if (IsMemberGrid(grid)) {
        SelectTreeNode(t, data.field(fields.groupDesc).asString(), data.field(fields.memberDesc).asString(),
                       true);
    } else {
        // A group that the tree does not show, for example because the tree is limited, leaves the
        // selection unchanged.
        const int node = FindGroupNode(t, data.field(fields.groupDesc).asString());
        if (node >= 0)
            t.select(node);
    }
    Q_EMIT treeStateChanged(page);
}

// --- Finding data for a class

ClassRowValues ClassificationTables::currentRowValues(ClassGrid grid) const {
    const DataSet& data = dataSet(grid);
    ClassRowValues row;
    const int record = data.currentRecord();
    if (!data.isOpen() || record < 0)
        return row;
    // Fields that the grid's statement does not select come back empty or 0, so a row from the
    // TechGroup grid has no type code and a typeIndex of 0.
    row.useCategory = textOf(data, record, "UseCategory");
    row.useSubCategory = textOf(data, record, "UseSubCategory");
    row.techGroup = textOf(data, record, "TechGroup");
    row.techType = textOf(data, record, "TechType");
    row.typeIndex = static_cast<int>(integerOf(data, record, kIndexField));
    row.numImp = integerOf(data, record, "NumImp");
    row.numMeas = integerOf(data, record, "NumMeas");
    row.numCost = integerOf(data, record, "NumCost");
    row.numTechs = integerOf(data, record, "NumTechs");
    return row;
}

FindOutcome ClassificationTables::findData(ClassGrid grid, int position) {
    const DataSet& data = dataSet(grid);
    if (!data.isOpen() || data.isEmpty())
        return {};
    // FindDataFor decides from the column position and the row values; perform then shows the hint
    // or emits the request and hands the outcome back.
    return perform(FindDataFor(grid, position, currentRowValues(grid)));
}

FindOutcome ClassificationTables::perform(const FindOutcome& outcome) {
    switch (outcome.kind) {
    case FindOutcome::Kind::Hint:
        showMessage(outcome.message);
        break;
    case FindOutcome::Kind::Navigate:
        Q_EMIT navigationRequested(outcome.navigation);
        break;
    case FindOutcome::Kind::ShowTechnologies:
        Q_EMIT technologiesRequested(outcome.technology);
        break;
    case FindOutcome::Kind::Nothing:
        break;
    }
    return outcome;
}

FindOutcome ClassificationTables::treeDoubleClicked(ClassPage page) {
    if (page == ClassPage::Sector)
        return {};
    const ClassTree& t = tree(page);
    const int node = t.selected();
    if (node < 0)
        return {};
    // The node only decides which grid to use. The values come from that grid's current row, so
    // the result fits the node only if the grids have followed the tree selection.
    return gridDoubleClicked(t.hasChildren(node) ? GroupGridOf(page) : MemberGridOf(page));
}

FindOutcome ClassificationTables::findMeasuresForBranch() {
    const ClassTree& t = tree(ClassPage::Technology);
    const int node = t.selected();
    if (node < 0)
        return {};
    // A node with children is looked up in the group grid, one without in the type grid;
    // CountPosition then finds the measures column of that grid.
    const ClassGrid grid = t.hasChildren(node) ? ClassGrid::TechGroup : ClassGrid::TechType;
    return findData(grid, CountPosition(grid, CountKind::Measures));
}

void ClassificationTables::viewTechnologiesForBranch() {
    const DataSet& types = dataSet(ClassGrid::TechType);
    if (!types.isOpen() || types.isEmpty())
        return;
    // The branch is taken from the current type row, not from the selected tree node, so the
    // request carries a type as well as a group.
    const ClassRowValues row = currentRowValues(ClassGrid::TechType);
    Q_EMIT technologiesRequested(
        {TechnologyRequest::Kind::ViewBranch, row.techGroup, row.techType, row.typeIndex});
}

void ClassificationTables::showMessage(const QString& text) {
    m_prompter.message(text);
}

} // namespace vanto
