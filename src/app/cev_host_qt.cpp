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

namespace vanto {

namespace {

// The batch commands are the operator's: the shell shows them at user level 4 only.
QPushButton* operatorButton(const char* name, const QString& caption) {
    auto* button = new QPushButton(caption);
    button->setObjectName(QString::fromLatin1(name));
    button->setProperty("vantoOperatorOnly", true);
    button->setVisible(false);
    return button;
}

} // namespace

CevHost::CevHost(MainWindow& window, PageHub& pages) : QObject(&window), m_window(window), m_pages(pages) {
    m_inputs = std::make_unique<CatalogCevInputs>(pages.measures()->list(), pages.costs()->list(),
                                                  window.selectionOptions());
    m_values = std::make_unique<CevValues>(services(), *m_inputs);
    CatalogPage* catalog = pages.catalog();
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

CevTableWindow* CevHost::window() const {
    return m_table.data();
}

CevServices CevHost::services() {
    CevServices s;
    s.connection = &m_window.session().connection();
    s.userLevel = m_window.UserLevel();
    s.logFolder = m_window.layoutFolder();
    s.status = [this](const QString& text) { m_window.statusBar()->showMessage(text); };
    s.show = [this](const QString& text) { showMessage(text); };
    return s;
}

void CevHost::showMessage(const QString& text) {
    if (m_ignoreMessages)
        return;
    // Cancel stands for Ignore: no more of these messages until the program ends.
    if (prompter().message(text + QStringLiteral("\n\n(Cancel: ignore further messages)"), MsgIcon::Warning,
                           MsgButtons::OkCancel,
                           QStringLiteral("Cost Effectiveness Values")) == MsgAnswer::Cancel)
        m_ignoreMessages = true;
}

CevTableWindow* CevHost::ensureWindow() {
    if (m_table)
        return m_table;
    CevWindowServices services;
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
    if (p.width > 0 && p.height > 0)
        m_table->setGeometry(p.left, p.top, p.width, p.height);
    connect(m_table, &CevTableWindow::placementChanged, this, [this](const QRect& g) {
        m_window.settings().ceWindow = {g.top(), g.left(), g.width(), g.height()};
    });
    return m_table;
}

bool CevHost::LoadCEValues(bool forceUpdate, bool keepQuiet, const QString& msg) {
    if (!m_window.EnsureConnected())
        return false;
    DataSet& catalog = m_pages.catalog()->list().dataSet();
    if (!catalog.isOpen() || catalog.isEmpty())
        return false;
    m_values->setServices(services());
    const IMPdata imp = impDataFor(catalog);
    const QString description = RowReader(catalog).text("Description");
    bool ok = false;
    Guarded([&] { ok = m_values->LoadCEValues(imp, forceUpdate, keepQuiet, msg); });
    QTabWidget* tabs = m_window.pageControl();
    tabs->setCurrentWidget(m_window.tab(MainTab::Implementations));
    if (!ok)
        return false;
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

CevBatchResult CevHost::reloadCatalog(bool forceUpdate) {
    CevBatchResult result;
    if (!m_window.EnsureConnected())
        return result;
    DataSet& catalog = m_pages.catalog()->list().dataSet();
    if (!catalog.isOpen())
        return result;
    m_values->setServices(services());
    Connection& connection = m_window.session().connection();
    BatchLoads batch(connection, m_window.settings().batchConnections);
    const EscapeWatch escape(m_window, connection, &batch);
    Guarded([&] {
        result = RunCevBatch(
            *m_values, catalog, forceUpdate,
            [&](int, int) {
                QCoreApplication::processEvents();
                return !escape.pressed();
            },
            &batch);
    });
    m_window.pageControl()->setCurrentWidget(m_window.tab(MainTab::Implementations));
    const int done = static_cast<int>(result.records.size());
    m_window.statusBar()->showMessage(
        result.stopped ? QStringLiteral("CEV reload stopped (Escape) after %1 of %2 catalog records")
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
    if (catalog.recordCount() > limit) {
        prompter().message(tooManyCatalogRowsMessage(limit), MsgIcon::Warning);
        return;
    }
    const QString proposed = QDir(m_window.settingsFolder())
                                 .filePath(cevTableFileName(QDate::currentDate()) + QStringLiteral(".csv"));
    const QString file = prompter().saveFileName(QStringLiteral("Save as CSV file"), proposed,
                                                 QStringLiteral("CSV files (*.csv)"));
    if (file.isEmpty() || !m_window.EnsureConnected())
        return;
    QStringList keys;
    const int key = catalog.fieldIndex(QStringLiteral("id"));
    for (int row = 0; row < catalog.recordCount(); ++row)
        keys << catalog.asString(catalog.recordAt(row), key);
    CevListHeader header;
    header.databaseName = m_window.session().database();
    header.serviceLabel = m_window.session().connection().server();
    header.userName = m_window.session().user;
    header.programCaption = m_window.windowTitle();
    Guarded([&] {
        const int rows = DownloadCevTableForList(m_window.session().connection(), keys, file, header);
        m_window.statusBar()->showMessage(QStringLiteral("%1 CEV rows written to %2").arg(rows).arg(file));
    });
}

void CevHost::databaseChanged() {
    m_values->closeTables();
}

} // namespace vanto
