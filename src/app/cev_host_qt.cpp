/*
 * Ties the catalog tab's commands to the cost-effectiveness calculation. The constructor builds a
 * measure list, the inputs that use it and the calculation on top, then connects the tab's buttons
 * and menu entry. A single calculation and a batch both check the connection and the catalog, hand
 * the calculation fresh services and run it guarded; the first fills the table window, the second
 * walks the catalog under a progress window. The filtered download goes another way, passing the
 * listed ids straight to the export. A change of options or database closes the loaded tables.
 */
#include "app/cev_host_qt.h"

#include "app/batch_run_qt.h"
#include "app/main_window.h"
#include "app/page_hub_qt.h"
#include "browse/catalog_page.h"
#include "browse/costs_page.h"
#include "browse/measures_page.h"
#include "costeff/cev_catalog_record.h"
#include "costeff/cev_table_window.h"
#include "db/db_error.h"
#include "export/csv_file.h"
#include "model/catalog_row.h"
#include "model/prompter.h"
#include "widgets/error_guard_qt.h"

#include <QAction>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <algorithm>

namespace vanto {

namespace {

// The batch commands are the operator's: the shell shows them at user level 4 only.
QPushButton* operatorButton(const char* name, const QString& caption) {
    // The button starts hidden, and the property marks it for the code that shows operator
    // commands; it has no parent until the catalog page takes it.
    auto* button = new QPushButton(caption);
    button->setObjectName(QString::fromLatin1(name));
    button->setProperty("vantoOperatorOnly", true);
    button->setVisible(false);
    return button;
}

} // namespace

CevHost::CevHost(MainWindow& window, PageHub& pages) : QObject(&window), m_window(window), m_pages(pages) {
    // The calculation puts a measure list of its own on each record's measure, so the measures tab
    // keeps its filters and current row and is not brought to the front.
    m_measures = std::make_unique<MeasureList>(pages.measures()->list().services());
    // The inputs join the host's own measure list with the costs tab's list. Each of the three
    // objects is built from the one before, and the header declares them in this order, so they
    // are destroyed in reverse.
    m_inputs =
        std::make_unique<CatalogCevInputs>(*m_measures, pages.costs()->list(), window.selectionOptions());
    m_values = std::make_unique<CevValues>(services(), *m_inputs);
    CatalogPage* catalog = pages.catalog();
    // Not quiet: a calculation asked for on the page brings up the table window.
    connect(catalog, &CatalogPage::cevRequested, this, [this](bool force) { LoadCEValues(force, false); });
    QPushButton* missing = operatorButton("btnReloadMissingCEV", QStringLiteral("Reload Missing"));
    QPushButton* all = operatorButton("btnReloadAllCEV", QStringLiteral("Reload All Catalog CEV values"));
    catalog->addStripButton(missing);
    catalog->addStripButton(all);
    connect(missing, &QPushButton::clicked, this, [this] { reloadCatalog(false); });
    connect(all, &QPushButton::clicked, this, [this] { reloadCatalog(true); });
    QAction* list =
        catalog->exportMenu()->addAction(QStringLiteral("Download CEV table for Filtered List (CSV)"));
    list->setObjectName(QStringLiteral("miCEVFilteredList"));
    connect(list, &QAction::triggered, this, &CevHost::downloadFilteredList);
}

CevHost::~CevHost() = default;

// Only the measure list depends on these options here; the calculation's look-up tables stay open,
// unlike in databaseChanged.
void CevHost::optionsChanged() {
    closeMeasures();
}

// Loaded again, with the options and database then in force, on the next calculation.
void CevHost::closeMeasures() {
    m_measures->measures().close();
    m_measures->qualifiers().close();
}

// Null until ensureWindow has made the window, and null again once it is destroyed, because
// QPointer clears itself.
CevTableWindow* CevHost::window() const {
    return m_table.data();
}

// The user level and log folder are copied as they are now, so both LoadCEValues and reloadCatalog
// call this again before they calculate.
CevServices CevHost::services() {
    CevServices s;
    s.connection = &m_window.session().connection();
    s.userLevel = m_window.UserLevel();
    s.logFolder = m_window.layoutFolder();
    s.status = [this](const QString& text) { m_window.statusBar()->showMessage(text); };
    // The calculation's remarks on the record's data are no box to click away: the status bar says
    // them, and they stay in the record's CEV comment.
    s.show = [this](const QString& text) {
        m_window.statusBar()->showMessage(QStringLiteral("CEV values: ") + text.trimmed());
    };
    return s;
}

// Creates the window on first need and returns the same one afterwards.
CevTableWindow* CevHost::ensureWindow() {
    if (m_table)
        return m_table;
    CevWindowServices services;
    // Filled in when the window asks for it, so a download names the database, user and server of
    // that moment and not those in force when the window was created.
    services.downloadHeader = [this] {
        CevDownloadHeader header;
        header.info.databaseName = m_window.session().database();
        header.info.userName = m_window.session().user;
        header.info.programCaption = m_window.windowTitle();
        header.server = m_window.session().connection().server();
        return header;
    };
    services.downloadFolder = [this] { return m_window.settingsFolder(); };
    m_table = new CevTableWindow(*m_values, std::move(services), &m_window);
    const WindowPlacement& p = m_window.settings().ceWindow;
    // A width or height of zero or less counts as no stored placement, and the window keeps its
    // default geometry.
    if (p.width > 0 && p.height > 0)
        m_table->setGeometry(p.left, p.top, p.width, p.height);
    // Connected after the stored geometry is applied, so restoring it does not come back through
    // this handler.
    connect(m_table, &CevTableWindow::placementChanged, this, [this](const QRect& g) {
        // Top goes before left here, while setGeometry above takes left first: a window at x 40, y
        // 100 sized 800 by 600 is stored as {100, 40, 800, 600}.
        m_window.settings().ceWindow = {g.top(), g.left(), g.width(), g.height()};
    });
    return m_table;
}

// Returns false without calculating when there is no connection or no catalog record, and false as
// well when the calculation yields no values.
bool CevHost::LoadCEValues(bool forceUpdate, bool keepQuiet, const QString& msg) {
    if (!m_window.EnsureConnected())
        return false;
    DataSet& catalog = m_pages.catalog()->list().dataSet();
    if (!catalog.isOpen() || catalog.isEmpty())
        return false;
    m_values->setServices(services());
    const IMPdata imp = impDataFor(catalog);
    const QString description = RowReader(catalog).text("Description");
    // Stays false if the guarded call ends before assigning it, so an error takes the same path as
    // a record without values.
    bool ok = false;
    Guarded([&] { ok = m_values->LoadCEValues(imp, forceUpdate, keepQuiet, msg); });
    if (!ok) {
        m_window.pageControl()->setCurrentWidget(m_window.tab(MainTab::Implementations));
        return false;
    }
    // A quiet call refreshes a window that already exists but neither creates one nor brings it to
    // the front.
    if (!keepQuiet || m_table) {
        CevTableWindow* table = ensureWindow();
        table->showValues(m_window.session().database(), description);
        if (!keepQuiet) {
            table->show();
            table->raise();
        }
    }
    return true;
}

// Without a connection or an open catalog the caller gets a default result, and neither the active
// tab nor the status bar is touched.
CevBatchResult CevHost::reloadCatalog(bool forceUpdate) {
    CevBatchResult result;
    if (!m_window.EnsureConnected())
        return result;
    DataSet& catalog = m_pages.catalog()->list().dataSet();
    if (!catalog.isOpen())
        return result;
    m_values->setServices(services());
    Connection& connection = m_window.session().connection();
    // Declared outside the progress block because the progress window's cancel action holds a
    // pointer to it.
    BatchLoads batch(connection, m_window.settings().batchConnections);
    // The walk moves the catalog's current row; the user's record is current again at the end.
    const int picked = catalog.recNo();
    {
        // The block ends the progress window before the row is restored and the closing message is
        // shown.
        BatchProgress progress(m_window,
                               forceUpdate ? QStringLiteral("Reload All Catalog CEV values")
                                           : QStringLiteral("Reload Missing CEV values"),
                               connection, &batch);
        Guarded([&] {
            result = RunCevBatch(
                *m_values, catalog, forceUpdate,
                [&](int i, int n) {
                    // The index counts from 0: for i = 0 of 40 the window shows 0 done and the
                    // text "Catalog record 1 of 40". A false return tells the batch to stop.
                    return progress.next(i, n, QStringLiteral("Catalog record %1 of %2").arg(i + 1).arg(n));
                },
                &batch);
        });
    }
    // The list may be shorter than before: picked row 12 of a list now holding 10 becomes row 9.
    // An empty list is skipped, as the clamp's upper bound would be -1, below its lower one.
    if (catalog.isOpen() && !catalog.isEmpty())
        catalog.setRecNo(std::clamp(picked, 0, catalog.recordCount() - 1));
    m_window.pageControl()->setCurrentWidget(m_window.tab(MainTab::Implementations));
    // Counts the records present in the result, which after a stop can be fewer than the catalog
    // holds.
    const int done = static_cast<int>(result.records.size());
    m_window.statusBar()->showMessage(
        result.stopped ? QStringLiteral("CEV reload stopped after %1 of %2 catalog records")
                             .arg(done)
                             .arg(catalog.recordCount())
                       : QStringLiteral("CEV reload completed for %1 catalog records").arg(done));
    return result;
}

void CevHost::downloadFilteredList() {
    DataSet& catalog = m_pages.catalog()->list().dataSet();
    if (!catalog.isOpen())
        return;
    const int limit = m_window.settings().maxImpForCEV;
    // Checked before a file name is asked for; a list of exactly the limit is still accepted.
    if (catalog.recordCount() > limit) {
        prompter().message(tooManyCatalogRowsMessage(limit), MsgIcon::Warning);
        return;
    }
    const QString proposed = QDir(m_window.settingsFolder())
                                 .filePath(cevTableFileName(QDate::currentDate()) + QStringLiteral(".csv"));
    const QString file = prompter().saveFileName(QStringLiteral("Save as CSV file"), proposed,
                                                 QStringLiteral("CSV files (*.csv)"));
    // The file name is tested first, so without one no connection is attempted.
    if (file.isEmpty() || !m_window.EnsureConnected())
        return;
    QStringList keys;
    const int key = catalog.fieldIndex(QStringLiteral("id"));
    // Collects the id of each row in list order; these keys alone tell the export which records to
    // write.
    for (int row = 0; row < catalog.recordCount(); ++row)
        keys << catalog.asString(catalog.recordAt(row), key);
    CevListHeader header;
    header.databaseName = m_window.session().database();
    header.serviceLabel = m_window.session().connection().server();
    header.userName = m_window.session().user;
    header.programCaption = m_window.windowTitle();
    // The saved message sits inside the guard after the download, so it appears only when the
    // download returned normally.
    Guarded([&] {
        const int rows = DownloadCevTableForList(m_window.session().connection(), keys, file, header);
        m_window.showSaved(QStringLiteral("%1 CEV rows written to %2").arg(rows).arg(file));
    });
}

// Both the look-up tables and the measure list came from the former database, so both are closed;
// the next calculation loads them from the new one.
void CevHost::databaseChanged() {
    m_values->closeTables();
    closeMeasures();
}

} // namespace vanto
