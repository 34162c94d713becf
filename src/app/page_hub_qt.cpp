#include "app/page_hub_qt.h"

#include "app/cev_host_qt.h"
#include "app/csv_downloads_qt.h"
#include "app/impact_batches_qt.h"
#include "app/main_window.h"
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
#include "model/selection_options.h"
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
#include <QLabel>
#include <QLocale>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vanto {

PageHub::PageHub(MainWindow& window) : QObject(&window), m_window(window) {
    buildPages();
    markUnbuiltTabs();
    connectNavigation();
    connectImpacts();
    connectWeights();
    connectLookUps();
    connectTechnologies();
    connectCommentsWindow();
    m_downloads = new CsvDownloads(m_window, *this);
    new WorkbookDownloads(m_window, *this);
    m_batches = new ImpactBatches(m_window, *this);
    m_cev = new CevHost(m_window, *this);
    connect(&m_window.session(), &Session::reconnected, this, &PageHub::afterReconnect);
}

PageHub::~PageHub() = default;

template <typename Page> Page* PageHub::place(MainTab tab, Page* page) {
    QWidget* container = m_window.tab(tab);
    auto* layout = new QVBoxLayout(container);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(page);
    m_pages[static_cast<int>(tab)] = page;
    for (DataGridView* grid : page->layoutGrids()) {
        grid->setLayoutFolder([this] { return m_window.layoutFolder(); });
        m_window.gridLayouts().registerGrid(grid->layoutGrid());
    }
    return page;
}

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
    connect(m_comments, &CommentsPage::goToRecordRequested, this, &PageHub::goToCommentedRecord);
    m_technologies = place(MainTab::Technologies, new TechnologiesPage(services));
    m_technologies->setTypeTree(
        std::make_unique<TechTypeTreeQt>(*m_classification, m_treeSwitches, [this](bool classification) {
            showTab(classification ? MainTab::Classification : MainTab::Technologies);
        }));
    m_technologies->setStartupTypeIndex([this] { return m_window.settings().startUpTechID; });
    m_newMeasure = place(MainTab::AddMeasure, new NewMeasurePage(m_window.prompter()));
    connectNewMeasure();
}

void PageHub::connectNewMeasure() {
    connect(m_measures, &MeasuresPage::createScaledMeasureRequested, this,
            [this] { Guarded([this] { CreateNewMeasureClick(); }); });
    if (auto* menu = m_window.findChild<QAction*>(QStringLiteral("TMenNewScaledMsr"))) {
        connect(menu, &QAction::triggered, this, [this] { Guarded([this] { CreateNewMeasureClick(); }); });
        connect(m_measures, &MeasuresPage::createScaledEnabledChanged, menu, &QAction::setEnabled);
    }
    connect(m_newMeasure, &NewMeasurePage::saveRequested, this,
            [this] { Guarded([this] { btnSaveMeasureClick(); }); });
    connect(m_newMeasure, &NewMeasurePage::cancelRequested, this,
            [this] { Guarded([this] { btnNewMsrCancelClick(); }); });
    connect(m_newMeasure, &NewMeasurePage::messagesRaised, this, [this](const QStringList& messages) {
        for (const QString& text : messages)
            m_window.prompter().message(text, MsgIcon::Warning);
    });
    m_newMeasure->setCodeTechnologyFinder(
        [this](const QString& techId, const QString& codeStandardId) -> std::optional<QStringList> {
            try {
                return FindCodeTechnologies(m_window.session().connection(), techId, codeStandardId);
            } catch (const DbError& e) {
                ShowDbError(e);
                return std::nullopt;
            }
        });
    connect(m_technologies, &TechnologiesPage::technologyPicked, this,
            [this](const TechnologyPick& pick) { Guarded([this, &pick] { menSelectMsrTechClick(pick); }); });
    connect(m_newMeasure, &NewMeasurePage::technologyShowRequested, this,
            [this](const TechnologyShowRequest& request) {
                Guarded([this, &request] {
                    m_technologies->GoToTechnology(request.groupDesc, request.typeDesc, request.techId);
                    if (request.pick && m_technologies->list().currentTechnology() == request.techId)
                        menSelectMsrTechClick(m_technologies->currentPick(request.pickAs));
                });
            });
    connect(m_newMeasure, &NewMeasurePage::chosenTechnologiesChanged, this, [this](const QStringList& ids) {
        if (m_technologies->wizardRunning())
            m_technologies->setWizardTechnologies({true, ids});
    });
}

