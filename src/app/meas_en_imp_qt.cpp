/*
 * Runs the update and the download of the MeasEnImp table over the current measure list, each from
 * its own menu action. Both commands need a connection, an open list and the user's Ok before they
 * start. They then build a run from the window's session and settings and from the pages, and hand
 * it to a run function under a progress display while the list is paused. Impacts are loaded
 * through the page hub during a run, and the measures tab is put in front again after each load
 * and at the end. Database errors of a run are shown here, and the command still finishes its last
 * steps.
 */
#include "app/meas_en_imp_qt.h"

#include "app/batch_run_qt.h"
#include "app/csv_downloads.h"
#include "app/csv_downloads_qt.h"
#include "app/main_window.h"
#include "app/page_hub_qt.h"
#include "browse/measures_page.h"
#include "impacts/impacts_page.h"
#include "model/prompter.h"
#include "ops/meas_en_imp_run.h"
#include "widgets/error_message_qt.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QStatusBar>
#include <QTabWidget>

namespace vanto {

namespace {

// One of the two columns is enough: with three values in the TechType pick list and one in that of
// UseSubCategory the answer is true. A column missing from the grid gives a negative index and is
// skipped, and an empty pick list does not count as one value.
bool oneTypeOrSubCategory(const GridColumns& columns) {
    for (const char* field : {"TechType", "UseSubCategory"}) {
        const int column = FindColumnByField(columns, QString::fromLatin1(field));
        if (column >= 0 && columns[static_cast<std::size_t>(column)].pickList.size() == 1)
            return true;
    }
    return false;
}

// The second arg call fills %2 and %3 in a single pass, so a percent sign with a digit inside a
// measure's name is not taken for the place of the log file.
QString failedMessage(const MeasEnImpResult& result, const QString& logFile) {
    return QStringLiteral("%1 measures could not be updated and keep their old rows in the MeasEnImp table: "
                          "%2.\n\nSee %3.")
        .arg(result.failed.size())
        .arg(result.failed.join(QStringLiteral(", ")), QDir::toNativeSeparators(logFile));
}

} // namespace

// The window is the QObject parent and deletes this object. The update action comes from outside,
// while the download action is added to the measures page's export menu, so the hub must already
// have that page.
MeasEnImpCommands::MeasEnImpCommands(MainWindow& window, PageHub& pages, QAction* updateAction)
    : QObject(&window), m_window(window), m_pages(pages) {
    connect(updateAction, &QAction::triggered, this, &MeasEnImpCommands::menCreateMeasEnImpClick);
    m_download = m_pages.measures()->exportMenu()->addAction(
        QStringLiteral("Download MeasEnImp records for Filtered List"));
    m_download->setObjectName(QStringLiteral("DownloadMeasEnImptableforMeasureList1"));
    connect(m_download, &QAction::triggered, this,
            &MeasEnImpCommands::DownloadMeasEnImptableforMeasureList1Click);
}

void MeasEnImpCommands::databaseSelected(bool preliminary) {
    m_download->setEnabled(!preliminary);
}

void MeasEnImpCommands::showMeasuresTab() {
    m_window.pageControl()->setCurrentWidget(m_window.tab(MainTab::Measures));
}

// Gathered anew for each run, so changes to the options or the preferred qualifiers since the last
// run take effect.
MeasEnImpSettings MeasEnImpCommands::runSettings() {
    MeasEnImpSettings settings;
    settings.options = m_window.selectionOptions();
    settings.preferredQualifiers = m_pages.measures()->list().preferredQualifiers();
    settings.today = QDate::currentDate();
    return settings;
}

MeasEnImpRun MeasEnImpCommands::run() {
    MeasureList& list = m_pages.measures()->list();
    // The values are given by position and must follow the member order of MeasEnImpRun.
    MeasEnImpRun run{m_window.session().connection(),
                     m_window.settings().batchConnections,
                     list.measures(),
                     list.qualifiers(),
                     m_pages.impacts()->impactDataSet(),
                     runSettings(),
                     {}};
    // The callback captures this object, so the run must not outlive it. Only Opened counts as
    // loaded; any other result is passed on as false.
    run.load = [this](const MeasurePanel& panel, const ImpactExportItem& item, const QString& prefix) {
        const ImpactLoadResult loaded = m_pages.loadImpacts(panel, item.request.options, {}, prefix);
        showMeasuresTab();
        return ImpactLoad{loaded == ImpactLoadResult::Opened, {}};
    };
    return run;
}

void MeasEnImpCommands::menCreateMeasEnImpClick() {
    if (!m_window.EnsureConnected())
        return;
    // The program's folder may not be writable; the layout folder is the user's own.
    const QString folder = m_window.layoutFolder();
    QDir().mkpath(folder);
    // Opened before the question is asked, so a log that cannot be written ends the command before
    // the table is touched. The optional lets the log be built inside the try and still be used
    // after it.
    std::optional<MeasEnImpErrorLog> log;
    try {
        log.emplace(QDir(folder).filePath(kMeasEnImpErrorLogName));
    } catch (const CsvWriteError& e) {
        prompter().message(QString::fromStdString(e.what()), MsgIcon::Error);
        return;
    }
    if (prompter().message(kMeasEnImpUpdateConfirmation, MsgIcon::Question, MsgButtons::OkCancel) !=
        MsgAnswer::Ok)
        return;
    // Comes before the isOpen test because a page loads its data the first time its tab is shown.
    showMeasuresTab();
    MeasureList& list = m_pages.measures()->list();
    if (!list.isOpen())
        return;
    MeasEnImpResult result;
    {
        // The inner block ends the pause first and the progress display second, both before the
        // closing status text and any warning.
        ProgressFeedback feedback(m_window, QStringLiteral("Update Measure Energy Impact table"),
                                  [this] { return m_window.EnsureConnected(); });
        const MeasureListPaused paused(list.measures());
        try {
            result = runMeasEnImpUpdate(run(), *log, feedback);
        } catch (const DbError& e) {
            ShowDbError(e);
        }
    }
    showMeasuresTab();
    m_window.statusBar()->showMessage(QStringLiteral("MeasEnImp table: %1 measures updated%2 (Errs:%3)")
                                          .arg(result.measures)
                                          .arg(result.stopped ? QStringLiteral(", stopped") : QString())
                                          .arg(result.failed.size()));
    if (!result.failed.isEmpty())
        prompter().message(failedMessage(result, log->fileName()), MsgIcon::Warning);
}

// A false result ends the download before the confirmation and the choice of file.
bool MeasEnImpCommands::listSizeAccepted() {
    const MeasureList& list = m_pages.measures()->list();
    const int count = list.rowCount();
    return MeasureListSizeAccepted(count, m_window.settings().maxImpForCEV,
                                   oneTypeOrSubCategory(list.columns()));
}

void MeasEnImpCommands::DownloadMeasEnImptableforMeasureList1Click() {
    MeasureList& list = m_pages.measures()->list();
    // The order matters: the size is judged only once the connection stands and the list is open.
    if (!m_window.EnsureConnected() || !list.isOpen() || !listSizeAccepted())
        return;
    if (prompter().message(kMeasEnImpDownloadConfirmation, MsgIcon::Question, MsgButtons::OkCancel) !=
        MsgAnswer::Ok)
        return;
    const std::optional<QString> file =
        m_pages.downloads()->downloader().chooseFile(measEnImpProposedFileName(QDate::currentDate()), false);
    if (!file)
        return;
    {
        ProgressFeedback feedback(m_window, QStringLiteral("Download MeasEnImp table for the measure list"),
                                  [this] { return m_window.EnsureConnected(); });
        const MeasureListPaused paused(list.measures());
        try {
            const MeasEnImpResult result = runMeasEnImpDownload(run(), *file, feedback);
            if (result.stopped)
                m_window.statusBar()->showMessage(stoppedNotWrittenText(*file));
        } catch (const DbError& e) {
            ShowDbError(e);
        } catch (const CsvWriteError& e) {
            prompter().message(QString::fromStdString(e.what()), MsgIcon::Error);
        }
    }
    // Reached after a stop or a reported error too, since neither catch block returns.
    showMeasuresTab();
}

} // namespace vanto
