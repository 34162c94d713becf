#pragma once

#include "cli/cli_args.h"

#include <QString>
#include <vector>

namespace vanto::cli {

// vanto-cli meas-en-imp: the measure energy-impact table rebuilt on the server (--update, the
// operator account) or its rows written to a CSV file (--out), for the whole measure list under
// the options or the measures named.
const std::vector<OptionSpec>& measEnImpOptions();
QString measEnImpHelp();
int runMeasEnImp(const ParsedArgs& args);

} // namespace vanto::cli
