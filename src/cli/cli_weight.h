#pragma once

#include "cli/cli_args.h"

#include <QString>
#include <vector>

namespace vanto::cli {

// vanto-cli weight: "Apply Weights" over measures of the list without a window.
const std::vector<OptionSpec>& weightOptions();
QString weightHelp();
int runWeight(const ParsedArgs& args);

// vanto-cli xmeasure: "Create Cross-Measures" without a window.
const std::vector<OptionSpec>& xmeasureOptions();
QString xmeasureHelp();
int runXmeasure(const ParsedArgs& args);

} // namespace vanto::cli
