#pragma once

#include "classify/classification_columns.h"
#include "classify/classification_navigation.h"
#include "classify/tree_builder.h"
#include "classify/tree_search.h"

#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <memory>

namespace vanto {

class Connection;
class DataSet;
class DbError;
class Prompter;

// What the classification tab asks of the main window while it loads.
struct ClassificationHooks {
    std::function<bool()> ensureConnected;         // EnsureConnected: reconnects once when needed
    std::function<void(const QString&)> showBusy;  // ShowBusyMessage
    std::function<void()> hideBusy;                // HideBusyMessage
    std::function<void(const DbError&)> showError; // ShowPGErrorMsg
    // Fills the pick lists of the building-type grid's columns once its rows are loaded.
    std::function<void()> fillSubSectorPickLists;
};

inline const QString kLoadingTechnologyMessage =
    QStringLiteral("Loading Technology Group and Type data from the server ...");
inline const QString kLoadingUseMessage = QStringLiteral("Loading Technology Use data from the server ...");
inline const QString kLoadingSectorMessage = QStringLiteral("Loading Sector information from the server ...");
inline const QString kMissingTechGroupMessage = QStringLiteral("oops, couldn't find that tech group");
inline const QString kMissingUseCategoryMessage = QStringLiteral("oops, couldn't find that Use Category");

// Which pop-up commands the sub-page in view allows.
struct ClassCommandStates {
    bool proposeNewItem = false;
    bool findMeasuresForBranch = false;
    bool viewTechnologiesForBranch = false;
};

// What a single click in a grid cell did to the other grid of its pair.
struct CellClickEffect {
    std::optional<int> otherGridColumn; // the column now selected in the other grid
    bool focusTree = false;
};

// The state and rules of the " Classification Trees" tab without its widgets: the six data sets,
// the three trees with their maps and count tables, the "Show All Classifications" choice, the
// keeping in step of trees and grids, and what a double-click on a count leads to.
class ClassificationTables : public QObject {
    Q_OBJECT
public:
    ClassificationTables(Connection* connection, Prompter& prompter, TreeSwitches& switches,
                         QObject* parent = nullptr);
    ~ClassificationTables() override;

    void setHooks(ClassificationHooks hooks);
    // The source option Src_NonTARN, read when the data sets are loaded.
    void setIncludeNonTARN(bool include) { m_includeNonTARN = include; }
    bool includesNonTARN() const { return m_includeNonTARN; }
    void setUserCanWriteComments(bool can) { m_userCanWriteComments = can; }
    // Closes the six data sets, so that the next page change loads them again (after a change of
    // database or of the source option).
    void closeAll();

    DataSet& dataSet(ClassGrid grid) const;
    ClassTree& tree(ClassPage page);
    const ClassTree& tree(ClassPage page) const;
    const TreeNodeIndex& treeMap(ClassPage page) const;
    // The count tables of a tree's custom drawing; the sector tree has none.
    const TreeCounts* treeCounts(ClassPage page) const;
    // The count tables of the technologies page's tree (NumTechs), filled with the technology types.
    const TreeCounts& technologyTreeCounts() const { return m_techTree2Counts; }
    TreeSwitches& switches() const { return m_switches; }

    // PageControl3Change: loads the sub-page's data sets the first time, applies "Show All
    // Classifications" and updates the labels.
    void pageChanged(ClassPage page);
    ClassPage currentPage() const { return m_currentPage; }
    const ClassCommandStates& commandStates() const { return m_commands; }

    bool showAllClassifications() const { return m_showAll; }
    // The three check boxes are one choice; changing it re-runs the page change.
    void setShowAllClassifications(bool showAll);
    bool onlyBranchesUsedInMeasure() const { return m_onlyUsedInMeasure; }
    bool onlyBranchesWithTechnologies() const { return m_onlyWithTechs; }
    // The two check items of the technology tree: they enable their branch command and regrow.
    void setOnlyBranchesUsedInMeasure(bool only);
    void setOnlyBranchesWithTechnologies(bool only);

    QString countLabel(ClassPage page) const { return m_countLabels[index(page)]; }
    QString targetLabel(ClassPage page) const { return m_targetLabels[index(page)]; }
    int selectedColumn(ClassGrid grid) const { return m_selectedColumns[index(grid)]; }
    // The user moved to another column of a grid.
    void setSelectedColumn(ClassGrid grid, int column);

