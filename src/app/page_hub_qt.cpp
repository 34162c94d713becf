/*
 * Creates the pages of the main window's tabs and links them: a page asks for something by signal,
 * and the hub typically shows the target tab and calls the target page. m_pages, indexed by
 * MainTab, lets calls such as closeData and applyAccess reach the pages without their concrete
 * types. Impact loads raise m_loadingImpacts, so that showing the still empty impacts tab is not
 * taken for a visit without data. After a reconnect the open grids in view are noted in m_refetch
 * and fetched again once other work has ended.
 */
#include "app/page_hub_qt.h"

#include "app/cev_host_qt.h"
#include "app/comments_host_qt.h"
#include "app/csv_downloads_qt.h"
#include "app/impact_batches_qt.h"
#include "app/main_window.h"
#include "app/new_measure_host_qt.h"
#include "app/tech_type_tree_qt.h"
#include "app/workbook_downloads_qt.h"
#include "authoring/local_csv_reader.h"
#include "authoring/new_measure_page.h"
#include "browse/catalog_page.h"
#include "browse/costs_page.h"
#include "browse/measures_page.h"
#include "classify/classification_page.h"
#include "comments/comments_page.h"
#include "comments/comments_window.h"
#include "impacts/impact_list_export.h"
#include "impacts/impacts_page.h"
#include "impacts/weights_page.h"
#include "impacts/xm_weights_page.h"
#include "model/prompter.h"
#include "session/page_services.h"
#include "tech/support_page.h"
#include "tech/technologies_page.h"
#include "widgets/busy_window.h"
#include "widgets/data_grid_view.h"
#include "widgets/detail_sections_widget.h"
#include "widgets/error_guard_qt.h"
#include "widgets/error_message_qt.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vanto {

// The order matters. buildPages sets the page pointers that the connect methods use, and
// markUnbuiltTabs takes a null entry in m_pages as a tab without a page, so it has to come after.
// The helper objects receive the hub while its constructor is still running: the pages exist by
// then, but helpers created further down do not.
PageHub::PageHub(MainWindow& window) : QObject(&window), m_window(window) {
    buildPages();
    markUnbuiltTabs();
    connectNavigation();
    connectImpacts();
    connectWeights();
    connectLookUps();
    connectTechnologies();
    m_commentsHost = new CommentsHost(m_window, *this);
    m_newMeasureHost = new NewMeasureHost(m_window, *this);
    m_downloads = new CsvDownloads(m_window, *this);
    new WorkbookDownloads(m_window, *this);
    m_batches = new ImpactBatches(m_window, *this);
    m_cev = new CevHost(m_window, *this);
    connect(&m_window.session(), &Session::reconnected, this, &PageHub::afterReconnect);
}

PageHub::~PageHub() = default;

// Pages arrive without a parent; adding one to the container's layout makes the container its
// parent and so its owner. A tab can take one page, since a widget accepts no second layout. The
// concrete type is returned so that the caller can keep a typed pointer beside the general one in
// m_pages.
template <typename Page> Page* PageHub::place(MainTab tab, Page* page) {
    QWidget* container = m_window.tab(tab);
    auto* layout = new QVBoxLayout(container);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(page);
    m_pages[static_cast<int>(tab)] = page;
    for (DataGridView* grid : page->layoutGrids()) {
        // The folder is asked from the window at each use, so a later change is followed without
        // setting it on the grids again.
        grid->setLayoutFolder([this] { return m_window.layoutFolder(); });
        m_window.gridLayouts().registerGrid(grid->layoutGrid());
    }
    return page;
}

// The struct carries addresses of objects held by the window and its session, not copies. Pages
// given these services therefore see later changes to options and colors, and the objects must
// outlive the pages.
BrowseServices PageHub::browseServices() {
    BrowseServices s;
    s.connection = &m_window.session().connection();
    s.options = &m_window.selectionOptions();
    s.sqlLog = &m_window.sqlLog();
    s.colors = &m_window.settings().colors;
    s.programOptions = &m_window.session().programOptions();
    s.ensureConnected = [this] { return m_window.EnsureConnected(); };
    s.showBusy = [](const QString& text) { ShowBusyMessage(text); };
    s.updateBusy = [](const QString& text) { UpdateBusyMessage(text); };
    s.hideBusy = [] { HideBusyMessage(); };
    s.report = [this](const QString& text) { m_window.prompter().message(text); };
    return s;
}

