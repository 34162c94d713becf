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
    rows_ = std::move(rows);
    open_ = true;
}

void HelpIndex::close() {
    rows_.clear();
    open_ = false;
}

const HelpRow* HelpIndex::find(const QString& section, const QString& table) const {
    const auto it = std::find_if(rows_.begin(), rows_.end(), [&](const HelpRow& r) {
        return r.section == section && r.supTable == table;
    });
    return it == rows_.end() ? nullptr : &*it;
}

QString HelpIndex::lookUp(const QString& section, const QString& table) const {
    if (const HelpRow* row = find(section, table))
        return row->link;
    if (const HelpRow* main = find(defaultHelpSection, noSupportTable))
        return main->link;
    return noHelpUrl;
}

HelpPages::HelpPages(Connection& connection, std::function<bool()> ensureConnected)
    : connection_(connection), ensureConnected_(std::move(ensureConnected)) {}

void HelpPages::reload() {
    index_.close();
    index_.load(connection_);
}

QString HelpPages::lookUp(const QString& section, const QString& table) {
    if (!index_.isOpen()) {
        if (!ensureConnected_())
            return {};
        reload();
    }
    return index_.lookUp(section, table);
}

HelpDecision decideHelp(HelpPages& pages, const QString& section, const QString& table) {
    const QString mainPage = pages.lookUp(defaultHelpSection);
    const QString link = pages.lookUp(section, table);
    if (link.isEmpty())
        return {};
    if (link == noHelpUrl)
        return {HelpDecision::Action::Tell, helpNotYetAdded, {}};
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
    for (const auto& [page, section] : sections) {
        if (pageName == QLatin1String(page))
            return QString::fromLatin1(section);
    }
    // The intro page, and any page without a subject of its own.
    return linkSection.isEmpty() ? QStringLiteral("VANTOabout") : linkSection;
}

} // namespace vanto
