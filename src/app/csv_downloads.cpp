/*
 * Decides what each CSV download is called and labelled, then carries it out without knowing the
 * window. CsvDownloader asks for a file through chooseFile, runs the export inside guarded, which
 * turns exceptions into messages, and reports success through the saved hook. The dialog, messages
 * and header facts all come in as hooks. The list export is split in two: chooseImpactListFile
 * gives the name that downloadImpactList is then called with.
 */
#include "app/csv_downloads.h"

#include "db/db_error.h"
#include "model/catalog_row.h"

#include <QDir>
#include <QFileInfo>

namespace vanto {

CsvDownload measureCatalogDownload() {
    return {QStringLiteral("MeasureCatalog.csv"), QStringLiteral("Implementation")};
}

CsvDownload measureListDownload() {
    return {QStringLiteral("MeasureDefinitions.csv"), QStringLiteral("Measure")};
}

CsvDownload measureCostsDownload() {
    return {QStringLiteral("MeasureCosts.csv"), QStringLiteral("MeasureCost")};
}

CsvDownload reviewerCommentsDownload() {
    return {QStringLiteral("ReviewerComments.csv"), QStringLiteral("Comments")};
}

CsvDownload energyImpactsDownload(const QString& measureID) {
    return {energyImpactsFileName(measureID), QStringLiteral("EnImpact")};
}

CsvDownload supportTableDownload(const QString& tableName) {
    return {supportTableFileName(tableName), tableName};
}

CsvDownload gridDownload(const QString& gridName) {
    return {gridDownloadFileName(gridName), gridName};
}

// These proposed names have no extension, unlike the fixed ones above; chooseFile adds the default
// suffix to the chosen path. The sector page has no single table to offer and gives nothing.
std::optional<CsvDownload> classificationDownload(ClassPage page) {
    switch (page) {
    case ClassPage::Use:
        return CsvDownload{QStringLiteral("Classification_UseCategory"),
                           QStringLiteral("Use_Category-SubCat")};
    case ClassPage::Technology:
        return CsvDownload{QStringLiteral("Classification_Technology"), QStringLiteral("Tech_Group-Type")};
    case ClassPage::Sector:
        break;
    }
    return std::nullopt;
}

QString fileDialogFilter(const QString& filter) {
    QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Captions and patterns come in pairs: "CSV|*.csv|All|*.*" becomes "CSV (*.csv);;All (*.*)". A
    // last part without a partner is dropped, so an empty filter stays empty.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i] + QStringLiteral(" (") + parts[i + 1] + QLatin1Char(')');
    return filters.join(QStringLiteral(";;"));
}

ImpactListSize impactListSize(int measures, int maxMeasures, bool oneTypeOrSubCategory) {
    // The limit itself is still accepted: with a maximum of 100, 100 measures are Fine, while 101
    // are Large when narrowed to one type or sub-category and TooMany otherwise.
    if (measures <= maxMeasures)
        return ImpactListSize::Fine;
    return oneTypeOrSubCategory ? ImpactListSize::Large : ImpactListSize::TooMany;
}

QString tooManyMeasuresMessage(int maxMeasures) {
    return QStringLiteral(
               "There are too many records in the Measure List to process. Select a single "
               "UseSubCategory OR select a single TechType OR filter the Measure list to a maximum "
               "of %1 measures to continue.")
        .arg(maxMeasures);
}

QString manyMeasuresWarning(int measures) {
    return QStringLiteral(
               "There are a lot of records in the Measure List to process (%1). This may take a long "
               "time to download. Filter the measure list before proceeding?")
        .arg(measures);
}

// The folder is held by reference, so the caller's string must outlive the downloader and sees any
// change made to it.
CsvDownloader::CsvDownloader(QString& downloadFolder, CsvDownloadHooks hooks)
    : m_folder(downloadFolder), m_hooks(std::move(hooks)) {}

std::optional<QString> CsvDownloader::chooseFile(const QString& proposedName, bool appended,
                                                 const QString& fallbackFolder) {
    // The dialog adds the default extension to a name chosen without one.
    const SaveFileChooser choose = [this](const SaveFileRequest& request) -> std::optional<QString> {
        const std::optional<QString> chosen = m_hooks.choose(request);
        // An empty path counts as a cancelled dialog.
        if (!chosen || chosen->isEmpty())
            return std::nullopt;
        // The suffix is added before the name goes back to GetFileName, so that it works with the
        // final path and not with the bare name.
        return withDefaultSuffix(*chosen, request.defaultSuffix);
    };
    // Goes in as the proposal and comes back as the choice.
    QString fileName = proposedName;
    if (!GetFileName(appended, fileName, m_folder, choose, m_hooks.message, fallbackFolder))
        return std::nullopt;
    return fileName;
}

QString savedFileText(const QString& file) {
    return QStringLiteral("Saved: ") + QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
}

QString stoppedNotWrittenText(const QString& fileName) {
    return fileName + QStringLiteral(" not written: stopped (Escape)");
}

// A failed export leaves any previous file as it was; the message names the file as not written.
template <typename Write> bool CsvDownloader::guarded(const QString& fileName, Write&& write) {
    const QString notWritten = fileName + QStringLiteral(" not written: ");
    // The specific handlers stand first because std::exception would take any type derived from
    // it. A CsvWriteError is shown with its own text alone, the others with the file name in
    // front; a DbError is rebuilt to gain that prefix while keeping its code and detail.
    try {
        write();
        return true;
    } catch (const CsvWriteError& e) {
        m_hooks.showError(QString::fromStdString(e.what()));
    } catch (const DbError& e) {
        m_hooks.showDbError(DbError(notWritten + e.message(), e.code(), e.detail()));
    } catch (const std::exception& e) {
        m_hooks.showError(notWritten + QString::fromStdString(e.what()));
    }
    return false;
}

CsvDownloadOutcome CsvDownloader::download(DataSet& dataSet, const CsvDownload& what, bool append,
                                           const CsvExportRules& rules, const QString& fallbackFolder) {
    // Tested before the dialog, so the user is not asked for a file when there is nothing to
    // write.
    if (!dataSet.isOpen())
        return CsvDownloadOutcome::Closed;
    const std::optional<QString> file = chooseFile(what.fileName, append, fallbackFolder);
    if (!file)
        return CsvDownloadOutcome::NotChosen;
    // The header hook is called inside the guarded step, so a standard exception thrown there is
    // also shown and counts as a failed download.
    const bool written = guarded(
        *file, [&] { ExportDataSetToCSV(*file, append, dataSet, what.tableLabel, m_hooks.header(), rules); });
    // Only saved may be left unset; showError, showDbError and header are called without a test.
    if (written && m_hooks.saved)
        m_hooks.saved(*file);
    return written ? CsvDownloadOutcome::Written : CsvDownloadOutcome::Failed;
}

std::optional<QString> CsvDownloader::chooseImpactListFile(const DataSet& measures, bool append) {
    if (!measures.isOpen())
        return std::nullopt;
    // The proposed name comes from the row the measure list stands on, not from the whole list.
    return chooseFile(impactListFileName(RowReader(measures).text("TechGroup")), append);
}

std::optional<ImpactListResult> CsvDownloader::downloadImpactList(const QString& fileName, DataSet& measures,
                                                                  DataSet& qualifiers, DataSet& impacts,
                                                                  const ImpactListExportSettings& settings,
                                                                  const ImpactListCallbacks& callbacks,
                                                                  BatchLoads* batch) {
    ImpactListResult result;
    if (!guarded(fileName, [&] {
            result = ExportImpactsForMeasureList(fileName, measures, qualifiers, impacts, m_hooks.header(),
                                                 settings, callbacks, batch);
        }))
        return std::nullopt;
    // A stopped export is not an error: its result is returned with stopped set and saved is not
    // called. An empty return is left for failures already shown.
    if (!result.stopped && m_hooks.saved)
        m_hooks.saved(fileName);
    return result;
}

} // namespace vanto
