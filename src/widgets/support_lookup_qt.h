#pragma once

#include "model/support_lookup.h"

#include <functional>

namespace vanto {

// FindSupportTableEntry: looks the value up, tells the user what was found through the prompter
// and, when the user says Yes, hands the table to `showSupportTable` (the support tab). A
// database error is shown in the standard error box.
void FindSupportTableEntry(SupportLookup& lookup, const SupportLookupRequest& request,
                           const std::function<void(const SupportTableRequest&)>& showSupportTable);

} // namespace vanto
