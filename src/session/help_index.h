#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace vanto {

class Connection;

// The look-up's answer when neither the subject nor the main help page has an address.
inline const QString noHelpUrl = QStringLiteral("NoURL");
inline const QString defaultHelpSection = QStringLiteral("Default");
inline const QString noSupportTable = QStringLiteral("na");

// One row of spt.helpconfig: the help page of a section, for support tables per table.
struct HelpRow {
    QString section;
    QString supTable;
    QString link;
};

// The help table as read after each log-in; the program only knows which section each screen opens.
class HelpIndex {
public:
    bool isOpen() const { return m_open; }
    // Reads the whole help table. Throws DbError.
    void load(Connection& connection);
    void setRows(std::vector<HelpRow> rows);
    void close();

    // The link of (section, table); else the main help page; else "NoURL".
    QString lookUp(const QString& section, const QString& table = noSupportTable) const;

private:
    const HelpRow* find(const QString& section, const QString& table) const;

    std::vector<HelpRow> m_rows;
    bool m_open = false;
};

// The help address look-up over the session's connection: the table is opened on first use when the
// connection check passes. Empty when there is no connection (no page opens then).
class HelpPages {
public:
    HelpPages(Connection& connection, std::function<bool()> ensureConnected);

    // Opens the help table again (after each log-in). Throws DbError.
    void reload();
    void close() { m_index.close(); }
    const HelpIndex& index() const { return m_index; }

    QString lookUp(const QString& section, const QString& table = noSupportTable);

private:
    Connection& m_connection;
    std::function<bool()> m_ensureConnected;
    HelpIndex m_index;
};

// What a help command leads to.
struct HelpDecision {
    enum class Action { Nothing, Tell, AskThenOpen, Open };
    Action action = Action::Nothing;
    QString text; // the message or the question
    QString link;
};

inline const QString helpNotYetAdded =
    QStringLiteral("On-line help has not yet been added for this subject.");
inline const QString helpOnlyMainPage = QStringLiteral(
    "No context specific help found for this subject.  Do you want to go to the main VANTO help web page??");

// The help command for a section (and support table): its page, the main page after the question when
// the subject has none of its own, or the message that there is none.
HelpDecision decideHelp(HelpPages& pages, const QString& section, const QString& table = noSupportTable);

// The help section of a main page (by its objectName) for "Help for current screen"; on the intro page the
// command decides: a link button names its section, every other command opens "VANTOabout".
QString helpSectionOfPage(const QString& pageName, const QString& linkSection = QString());

// The link buttons of the "About" sub-page: caption and section.
struct HelpLinkButton {
    const char* name;
    const char* caption;
    const char* section;
};
inline constexpr HelpLinkButton helpLinkButtons[] = {
    {"btnHelpAbout", "VANTO version info", "VANTOabout"},
    {"btnHelpTarnLog", "TARN Change-log", "TARNchangelog"},
    {"btnHelpPearLog", "Preliminary Review log", "PEARchangelog"},
    {"btnHelpPrelim", "Preliminary Review db", "PrelimReview"},
    {"btnHelpDownload", "Download Data", "Download"},
    {"btnHelpBrowse", "Browse Tables", "Browse"},
    {"btnHelpSubjects", "List of all Help subjects", "VANTOhelp"},
};

} // namespace vanto
