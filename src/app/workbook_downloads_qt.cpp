/*
 * Fills the export menus of the tabs with workbook entries and carries out the downloads behind
 * them. The handlers share a path: make sure of the connection, let chooseFile settle the file,
 * run the export inside write, then report success and pass the file to handOver. An empty
 * optional from chooseFile or a false from write ends that path early; after a failed write the
 * technology type and support table handlers turn to the CSV download instead. The export menus
 * are fetched in the constructor, so the pages have to exist by then.
 */
#include "app/workbook_downloads_qt.h"

#include "app/csv_downloads.h"
#include "app/csv_downloads_qt.h"
#include "app/main_window.h"
#include "app/page_hub_qt.h"
#include "browse/catalog_page.h"
#include "browse/measures_page.h"
#include "classify/classification_page.h"
#include "db/db_error.h"
#include "export/csv_file_choice.h"
#include "export/technology_workbook.h"
#include "model/prompter.h"
#include "tech/support_page.h"
#include "tech/tech_type_workbook.h"
#include "tech/technologies_page.h"
#include "widgets/error_guard_qt.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QStatusBar>
#include <QUrl>

namespace vanto {

namespace {

const QString kSaveWorkbookCaption = QStringLiteral("Save the workbook");
const QString kBusyText = QStringLiteral("Creating the workbook ...");

bool isCatalog(WorkbookDownloads::ExAnteEntry entry) {
    return entry == WorkbookDownloads::ExAnteEntry::CatalogRow ||
           entry == WorkbookDownloads::ExAnteEntry::CatalogList;
}

// List entries take the key of each row and are held to the row limit; the other two take the
// current record alone.
bool isList(WorkbookDownloads::ExAnteEntry entry) {
    return entry == WorkbookDownloads::ExAnteEntry::CatalogList ||
           entry == WorkbookDownloads::ExAnteEntry::MeasureList;
}

// The desktop's program can show a workbook only where a desktop session runs.
bool desktopRuns() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

QString fieldText(const DataSet& data, int record, const QString& field) {
    return data.asString(record, data.field(field).index());
}

} // namespace

// The window becomes the QObject parent and so deletes this object; `pages` is kept by reference
// and must stay alive as long as the entries can be clicked.
WorkbookDownloads::WorkbookDownloads(MainWindow& window, PageHub& pages)
    : QObject(&window), m_window(window), m_pages(pages) {
    addEntries();
}

QAction* WorkbookDownloads::addEntry(QMenu* menu, const char* name, const QString& caption,
                                     std::function<void()> handler) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    // `this` as the context ends the connection when this object goes, since the handlers capture
    // it. The handler runs inside Guarded, so the entries bring no guard of their own.
    connect(action, &QAction::triggered, this, [handler = std::move(handler)] { Guarded(handler); });
    return action;
}