// Two pages depend on earlier ones: the weights page is built on the impacts page's impacts(), and
// the technologies page's type tree works on the classification page. Keep m_impacts ahead of
// m_weights and m_classification ahead of m_technologies.
void PageHub::buildPages() {
    m_classification =
        place(MainTab::Classification,
              new ClassificationPage(&m_window.session().connection(), m_window.selectionOptions(),
                                     m_window.settings().colors, m_treeSwitches, m_window.prompter()));
    ClassificationHooks hooks;
    hooks.ensureConnected = [this] { return m_window.EnsureConnected(); };
    hooks.showBusy = [](const QString& text) { ShowBusyMessage(text); };
    hooks.hideBusy = [] { HideBusyMessage(); };
    hooks.showError = [](const DbError& e) { ShowDbError(e); };
    m_classification->setHooks(std::move(hooks));
    const BrowseServices services = browseServices();
    m_catalog = place(MainTab::Implementations, new CatalogPage(services));
    m_measures = place(MainTab::Measures, new MeasuresPage(services));
    m_costs = place(MainTab::TechnologyCosts, new CostsPage(services));
    m_support = place(MainTab::SupportTables, new SupportPage(services));
    m_impacts = place(MainTab::EnergyImpacts, new ImpactsPage(services));
    m_weights = place(MainTab::InterMeasureWeights, new WeightsPage(m_impacts->impacts()));
    m_xmWeights = place(MainTab::CrossMeasureWeights, new XMWeightsPage(services));
    CommentServices comments;
    comments.connection = &m_window.session().connection();
    comments.sqlLog = &m_window.sqlLog();
    comments.ensureConnected = [this] { return m_window.EnsureConnected(); };
    comments.report = [this](const QString& text) { m_window.prompter().message(text); };
    m_comments = place(MainTab::Comments, new CommentsPage(std::move(comments)));
    // The comments host is not created until buildPages has returned. That works because the
    // lambda reads m_commentsHost when the signal arrives, not when it is connected.
    connect(m_comments, &CommentsPage::goToRecordRequested, this,
            [this](const CommentedRecord& record) { m_commentsHost->goToCommentedRecord(record); });
    m_technologies = place(MainTab::Technologies, new TechnologiesPage(services));
    // The tree gets the same m_treeSwitches as the classification page, so both work with one set.
    // Its callback brings up the Classification tab for true and the Technologies tab for false.
    m_technologies->setTypeTree(
        std::make_unique<TechTypeTreeQt>(*m_classification, m_treeSwitches, [this](bool classification) {
            showTab(classification ? MainTab::Classification : MainTab::Technologies);
        }));
    // Read from the settings when the page asks, so it gives the latest index stored by the
    // techIndexChanged connection rather than the value at construction.
    m_technologies->setStartupTypeIndex([this] { return m_window.settings().startUpTechID; });
    m_newMeasure = place(MainTab::AddMeasure, new NewMeasurePage(m_window.prompter()));
}

