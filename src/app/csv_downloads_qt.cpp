/*
 * Puts the CSV download entries on the pages' menus and grids and turns each click into a
 * CsvDownloader call with that page's data set, name and label. The plain downloads finish within
 * their click. The energy impacts of the whole measure list take two steps: menDownLoadGroupClick
 * checks the list and arms the impacts page, then the page's own button starts
 * btnDownGroupImpClick, which exports and disarms it. In between, the user sets the impact filters
 * that the export applies to every measure.
 */
#include "app/csv_downloads_qt.h"

#include "app/batch_run_qt.h"
#include "app/main_window.h"
#include "app/page_hub_qt.h"
#include "browse/catalog_page.h"
#include "browse/costs_page.h"
#include "browse/measures_page.h"
#include "classify/classification_page.h"
#include "comments/comments_page.h"
#include "db/db_error.h"
#include "impacts/impacts_page.h"
#include "impacts/weights_page.h"
#include "impacts/xm_weights_page.h"
#include "model/prompter.h"
#include "ops/impact_requests.h"
#include "tech/support_page.h"
#include "tech/technologies_page.h"
#include "widgets/data_grid_view.h"
#include "widgets/error_message_qt.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QStatusBar>
#include <QTabWidget>

namespace vanto {

namespace {

const QString kSaveCaption = QStringLiteral("Save as CSV file");

std::optional<QString> chooseSaveFile(const SaveFileRequest& request) {
    // A remembered folder is joined to the name, so "/data" and "MeasureCosts.csv" propose
    // "/data/MeasureCosts.csv"; without one the bare name is proposed.
    const QString proposed =
        request.folder.isEmpty() ? request.proposedName : QDir(request.folder).filePath(request.proposedName);
    const QString filter = fileDialogFilter(request.filter);
    // Appending needs a dialog of its own, since picking an existing file is then intended and
    // must not raise an overwrite question.
    const QString chosen = request.confirmOverwrite
                               ? prompter().saveFileName(kSaveCaption, proposed, filter)
                               : prompter().saveFileNameToAppend(kSaveCaption, proposed, filter);
    // The dialog reports cancelling as an empty name, which callers expect as no value.
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

// The downloads of the sector grids and the support table start in the program's folder unless a
// download folder is remembered.
QString programFolder() {
    return QCoreApplication::applicationDirPath();
}

} // namespace

// hooks() runs while the members are still being initialised. It only stores this in its lambdas,
// which read the window later. The downloader keeps a reference to downLoadDir, so the settings
// object must stay in place.
CsvDownloads::CsvDownloads(MainWindow& window, PageHub& pages)
    : QObject(&window), m_window(window), m_pages(pages),
      m_downloader(window.settings().downLoadDir, hooks()) {
    addEntries();
}

CsvDownloadHooks CsvDownloads::hooks() {
    CsvDownloadHooks h;
    h.choose = chooseSaveFile;
    h.message = [](const QString& text) { prompter().message(text, MsgIcon::Warning); };
    h.showError = [](const QString& text) { prompter().message(text, MsgIcon::Error); };
    h.showDbError = [](const DbError& e) { ShowDbError(e); };
    // The facts are collected anew for each export, so a change of database or user shows up in
    // the next header.
    h.header = [this] { return header(); };
    h.saved = [this](const QString& file) { m_window.showSaved(savedFileText(file)); };
    return h;
}

CsvHeaderInfo CsvDownloads::header() const {
    CsvHeaderInfo info;
    info.databaseName = m_window.session().database();
    info.userName = m_window.session().user;
    info.programCaption = m_window.windowTitle();
    return info;
}

QAction* CsvDownloads::addEntry(QMenu* menu, const char* name, const QString& caption,
                                void (CsvDownloads::*handler)()) {
    // The menu owns the action, so the entry disappears together with its page's menu.
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, handler);
    return action;
}

void CsvDownloads::addEntries() {
    addEntry(m_pages.catalog()->exportMenu(), "popMsrCatDownload",
             QStringLiteral("Download Measure Catalog table (CSV)"), &CsvDownloads::popMsrCatDownloadClick);
    QMenu* measures = m_pages.measures()->exportMenu();
    addEntry(measures, "popDownMeasList", QStringLiteral("Download Measure table (CSV)"),
             &CsvDownloads::popDownMeasList);
    addEntry(measures, "menDownLoadGroup", QStringLiteral("Download EnergyImpact table for Filtered List"),
             &CsvDownloads::menDownLoadGroupClick);
    addEntry(m_pages.support()->exportMenu(), "popDLSuppTableCSV",
             QStringLiteral("Download Support table to CSV file"), &CsvDownloads::popDLSuppGrpWBClick);
    addEntry(m_pages.classification()->exportMenu(), "popDLTechTypeCSV",
             QStringLiteral("Download this Classification table as CSV"),
             &CsvDownloads::popDLTechTypeCSVClick);
    // These grids are addressed by their enum value, because the click handler fetches the data
    // set from the classification tables.
    for (const ClassGrid grid : {ClassGrid::Sector, ClassGrid::SubSector}) {
        DataGridView* view = m_pages.classification()->grid(grid);
        auto* action = new QAction(QStringLiteral("Download Table as CSV"), view);
        action->setObjectName(QStringLiteral("popDownload") + view->objectName());
        // The grid is captured by value, as the loop variable is gone by the time of the click.
        connect(action, &QAction::triggered, this, [this, grid] { popDownloadClick(grid); });
        view->addAction(action);
    }
    // These grids are addressed by the view itself, and the click handler takes the data set from
    // it.
    for (DataGridView* view :
         {m_pages.weights()->groupsGrid(), m_pages.weights()->definitionsGrid(),
          m_pages.weights()->weightsGrid(), m_pages.crossMeasureWeights()->definitionsGrid(),
          m_pages.crossMeasureWeights()->weightsGrid()}) {
        auto* action = new QAction(QStringLiteral("Download Table as CSV"), view);
        action->setObjectName(QStringLiteral("popDownload") + view->objectName());
        connect(action, &QAction::triggered, this, [this, view] { popDownloadClick(view); });
        view->addAction(action);
    }
    connect(m_pages.costs(), &CostsPage::downloadRequested, this, &CsvDownloads::menDownCostsClick);
    connect(m_pages.technologies(), &TechnologiesPage::downloadRequested, this,
            &CsvDownloads::popDownTechClick);
    connect(m_pages.comments(), &CommentsPage::downloadRequested, this, &CsvDownloads::menDownCommentsClick);
    connect(m_pages.impacts(), &ImpactsPage::csvDownloadRequested, this, &CsvDownloads::popDownEnImpacts);
    connect(m_pages.impacts(), &ImpactsPage::listDownloadRequested, this,
            &CsvDownloads::btnDownGroupImpClick);
}

void CsvDownloads::popMsrCatDownloadClick() {
    m_downloader.download(m_pages.catalog()->list().dataSet(), measureCatalogDownload(), false);
}

void CsvDownloads::popDownMeasList() {
    MeasureList& list = m_pages.measures()->list();
    // The qualifiers go in through the export rules, while the measures alone are the data set
    // that gets written.
    m_downloader.download(list.measures(), measureListDownload(), false,
                          CsvExportRules::measureDefinitions(list.qualifiers()));
}

void CsvDownloads::menDownCostsClick() {
    m_downloader.download(m_pages.costs()->list().dataSet(), measureCostsDownload(), false);
}

void CsvDownloads::menDownCommentsClick() {
    m_downloader.download(m_pages.comments()->list().dataSet(), reviewerCommentsDownload(), false);
}

void CsvDownloads::popDLSuppGrpWBClick() {
    SupportTables& tables = m_pages.support()->tables();
    // The support page shows one table at a time, so the data, the file name and the label are all
    // taken from the one current at the click.
    m_downloader.download(tables.table(), supportTableDownload(tables.tableName()), false,
                          CsvExportRules::supportTable(), programFolder());
}

void CsvDownloads::popDownTechClick() {
    TechnologyTable& table = m_pages.technologies()->list().table();
    const TechTypeInfo& type = table.type();
    // File name and label both follow the technology type now shown, so they stay in agreement
    // with the rows.
    m_downloader.download(table.technologies(), {TechnologyCsvFileName(type), TechnologyCsvLabel(type)},
                          false, {}, programFolder());
}

void CsvDownloads::popDownEnImpacts() {
    ImpactsPage& page = *m_pages.impacts();
    // Measure details are looked up only when the page asks for extended info; otherwise the rules
    // receive none.
    const std::optional<ExtendedMeasureInfo> info =
        page.extendedInfo() ? std::optional(m_pages.loadedMeasureInfo()) : std::nullopt;
    // This is the one single-table download that can append, as chosen on the page. The others
    // pass false and write a new file.
    m_downloader.download(page.impactDataSet(), energyImpactsDownload(page.impacts().header().measureID),
                          page.appendCsv(), CsvExportRules::energyImpacts(info));
}

void CsvDownloads::popDLTechTypeCSVClick() {
    ClassificationPage& page = *m_pages.classification();
    const ClassPage shown = page.currentSubPage();
    const std::optional<CsvDownload> download = classificationDownload(shown);
    // A sub-page without a download gets a message, and no file dialog opens.
    if (!download) {
        prompter().message(kUnknownClassificationTable);
        return;
    }
    m_downloader.download(page.tables().dataSet(MemberGridOf(shown)), *download, false);
}

void CsvDownloads::popDownloadClick(ClassGrid grid) {
    ClassificationPage& page = *m_pages.classification();
    m_downloader.download(page.tables().dataSet(grid), gridDownload(page.grid(grid)->objectName()), false, {},
                          programFolder());
}

void CsvDownloads::popDownloadClick(DataGridView* view) {
    // The data set is read from the view at the click, so the view must have one by then.
    m_downloader.download(*view->dataSet(), gridDownload(view->objectName()), false, {}, programFolder());
}

// --- The energy impacts of every measure in the list

bool CsvDownloads::oneTypeOrSubCategory() const {
    const GridColumns& columns = m_pages.measures()->list().columns();
    // Either column is enough, but its pick list must hold exactly one value: one TechType gives
    // true, two TechTypes with no UseSubCategory picked give false. A column missing from the grid
    // has a negative index and is skipped.
    for (const char* field : {"TechType", "UseSubCategory"}) {
        const int column = FindColumnByField(columns, QString::fromLatin1(field));
        if (column >= 0 && columns[static_cast<std::size_t>(column)].pickList.size() == 1)
            return true;
    }
    return false;
}

bool CsvDownloads::listSizeAccepted() {
    const int count = m_pages.measures()->list().rowCount();
    return MeasureListSizeAccepted(count, m_window.settings().maxImpForEA, oneTypeOrSubCategory());
}

void CsvDownloads::menDownLoadGroupClick() {
    // The closed test comes first, so the size of a list that is not open is never judged.
    if (!m_pages.measures()->list().isOpen() || !listSizeAccepted())
        return;
    // Up to this answer nothing has changed, so cancelling leaves the impacts page unarmed.
    if (prompter().message(kImpactListConfirmation, MsgIcon::Question, MsgButtons::OkCancel) != MsgAnswer::Ok)
        return;
    // The page is armed with the row count before it is shown. No file is written here; the export
    // waits for the page's listDownloadRequested signal.
    m_pages.impacts()->armListDownload(m_pages.measures()->list().rowCount());
    m_pages.showCurrentImpacts();
    prompter().message(kImpactListFilterHint);
}

// The clean-up below runs whether the export finished, failed, was stopped or never began for want
// of a connection or a file. Leaving it out would keep the list's filter and the armed state for
// the user's next ordinary look at the impacts.
void CsvDownloads::btnDownGroupImpClick() {
    if (m_window.EnsureConnected())
        exportImpactList();
    ImpactsPage& page = *m_pages.impacts();
    page.impactDataSet().setFilter({}, {});
    page.ResetImpactFilters();
    page.disarmListDownload();
}

void CsvDownloads::showMeasuresTab() {
    m_window.pageControl()->setCurrentWidget(m_window.tab(MainTab::Measures));
}

void CsvDownloads::exportImpactList() {
    MeasureList& list = m_pages.measures()->list();
    ImpactsPage& page = *m_pages.impacts();
    // The file is chosen first, so cancelling the dialog leaves the tabs and data sets as they
    // were.
    const std::optional<QString> file = m_downloader.chooseImpactListFile(list.measures(), page.appendCsv());
    if (!file)
        return;
    // The page's choices are copied before the run, because loading impacts during the export
    // works on that same page.
    ImpactListExportSettings settings;
    settings.append = page.appendCsv();
    settings.extendedInfo = page.extendedInfo();
    settings.allQualifiers = page.allMeasureQualifiers();
    settings.options = m_window.selectionOptions();
    // The impact grid's column filters apply to every measure.
    const DataSet& impacts = page.impactDataSet();
    // Kept as a copy of the text, since this same data set is handed to the export below as the
    // one to fill. A closed or unfiltered set gives an empty text, meaning every impact is wanted.
    const QString filterText = impacts.isOpen() && impacts.isFiltered() ? impacts.filterText() : QString();

    // Loads that are not the window's apply the grid's filter themselves.
    if (!filterText.isEmpty()) {
        settings.filterText = filterText;
        settings.filter = impactFilterFor(impacts, filterText);
    }

    showMeasuresTab();
    Connection& connection = m_window.session().connection();
    // The batch must be declared before the progress, which holds its address: locals are
    // destroyed in reverse order, so the progress goes first.
    BatchLoads batch(connection, m_window.settings().batchConnections);
    BatchProgress progress(m_window, QStringLiteral("Energy impacts of the measure list"), connection,
                           &batch);
    // A named object, so that the pause lasts to the end of the function and also ends when an
    // exception leaves it.
    const MeasureListPaused paused(list.measures());
    ImpactListCallbacks callbacks;
    // The value from progress.next goes back to the exporter. The lambda captures locals by
    // reference, so these callbacks are good only for the call below.
    callbacks.progress = [&](int done, int total, const QString& status) {
        m_window.statusBar()->showMessage(status);
        return progress.next(done, total, status);
    };
    callbacks.load = [&](const MeasurePanel& panel, const ImpactExportItem& item, const QString& prefix) {
        // The load goes through the page hub and can bring the impacts tab forward, so the
        // measures tab is shown again after each one. Any outcome other than Opened is reported to
        // the exporter as not opened.
        const ImpactLoadResult loaded = m_pages.loadImpacts(panel, item.request.options, filterText, prefix);
        showMeasuresTab();
        return ImpactLoad{loaded == ImpactLoadResult::Opened, {}};
    };
    // Needs only the connection and not the pages, unlike the load callback above.
    callbacks.request = [&connection](const MeasurePanel& panel, const ImpactRequest& request) {
        return lookedUpRequest(connection, panel, request);
    };
    const std::optional<ImpactListResult> result = m_downloader.downloadImpactList(
        *file, list.measures(), list.qualifiers(), page.impactDataSet(), settings, callbacks, &batch);
    // Also when a load failed after showing the impacts tab.
    showMeasuresTab();
    // An empty result means that the error was already shown, and a complete export was announced
    // through the saved hook, so only a stopped one still needs its text here.
    if (result && result->stopped)
        m_window.statusBar()->showMessage(stoppedNotWrittenText(*file));
}

} // namespace vanto
