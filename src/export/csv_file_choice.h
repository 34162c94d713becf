#pragma once

#include <QString>
#include <functional>
#include <optional>

// Choosing the file of a CSV export: the save dialog's set-up (the dialog itself is the window's),
// the remembered download folder and the check that the chosen file can be written.
namespace vanto {

struct SaveFileRequest {
    QString proposedName;
    QString folder; // where the dialog starts; empty: wherever it likes
    QString defaultSuffix = QStringLiteral("CSV");
    QString filter = QStringLiteral("CSV|*.csv");
    bool confirmOverwrite = true;
};

// Shows the save dialog; nothing when the user cancelled.
using SaveFileChooser = std::function<std::optional<QString>(const SaveFileRequest&)>;
// Shows a message and returns when the user has closed it.
using MessageShower = std::function<void(const QString&)>;

QString cannotWriteMessage(const QString& fileName);

// A missing file passes; an existing one passes when it can be opened for writing (it is not
// changed). When it fails and showMessage is given, the message is shown and, once the user has
// closed it (maybe after closing the file elsewhere), the test is made once more. An empty name
// never passes.
bool CanOpenFile(const QString& fileName, const MessageShower& showMessage = {});

// The save dialog with fileName proposed, starting in the remembered download folder (else in
// fallbackFolder), asking before overwriting unless appended. False when cancelled; otherwise
// fileName becomes the chosen path, downloadFolder its folder with a trailing separator, and the
// result is CanOpenFile with its message.
bool GetFileName(bool appended, QString& fileName, QString& downloadFolder, const SaveFileChooser& choose,
                 const MessageShower& showMessage, const QString& fallbackFolder = {});
// The same for another kind of file: the dialog's default extension and filter come from `kind`.
bool GetFileName(bool appended, QString& fileName, QString& downloadFolder, const SaveFileChooser& choose,
                 const MessageShower& showMessage, const QString& fallbackFolder,
                 const SaveFileRequest& kind);
// The workbook kind: default extension "xlsx", filter "Excel workbook|*.xlsx".
SaveFileRequest workbookFileKind();

// The dialog's default extension for a chosen name that has none.
QString withDefaultSuffix(const QString& path, const QString& suffix = QStringLiteral("CSV"));

// Proposed names of the downloads.
QString energyImpactsFileName(const QString& measureID); // "EnergyImpacts_" + ID without leading blanks
QString impactListFileName(const QString& techGroup);    // "EnergyImpacts_" + TechGroup + ".csv"
QString supportTableFileName(const QString& tableName);  // "SupportTable_" + name without leading blanks
QString techTableFileName(const QString& techGroup, const QString& techType); // "TechTable-G-T.csv"
// The file proposed for "Download Table as CSV" of a sector, weight or cross-measure grid by its
// component name; empty for another grid.
QString gridDownloadFileName(const QString& gridName);

} // namespace vanto
