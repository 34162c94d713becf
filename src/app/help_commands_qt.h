#pragma once

#include "session/help_index.h"

#include <QString>
#include <functional>

namespace vanto {

class Connection;

// infoSPTClick and btnGetUpdateClick: the help and update commands with their messages, the question
// and the hand-over of web links to the desktop.
class HelpCommands {
public:
    HelpCommands(Connection& connection, std::function<bool()> ensureConnected);

    // After each log-in: the help table is read again; a table that cannot be read leaves it closed,
    // to be tried again on the next help command.
    void reload();

    // The help of the page in view (its objectName); supportTable is the table shown on the support
    // page; linkSection the section of the link button used, if any.
    void infoSPTClick(const QString& pageName, const QString& supportTable = noSupportTable,
                      const QString& linkSection = QString());
    // The three update commands over the download link field.
    void getUpdate(const QString& downloadLink, const QString& helpSite);

private:
    HelpPages m_pages;
};

} // namespace vanto
