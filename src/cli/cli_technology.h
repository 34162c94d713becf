#pragma once

#include "cli/cli_args.h"
#include "tech/technology_table.h"

#include <QString>
#include <vector>

namespace vanto::cli {

// The options of "export technology".
const std::vector<OptionSpec>& technologyOptions();
QString technologyHelp();

// The index given with --type. Throws UsageError.
int technologyTypeIndex(const ParsedArgs& args);
// Loads the type of that index; one that does not exist is a UsageError. Throws DbError.
void loadTechnologyType(TechnologyTable& table, int typeIndex);

// "export technology --type INDEX --out FILE": the type's table as the technologies page's CSV
// download writes it (one row per technology, one column per parameter). "export technology
// --list": the types with their index, group and description on stdout. Throws UsageError,
// DbError and CsvWriteError.
int runExportTechnology(const ParsedArgs& args);

} // namespace vanto::cli
