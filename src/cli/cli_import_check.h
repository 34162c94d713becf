#pragma once

#include "cli/cli_args.h"

#include <QString>
#include <vector>

namespace vanto::cli {

const std::vector<OptionSpec>& importCheckOptions();
QString importCheckHelp();

// "import-check FILE --as measures|catalog": reads a local data file with the import's reader into
// an empty copy of the measure list's (or the catalog's) fields, prints what the import would add
// as CSV on stdout and the summary on stderr. A file without data lines, or one whose Boolean or
// date fields do not read, is no local data file: exit 1. Nothing is written to the database.
int runImportCheck(const ParsedArgs& args);

} // namespace vanto::cli
