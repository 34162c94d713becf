#pragma once

#include "classify/classification_columns.h"
#include "db/dataset.h"
#include "export/csv_file_choice.h"
#include "export/csv_writer.h"
#include "impacts/impact_list_export.h"

#include <QString>
#include <functional>
#include <optional>

// The window's CSV downloads without the window: which file each proposes and which label its
// header names, the file dialog with the remembered folder, and the export with its errors shown.
namespace vanto {

struct CsvDownload {
    QString fileName;   // proposed in the save dialog
    QString tableLabel; // line 1 of the header block
};

CsvDownload measureCatalogDownload();
CsvDownload measureListDownload();
CsvDownload measureCostsDownload();
CsvDownload reviewerCommentsDownload();
// The impacts tab's measure ID names the file.
CsvDownload energyImpactsDownload(const QString& measureID);
CsvDownload supportTableDownload(const QString& tableName);
// "Download Table as CSV" of the sector, weight and cross-measure grids, by component name.
CsvDownload gridDownload(const QString& gridName);
// The use-category and technology sub-pages; nothing on another sub-page.
std::optional<CsvDownload> classificationDownload(ClassPage page);

inline const QString kUnknownClassificationTable = QStringLiteral("Not sure which table is being asked for.");

// "CSV|*.csv" as a file dialog's filter: "CSV (*.csv)".
QString fileDialogFilter(const QString& filter);

// Before "Download EnergyImpact table for Filtered List" arms the list export.
enum class ImpactListSize { Fine, TooMany, Large };
// Lists over maxMeasures are refused unless narrowed to one technology type or use sub-category,
// and then only warned about.
ImpactListSize impactListSize(int measures, int maxMeasures, bool oneTypeOrSubCategory);
QString tooManyMeasuresMessage(int maxMeasures);
QString manyMeasuresWarning(int measures);
inline const QString kImpactListConfirmation =
    QStringLiteral("All Energy Impacts for the current measure list will be downloaded. Verify the download "
                   "specifications on the next screen.");
inline const QString kImpactListFilterHint = QStringLiteral(
    "Set the Energy Impact List filters as you would like them, then press \"Save Energy Impacts "
    "for Technology Group\" button.");

struct CsvDownloadHooks {
    SaveFileChooser choose;
    MessageShower message; // the file cannot be written
    // A write or database error: the export ended; what was written stays.
    std::function<void(const QString& message)> showError;
    std::function<void(const DbError& error)> showDbError;
    // The header block's facts, taken when a file is written.
    std::function<CsvHeaderInfo()> header;
    // The file was written in full (its path as given).
    std::function<void(const QString& file)> saved;
};

// What the status bar says after a save: the full path written.
QString savedFileText(const QString& file);

enum class CsvDownloadOutcome {
    Closed,    // nothing to write
    NotChosen, // the dialog was cancelled or the file stayed unwritable
    Written,
    Failed, // the error was shown
};

// The downloads of one window, with its remembered download folder.
// The status-bar text after the user stopped a batch export with Escape: the file is not written
// and any previous file is left as it was.
QString stoppedNotWrittenText(const QString& fileName);

class CsvDownloader {
public:
    CsvDownloader(QString& downloadFolder, CsvDownloadHooks hooks);

    // GetFileName: the chosen file with the default extension added, or nothing.
    std::optional<QString> chooseFile(const QString& proposedName, bool appended,
                                      const QString& fallbackFolder = {});

    // A data set written after the file dialog, appending when asked.
    CsvDownloadOutcome download(DataSet& dataSet, const CsvDownload& what, bool append,
                                const CsvExportRules& rules = {}, const QString& fallbackFolder = {});

    // The file of ExportImpactsForMeasureList, proposed after the current measure's technology
    // group; nothing when the measure list is closed or no file was chosen.
    std::optional<QString> chooseImpactListFile(const DataSet& measures, bool append);
    // ExportImpactsForMeasureList into that file (its loads through the batch, when given);
    // nothing when it failed (the error was shown).
    std::optional<ImpactListResult> downloadImpactList(const QString& fileName, DataSet& measures,
                                                       DataSet& qualifiers, DataSet& impacts,
                                                       const ImpactListExportSettings& settings,
                                                       const ImpactListCallbacks& callbacks,
                                                       BatchLoads* batch = nullptr);

private:
    template <typename Write> bool guarded(const QString& fileName, Write&& write);

    QString& m_folder;
    CsvDownloadHooks m_hooks;
};

} // namespace vanto
