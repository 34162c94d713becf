#pragma once

#include "cli/cli_args.h"

#include <QString>

namespace vanto::cli {

// vanto-cli version: this program's version and the register's verdict on it, for scripts that check
// before a batch. Exit 0 when the program may be used, 2 when the register locks it out (or there is no
// connection).
QString versionHelp();
int runVersion(const ParsedArgs& args);

} // namespace vanto::cli
