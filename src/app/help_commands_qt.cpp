/*
 * Turns a help or update click into a decision, then shows its message or hands its link to the
 * desktop. The decisions come from decideHelp and updateSteps; this class only carries them out.
 */
#include "app/help_commands_qt.h"

#include "db/db_error.h"
#include "model/prompter.h"
#include "session/program_update.h"
#include "widgets/desktop_links_qt.h"
#include "widgets/error_message_qt.h"

namespace vanto {

HelpCommands::HelpCommands(Connection& connection, std::function<bool()> ensureConnected)
    : m_pages(connection, std::move(ensureConnected)) {}

void HelpCommands::reload() {
    try {
        m_pages.reload();
    } catch (const DbError&) {
        // The error stops here, so the caller carries on without a message.
        m_pages.close();
    }
}

void HelpCommands::infoSPTClick(const QString& pageName, const QString& supportTable,
                                const QString& linkSection) {
    const QString section = helpSectionOfPage(pageName, linkSection);
    // The table counts only in the "Support" section; for another section, or with an empty name,
    // noSupportTable is used.
    const QString table =
        section == QLatin1String("Support") && !supportTable.isEmpty() ? supportTable : noSupportTable;
    HelpDecision decision;
    try {
        decision = decideHelp(m_pages, section, table);
    } catch (const DbError& e) {
        ShowDbError(e);
        return;
    }
    switch (decision.action) {
    case HelpDecision::Action::Nothing:
        return;
    case HelpDecision::Action::Tell:
        prompter().message(decision.text, MsgIcon::Information);
        return;
    case HelpDecision::Action::AskThenOpen:
        if (prompter().message(decision.text, MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
            return;
        // Yes joins the Open case at the shared call below the switch; another answer returns
        // before it.
        break;
    case HelpDecision::Action::Open:
        break;
    }
    openLinkFromServer(decision.link);
}

void HelpCommands::getUpdate(const QString& downloadLink, const QString& helpSite) {
    const UpdateSteps steps = updateSteps(downloadLink, helpSite);
    if (!steps.refusal.isEmpty()) {
        prompter().message(steps.refusal, MsgIcon::Warning);
        return;
    }
    // Neither refusal nor notice means there is nothing to fetch, so no link is opened.
    if (steps.notice.isEmpty())
        return;
    prompter().message(steps.notice, MsgIcon::Information);
    openLinkFromServer(downloadLink);
}

} // namespace vanto