void PageHub::connectTechnologies() {
    connect(m_technologies, &TechnologiesPage::activationRequested, this,
            [this] { showTab(MainTab::Technologies); });
    connect(m_technologies, &TechnologiesPage::techIndexChanged, this, [this](const QString& index) {
        // An empty index leaves the stored one in place, so the start-up index is not lost when no
        // technology index is given.
        if (!index.isEmpty())
            m_window.settings().startUpTechID = index;
    });
    connect(m_classification, &ClassificationPage::technologiesRequested, this,
            [this](const TechnologyRequest& request) {
                // The first argument of ShowTechnology goes with the kind of text that follows:
                // true with a type index, as here, false with a technology ID, as in the costs
                // connection below.
                if (request.kind == TechnologyRequest::Kind::ShowType)
                    m_technologies->ShowTechnology(true, QString::number(request.typeIndex));
                else
                    m_technologies->viewTechnologies(request.typeIndex);
            });
    connect(m_costs, &CostsPage::technologyRequested, this,
            [this](const QString& techId) { m_technologies->ShowTechnology(false, techId); });
    connect(m_measures, &MeasuresPage::technologyRequested, this, [this](const QString& text) {
        // The custom tab choice may leave this tab out, so it is switched on and the tabs are set
        // up again before the search. The setting stays on after the jump.
        m_window.settings().customTabs[MainTab::Technologies] = true;
        m_window.SetUpProgramScreenTab();
        m_technologies->FindTechnologyByName(text);
    });
    connect(m_technologies, &TechnologiesPage::measureFilterRequested, this, [this](const QString& filter) {
        showTab(MainTab::Measures);
        m_measures->filterByExpression(filter);
    });
    connect(m_technologies, &TechnologiesPage::measureSearchRequested, this, [this](const QString& techId) {
        showTab(MainTab::Measures);
        m_measures->searchTechnology(techId);
    });
}

// Works only on an open list; otherwise it stops before a file is asked for. The filters are reset
// before the import, so that it runs on the whole list, and again afterwards. The second reset
// also runs when the user cancels the file prompt, because importLocalFile reports no outcome.
void PageHub::MenuReadMsrFromCSVClick() {
    showTab(MainTab::Measures);
    MeasureList& list = m_measures->list();
    if (!list.isOpen())
        return;
    m_measures->resetFilters();
    importLocalFile(list.measures(), LocalMeasureLayout(list.measures().fields()));
    // The new rows take part in the pick lists and the count.
    m_measures->resetFilters();
}

// Follows the same steps as the measure import, with the catalog's list and a layout that goes by
// position, limited by kLocalCatalogValues.
void PageHub::MenuReadImplFromCSVClick() {
    showTab(MainTab::Implementations);
    CatalogList& list = m_catalog->list();
    if (!list.isOpen())
        return;
    m_catalog->removeFilters();
    importLocalFile(list.dataSet(), PositionalLayout(list.dataSet().fields(), kLocalCatalogValues));
    m_catalog->removeFilters();
}

// Asks for a file and hands it to ImportLocalCSV with two callbacks, one for questions and one for
// plain messages. Cancelling the prompt gives an empty name and leaves the target untouched. A
// LocalFileError ends here as an error message; other exceptions pass through to the caller, which
// then skips its second filter reset.
void PageHub::importLocalFile(DataSet& target, const LocalLineLayout& layout) {
    Prompter& ask = m_window.prompter();
    const QString file =
        ask.openFileName(QStringLiteral("Specify the local CSV file that contains the data."),
                         m_window.settings().downLoadDir, QStringLiteral("CSV (*.csv);;ALL (*.*)"));
    if (file.isEmpty())
        return;
    LocalImportQuestions questions;
    // Yes means stop. Any other answer lets the import go on, so a question passed in here has to
    // be worded that way round.
    questions.stop = [&ask](const QString& question) {
        return ask.message(question, MsgIcon::Question, MsgButtons::YesNo) == MsgAnswer::Yes;
    };
    try {
        const LocalImportSummary summary = ImportLocalCSV(file, target, layout, questions,
                                                          [&ask](const QString& text) { ask.message(text); });
        m_window.showSaved(LocalImportSummaryText(summary) + QStringLiteral(" File: ") +
                           QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()));
    } catch (const LocalFileError& e) {
        ask.message(e.message, MsgIcon::Error);
    }
}