void WorkbookDownloads::addEntries() {
    // Catalog and measure menus share these two captions; the ExAnteEntry bound in each lambda
    // tells the handler which menu was used and whether one row or the list is wanted.
    const QString one = QStringLiteral("Create Ex Ante workbook for current row");
    const QString list = QStringLiteral("Create Ex Ante workbook for Filtered List");
    QMenu* catalog = m_pages.page(MainTab::Implementations)->exportMenu();
    addEntry(catalog, "popDLImpEAWBone", one, [this] { menCreateEAWBfromImpClick(ExAnteEntry::CatalogRow); });
    addEntry(catalog, "popDLImpEAWBlist", list,
             [this] { menCreateEAWBfromImpClick(ExAnteEntry::CatalogList); });
    QMenu* measures = m_pages.page(MainTab::Measures)->exportMenu();
    addEntry(measures, "popDLMeasEAWBone", one,
             [this] { menCreateEAWBfromImpClick(ExAnteEntry::MeasureRow); });
    addEntry(measures, "popDLMeasEAWBlist", list,
             [this] { menCreateEAWBfromImpClick(ExAnteEntry::MeasureList); });
    addEntry(m_pages.page(MainTab::Classification)->exportMenu(), "popDLTechTypeWB",
             QStringLiteral("Create Ex Ante Classification Workbook"), [this] { popDLTechTypeWBClick(); });
    addEntry(m_pages.page(MainTab::Technologies)->exportMenu(), "popDownTechWB",
             QStringLiteral("Create workbook for this Technology Type"), [this] { popDownTechClick(); });

    QMenu* support = m_pages.page(MainTab::SupportTables)->exportMenu();
    addEntry(support, "popDLSuppTableWB", QStringLiteral("Create Ex Ante workbook for this support table"),
             [this] { popDLSuppGrpWBClick(SupportScope::Table); });
    addEntry(support, "popDLSuppGroupWB", QStringLiteral("Create Ex Ante workbook for this entire Group"),
             [this] { popDLSuppGrpWBClick(SupportScope::Group); });
    addEntry(support, "popDLSuppAllWB", QStringLiteral("Create Ex Ante workbook for ALL support tables"),
             [this] { popDLSuppGrpWBClick(SupportScope::All); });
    // The support menu's KESTRA entry follows the main menu's, which the database in use enables.
    QAction* mainKestra = m_window.kestraAction();
    QAction* kestra = addEntry(support, "popDLKESTRAWB", mainKestra->text(),
                               [this] { DownloadKESTRAsupporttableworkbook1Click(); });
    // `changed` reports later changes and not the present state, so the state at the start is
    // copied first.
    kestra->setEnabled(mainKestra->isEnabled());
    // With `kestra` as the context the connection ends with the entry, and the lambda can't touch
    // a deleted action. `changed` also comes for other properties, where setting the same state
    // again does nothing.
    connect(mainKestra, &QAction::changed, kestra,
            [kestra, mainKestra] { kestra->setEnabled(mainKestra->isEnabled()); });
    connect(mainKestra, &QAction::triggered, this,
            &WorkbookDownloads::DownloadKESTRAsupporttableworkbook1Click);
}

CsvHeaderInfo WorkbookDownloads::header() const {
    CsvHeaderInfo info;
    info.databaseName = m_window.session().database();
    info.userName = m_window.session().user;
    info.programCaption = m_window.windowTitle();
    return info;
}

// Serves workbooks and the CSV files of left-out tables alike: the proposed name's suffix picks
// the kind, so "x.CSV" takes the default SaveFileRequest and another suffix the workbook kind.
std::optional<QString> WorkbookDownloads::chooseFile(const QString& proposedName) {
    const bool csv =
        QFileInfo(proposedName).suffix().compare(QStringLiteral("csv"), Qt::CaseInsensitive) == 0;
    const SaveFileRequest kind = csv ? SaveFileRequest{} : workbookFileKind();
    const SaveFileChooser choose = [this](const SaveFileRequest& request) -> std::optional<QString> {
        const QString proposed = request.folder.isEmpty()
                                     ? request.proposedName
                                     : QDir(request.folder).filePath(request.proposedName);
        const QString chosen = m_window.prompter().saveFileName(kSaveWorkbookCaption, proposed,
                                                                fileDialogFilter(request.filter));
        if (chosen.isEmpty())
            return std::nullopt;
        return withDefaultSuffix(chosen, request.defaultSuffix);
    };
    QString file = proposedName;
    if (!GetFileName(
            false, file, m_window.settings().downLoadDir, choose,
            [this](const QString& text) { m_window.prompter().message(text, MsgIcon::Warning); }, {}, kind))
        return std::nullopt;
    return file;
}

// The exporters signal failure by throwing; this turns a DbError or a standard exception into one
// message made of `failure`, a blank line and the reason. Callers may use what `build` filled in
// only after true.
bool WorkbookDownloads::write(const std::function<void()>& build, const QString& failure) {
    // Null stands for success. The test below is isNull and not isEmpty, so a standard exception
    // whose what() is empty still counts as a failure.
    QString reason;
    m_window.showBusyMessage(kBusyText);
    try {
        build();
    } catch (const DbError& e) {
        reason = e.message();
    } catch (const std::exception& e) {
        reason = QString::fromStdString(e.what());
    }
    // Taken down before the error dialog opens, or the busy text would stay up while the user
    // reads it.
    m_window.hideBusyMessage();
    if (reason.isNull())
        return true;
    m_window.prompter().message(failure + QStringLiteral("\n\n") + reason, MsgIcon::Error);
    return false;
}

