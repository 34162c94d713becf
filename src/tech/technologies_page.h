#pragma once

#include "tech/technology_list.h"
#include "widgets/tab_page.h"

#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QTableWidget;
class QToolButton;

namespace vanto {

class DataGridView;
class TechTableWindow;
class TechTypeTreeView;

// The tab " Technologies " (TabTech): the technologies of one type in dbg_Technologies, one
// column per parameter; the parameter definitions with the entries of list-valued parameters;
// the tree of groups and types for choosing a type; the search, the column filters, the way to
// the measures that use the technologies, and the technology table window.
class TechnologiesPage : public QWidget, public TabPage {
    Q_OBJECT
public:
    explicit TechnologiesPage(BrowseServices services, QWidget* parent = nullptr);
    ~TechnologiesPage() override;

    TechnologyList& list() { return m_list; }
    DataGridView* grid() const { return m_grid; }
    DataGridView* parameterGrid() const { return m_paramGrid; }
    QTableWidget* paramList() const { return m_paramList; }
    QLineEdit* techIndexBox() const { return m_techIndex; }
    // The export button's drop-down, also the grid's right-click menu.
    QMenu* exportMenu() const override { return m_exportMenu; }
    // The window exists once "Show the Technology Table" was clicked.
    TechTableWindow* techTableWindow() const { return m_techTable; }

    // TechTree2, grown from the classification the shell holds.
    void setTypeTree(std::unique_ptr<TechTypeTreeView> tree);
    TechTypeTreeView* typeTree() const { return m_tree.get(); }
    // StartUpTechID: the type shown when the tab is first shown.
    void setStartupTypeIndex(std::function<QString()> index) { m_startupIndex = std::move(index); }

    // While set, the technology table window follows the current technology.
    bool UpdateTechTable = false;

    // The tab dispatcher: the tree built when it holds fewer than 5 nodes, then the start-up type
    // loaded when nothing is. Throws DbError.
    void showPage() override;
    // After a change of database: the tree and the table are built again when next shown.
    void closeData() override;
    // The technology-table icon shows exactly when the program option "ScreenOptionsTT" is on.
    void applyAccess(const PageAccess& access) override;

    // btnLoadTechsClick for the index in the box (errors shown here).
    void btnLoadTechsClick();
    // ShowTechnology: the type of the technology (or, from the classification's type grid, the
    // type index itself) loaded and the technology current.
    void ShowTechnology(bool fromTypeGrid, const QString& techName);
    // FindTechnologyByName: a technology ID box of the measure panel.
    void FindTechnologyByName(const QString& text);
    // GoToTechnology: a technology by its group and type descriptions.
    void GoToTechnology(const QString& groupDesc, const QString& typeDesc, const QString& techName);
    // "View Technologies for this branch".
    void viewTechnologies(int typeIndex);
    void TechTree2DblClick();
    void searchTree();
    // lblTechTree2DblClick: the tree panel 60 or 260 pixels wide.
    void toggleTreeWidth();
    int treePanelWidth() const;
    // panTechsListDblClick.
    void toggleParameterPanel();

    void search();
    void resetFilters();
    void toggleSearchLabel();
    QString searchLabel() const { return m_list.searchLabel; }
    void findMeasures();
    // "Go to linked Technology" for the grid's current cell.
    void goToLinkedTechnology();
    bool linkedTechnologyEnabled() const;
    // btnTechTableClick: from the image the window is opened (created the first time) and
    // filled; otherwise an existing window is refreshed, and without one nothing happens.
    void btnTechTableClick(bool fromImage);
    // The technologies the new-measure wizard chose are drawn blue.
    void setChosenTechnologies(const QStringList& techIds);
    // While the wizard runs: the three selection entries of the pop-up enabled, "Find Measures"
    // hidden, no double-click action, the hint about assigning technologies, the chosen rows blue.
    void setWizardTechnologies(const WizardTechnologies& wizard);
    bool wizardRunning() const { return m_wizardRunning; }
    // menSelectMsrTechClick's row: the current technology in a role.
    TechnologyPick currentPick(TechnologyRole role) const { return m_list.currentPick(role); }

Q_SIGNALS:
    // The page is to be shown.
    void activationRequested();
    // "Find Measures": the measure list filtered by this expression.
    void measureFilterRequested(const QString& filter);
    // A double-click on a technology: the measures searched for its ID.
    void measureSearchRequested(const QString& techId);
    // "Export this Technology Type to CSV".
    void downloadRequested();
    // The index box changed: StartUpTechID follows it.
    void techIndexChanged(const QString& index);
    // One of the pop-up's selection entries: the current technology for the new measure.
    void technologyPicked(const vanto::TechnologyPick& pick);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildTreePanel();
    QWidget* buildTopStrip();
    QWidget* buildSearchStrip();
    QWidget* buildTablePanel();
    QWidget* buildParameterPanel();
    void buildGrid();
    void buildParameterGrid();
    void buildParamList();

    // Runs a page action: database errors shown, the table window cleared from following and
    // refreshed once afterwards.
    template <typename Action> void bulk(Action&& action);
    bool loadIndex(int typeIndex);
    void afterLoad();
    void buildTreeIfNeeded();
    void showType(const QString& groupDesc, const QString& typeDesc, const QString& techName);
    void showRow();
    void showParameterEntries();
    void fitParamListColumns();
    void updateLinkedCommand();
    void selectOrTell(const QString& techName);

    TechnologyList m_list;
    std::unique_ptr<TechTypeTreeView> m_tree;
    std::function<QString()> m_startupIndex;
    bool m_buildingTree = false;

    QWidget* m_treePanel = nullptr;
    QLabel* m_treeTitle = nullptr;
    QLineEdit* m_treeSearch = nullptr;
    QWidget* m_treeHost = nullptr;
    QLineEdit* m_techIndex = nullptr;
    QLineEdit* m_groupBox = nullptr;
    QLineEdit* m_typeBox = nullptr;
    QMenu* m_exportMenu = nullptr;
    QToolButton* m_tableImage = nullptr;
    QLabel* m_searchLabel = nullptr;
    QLineEdit* m_searchBox = nullptr;
    QLabel* m_count = nullptr;
    QLabel* m_listTitle = nullptr;
    QLabel* m_techDesc = nullptr;
    QWidget* m_parameterPanel = nullptr;
    QSplitter* m_paramSplitter = nullptr;
    DataGridView* m_grid = nullptr;
    DataGridView* m_paramGrid = nullptr;
    QTableWidget* m_paramList = nullptr;
    QAction* m_linkedTech = nullptr;
    QList<QAction*> m_selectActions;
    QPushButton* m_findMeasures = nullptr;
    bool m_wizardRunning = false;
    TechTableWindow* m_techTable = nullptr;
};

} // namespace vanto