namespace {

// What a tab whose page is not in this build will hold.
QString comingContent(MainTab tab) {
    // Tabs without a case of their own get the general sentence, so a new MainTab value still
    // yields usable text.
    switch (tab) {
    case MainTab::AddMeasure:
        return QStringLiteral("New scaled measures made from an existing measure.");
    case MainTab::Technologies:
        return QStringLiteral("The technologies with their parameters.");
    case MainTab::InterMeasureWeights:
        return QStringLiteral("The weight groups, their definitions and the inter-measure weights.");
    case MainTab::CrossMeasureWeights:
        return QStringLiteral("The cross-measure definitions and their weights.");
    case MainTab::Comments:
        return QStringLiteral("The reviewer comments on catalog records, measures and costs.");
    default:
        return QStringLiteral("The data of this tab.");
    }
}

} // namespace

// Walks the tabs by number, which requires the MainTab values to run from 0 to mainTabCount - 1
// without gaps. A container that has a layout but no entry in m_pages was filled elsewhere and is
// left alone, since it could not take a second layout.
void PageHub::markUnbuiltTabs() {
    for (int t = 0; t < mainTabCount; ++t) {
        const auto tab = static_cast<MainTab>(t);
        QWidget* container = m_window.tab(tab);
        if (m_pages[t] != nullptr || container->layout() != nullptr)
            continue;
        auto* line =
            new QLabel(comingContent(tab) + QStringLiteral(" (Not available in this version.)"), container);
        line->setObjectName(QStringLiteral("lblTabPlaceholder"));
        auto* layout = new QVBoxLayout(container);
        layout->setContentsMargins(12, 12, 12, 12);
        layout->addWidget(line, 0, Qt::AlignLeft | Qt::AlignTop);
    }
}

// More than a getter: it also stores the measure's info in m_loadedMeasureInfo. The impact loads
// here get their source through this method, which keeps the stored info in step with the source
// handed out; calling impactSourceFor directly would leave the info of an earlier measure in
// place.
MeasureImpactSource PageHub::sourceFor(const MeasurePanel& panel, const SelectionOptions& options) {
    m_loadedMeasureInfo = impactItemFor(panel, options).info;
    return impactSourceFor(panel, options);
}

void PageHub::connectImpacts() {
    connect(m_measures, &MeasuresPage::impactsRequested, this, [this](const ImpactRequest&, bool viewButton) {
        // The load shows the impacts tab before its rows arrive; that is no visit to an empty tab.
        const QScopedValueRollback loading(m_loadingImpacts, true);
        m_impacts->sbGetEnImpactsClick(sourceFor(m_measures->list().panel(), m_window.selectionOptions()),
                                       viewButton);
    });
    // The page passes pointers to its own variables and needs them filled when the emit returns,
    // so this must stay a direct connection. Setting answered tells the page that a receiver
    // supplied the source.
    connect(m_impacts, &ImpactsPage::currentSourceRequested, this,
            [this](MeasureImpactSource* source, bool* answered) {
                *source = sourceFor(m_measures->list().panel(), m_window.selectionOptions());
                *answered = true;
            });
    connect(m_impacts, &ImpactsPage::impactsTabRequested, this, [this] {
        // A disabled tab in a QTabWidget also disables the page inside it, so the tab is enabled
        // before it is brought to the front.
        QTabWidget* tabs = m_window.pageControl();
        tabs->setTabEnabled(tabs->indexOf(m_window.tab(MainTab::EnergyImpacts)), true);
        showTab(MainTab::EnergyImpacts);
    });
    connect(m_impacts, &ImpactsPage::measureRequested, this, &PageHub::showMeasure);
    connect(m_impacts, &ImpactsPage::supportTableRequested, this, &PageHub::showSupportTable);
}

// "Apply Weights" runs on the weights tab over the loaded impacts and ends on the impacts tab.
void PageHub::connectWeights() {
    connect(m_weights, &WeightsPage::weightingStarted, this,
            [this] { showTab(MainTab::InterMeasureWeights); });
    connect(m_weights, &WeightsPage::weightingEnded, this, [this] { showTab(MainTab::EnergyImpacts); });
    // Goes from page to page without a step in the hub. The tab changes come from the weights
    // page's started and ended signals connected above.
    connect(m_impacts, &ImpactsPage::applyWeightsRequested, m_weights, &WeightsPage::btnAddStdWtsClick);
}

