/*
 * Runs the choice of an export file from the proposed name to the check that it can be written,
 * and supplies the names to propose. Dialog and message box come in as callbacks, so this code
 * needs no window. GetFileName() fills in a request, hands it to the chooser, stores the answer in
 * the caller's variables and ends with CanOpenFile().
 */
#include "export/csv_file_choice.h"

#include <QFile>
#include <QFileInfo>

namespace vanto {

namespace {

QString withoutLeadingBlanks(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    return text.mid(i);
}

// Opening for writing without truncation tells whether an export could write the file; the file
// itself is not changed.
bool openableForWriting(const QString& fileName) {
    if (fileName.isEmpty())
        return false;
    // Passed without opening, since the open below would create the file merely to test it.
    if (!QFileInfo::exists(fileName))
        return true;
    QFile file(fileName);
    // ReadWrite matters: QFile truncates an existing file when it is opened with WriteOnly alone.
    const bool opened = file.open(QIODevice::ReadWrite);
    file.close();
    return opened;
}

} // namespace

QString cannotWriteMessage(const QString& fileName) {
    return QStringLiteral("Cannot write to the file: ") + fileName +
           QStringLiteral("\n\n This file might already be open.  Please close the file if possible.");
}

bool CanOpenFile(const QString& fileName, const MessageShower& showMessage) {
    if (openableForWriting(fileName))
        return true;
    if (!showMessage)
        return false;
    showMessage(cannotWriteMessage(fileName));
    // showMessage returns only once the user has closed the message, so a file released in the
    // meantime passes this second test.
    return openableForWriting(fileName);
}

bool GetFileName(bool appended, QString& fileName, QString& downloadFolder, const SaveFileChooser& choose,
                 const MessageShower& showMessage, const QString& fallbackFolder) {
    // A default SaveFileRequest carries the CSV suffix and filter.
    return GetFileName(appended, fileName, downloadFolder, choose, showMessage, fallbackFolder,
                       SaveFileRequest{});
}

SaveFileRequest workbookFileKind() {
    SaveFileRequest kind;
    kind.defaultSuffix = QStringLiteral("xlsx");
    kind.filter = QStringLiteral("Excel workbook|*.xlsx");
    return kind;
}

bool GetFileName(bool appended, QString& fileName, QString& downloadFolder, const SaveFileChooser& choose,
                 const MessageShower& showMessage, const QString& fallbackFolder,
                 const SaveFileRequest& kind) {
    // Only the suffix and filter of kind survive; the name, folder and overwrite flag are set here
    // for each call.
    SaveFileRequest request = kind;
    request.proposedName = fileName;
    request.folder = downloadFolder.isEmpty() ? fallbackFolder : downloadFolder;
    request.confirmOverwrite = !appended;
    const std::optional<QString> chosen = choose(request);
    // Cancelling returns before fileName or downloadFolder is touched.
    if (!chosen)
        return false;
    // From here on both variables hold the new choice even if the check below fails, so a false
    // result does not mean that they are unchanged.
    fileName = *chosen;
    downloadFolder = QFileInfo(fileName).absolutePath() + QLatin1Char('/');
    return CanOpenFile(fileName, showMessage);
}

QString withDefaultSuffix(const QString& path, const QString& suffix) {
    // The suffix is whatever follows the last dot: "run" becomes "run.CSV", while "run.v2" stays
    // as it is.
    return QFileInfo(path).suffix().isEmpty() ? path + QLatin1Char('.') + suffix : path;
}

QString energyImpactsFileName(const QString& measureID) {
    // Adds no extension, unlike impactListFileName().
    return QStringLiteral("EnergyImpacts_") + withoutLeadingBlanks(measureID);
}

QString impactListFileName(const QString& techGroup) {
    return QStringLiteral("EnergyImpacts_") + techGroup + QStringLiteral(".csv");
}

QString supportTableFileName(const QString& tableName) {
    return QStringLiteral("SupportTable_") + withoutLeadingBlanks(tableName);
}

QString techTableFileName(const QString& techGroup, const QString& techType) {
    return QStringLiteral("TechTable-") + techGroup + QLatin1Char('-') + techType + QStringLiteral(".csv");
}

QString gridDownloadFileName(const QString& gridName) {
    static const QList<QPair<QString, QString>> names{
        {QStringLiteral("dbgSectors"), QStringLiteral("Sectors.csv")},
        {QStringLiteral("dbgSubSector"), QStringLiteral("SubSectors.csv")},
        {QStringLiteral("dbG_IMWtGrp"), QStringLiteral("InterMeasureWeightGroups.csv")},
        {QStringLiteral("dbG_IMWtDef"), QStringLiteral("InterMeasureWeightSets.csv")},
        {QStringLiteral("dbG_IMWts"), QStringLiteral("InterMeasureWeights.csv")},
        {QStringLiteral("dbG_XMDefn"), QStringLiteral("CrossMeasureWtDefn.csv")},
        {QStringLiteral("dbG_XMWts"), QStringLiteral("CrossMeasureWeights.csv")}};
    // The comparison is case-sensitive, so the mixed "dbg" and "dbG" spellings in the list must
    // match the component names exactly.
    for (const auto& [grid, file] : names)
        if (grid == gridName)
            return file;
    return {};
}

} // namespace vanto