void PageHub::menSelectMsrTechClick(const TechnologyPick& pick) {
    if (m_newMeasure->menSelectMsrTechClick(pick))
        showTab(MainTab::AddMeasure);
}

void PageHub::CreateNewMeasureClick() {
    Prompter& ask = m_window.prompter();
    if (ask.message(QStringLiteral("You are about to create a new measure based on the currently selected "
                                   "Scaled measure. Would you like to continue?"),
                    MsgIcon::Question, MsgButtons::OkCancel) != MsgAnswer::Ok)
        return;
    QTabWidget* tabs = m_window.pageControl();
    const int addTab = tabs->indexOf(m_window.tab(MainTab::AddMeasure));
    if (tabs->isTabVisible(addTab) &&
        ask.message(QStringLiteral("The current measure definition that you are working on will be lost. "
                                   "Would you like to continue?"),
                    MsgIcon::Question, MsgButtons::OkCancel) != MsgAnswer::Ok)
        return;
    MeasureList& list = m_measures->list();
    if (list.panel().tech.msScaleVal.isEmpty())
        list.lookUpTechValues();
    const RowReader row(list.measures());
    NewMeasureDefinition d = NewMeasureFromPanel(list.panel(), row, formatShortDate(QDate::currentDate()),
                                                 m_newMeasure->definition());
    try {
        d.sector = LookUpMeasureSector(m_window.session().connection(), row);
    } catch (const DbError& e) {
        ShowDbError(e);
    }
    m_newMeasure->start(d, NewMeasureClassNamesOf(row));
    m_measures->setCreatingMeasure(true);
    m_technologies->setWizardTechnologies({true, m_newMeasure->chosenTechnologies()});
    tabs->setTabVisible(addTab, true);
    showTab(MainTab::AddMeasure);
}

void PageHub::btnSaveMeasureClick() {
    QStringList fields;
    for (const FieldInfo& field : m_measures->list().measures().fields())
        fields << field.name;
    if (m_newMeasure->saveToFile(m_window.settings().downLoadDir, fields))
        EndNewMeasureWizard();
}

void PageHub::btnNewMsrCancelClick() {
    if (m_window.prompter().message(
            QStringLiteral("You are about to cancel the current New Measure definition. All current "
                           "specifications will be lost. Continue with Cancel?"),
            MsgIcon::Question, MsgButtons::YesNo) == MsgAnswer::Yes)
        EndNewMeasureWizard();
}

void PageHub::EndNewMeasureWizard() {
    showTab(MainTab::Measures);
    QTabWidget* tabs = m_window.pageControl();
    tabs->setTabVisible(tabs->indexOf(m_window.tab(MainTab::AddMeasure)), false);
    m_newMeasure->end();
    m_technologies->setWizardTechnologies({});
    m_measures->setCreatingMeasure(false);
}

