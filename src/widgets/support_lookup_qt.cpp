/*
 * Runs a lookup and turns its outcome into an error box, silence, a plain message or a question
 * whose Yes opens the table.
 */
#include "widgets/support_lookup_qt.h"

#include "db/db_error.h"
#include "model/prompter.h"
#include "widgets/error_message_qt.h"

namespace vanto {

void FindSupportTableEntry(SupportLookup& lookup, const SupportLookupRequest& request,
                           const std::function<void(const SupportTableRequest&)>& showSupportTable) {
    SupportLookupOutcome outcome;
    try {
        outcome = lookup.find(request);
    } catch (const DbError& e) {
        ShowDbError(e);
        return;
    }
    // Checked before the kind, so a find without a message asks nothing and opens nothing.
    if (!outcome.showMessage)
        return;
    if (outcome.kind != SupportLookupOutcome::Kind::Found) {
        prompter().message(outcome.message, MsgIcon::Information);
        return;
    }
    // Calling an empty std::function throws, so without a callback a Yes has no effect.
    if (prompter().message(outcome.message, MsgIcon::Question, MsgButtons::YesNo) == MsgAnswer::Yes &&
        showSupportTable)
        showSupportTable(outcome.show);
}

} // namespace vanto