// The status bar names the file written; then the desktop opens it, when the settings ask for that.
// A desktop that cannot is said once per run (the status bar says it each time).
void WorkbookDownloads::handOver(const QString& file) {
    m_window.showSaved(savedFileText(file));
    if (!m_window.settings().openSavedWorkbooks || !desktopRuns())
        return;
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
        return;
    const QString failed = savedFileText(file) + QStringLiteral(" (no program to open it was found)");
    m_window.showSaved(failed);
    if (!m_handOverFailed)
        m_window.prompter().message(failed, MsgIcon::Warning);
    m_handOverFailed = true;
}

// --- The ex-ante workbook

std::optional<ExAnteRequest> WorkbookDownloads::exAnteRequest(ExAnteEntry entry) {
    const bool catalog = isCatalog(entry);
    const DataSet& data =
        catalog ? m_pages.catalog()->list().dataSet() : m_pages.measures()->list().measures();
    const int limit = m_window.settings().maxImpForEA;
    // The limit itself is allowed: with 50, a list of 50 rows passes and one of 51 is turned away.
    // Row entries skip this test, since they export one key whatever the list's length.
    if (isList(entry) && data.isOpen() && data.recordCount() > limit) {
        m_window.prompter().message(tooManyForExAnteMessage(limit));
        return std::nullopt;
    }
    // Guards the row entries too: currentRecord below is read from an open set with at least one
    // record.
    if (!data.isOpen() || data.isEmpty()) {
        m_window.prompter().message(kNothingToExport);
        return std::nullopt;
    }
    const QString key = catalog ? QStringLiteral("id") : QStringLiteral("MeasureID");
    ExAnteRequest request;
    request.fromCatalog = catalog;
    request.log = &m_window.sqlLog();
    if (isList(entry)) {
        // recordAt turns the list's row into a record number, so the keys follow the rows as
        // listed.
        for (int row = 0; row < data.recordCount(); ++row)
            request.keys << fieldText(data, data.recordAt(row), key);
        request.nameSuffix = exAnteListSuffix(catalog, QDate::currentDate());
    } else {
        request.keys << fieldText(data, data.currentRecord(), key);
        // The catalog panel shows the implementation's ID and keeps its "id" as the hint.
        request.nameSuffix =
            fieldText(data, data.currentRecord(), catalog ? QStringLiteral("ImplementationID") : key);
    }
    return request;
}

// The request is built before connecting and before the dialog, so an empty or too long list is
// refused without asking for a file, and the keys are those at the time of the click.
void WorkbookDownloads::menCreateEAWBfromImpClick(ExAnteEntry entry) {
    const std::optional<ExAnteRequest> request = exAnteRequest(entry);
    if (!request || !m_window.EnsureConnected())
        return;
    const std::optional<QString> file = chooseFile(exAnteWorkbookName(request->nameSuffix));
    if (!file)
        return;
    ExAnteResult result;
    if (!write(
            [&] {
                result =
                    ExportExAnteTablesToExcel(m_window.session().connection(), *request, header(), *file);
            },
            kExAnteWorkbookFailed))
        return;
    m_window.prompter().message(kWorkbookCreated);
    handOver(*file);
    saveLeftOutTables(result, *file);
}

// Offers a CSV file for each table the workbook lacks. Cancelling one dialog skips that table
// alone, and a failed write has already told the user, so its result isn't used and the loop goes
// on.
void WorkbookDownloads::saveLeftOutTables(const ExAnteResult& result, const QString& workbook) {
    for (const LeftOutTable& table : result.leftOut) {
        m_window.prompter().message(leftOutTableMessage(table), MsgIcon::Warning);
        // leftOutCsvName works from the workbook's path; fileName() cuts the folder off, as
        // chooseFile takes a bare name to propose.
        const std::optional<QString> csv =
            chooseFile(QFileInfo(leftOutCsvName(workbook, table.sheet)).fileName());
        if (!csv)
            continue;
        write(
            [&] {
                exportQueryToCSV(m_window.session().connection(), table.sql, {}, *csv, false, table.sheet,
                                 header());
            },
            QStringLiteral("The CSV file could not be written."));
    }
}

