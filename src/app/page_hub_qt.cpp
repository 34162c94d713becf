#include "app/page_hub_qt.h"

#include "app/csv_downloads_qt.h"
#include "app/main_window.h"
#include "browse/catalog_page.h"
#include "browse/costs_page.h"
#include "browse/measures_page.h"
#include "classify/classification_page.h"
#include "db/db_error.h"
#include "impacts/chart_window.h"
#include "impacts/energy_impacts.h"
#include "impacts/impact_list_export.h"
#include "impacts/impacts_page.h"
#include "model/prompter.h"
#include "session/session.h"
#include "tech/support_page.h"
#include "widgets/busy_window.h"
#include "widgets/data_grid_view.h"
#include "widgets/detail_sections_widget.h"
#include "widgets/error_message_qt.h"

#include <QEventLoop>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vanto {

namespace {

void fill(QWidget* page, QWidget* content) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(content);
}

} // namespace

PageHub::PageHub(MainWindow& window) : QObject(&window), window_(window) {
    buildClassification();
    const BrowseServices services = browseServices();
    buildCatalog(services);
    buildMeasures(services);
    buildCosts(services);
    buildSupport(services);
    buildImpacts(services);
    connectPages();
    connectImpacts();
    connectLookUps();
    downloads_ = new CsvDownloads(window_, *this);
}

PageHub::~PageHub() = default;

void PageHub::buildClassification() {
    QWidget* tab = window_.page("TabClass");
    classification_ = new ClassificationPage(&window_.session().connection(), window_.selectionOptions(),
                                             window_.settings().colors, treeSwitches_, prompter(), tab);
    ClassificationHooks hooks;
    hooks.ensureConnected = [this] { return window_.EnsureConnected(); };
    hooks.showBusy = [](const QString& text) { ShowBusyMessage(text); };
    hooks.hideBusy = [] { HideBusyMessage(); };
    hooks.showError = [](const DbError& e) { ShowPGErrorMsg(e.message(), e.code(), e.detail()); };
    classification_->setHooks(std::move(hooks));
    fill(tab, classification_);
}

BrowseServices PageHub::browseServices() {
    BrowseServices s;
    s.connection = &window_.session().connection();
    s.options = &window_.selectionOptions();
    s.sqlLog = &window_.sqlLog();
    s.colors = &window_.settings().colors;
    s.programOptions = &window_.session().programOptions();
    s.ensureConnected = [this] { return window_.EnsureConnected(); };
    s.showBusy = [](const QString& text) { ShowBusyMessage(text); };
    s.updateBusy = [](const QString& text) { UpdateBusyMessage(text); };
    s.hideBusy = [] { HideBusyMessage(); };
    s.report = [](const QString& text) { prompter().message(text); };
    return s;
}

void PageHub::buildCatalog(const BrowseServices& services) {
    QWidget* tab = window_.page("TabMeasImp");
    catalog_ = new CatalogPage(services, tab);
    fill(tab, catalog_);
    keepLayout(catalog_->grid());
    window_.reloadCatalog = [this] {
        if (catalog_->list().isOpen())
            guarded([this] { catalog_->load(); });
    };
}

void PageHub::buildMeasures(const BrowseServices& services) {
    QWidget* tab = window_.page("TabMeasures");
    measures_ = new MeasuresPage(services, tab);
    fill(tab, measures_);
    keepLayout(measures_->grid());
    window_.reloadMeasureDefinitions = [this] {
        if (measures_->list().isOpen())
            guarded([this] { measures_->load(); });
    };
}

void PageHub::buildCosts(const BrowseServices& services) {
    QWidget* tab = window_.page("TabCosts");
    costs_ = new CostsPage(services, tab);
    fill(tab, costs_);
    keepLayout(costs_->grid());
    window_.reloadTechnologyCosts = [this] {
        if (costs_->list().isOpen())
            guarded([this] { costs_->load(); });
    };
}

void PageHub::buildSupport(const BrowseServices& services) {
    QWidget* tab = window_.page("TabSupport");
    support_ = new SupportPage(services, tab);
    fill(tab, support_);
}

void PageHub::buildImpacts(const BrowseServices& services) {
    QWidget* tab = window_.page("TabImpacts");
    impacts_ = new ImpactsPage(services, tab);
    fill(tab, impacts_);
    keepLayout(impacts_->grid());
    impacts_->setSourceProvider([this] { return sourceFor(measures_->list().panel()); });
}

MeasureImpactSource PageHub::sourceFor(const MeasurePanel& panel) {
    loadedMeasureInfo_ = impactItemFor(panel, window_.selectionOptions()).info;
    return impactSourceFor(panel, window_.selectionOptions());
}

void PageHub::connectImpacts() {
    connect(measures_, &MeasuresPage::impactsRequested, this, [this](const ImpactRequest&, bool viewButton) {
        // The load shows the impacts tab before its rows arrive; that is no visit to an empty tab.
        const QScopedValueRollback loading(loadingImpacts_, true);
        impacts_->sbGetEnImpactsClick(sourceFor(measures_->list().panel()), viewButton);
    });
    connect(impacts_, &ImpactsPage::impactsTabRequested, this, [this] {
        QTabWidget* tabs = window_.pageControl();
        tabs->setTabEnabled(tabs->indexOf(window_.page("TabImpacts")), true);
        showTab("TabImpacts");
    });
    connect(impacts_, &ImpactsPage::measureRequested, this, &PageHub::showMeasure);
    connect(impacts_, &ImpactsPage::supportTableRequested, this, [this](const SupportTableRequest& request) {
        showTab("TabSupport");
        support_->showSupportTable(request);
    });
}

