#pragma once

#include "classify/tree_builder.h"
#include "export/csv_writer.h"
#include "impacts/energy_impacts.h"

#include <QObject>
#include <functional>

class QWidget;

namespace vanto {

class CatalogPage;
class ClassificationPage;
class CostsPage;
class CsvDownloads;
class DataGridView;
class ImpactsPage;
class MainWindow;
class MeasuresPage;
class SupportPage;
class TechnologiesPage;
struct BrowseServices;
struct NavigationRequest;
struct Rights;

// The content of the main window's tab pages and the tab dispatcher that loads each page's data the
// first time it is shown. It also carries the requests one page makes of another (navigation from
// the classification counts, impacts of a measure).
class PageHub : public QObject {
    Q_OBJECT
public:
    explicit PageHub(MainWindow& window);
    ~PageHub() override;

    ClassificationPage* classification() const { return classification_; }
    CatalogPage* catalog() const { return catalog_; }
    MeasuresPage* measures() const { return measures_; }
    CostsPage* costs() const { return costs_; }
    SupportPage* support() const { return support_; }
    TechnologiesPage* technologies() const { return technologies_; }
    ImpactsPage* impacts() const { return impacts_; }
    CsvDownloads* downloads() const { return downloads_; }

    // sbGetEnImpactsClick for the measure the measures tab shows.
    void showCurrentImpacts();
    // LoadEnergyImpacts for a measure panel from a batch operation: the tab is shown as the load
    // wants, without the notice for a visit before any load. Throws DbError.
    ImpactLoadResult loadImpacts(const MeasurePanel& panel, const QString& filterText,
                                 const QString& progressPrefix);
    // The measure panel's values for the impacts loaded last, their extended info in a download.
    const ExtendedMeasureInfo& loadedMeasureInfo() const { return loadedMeasureInfo_; }

    // "Import Local Data" -> "Measure Definitions": the lines of a local file as new rows of the
    // measure list (never written to the database), the summary in the status bar.
    void MenuReadMsrFromCSVClick();

    // PageControl1Change for the page now shown.
    void pageShown(QWidget* page);
    // After a change of database every page fetches its data again when next shown.
    void databaseChanged();
    // After each log-in: the commands that need comment rights follow them.
    void rightsChanged(const Rights& rights);
    // At start-up: the "Show Program Cost Info" state of the catalog.
    void applyProgramCostState();
    // At start-up: the impact download panel folded, the measure tree hidden, measure sections 4
    // and 3 hidden (2 too on a low work area), the cost description hidden.
    void hideStartupPanels(bool lowWorkArea);

private:
    void buildClassification();
    void buildCatalog(const BrowseServices& services);
    void buildMeasures(const BrowseServices& services);
    void buildCosts(const BrowseServices& services);
    void buildSupport(const BrowseServices& services);
    void buildTechnologies(const BrowseServices& services);
    void connectTechnologies();
    void buildImpacts(const BrowseServices& services);
    void connectImpacts();
    // The source of a load from the panel, whose values the loaded impacts then carry.
    MeasureImpactSource sourceFor(const MeasurePanel& panel);
    // " Energy Impacts " shown before any impacts were loaded.
    void impactsNotLoaded();
    // The header double-click of the impacts tab: back to that measure on the measures tab.
    void showMeasure(const QString& measureId);
    void connectLookUps();
    BrowseServices browseServices();
    void connectPages();
    // The grid keeps a saved layout in the folder of the database in use.
    void keepLayout(DataGridView* grid);
    void showTab(const char* name);
    void navigate(const NavigationRequest& request);
    // Runs a page's load with the database errors reported in the standard box.
    void guarded(const std::function<void()>& load);

    MainWindow& window_;
    TreeSwitches treeSwitches_;
    ClassificationPage* classification_ = nullptr;
    CatalogPage* catalog_ = nullptr;
    MeasuresPage* measures_ = nullptr;
    CostsPage* costs_ = nullptr;
    SupportPage* support_ = nullptr;
    TechnologiesPage* technologies_ = nullptr;
    ImpactsPage* impacts_ = nullptr;
    CsvDownloads* downloads_ = nullptr;
    bool loadingImpacts_ = false;
    ExtendedMeasureInfo loadedMeasureInfo_;
};

} // namespace vanto
