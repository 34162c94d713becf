#pragma once

#include "cli/cli_args.h"

#include <QString>
#include <vector>

// vanto-cli workbook: the program's workbooks without a window.
namespace vanto::cli {

const std::vector<OptionSpec>& workbookOptions();
QString workbookHelp();
// Throws UsageError and DbError; a workbook that cannot be written gives kWriteError.
int runWorkbook(const ParsedArgs& args);

} // namespace vanto::cli