// Loads impacts for the measure panel and selection options now on screen, as the measures page's
// own request does, but with the view button flag off.
void PageHub::showCurrentImpacts() {
    const QScopedValueRollback loading(m_loadingImpacts, true);
    m_impacts->sbGetEnImpactsClick(sourceFor(m_measures->list().panel(), m_window.selectionOptions()), false);
}

// For callers that bring their own panel and options instead of those on screen. It goes straight
// to the impacts object, not through the page's button handler, and returns the load result. Rows
// already fetched can be handed over in loadedAhead, which is moved on to the load.
ImpactLoadResult PageHub::loadImpacts(const MeasurePanel& panel, const SelectionOptions& options,
                                      const QString& filterText, const QString& progressPrefix,
                                      std::optional<LoadedRows> loadedAhead) {
    // The rollback restores the earlier value, not simply false, and does so on an exception too.
    // A load started inside another one therefore does not drop the outer load's mark.
    const QScopedValueRollback loading(m_loadingImpacts, true);
    return m_impacts->impacts().LoadEnergyImpacts(sourceFor(panel, options), false, filterText,
                                                  progressPrefix, true, std::move(loadedAhead));
}

// The notice stays for 2.5 s without holding up the event loop; a user who has moved to another
// tab meanwhile stays there, and a busy message that replaced the notice is left alone.
void PageHub::impactsNotLoaded() {
    const QString notice = QStringLiteral("Energy Impacts not yet loaded. Choose a Measure first.");
    const bool shown = ShowBusyMessage(notice);
    // Passing the hub as context makes Qt drop the call if the hub is destroyed before the time is
    // up.
    QTimer::singleShot(2500, this, [this, shown, notice] {
        const QLabel* label = busyMessageLabel();
        if (shown && label && label->text() == notice)
            HideBusyMessage();
        // Both conditions are tested when the timer fires, so impacts opened during the 2.5
        // seconds also keep the user on this tab.
        if (m_window.pageControl()->currentWidget() == m_window.tab(MainTab::EnergyImpacts) &&
            !m_impacts->impactDataSet().isOpen())
            showTab(MainTab::Measures);
    });
}

// Compares the container widgets rather than tab positions, so the result does not depend on where
// a tab stands in the tab control. Intro is also the answer when the current widget belongs to
// none of the main tabs.
MainTab PageHub::tabInView() const {
    const QWidget* shown = m_window.pageControl()->currentWidget();
    for (int i = 0; i < mainTabCount; ++i)
        if (m_window.tab(static_cast<MainTab>(i)) == shown)
            return static_cast<MainTab>(i);
    return MainTab::Intro;
}

// Only grids that held rows when the link was found lost: one that opens now is being loaded fresh.
void PageHub::afterReconnect() {
    const MainTab tab = tabInView();
    const TabPage* shown = page(tab);
    if (!shown)
        return;
    Refetch refetch{tab, {}};
    for (DataGridView* grid : shown->layoutGrids())
        if (grid->dataSet() && grid->dataSet()->isOpen())
            refetch.grids.append(grid);
    if (refetch.grids.isEmpty())
        return;
    // A second reconnect simply replaces a pending request. Two timers may then be running; once
    // one of them has used up the request, the other finds m_refetch empty and returns.
    m_refetch = std::move(refetch);
    // The zero delay lets the reconnected signal return to the event loop first, so the refetch
    // does not run inside the code that was restoring the link.
    QTimer::singleShot(0, this, &PageHub::refetchWhenIdle);
}

// A statement waiting, a load or batch under way (busy message, a walk with the grid detached) or
// a message box open: the refetch waits for its turn.
bool PageHub::busyWithWork() const {
    if (m_window.session().connection().isBusy() || busyMessageLabel() || QApplication::activeModalWidget())
        return true;
    // Reads m_refetch without testing it, so the caller must make sure a request is pending, as
    // refetchWhenIdle does. Grids destroyed since the reconnect have become null pointers and are
    // skipped.
    for (const QPointer<DataGridView>& grid : m_refetch->grids)
        if (grid && grid->dataSet() && grid->dataSet()->controlsDisabled())
            return true;
    return false;
}

