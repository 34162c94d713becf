#pragma once

#include "classify/tree_builder.h"
#include "comments/comment_list.h"
#include "export/csv_writer.h"
#include "impacts/energy_impacts.h"
#include "settings/screen_layout.h"
#include "widgets/tab_page.h"

#include <QObject>
#include <QPointer>
#include <array>
#include <optional>

namespace vanto {

class CatalogPage;
class CevHost;
class CommentsPage;
class CommentsHost;
class NewMeasureHost;
class ReviewCommentsWindow;
class ClassificationPage;
class CostsPage;
class CsvDownloads;
class ImpactsPage;
class MainWindow;
class MeasuresPage;
class NewMeasurePage;
class SupportPage;
class WeightsPage;
class XMWeightsPage;
class ImpactBatches;
class TechnologiesPage;
struct BrowseServices;
struct MeasureLoadRequest;
struct LocalLineLayout;
struct NavigationRequest;
struct TechnologyPick;
struct SupportTableRequest;

// The content of the main window's tab pages, held by tab, and the one channel between them: the
// tab dispatcher that loads a page's data when it is shown, and the typed requests one page makes
// of another (navigation from the classification counts and look-ups, impacts of a measure). Every
// page action it runs goes through the error guard.
class PageHub : public QObject {
    Q_OBJECT
public:
    explicit PageHub(MainWindow& window);
    ~PageHub() override;

    ClassificationPage* classification() const { return m_classification; }
    CatalogPage* catalog() const { return m_catalog; }
    MeasuresPage* measures() const { return m_measures; }
    CostsPage* costs() const { return m_costs; }
    SupportPage* support() const { return m_support; }
    TechnologiesPage* technologies() const { return m_technologies; }
    ImpactsPage* impacts() const { return m_impacts; }
    WeightsPage* weights() const { return m_weights; }
    XMWeightsPage* crossMeasureWeights() const { return m_xmWeights; }
    ImpactBatches* batches() const { return m_batches; }
    CommentsPage* comments() const { return m_comments; }
    // The comments window while it is open.
    ReviewCommentsWindow* commentsWindow() const;
    // "View Comments Window".
    void menViewCommentsClick();
    CsvDownloads* downloads() const { return m_downloads; }
    CevHost* cev() const { return m_cev; }
    // The page of a tab; nullptr for a tab whose page is not built.
    TabPage* page(MainTab tab) const { return m_pages[static_cast<int>(tab)]; }

    // sbGetEnImpactsClick for the measure the measures tab shows.
    void showCurrentImpacts();
    // LoadEnergyImpacts for a measure panel from a batch operation, under the operation's options:
    // the tab is shown as the load wants, without the notice for a visit before any load.
    // loadedAhead: as for LoadEnergyImpacts. Throws DbError.
    ImpactLoadResult loadImpacts(const MeasurePanel& panel, const SelectionOptions& options,
                                 const QString& filterText, const QString& progressPrefix,
                                 std::optional<LoadedRows> loadedAhead = {});
    // The measure panel's values for the impacts loaded last, their extended info in a download.
    const ExtendedMeasureInfo& loadedMeasureInfo() const { return m_loadedMeasureInfo; }

    // "Import Local Data" -> "Measure Definitions": the lines of a local file as new rows of the
    // measure list (never written to the database), the summary in the status bar.
    void MenuReadMsrFromCSVClick();
    // "Import Local Data" -> "Implementations": the same into the measure catalog.
    void MenuReadImplFromCSVClick();
    NewMeasurePage* newMeasure() const { return m_newMeasure; }
    NewMeasureHost* newMeasureHost() const { return m_newMeasureHost; }

    // PageControl1Change for the tab now shown.
    void tabShown(MainTab tab);
    // After the options dialog: the measures, catalog and costs fetch again, in that order, when
    // they hold data.
    void reloadAfterOptions();
    // After a change of database every page fetches its data again when next shown.
    void databaseChanged();
    // After each log-in.
    void applyAccess(const PageAccess& access);
    // At start-up, before the start-up dialog: the panels as the start-up leaves them.
    void prepareStartUp(bool lowWorkArea);
    // The database in use was chosen.
    void databaseSelected(bool preliminary);

Q_SIGNALS:
    // A page fetched its data again after the options dialog.
    void pageReloaded(vanto::MainTab tab);

private:
    template <typename Page> Page* place(MainTab tab, Page* page);
    BrowseServices browseServices();
    void buildPages();
    // A tab without a page says in one line what it will hold, so that it does not look broken.
    void markUnbuiltTabs();
    void connectNavigation();
    void connectImpacts();
    void connectWeights();
    void connectLookUps();
    void connectTechnologies();
    // ImportLocalCSV with its open dialog and messages, the summary in the status bar.
    void importLocalFile(DataSet& target, const LocalLineLayout& layout);
    // The source of a load from the panel, whose values the loaded impacts then carry.
    MeasureImpactSource sourceFor(const MeasurePanel& panel, const SelectionOptions& options);
    // " Energy Impacts " shown before any impacts were loaded.
    void impactsNotLoaded();
    // After a silent reconnect the rows the tab in view showed came from the lost session: once the
    // action that reconnected (and any load or batch) is over, they are fetched again as the user
    // left them, unless he has moved to another tab meanwhile.
    void afterReconnect();
    void refetchWhenIdle();
    bool busyWithWork() const;
    MainTab tabInView() const;
    // The header double-click of the impacts tab: back to that measure on the measures tab.
    void showMeasure(const QString& measureId);
    void loadMeasure(MeasureLoadRequest* request);
    void showSupportTable(const SupportTableRequest& request);
    void showTab(MainTab tab);
    void navigate(const NavigationRequest& request);

    MainWindow& m_window;
    TreeSwitches m_treeSwitches;
    std::array<TabPage*, mainTabCount> m_pages{};
    ClassificationPage* m_classification = nullptr;
    CatalogPage* m_catalog = nullptr;
    MeasuresPage* m_measures = nullptr;
    CostsPage* m_costs = nullptr;
    SupportPage* m_support = nullptr;
    TechnologiesPage* m_technologies = nullptr;
    NewMeasurePage* m_newMeasure = nullptr;
    ImpactsPage* m_impacts = nullptr;
    WeightsPage* m_weights = nullptr;
    XMWeightsPage* m_xmWeights = nullptr;
    ImpactBatches* m_batches = nullptr;
    CommentsPage* m_comments = nullptr;
    CommentsHost* m_commentsHost = nullptr;
    NewMeasureHost* m_newMeasureHost = nullptr;
    CsvDownloads* m_downloads = nullptr;
    CevHost* m_cev = nullptr;
    bool m_loadingImpacts = false;
    // The tab and grids to fetch again after a reconnect.
    struct Refetch {
        MainTab tab;
        QList<QPointer<DataGridView>> grids;
    };
    std::optional<Refetch> m_refetch;
    ExtendedMeasureInfo m_loadedMeasureInfo;
};

} // namespace vanto
