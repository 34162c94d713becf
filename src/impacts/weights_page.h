#pragma once

#include "impacts/energy_impacts.h"
#include "impacts/weight_tables.h"
#include "widgets/tab_page.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;

namespace vanto {

class DataGridView;

// The content of the tab "Inter-Measure Wts" (TabWeights): the weight groups, the weight-set
// definitions and the weights, linked; the operator's panel panApplyWtGrps with the ordered
// check list of groups clbWtGrps and the progress of a weighting. "Apply Weights" of the impacts
// tab runs here, over the impacts loaded there.
class WeightsPage : public QWidget, public TabPage {
    Q_OBJECT
public:
    WeightsPage(EnergyImpacts& impacts, QWidget* parent = nullptr);

    WeightTablesTab& tables() { return m_tab; }
    DataGridView* groupsGrid() const { return m_groupsGrid; }
    DataGridView* definitionsGrid() const { return m_definitionsGrid; }
    DataGridView* weightsGrid() const { return m_weightsGrid; }
    QListWidget* groupList() const { return m_groupList; }
    // TabPage. Opening the tab: the closed tables opened, clbWtGrps filled the first time. Errors
    // shown.
    void showPage() override;
    void closeData() override;
    // Weighted rows are written to the server at the operator level only.
    void applyAccess(const PageAccess& access) override { m_storeRows = access.operatorLevel(); }
    // The ticked groups of clbWtGrps, top to bottom.
    QStringList tickedGroups() const;
    void setTicked(const QStringList& groups);

    // btnAddStdWtsClick: the ticked groups applied to the loaded impacts of Standard and
    // CrossMeasWtd measures, each written at the operator level. False when a write failed (the
    // error was shown) -- "Group IM Weight" stops there.
    bool btnAddStdWtsClick();

Q_SIGNALS:
    // The weighting shows this tab while it runs and the impacts tab afterwards (unless a group
    // was missing, whose message belongs to this tab).
    void weightingStarted();
    void weightingEnded();

private:
    void buildLayout();
    QWidget* buildApplyPanel();
    DataGridView* buildGrid(const char* name, DataSet& table, bool editable);
    void fillGroupList();
    void showCounts();
    void post(DataSet& table);
    WeightingHooks hooks();
    void endWeighting(bool showImpacts);

    EnergyImpacts& m_impacts;
    WeightTablesTab m_tab;
    bool m_storeRows = false;
    DataGridView* m_groupsGrid = nullptr;
    DataGridView* m_definitionsGrid = nullptr;
    DataGridView* m_weightsGrid = nullptr;
    QCheckBox* m_linkToGroup = nullptr;
    QCheckBox* m_linkToDefinition = nullptr;
    QLabel* m_definitionCount = nullptr;
    QLabel* m_weightCount = nullptr;
    QListWidget* m_groupList = nullptr;
    QProgressBar* m_progress = nullptr;
    QLineEdit* m_added = nullptr;
    QLineEdit* m_currentGroup = nullptr;
};

} // namespace vanto
