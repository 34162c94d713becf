#pragma once

#include "cli/cli_args.h"

#include <QString>
#include <vector>

namespace vanto::cli {

// vanto-cli cev: the cost-effectiveness values of one catalog record, or the batch over the catalog.
const std::vector<OptionSpec>& cevOptions();
QString cevHelp();
int runCev(const ParsedArgs& args);

} // namespace vanto::cli
