/*
 * Decides which web address a help command opens. The rows of the help table are kept in memory,
 * and a look-up falls back from the exact section and table to the main page, then to a fixed
 * marker. HelpPages reads the table at the first look-up after a close, and decideHelp turns the
 * link it gets into an action.
 */
#include "session/help_index.h"

#include "db/connection.h"

#include <algorithm>

namespace vanto {

void HelpIndex::load(Connection& connection) {
    std::vector<HelpRow> rows;
    connection.stream(QStringLiteral("SELECT section, suptable, link FROM spt.helpconfig"), {},
                      [&](const ResultRow& r) {
                          rows.push_back({r.text(0), r.text(1), r.text(2)});
                          return true;
                      });
    setRows(std::move(rows));
}

void HelpIndex::setRows(std::vector<HelpRow> rows) {
    m_rows = std::move(rows);
    m_open = true;
}

void HelpIndex::close() {
    m_rows.clear();
    m_open = false;
}

const HelpRow* HelpIndex::find(const QString& section, const QString& table) const {
    const auto it = std::find_if(m_rows.begin(), m_rows.end(), [&](const HelpRow& r) {
        return r.section == section && r.supTable == table;
    });
    // With duplicate rows the first one wins. The pointer leads into m_rows, so it holds only
    // until the next setRows or close.
    return it == m_rows.end() ? nullptr : &*it;
}

QString HelpIndex::lookUp(const QString& section, const QString& table) const {
    if (const HelpRow* row = find(section, table))
        return row->link;
    if (const HelpRow* main = find(defaultHelpSection, noSupportTable))
        return main->link;
    return noHelpUrl;
}

HelpPages::HelpPages(Connection& connection, std::function<bool()> ensureConnected)
    : m_connection(connection), m_ensureConnected(std::move(ensureConnected)) {}

void HelpPages::reload() {
    // Closed first, so a load that throws leaves the index closed and the next look-up reads the
    // table again instead of answering from old rows.
    m_index.close();
    m_index.load(m_connection);
}

QString HelpPages::lookUp(const QString& section, const QString& table) {
    if (!m_index.isOpen()) {
        if (!m_ensureConnected())
            return {};
        reload();
    }
    return m_index.lookUp(section, table);
}

HelpDecision decideHelp(HelpPages& pages, const QString& section, const QString& table) {
    // Fetched to recognise the fallback below: a section without a row of its own gets this same
    // address.
    const QString mainPage = pages.lookUp(defaultHelpSection);
    const QString link = pages.lookUp(section, table);
    if (link.isEmpty())
        return {};
    if (link == noHelpUrl)
        return {HelpDecision::Action::Tell, helpNotYetAdded, {}};
    // Only the links are compared, so a section whose own row holds the main page's address leads
    // to the question too.
    if (link == mainPage && section != defaultHelpSection)
        return {HelpDecision::Action::AskThenOpen, helpOnlyMainPage, link};
    return {HelpDecision::Action::Open, {}, link};
}

QString helpSectionOfPage(const QString& pageName, const QString& linkSection) {
    static const std::pair<const char*, const char*> sections[] = {
        {"TabMeasImp", "Implement"}, {"TabMeasures", "Measure"},  {"TabImpacts", "Impacts"},
        {"TabComments", "Comment"},  {"TabCosts", "Cost"},        {"TabClass", "Class"},
        {"TabTech", "Technology"},   {"TabSupport", "Support"},   {"TabWeights", "IMWts"},
        {"TabXMWeights", "XMWts"},   {"TabAddMeas", "AddMeasure"}};
    // A listed page ignores linkSection: "TabCosts" gives "Cost" whatever the command names.
    for (const auto& [page, section] : sections) {
        if (pageName == QLatin1String(page))
            return QString::fromLatin1(section);
    }
    // The intro page, and any page without a subject of its own.
    return linkSection.isEmpty() ? QStringLiteral("VANTOabout") : linkSection;
}

} // namespace vanto