    // --- Tree events and commands.
    // Change or click of a tree: moves the grids to the node's row.
    void treeNodeSelected(ClassPage page, int node);
    // "Regrow Tree"
    void regrowTree(ClassPage page);
    // "Expand entire Tree", "Collapse entire Tree"
    void expandTree(ClassPage page);
    void collapseTree(ClassPage page);
    // The "Search" buttons: the next node containing the text; the message when there is none.
    TreeSearchResult searchTree(ClassPage page, const QString& text);

    // --- Grid events and navigation.
    CellClickEffect cellClicked(ClassGrid grid, int column);
    // A find command or a double-click on a position of the grid's current row: shows the hint,
    // or emits the navigation or technology request; returns what it did.
    FindOutcome findData(ClassGrid grid, int position);
    FindOutcome gridDoubleClicked(ClassGrid grid) { return findData(grid, selectedColumn(grid)); }
    FindOutcome treeDoubleClicked(ClassPage page);
    // "Find Measures for the branch": the measures of the selected group or type node.
    FindOutcome findMeasuresForBranch();
    // "View Technologies for this branch": the technologies of the current technology type.
    void viewTechnologiesForBranch();

    // The values of a grid's current row that finding data reads.
    ClassRowValues currentRowValues(ClassGrid grid) const;

Q_SIGNALS:
    // A sub-page's data sets were loaded: lay out its grids (widths, selected columns).
    void pageLoaded(vanto::ClassPage page);
    // A tree's nodes were replaced.
    void treeRebuilt(vanto::ClassPage page);
    // A tree's selection or expansion changed.
    void treeStateChanged(vanto::ClassPage page);
    void labelsChanged(vanto::ClassPage page);
    void selectedColumnChanged(vanto::ClassGrid grid, int column);
    void commandStatesChanged();
    void showAllChanged(bool showAll);
    void navigationRequested(const vanto::NavigationRequest& request);
    void technologiesRequested(const vanto::TechnologyRequest& request);

private:
    static int index(ClassPage page) { return static_cast<int>(page); }
    static int index(ClassGrid grid) { return static_cast<int>(grid); }

    void connectRowChanges();
    void updateCommandStates(ClassPage page);
    bool loadPage(ClassPage page);
    bool connectAndLoad(ClassPage page);
    bool openDataSets(ClassPage page);
    void fillCounts(ClassPage page);
    void afterLoad(ClassPage page);
    void applyShowAll(ClassPage page);
    void setClassFilter(ClassPage page, bool filtered);
    void growTree(ClassPage page);
    void updateCountLabel(ClassPage page);
    bool locateGroupOf(ClassPage page);
    void groupRowChanged(ClassPage page);
    void memberRowChanged(ClassPage page);
    void followMemberInTree(ClassPage page);
    void selectClickedNode(ClassGrid grid);
    std::optional<int> syncOtherColumn(ClassGrid grid, int column);
    void setSelectedColumnInternal(ClassGrid grid, int column);
    FindOutcome perform(const FindOutcome& outcome);
    void showMessage(const QString& text);

    Prompter& m_prompter;
    TreeSwitches& m_switches;
    ClassificationHooks m_hooks;
    std::array<std::unique_ptr<DataSet>, kClassGridCount> m_dataSets;
    std::array<ClassTree, kClassPageCount> m_trees;
    std::array<TreeNodeIndex, kClassPageCount> m_maps{};
    std::array<TreeCounts, kClassPageCount> m_counts{};
    TreeCounts m_techTree2Counts{};
    std::array<QString, kClassPageCount> m_countLabels;
    std::array<QString, kClassPageCount> m_targetLabels;
    std::array<int, kClassGridCount> m_selectedColumns{};
    ClassCommandStates m_commands;
    ClassPage m_currentPage = ClassPage::Technology;
    bool m_includeNonTARN = true;
    bool m_userCanWriteComments = false;
    bool m_showAll = false;
    bool m_onlyUsedInMeasure = false;
    bool m_onlyWithTechs = false;
};

// The count tables of a tree: each member's count at its Index, and its group's count there too,
// counts being the sum of the given fields over all loaded rows.
TreeCounts BuildTreeCounts(const DataSet& members, const DataSet& groups, const QString& groupKey,
                           const QStringList& countFields);

} // namespace vanto
