#pragma once

#include "browse/measure_list.h"
#include "browse/measure_tree.h"
#include "model/support_lookup.h"
#include "widgets/tab_page.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;

namespace vanto {

class ElidedLabel;

class DataGridView;
class DetailEdit;
class DetailSectionsWidget;

// The tab "   Measures   ": the measure grid dbG_MeasList with the detail panels of the current
// measure, its qualifier strip, the measure-list tree and the look-ups of its fields.
class MeasuresPage : public QWidget, public TabPage {
    Q_OBJECT
public:
    explicit MeasuresPage(BrowseServices services, QWidget* parent = nullptr);

    // TabPage
    void showPage() override;
    bool reloadIfOpen() override;
    void closeData() override;
    QMenu* exportMenu() const override { return m_exportMenu; }
    // A tool button of another page's batch, placed on the measure list's strip.
    void addListTool(QWidget* tool);
    QList<DataGridView*> layoutGrids() const override { return {m_grid}; }
    void prepareStartUp(bool lowWorkArea) override;
    // "Review Comment" is ticked on the review database.
    void databaseSelected(bool preliminary) override;

    MeasureList& list() { return m_list; }
    DataGridView* grid() const { return m_grid; }
    QWidget* technologyPanel() const { return m_techPanel; }
    DetailSectionsWidget* detailSections() const { return m_sections; }

    // At start-up: sections 4 and 3 hidden, and section 2 too on a low work area.
    void hideStartupSections(bool lowWorkArea);
    void hideMeasureTree();

    // LoadMeasures. False when the connection check failed; throws DbError.
    bool load();
    // "Reload Table" (errors shown here).
    void reload();

    // A classification count: the measures filtered to the class.
    void filterBy(const NavigationRequest& request);
    // The catalog's "Filter Measure and Cost tables for the current list": the measures of the
    // catalog list, the tree panel collapsed.
    void applyCatalogList(const QStringList& measureIds);
    // LoadImpMeasure and GetMeasureQuals for the other tabs (errors shown here).
    bool loadImpMeasure(const QString& msrId, const QString& qualId, QString& msg);
    bool getMeasureQuals(const QString& msrId, const QString& qualId, const QString& impStart,
                         const QString& impExpiry, QStringList& qList, QString& msg);

    // "Find Measures" of the technologies: loaded when closed, the filters reset, then the
    // measures the expression accepts.
    void filterByExpression(const QString& filter);
    // A technology double-clicked: the filters reset, then the search for its ID among the
    // technology IDs (the field chooser's third item).
    void searchTechnology(const QString& techId);

    // "Reset Filters"; the image "Remove Measure List Filters" also resets the tree.
    void resetFilters();
    // While the new-measure wizard runs both "Create New Scaled Measure" entries are off.
    void setCreatingMeasure(bool creating);
    void resetFiltersAndTree();
    void applySearch();

    DetailEdit* field(const QString& objectName) const;
    QTreeWidget* tree() const { return m_tree; }
    const MeasureTree& measureTree() const { return m_treeState; }

Q_SIGNALS:
    // A double-click on a measure row, "Show Energy Impacts", "View Energy Impacts", or a
    // qualifier change with "Load Impacts" ticked.
    // viewButton: the request came from the button "View Energy Impacts".
    void impactsRequested(const vanto::ImpactRequest& request, bool viewButton);
    // "Find Implementations for this Measure".
    void findImplementationsRequested(const QString& measureId);
    void supportTableRequested(const vanto::SupportTableRequest& request);
    // A technology ID field of the technology panel.
    void technologyRequested(const QString& techId);
    // A measure cost ID field.
    void measureCostLookupRequested(const QString& costId);
    // The row changed (not while loading): the comments window follows with the ID and PA.
    void recordChanged(const QString& measureId, const QString& pa);
    // "Create New Scaled Measure" and whether it may be used for the current measure.
    void createScaledMeasureRequested();
    void createScaledEnabledChanged(bool enabled);
    // A service of this tab needs it in view.
    void activationRequested();

protected:
    // A double-click in the search box or on the panel "Technology Types".
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildLayout();
    QWidget* buildTreePanel();
    QWidget* buildDetailArea();
    QWidget* buildGeneralPanel();
    QWidget* buildLinksPanel();
    QWidget* buildTechnologyPanel();
    QWidget* buildOtherPanel();
    QWidget* buildSearchStrip();
    QWidget* buildQualifierStrip();
    void buildGrid();
    void wireLookups();
    void lookUp(SupportLookupField field, const QString& value);

    void showPanel();
    void showQualifiers(const MeasurePanel& panel);
    void showCreateScaled();
    void showComment();
    void qualifierChosen(int index);
    void requestImpacts(bool viewButton = false);
    // "Load Impacts", when shown and ticked, loads the impacts on every qualifier change.
    void loadImpactsIfTicked();
    void afterLoad();
    void afterListChange();
    void refreshGrid();
    void regrowTree();
    void treeClicked(QTreeWidgetItem* item);
    void treeDoubleClicked(QTreeWidgetItem* item);
    void setTreeWidth(int width, int minimum);
    template <typename Action> bool guarded(Action&& action);

    MeasureList m_list;
    MeasureTree m_treeState;
    bool m_loading = false;

    QSplitter* m_split = nullptr;
    QWidget* m_treePanel = nullptr;
    QTreeWidget* m_tree = nullptr;
    QLabel* m_treeLabel1 = nullptr;
    QLabel* m_treeLabel2 = nullptr;
    QWidget* m_techTypesPanel = nullptr;
    QLabel* m_validity = nullptr;
    QScrollArea* m_detailArea = nullptr;
    QWidget* m_techPanel = nullptr;
    QWidget* m_linksPanel = nullptr;
    QWidget* m_otherPanel = nullptr;
    DetailSectionsWidget* m_sections = nullptr;
    QCheckBox* m_techBased = nullptr;
    QCheckBox* m_reviewComment = nullptr;
    QPlainTextEdit* m_comment = nullptr;
    QLabel* m_versionLabel = nullptr;
    QPushButton* m_lookupButton = nullptr;
    bool m_creatingMeasure = false;
    QLineEdit* m_search = nullptr;
    QComboBox* m_searchField = nullptr;
    QLabel* m_count = nullptr;
    QPushButton* m_viewImpacts = nullptr;
    DataGridView* m_grid = nullptr;
    ElidedLabel* m_qualifierStrip = nullptr;
    int m_treeWidth = 0;
    bool m_treeWidthShown = false;
    QComboBox* m_qualifierBox = nullptr;
    QCheckBox* m_loadImpacts = nullptr;
    QAction* m_createScaled = nullptr;
    QMenu* m_exportMenu = nullptr;
    QHBoxLayout* m_listTools = nullptr;
};

} // namespace vanto
