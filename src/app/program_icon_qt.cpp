/*
 * Collects the PNG files of the :/icons resource folder into one icon, which stays null without
 * files.
 */
#include "app/program_icon_qt.h"

#include <QDir>
#include <QFileInfo>

namespace vanto {

QIcon programIcon() {
    QIcon icon;
    for (const QFileInfo& file : QDir(QStringLiteral(":/icons")).entryInfoList({QStringLiteral("*.png")}))
        icon.addFile(file.filePath());
    return icon;
}

} // namespace vanto
