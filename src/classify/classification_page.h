#pragma once

#include "classify/classification_tables.h"
#include "grid/grid_columns.h"
#include "model/selection_options.h"
#include "settings/screen_layout.h"
#include "widgets/tab_page.h"

#include <QWidget>
#include <array>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;

namespace vanto {

class ClassTreeWidget;
class Connection;
class DataGridView;
class Prompter;

// The content of " Classification Trees": the sub-pages "Technology Groups && Types ", "Use
// Categories" and "Sector && Subsector" (PageControl3), each a tree beside a group grid and a member
// grid. A double-click on a count asks, through navigationRequested, for the catalog, measures or
// costs filtered to the class; the page that shows that table applies the request.
class ClassificationPage : public QWidget, public TabPage {
    Q_OBJECT
public:
    // The options and colours are read at each load and colouring; the switches are the program's.
    ClassificationPage(Connection* connection, const SelectionOptions& options, const ColorScheme& colors,
                       TreeSwitches& switches, Prompter& prompter, QWidget* parent = nullptr);
    ~ClassificationPage() override;

    // TabPage
    void showPage() override { load(); }
    void closeData() override;
    QMenu* exportMenu() const override { return m_exportMenu; }
    void applyAccess(const PageAccess& access) override {
        setUserCanWriteComments(access.rights.canWriteComments);
    }
    // Only the first sub-page is selected: its data are loaded once the start-up dialog is through.
    void prepareStartUp(bool lowWorkArea) override;

    // EnsureConnected, the busy message and the error box of the main window. Without them the page
    // checks the connection itself, shows the busy window and puts errors in the standard box.
    void setHooks(ClassificationHooks hooks);
    void setUserCanWriteComments(bool can);

    // PageControl3Change for the sub-page in view: what showing " Classification Trees" runs.
    // Loads its data the first time, and again after the source option changed.
    void load();
    // Shows a sub-page (which runs its page change).
    void showSubPage(ClassPage page);
    ClassPage currentSubPage() const;
    void setShowAllClassifications(bool showAll);
    // After the colour scheme changed: the count columns take the ClassificationFields colour.
    void applyColors();

    ClassificationTables& tables() { return m_tables; }
    DataGridView* grid(ClassGrid grid) const { return m_grids[static_cast<int>(grid)]; }
    ClassTreeWidget* tree(ClassPage page) const { return m_trees[static_cast<int>(page)]; }

Q_SIGNALS:
    void navigationRequested(const vanto::NavigationRequest& request);
    void technologiesRequested(const vanto::TechnologyRequest& request);
    // "Propose New Item" of a grid's pop-up menu.
    void proposeNewItemRequested(vanto::ClassGrid grid);

private:
    struct SubPageWidgets {
        QLabel* count = nullptr;
        QLabel* target = nullptr;
        QCheckBox* showAll = nullptr;
        QLineEdit* search = nullptr;
        QMenu* treeMenu = nullptr;
    };

    QWidget* buildDownloadButton();
    QWidget* buildSubPage(ClassPage page);
    QWidget* buildTreePanel(ClassPage page);
    QWidget* buildGridPanel(ClassPage page);
    DataGridView* buildGrid(ClassGrid grid, QWidget* parent);
    void buildTreeMenu(ClassPage page);
    void buildGridMenu(ClassGrid grid);
    QAction* addAction(QWidget* owner, const QString& name, const QString& caption);
    void connectTables();
    void connectTree(ClassPage page);
    void connectGrid(ClassGrid grid);

    void layOutGrids(ClassPage page);
    void fitColumnsToContents(ClassGrid grid);
    void updateLabels(ClassPage page);
    void updateCommands();
    void showSelectedColumn(ClassGrid grid, int column);
    void syncShowAllBoxes(bool showAll);
    void gridClicked(ClassGrid grid, int column);
    void subPageChanged(int index);

    ClassificationHooks defaultHooks(Connection* connection);

    const SelectionOptions& m_options;
    const ColorScheme& m_colors;
    Prompter& m_prompter;
    ClassificationTables m_tables;
    ClassificationHooks m_shellHooks;
    std::array<GridColumns, kClassGridCount> m_columns;
    std::array<DataGridView*, kClassGridCount> m_grids{};
    std::array<bool, kClassGridCount> m_gridResetting{};
    std::array<ClassTreeWidget*, kClassPageCount> m_trees{};
    std::array<SubPageWidgets, kClassPageCount> m_subPages{};
    QTabWidget* m_pageControl3 = nullptr;
    QMenu* m_exportMenu = nullptr;
    std::vector<QAction*> m_proposeActions;
    QAction* m_findBranchAction = nullptr;
    QAction* m_viewTechsAction = nullptr;
    QAction* m_onlyUsedAction = nullptr;
    QAction* m_onlyWithTechsAction = nullptr;
};

} // namespace vanto