void PageHub::connectTechnologies() {
    connect(m_technologies, &TechnologiesPage::activationRequested, this,
            [this] { showTab(MainTab::Technologies); });
    connect(m_technologies, &TechnologiesPage::techIndexChanged, this, [this](const QString& index) {
        if (!index.isEmpty())
            m_window.settings().startUpTechID = index;
    });
    connect(m_classification, &ClassificationPage::technologiesRequested, this,
            [this](const TechnologyRequest& request) {
                if (request.kind == TechnologyRequest::Kind::ShowType)
                    m_technologies->ShowTechnology(true, QString::number(request.typeIndex));
                else
                    m_technologies->viewTechnologies(request.typeIndex);
            });
    connect(m_costs, &CostsPage::technologyRequested, this,
            [this](const QString& techId) { m_technologies->ShowTechnology(false, techId); });
    connect(m_measures, &MeasuresPage::technologyRequested, this, [this](const QString& text) {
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

void PageHub::MenuReadImplFromCSVClick() {
    showTab(MainTab::Implementations);
    CatalogList& list = m_catalog->list();
    if (!list.isOpen())
        return;
    m_catalog->removeFilters();
    importLocalFile(list.dataSet(), PositionalLayout(list.dataSet().fields(), kLocalCatalogValues));
    m_catalog->removeFilters();
}

void PageHub::importLocalFile(DataSet& target, const LocalLineLayout& layout) {
    Prompter& ask = m_window.prompter();
    const QString file =
        ask.openFileName(QStringLiteral("Specify the local CSV file that contains the data."),
                         m_window.settings().downLoadDir, QStringLiteral("CSV (*.csv);;ALL (*.*)"));
    if (file.isEmpty())
        return;
    LocalImportQuestions questions;
    questions.stop = [&ask](const QString& question) {
        return ask.message(question, MsgIcon::Question, MsgButtons::YesNo) == MsgAnswer::Yes;
    };
    try {
        const LocalImportSummary summary = ImportLocalCSV(file, target, layout, questions,
                                                          [&ask](const QString& text) { ask.message(text); });
        m_window.statusBar()->showMessage(LocalImportSummaryText(summary));
    } catch (const LocalFileError& e) {
        ask.message(e.message, MsgIcon::Error);
    }
}

namespace {

// What a tab whose page is not in this build will hold.
QString comingContent(MainTab tab) {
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

MeasureImpactSource PageHub::sourceFor(const MeasurePanel& panel) {
    m_loadedMeasureInfo = impactItemFor(panel, m_window.selectionOptions()).info;
    return impactSourceFor(panel, m_window.selectionOptions());
}

void PageHub::connectImpacts() {
    connect(m_measures, &MeasuresPage::impactsRequested, this, [this](const ImpactRequest&, bool viewButton) {
        // The load shows the impacts tab before its rows arrive; that is no visit to an empty tab.
        const QScopedValueRollback loading(m_loadingImpacts, true);
        m_impacts->sbGetEnImpactsClick(sourceFor(m_measures->list().panel()), viewButton);
    });
    connect(m_impacts, &ImpactsPage::currentSourceRequested, this,
            [this](MeasureImpactSource* source, bool* answered) {
                *source = sourceFor(m_measures->list().panel());
                *answered = true;
            });
    connect(m_impacts, &ImpactsPage::impactsTabRequested, this, [this] {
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
    connect(m_impacts, &ImpactsPage::applyWeightsRequested, m_weights, &WeightsPage::btnAddStdWtsClick);
}

void PageHub::showCurrentImpacts() {
    const QScopedValueRollback loading(m_loadingImpacts, true);
    m_impacts->sbGetEnImpactsClick(sourceFor(m_measures->list().panel()), false);
}

ImpactLoadResult PageHub::loadImpacts(const MeasurePanel& panel, const QString& filterText,
                                      const QString& progressPrefix, std::optional<LoadedRows> loadedAhead) {
    const QScopedValueRollback loading(m_loadingImpacts, true);
    return m_impacts->impacts().LoadEnergyImpacts(sourceFor(panel), false, filterText, progressPrefix, true,
                                                  std::move(loadedAhead));
}

// The notice stays for 2.5 s without holding up the event loop; a user who has moved to another
// tab meanwhile stays there, and a busy message that replaced the notice is left alone.
void PageHub::impactsNotLoaded() {
    const QString notice = QStringLiteral("Energy Impacts not yet loaded. Choose a Measure first.");
    const bool shown = ShowBusyMessage(notice);
    QTimer::singleShot(2500, this, [this, shown, notice] {
        const QLabel* label = busyMessageLabel();
        if (shown && label && label->text() == notice)
            HideBusyMessage();
        if (m_window.pageControl()->currentWidget() == m_window.tab(MainTab::EnergyImpacts) &&
            !m_impacts->impactDataSet().isOpen())
            showTab(MainTab::Measures);
    });
}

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
    m_refetch = std::move(refetch);
    QTimer::singleShot(0, this, &PageHub::refetchWhenIdle);
}

// A statement waiting, a load or batch under way (busy message, a walk with the grid detached) or
// a message box open: the refetch waits for its turn.
bool PageHub::busyWithWork() const {
    if (m_window.session().connection().isBusy() || busyMessageLabel() || QApplication::activeModalWidget())
        return true;
    for (const QPointer<DataGridView>& grid : m_refetch->grids)
        if (grid && grid->dataSet() && grid->dataSet()->controlsDisabled())
            return true;
    return false;
}

void PageHub::refetchWhenIdle() {
    if (!m_refetch)
        return;
    if (tabInView() != m_refetch->tab) {
        m_refetch.reset();
        return;
    }
    if (busyWithWork()) {
        QTimer::singleShot(250, this, &PageHub::refetchWhenIdle);
        return;
    }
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
        list.measures().locate("MeasureID", measureId);
    }
    // Coming from its impacts, the measure is shown with all its details.
    DetailSectionsWidget* sections = m_measures->detailSections();
    if (!sections->showMoreButton()->isHidden())
        sections->showAllSections();
}

void PageHub::loadMeasure(MeasureLoadRequest* request) {
    request->answered = true;
    request->found = m_measures->loadImpMeasure(request->measureId, request->qualifierId, request->message);
}

void PageHub::connectNavigation() {
    connect(m_classification, &ClassificationPage::navigationRequested, this, &PageHub::navigate);
    connect(m_catalog, &CatalogPage::measureLoadRequested, this, &PageHub::loadMeasure);
    connect(m_measures, &MeasuresPage::findImplementationsRequested, this, [this](const QString& id) {
        m_window.settings().customTabs[MainTab::Implementations] = true;
        m_window.SetUpProgramScreenTab();
        showTab(MainTab::Implementations);
        m_catalog->findImplementationsForMeasure(id);
    });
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

void PageHub::connectLookUps() {
    connect(m_catalog, &CatalogPage::catalogCostLookupRequested, m_costs, &CostsPage::FindImpCostRecord);
    connect(m_measures, &MeasuresPage::measureCostLookupRequested, m_costs, &CostsPage::FindMsrCostRecord);
    connect(m_catalog, &CatalogPage::supportTableRequested, this, &PageHub::showSupportTable);
    connect(m_measures, &MeasuresPage::supportTableRequested, this, &PageHub::showSupportTable);
}

ReviewCommentsWindow* PageHub::commentsWindow() const {
    return m_commentsWindow.data();
}

void PageHub::connectCommentsWindow() {
    connect(m_catalog, &CatalogPage::recordChanged, this, [this](const QString& id, const QString& pa) {
        followInCommentsWindow({kCommentOnCatalog, id, pa});
    });
    connect(m_measures, &MeasuresPage::recordChanged, this, [this](const QString& id, const QString& pa) {
        followInCommentsWindow({kCommentOnMeasure, id, pa});
    });
    connect(m_costs, &CostsPage::recordChanged, this, [this](const QString& id, const QString& pa) {
        followInCommentsWindow({kCommentOnCost, id, pa});
    });
}

void PageHub::followInCommentsWindow(const CommentedRecord& record) {
    if (!m_window.UpdateCommentTable || !m_commentsWindow)
        return;
    // After a change of database the comments are read again for the window.
    CommentList& comments = m_comments->list();
    if (!comments.isOpen() && comments.user().rights.canReadComments)
        Guarded([this] { m_comments->showPage(); });
    m_commentsWindow->follow(record);
}

void PageHub::menViewCommentsClick() {
    if (!m_commentsWindow) {
        ReviewCommentsHooks hooks;
        hooks.followedRecord = [this] { return commentableRecord(); };
        hooks.advanceFollowed = [this] { advanceCommentedTab(); };
        m_commentsWindow = new ReviewCommentsWindow(m_comments->list(), std::move(hooks), &m_window);
        connect(m_commentsWindow, &ReviewCommentsWindow::shown, this,
                [this] { m_window.UpdateCommentTable = true; });
        connect(m_commentsWindow, &ReviewCommentsWindow::closed, this,
                [this] { m_window.UpdateCommentTable = false; });
    }
    m_commentsWindow->show();
    m_commentsWindow->raise();
    m_window.settings().customTabs[MainTab::Comments] = true;
    m_window.SetUpProgramScreenTab();
    Guarded([this] { m_comments->showPage(); });
    m_window.UpdateCommentTable = true;
    if (const std::optional<CommentedRecord> record = commentableRecord())
        m_commentsWindow->follow(*record);
}

std::optional<CommentedRecord> PageHub::commentableRecord() const {
    const auto recordOf = [](const DataSet& data, const QString& table,
                             const QString& idField) -> std::optional<CommentedRecord> {
        if (!data.isOpen() || data.isEmpty())
            return std::nullopt;
        return CommentedRecord{table, data.field(idField).asString(),
                               data.field(QStringLiteral("PA")).asString()};
    };
    switch (static_cast<MainTab>(m_window.pageControl()->currentIndex())) {
    case MainTab::Implementations:
        return recordOf(m_catalog->list().dataSet(), kCommentOnCatalog, QStringLiteral("ImplementationID"));
    case MainTab::Measures:
        return recordOf(m_measures->list().measures(), kCommentOnMeasure, QStringLiteral("MeasureID"));
    case MainTab::TechnologyCosts:
        return recordOf(m_costs->list().dataSet(), kCommentOnCost, QStringLiteral("MeasCostID"));
    default:
        return std::nullopt;
    }
}

void PageHub::advanceCommentedTab() {
    switch (static_cast<MainTab>(m_window.pageControl()->currentIndex())) {
    case MainTab::Implementations:
        m_catalog->list().dataSet().next();
        break;
    case MainTab::Measures:
        m_measures->list().measures().next();
        break;
    case MainTab::TechnologyCosts:
        m_costs->list().dataSet().next();
        break;
    default:
        break;
    }
    m_window.activateWindow();
}

void PageHub::goToCommentedRecord(const CommentedRecord& record) {
    if (record.table == kCommentOnCatalog) {
        showTab(MainTab::Implementations);
        m_catalog->removeFilters();
        if (!m_catalog->list().dataSet().locate(QStringLiteral("ImplementationID"), record.id))
            m_window.prompter().message(kCommentedRecordNotFound);
    } else if (record.table == kCommentOnMeasure) {
        showTab(MainTab::Measures);
        m_measures->resetFilters();
        if (!m_measures->list().measures().locate(QStringLiteral("MeasureID"), record.id))
            m_window.prompter().message(kCommentedRecordNotFound);
    } else if (record.table == kCommentOnCost) {
        goToCommentedCost(record.id);
    } else {
        m_window.prompter().message(CommentedTableNotRecognized(record.table));
    }
}

void PageHub::goToCommentedCost(const QString& costId) {
    showTab(MainTab::TechnologyCosts);
    CostList& list = m_costs->list();
    m_costs->removeFilters();
    const QString field = QStringLiteral("MeasCostID");
    if (list.dataSet().locate(field, costId))
        return;
    if (list.showAllCostRecords()) {
        m_window.prompter().message(kCommentedRecordNotFound);
        return;
    }
    list.setShowAllCostRecords(true);
    m_costs->removeFilters();
    if (list.dataSet().locate(field, costId))
        return;
    m_window.prompter().message(kCommentedCostNotFound);
    list.setShowAllCostRecords(false);
    m_costs->removeFilters();
}

void PageHub::showTab(MainTab tab) {
    m_window.pageControl()->setCurrentWidget(m_window.tab(tab));
}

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
    m_window.repaint();
    if (tab == MainTab::EnergyImpacts && !m_loadingImpacts && !m_impacts->impactDataSet().isOpen()) {
        impactsNotLoaded();
        return;
    }
    if (TabPage* shown = page(tab))
        Guarded([shown] { shown->showPage(); });
}

void PageHub::reloadAfterOptions() {
    for (const MainTab tab : {MainTab::Measures, MainTab::Implementations, MainTab::TechnologyCosts}) {
        bool reloaded = false;
        Guarded([&] { reloaded = page(tab)->reloadIfOpen(); });
        if (reloaded)
            Q_EMIT pageReloaded(tab);
    }
}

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

void PageHub::databaseSelected(bool preliminary) {
    for (TabPage* each : m_pages) {
        if (each)
            each->databaseSelected(preliminary);
    }
}

} // namespace vanto