// --- The other workbooks

void WorkbookDownloads::popDLTechTypeWBClick() {
    ClassificationPage& page = *m_pages.classification();
    const bool all = m_window.prompter().message(kIncludeAllClassificationsQuestion, MsgIcon::Question,
                                                 MsgButtons::YesNo) == MsgAnswer::Yes;
    // Applied before the connection check and the dialog, so the page takes on the choice even
    // when no file is chosen.
    page.setShowAllClassifications(all);
    if (!m_window.EnsureConnected())
        return;
    const std::optional<QString> file = chooseFile(kClassificationWorkbookName);
    if (!file)
        return;
    // Remembered because the export has to switch sub-pages to load them.
    const ClassPage shown = page.currentSubPage();
    const bool written = write(
        [&] {
            // Showing each classification loads it with the choice applied.
            page.showSubPage(ClassPage::Use);
            page.showSubPage(ClassPage::Technology);
            writeClassificationWorkbook(page.tables().dataSet(MemberGridOf(ClassPage::Use)),
                                        page.tables().dataSet(MemberGridOf(ClassPage::Technology)), header(),
                                        *file);
        },
        kClassificationWorkbookFailed);
    // Runs before the result is looked at, so the user gets the former sub-page back after a
    // failure as well.
    page.showSubPage(shown);
    if (!written)
        return;
    m_window.prompter().message(kWorkbookCreated);
    handOver(*file);
}

void WorkbookDownloads::popDownTechClick() {
    const TechnologyTable& table = m_pages.technologies()->list().table();
    if (!table.isOpen() || !m_window.EnsureConnected())
        return;
    const TechTypeInfo& type = table.type();
    const std::optional<QString> file = chooseFile(techTableWorkbookName(type.groupCode, type.typeCode));
    if (!file)
        return;
    if (!write([&] { WriteTechTypeWorkbook(m_window.session().connection(), table, header(), *file); },
               kWorkbookFailedCsvInstead)) {
        m_pages.downloads()->popDownTechClick();
        return;
    }
    m_window.prompter().message(kWorkbookCreatedTech);
    handOver(*file);
}

void WorkbookDownloads::popDLSuppGrpWBClick(SupportScope scope) {
    SupportTables& tables = m_pages.support()->tables();
    if (!tables.isOpen())
        return;
    const QString question = supportScopeQuestion(scope);
    // A scope with an empty question goes ahead unasked; for the others anything but OK ends the
    // download.
    if (!question.isEmpty() &&
        m_window.prompter().message(question, MsgIcon::Question, MsgButtons::OkCancel) != MsgAnswer::Ok)
        return;
    if (!m_window.EnsureConnected())
        return;
    // Read once and used twice, for the group in the file name and for the workbook, so both rest
    // on the same list.
    const std::vector<SupportListEntry> entries = supportListEntries(tables.list());
    const SupportListEntry* shown = findSupportEntry(entries, tables.tableName());
    const std::optional<QString> file = chooseFile(
        supportWorkbookName(scope, tables.tableName(), shown != nullptr ? shown->group : QString()));
    if (!file)
        return;
    SupportWorkbookRequest request;
    request.scope = scope;
    request.shownTable = &tables.table();
    request.shownTableName = tables.tableName();
    if (!write(
            [&] { writeSupportWorkbook(m_window.session().connection(), request, entries, header(), *file); },
            kWorkbookFailedCsvInstead)) {
        m_pages.downloads()->popDLSuppGrpWBClick();
        return;
    }
    m_window.prompter().message(kWorkbookCreated);
    handOver(*file);
}

// Reached from the support menu and from the main menu. It needs no open table on a page, just the
// connection, the header and a file.
void WorkbookDownloads::DownloadKESTRAsupporttableworkbook1Click() {
    if (!m_window.EnsureConnected())
        return;
    const std::optional<QString> file = chooseFile(kKestraWorkbookName);
    if (!file)
        return;
    if (!write([&] { writeKestraWorkbook(m_window.session().connection(), header(), *file); },
               kKestraWorkbookFailed))
        return;
    m_window.prompter().message(kWorkbookCreated);
    handOver(*file);
}

} // namespace vanto