// Runs by timer until the request is carried out or dropped. Leaving the tab drops it for good:
// coming back later does not revive it.
void PageHub::refetchWhenIdle() {
    if (!m_refetch)
        return;
    if (tabInView() != m_refetch->tab) {
        m_refetch.reset();
        return;
    }
    // Looks again every 250 ms without blocking the event loop; work that lasts one more second is
    // met by about four further checks.
    if (busyWithWork()) {
        QTimer::singleShot(250, this, &PageHub::refetchWhenIdle);
        return;
    }
    // The request is taken out and cleared before the fetch starts. Should the link be lost and
    // restored during the fetch, afterReconnect can store a new request, which a reset placed
    // after the loop would wipe out.
    const QList<QPointer<DataGridView>> grids = std::move(m_refetch->grids);
    m_refetch.reset();
    Guarded([&] {
        for (const QPointer<DataGridView>& grid : grids)
            if (grid)
                grid->refetchKeepingView();
    });
}

void PageHub::showMeasure(const QString& measureId) {
    showTab(MainTab::Measures);
    MeasureList& list = m_measures->list();
    if (list.isOpen() && !list.measures().locate("MeasureID", measureId)) {
        // Hidden by the measure filters: show every measure, then find it.
        m_measures->resetFilters();
        // The result is not tested: if the full list does not hold the ID either, the filters stay
        // reset and no message is given here.
        list.measures().locate("MeasureID", measureId);
    }
    // Coming from its impacts, the measure is shown with all its details.
    DetailSectionsWidget* sections = m_measures->detailSections();
    // isHidden() looks at the button's own state, whereas isVisible() would also be false while a
    // parent is not shown. A button that is not hidden is taken to mean that there are sections
    // still to open.
    if (!sections->showMoreButton()->isHidden())
        sections->showAllSections();
}

// The answer goes back through the request, so the emitting page has to wait for this call in a
// direct connection. answered is set before the load, which lets the page tell a measure that was
// not found from a request nobody handled.
void PageHub::loadMeasure(MeasureLoadRequest* request) {
    request->answered = true;
    request->found = m_measures->loadImpMeasure(request->measureId, request->qualifierId, request->message);
}

void PageHub::connectNavigation() {
    connect(m_classification, &ClassificationPage::navigationRequested, this, &PageHub::navigate);
    connect(m_catalog, &CatalogPage::measureLoadRequested, this, &PageHub::loadMeasure);
    connect(m_measures, &MeasuresPage::findImplementationsRequested, this, [this](const QString& id) {
        // Switches the tab on in the custom tabs first, as for the technology search, so that
        // showTab has a tab to bring up.
        m_window.settings().customTabs[MainTab::Implementations] = true;
        m_window.SetUpProgramScreenTab();
        showTab(MainTab::Implementations);
        m_catalog->findImplementationsForMeasure(id);
    });
    // One catalog filter is passed to both lists, measure IDs to the measures page and cost IDs to
    // the costs page, so the two follow the same catalog selection. The tab in view does not
    // change.
    connect(m_catalog, &CatalogPage::listFilterRequested, this, [this](const CatalogListFilter& filter) {
        m_measures->applyCatalogList(filter.measureIds);
        m_costs->applyCatalogList(filter.costIds);
    });
    connect(m_costs, &CostsPage::findImplementationsRequested, this, [this](const QString& id) {
        showTab(MainTab::Implementations);
        m_catalog->findImplementationsForCost(id);
    });
    connect(m_costs, &CostsPage::activationRequested, this, [this] { showTab(MainTab::TechnologyCosts); });
    connect(m_measures, &MeasuresPage::activationRequested, this, [this] { showTab(MainTab::Measures); });
}

