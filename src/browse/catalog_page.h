#pragma once

#include "browse/catalog_list.h"
#include "model/support_lookup.h"
#include "widgets/tab_page.h"

#include <QWidget>
#include <functional>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;

namespace vanto {

class DataGridView;
class DetailEdit;
class DetailSectionsWidget;

// The tab "Measure Catalog": the catalog grid dbg_Implement, the detail panels of the current
// record above it, its search strip, and the look-ups of its fields.
class CatalogPage : public QWidget, public TabPage {
    Q_OBJECT
public:
    explicit CatalogPage(BrowseServices services, QWidget* parent = nullptr);

    // TabPage
    void showPage() override;
    bool reloadIfOpen() override;
    void closeData() override;
    QMenu* exportMenu() const override { return m_exportMenu; }
    QList<DataGridView*> layoutGrids() const override { return {m_grid}; }
    void prepareStartUp(bool) override { applyProgramCostState(); }
    // "Comment To Display" shows the review comment on the review database.
    void databaseSelected(bool preliminary) override;

    DetailSectionsWidget* detailSections() const { return m_sections; }
    // The program-cost section follows the "Show Program Cost Info" check box.
    void applyProgramCostState();

    CatalogList& list() { return m_list; }
    DataGridView* grid() const { return m_grid; }
    // A command button of another part in the search strip, before "Measure Catalog Claim Values".
    void addStripButton(QWidget* button);

    // LoadMeasureCatalog. False when the connection check failed; throws DbError.
    bool load();
    // "Reload Table" (errors shown here).
    void reload();

    // Navigation into the catalog, once the tab is shown: "Find Implementations for this
    // Measure", "Find Implementations that Use this cost", and a classification count.
    void findImplementationsForMeasure(const QString& measureId);
    void findImplementationsForCost(const QString& costId);
    void filterBy(const NavigationRequest& request);

    // "Remove Measure List Filters".
    void removeFilters();
    // The search box's Enter.
    void applySearch();

    // The detail field whose double-click looks its value up (for tests and the shell).
    DetailEdit* field(const QString& objectName) const;

Q_SIGNALS:
    // Double-clicking "Measure ID:": the measures tab loads the measure and answers the request.
    void measureLoadRequested(vanto::MeasureLoadRequest* request);
    // The row changed (not while loading): the comments window follows with the catalog ID and PA.
    void recordChanged(const QString& implementationId, const QString& pa);
    // Double-click, "View CEV table for this record" (force false) and "Force recalculation of
    // CEV table for this record" or "Measure Catalog Claim Values" (force true).
    void cevRequested(bool forceUpdate);
    // "Filter Measure and Cost tables for the current list": the measure and cost tabs apply it;
    // the message is shown afterwards.
    void listFilterRequested(const CatalogListFilter& filter);
    // A confirmed support-table look-up.
    void supportTableRequested(const SupportTableRequest& request);
    // A catalog cost ID field: the cost record with the row's delivery type.
    void catalogCostLookupRequested(const QString& costId, const QString& delivType);

protected:
    // A double-click in the search box runs the search.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    QWidget* buildDetailArea();
    QWidget* buildTopPanel();
    QWidget* buildLinksPanel();
    QWidget* buildOtherPanel();
    QWidget* buildProgramCostPanel();
    QWidget* buildSearchStrip();
    void buildGrid();
    void wireLookups();
    void lookUp(DetailEdit* edit, SupportLookupField field);
    void lookUpCost(DetailEdit* edit);
    void lookUpMeasure();

    void showRow();
    void showComment();
    void showStatusLook(StatusLook look);
    void afterListChange();
    void refreshGrid();
    void resizeDetailArea();
    void filterMeasuresAndCosts();
    template <typename Action> void guarded(Action&& action);

    CatalogList m_list;
    SupportLookup m_lookup;
    bool m_loading = false;

    DataGridView* m_grid = nullptr;
    QLabel* m_validity = nullptr;
    QLabel* m_count = nullptr;
    QLineEdit* m_search = nullptr;
    QComboBox* m_searchField = nullptr;
    QCheckBox* m_showProgramCost = nullptr;
    QScrollArea* m_detailArea = nullptr;
    QWidget* m_topPanel = nullptr;
    QWidget* m_linksPanel = nullptr;
    QWidget* m_otherPanel = nullptr;
    QWidget* m_programCostPanel = nullptr;
    DetailSectionsWidget* m_sections = nullptr;
    QButtonGroup* m_commentChoice = nullptr;
    QPlainTextEdit* m_comment = nullptr;
    QMenu* m_exportMenu = nullptr;
};

} // namespace vanto