void PageHub::showCurrentImpacts() {
    const QScopedValueRollback loading(loadingImpacts_, true);
    impacts_->sbGetEnImpactsClick(sourceFor(measures_->list().panel()), false);
}

ImpactLoadResult PageHub::loadImpacts(const MeasurePanel& panel, const QString& filterText,
                                      const QString& progressPrefix) {
    const QScopedValueRollback loading(loadingImpacts_, true);
    return impacts_->impacts().LoadEnergyImpacts(sourceFor(panel), false, filterText, progressPrefix, true);
}

void PageHub::impactsNotLoaded() {
    ShowBusyMessage("Energy Impacts not yet loaded. Choose a Measure first.");
    QEventLoop wait;
    QTimer::singleShot(2500, &wait, &QEventLoop::quit);
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    HideBusyMessage();
    showTab("TabMeasures");
}

void PageHub::showMeasure(const QString& measureId) {
    showTab("TabMeasures");
    MeasureList& list = measures_->list();
    if (list.isOpen() && !list.measures().locate("MeasureID", measureId)) {
        // Hidden by the measure filters: show every measure, then find it.
        measures_->resetFilters();
        list.measures().locate("MeasureID", measureId);
    }
    // Coming from its impacts, the measure is shown with all its details.
    DetailSectionsWidget* sections = measures_->detailSections();
    if (!sections->showMoreButton()->isHidden())
        sections->showAllSections();
}

void PageHub::keepLayout(DataGridView* grid) {
    grid->setLayoutFolder([this] { return window_.layoutFolder(); });
    window_.gridLayouts().registerGrid(grid->layoutGrid());
}

void PageHub::connectPages() {
    connect(classification_, &ClassificationPage::navigationRequested, this, &PageHub::navigate);
    catalog_->setMeasureLoader([this](const QString& msrId, const QString& qualId, QString& msg) {
        return measures_->loadImpMeasure(msrId, qualId, msg);
    });
    connect(measures_, &MeasuresPage::findImplementationsRequested, this, [this](const QString& id) {
        window_.settings().customTabs[MainTab::Implementations] = true;
        window_.SetUpProgramScreenTab();
        showTab("TabMeasImp");
        catalog_->findImplementationsForMeasure(id);
    });
    connect(catalog_, &CatalogPage::listFilterRequested, this, [this](const CatalogListFilter& filter) {
        measures_->applyCatalogList(filter.measureIds);
        costs_->applyCatalogList(filter.costIds);
    });
    connect(costs_, &CostsPage::findImplementationsRequested, this, [this](const QString& id) {
        showTab("TabMeasImp");
        catalog_->findImplementationsForCost(id);
    });
    connect(costs_, &CostsPage::activationRequested, this, [this] { showTab("TabCosts"); });
    connect(measures_, &MeasuresPage::activationRequested, this, [this] { showTab("TabMeasures"); });
}

void PageHub::connectLookUps() {
    connect(catalog_, &CatalogPage::catalogCostLookupRequested, costs_, &CostsPage::FindImpCostRecord);
    connect(measures_, &MeasuresPage::measureCostLookupRequested, costs_, &CostsPage::FindMsrCostRecord);
    const auto showSupport = [this](const SupportTableRequest& request) {
        showTab("TabSupport");
        support_->showSupportTable(request);
    };
    connect(catalog_, &CatalogPage::supportTableRequested, this, showSupport);
    connect(measures_, &MeasuresPage::supportTableRequested, this, showSupport);
}

void PageHub::showTab(const char* name) {
    window_.pageControl()->setCurrentWidget(window_.page(name));
}

void PageHub::navigate(const NavigationRequest& request) {
    switch (request.target) {
    case NavTarget::Catalog:
        showTab("TabMeasImp");
        catalog_->filterBy(request);
        break;
    case NavTarget::Measures:
        showTab("TabMeasures");
        measures_->filterBy(request);
        break;
    case NavTarget::Costs:
        showTab("TabCosts");
        costs_->filterBy(request);
        break;
    }
}

void PageHub::guarded(const std::function<void()>& load) {
    try {
        load();
    } catch (const DbError& e) {
        ShowPGErrorMsg(e.message(), e.code(), e.detail());
    }
}

void PageHub::pageShown(QWidget* page) {
    if (!page)
        return;
    window_.repaint();
    const QString name = page->objectName();
    if (name == "TabClass")
        guarded([this] { classification_->load(); });
    else if (name == "TabMeasImp")
        guarded([this] { catalog_->showPage(); });
    else if (name == "TabMeasures")
        guarded([this] { measures_->showPage(); });
    else if (name == "TabCosts")
        guarded([this] { costs_->showPage(); });
    else if (name == "TabSupport")
        guarded([this] { support_->showPage(); });
    else if (name == "TabImpacts" && !loadingImpacts_ && !impacts_->impactDataSet().isOpen())
        impactsNotLoaded();
}

void PageHub::rightsChanged(const Rights& rights) {
    classification_->setUserCanWriteComments(rights.canWriteComments);
}

void PageHub::applyProgramCostState() {
    catalog()->applyProgramCostState();
}

void PageHub::hideStartupPanels(bool lowWorkArea) {
    impacts()->closeDownloadPanel();
    measures()->hideMeasureTree();
    measures()->hideStartupSections(lowWorkArea);
    costs()->hideDescription();
}

void PageHub::databaseChanged() {
    classification_->closeData();
    catalog_->list().dataSet().close();
    measures_->list().measures().close();
    costs_->databaseChanged();
    support_->databaseChanged();
    impacts_->impactDataSet().close();
}

} // namespace vanto