void PageHub::showSupportTable(const SupportTableRequest& request) {
    showTab(MainTab::SupportTables);
    m_support->showSupportTable(request);
}

// The two cost look-ups go directly to the costs page, with no showTab here. That page can ask for
// its tab through activationRequested, which connectNavigation handles. Support table requests go
// through the hub, which shows the tab first.
void PageHub::connectLookUps() {
    connect(m_catalog, &CatalogPage::catalogCostLookupRequested, m_costs, &CostsPage::FindImpCostRecord);
    connect(m_measures, &MeasuresPage::measureCostLookupRequested, m_costs, &CostsPage::FindMsrCostRecord);
    connect(m_catalog, &CatalogPage::supportTableRequested, this, &PageHub::showSupportTable);
    connect(m_measures, &MeasuresPage::supportTableRequested, this, &PageHub::showSupportTable);
}

ReviewCommentsWindow* PageHub::commentsWindow() const {
    return m_commentsHost->window();
}

void PageHub::menViewCommentsClick() {
    m_commentsHost->menViewCommentsClick();
}

// QTabWidget signals a change only when another tab becomes current, so a call for the tab already
// in view does nothing.
void PageHub::showTab(MainTab tab) {
    m_window.pageControl()->setCurrentWidget(m_window.tab(tab));
}

// Brings the tab up before filtering, so the filter is applied to a page already in view. There is
// no default case, which lets a compiler warn when a new target is not handled.
void PageHub::navigate(const NavigationRequest& request) {
    switch (request.target) {
    case NavTarget::Catalog:
        showTab(MainTab::Implementations);
        m_catalog->filterBy(request);
        break;
    case NavTarget::Measures:
        showTab(MainTab::Measures);
        m_measures->filterBy(request);
        break;
    case NavTarget::Costs:
        showTab(MainTab::TechnologyCosts);
        m_costs->filterBy(request);
        break;
    }
}

void PageHub::tabShown(MainTab tab) {
    // repaint() draws at once instead of queuing, so the new tab is on screen before showPage can
    // hold up the event loop.
    m_window.repaint();
    // During an impact load this test fails on purpose, and the tab goes on to showPage even
    // though its rows have yet to arrive.
    if (tab == MainTab::EnergyImpacts && !m_loadingImpacts && !m_impacts->impactDataSet().isOpen()) {
        impactsNotLoaded();
        return;
    }
    if (TabPage* shown = page(tab))
        Guarded([shown] { shown->showPage(); });
}

// The three pages are used without a null test because buildPages gives each of these tabs a page.
// The flag is reset for each tab and set only when reloadIfOpen returns true, so pageReloaded is
// not emitted for a list that was closed or whose reload broke off.
void PageHub::reloadAfterOptions() {
    m_cev->optionsChanged();
    for (const MainTab tab : {MainTab::Measures, MainTab::Implementations, MainTab::TechnologyCosts}) {
        bool reloaded = false;
        Guarded([&] { reloaded = page(tab)->reloadIfOpen(); });
        if (reloaded)
            Q_EMIT pageReloaded(tab);
    }
}

// Closes the pages' data before the CEV host is told of the change. m_pages holds null for a tab
// without a page, hence the test here and in the loops that follow.
void PageHub::databaseChanged() {
    for (TabPage* each : m_pages) {
        if (each)
            each->closeData();
    }
    m_cev->databaseChanged();
}

void PageHub::applyAccess(const PageAccess& access) {
    for (TabPage* each : m_pages) {
        if (each)
            each->applyAccess(access);
    }
}

void PageHub::prepareStartUp(bool lowWorkArea) {
    for (TabPage* each : m_pages) {
        if (each)
            each->prepareStartUp(lowWorkArea);
    }
}

// Passes the flag on as it is; what a preliminary selection means is left to the pages.
void PageHub::databaseSelected(bool preliminary) {
    for (TabPage* each : m_pages) {
        if (each)
            each->databaseSelected(preliminary);
    }
}

} // namespace vanto
