#pragma once

#include "cli/cli_args.h"

#include <QString>
#include <vector>

namespace vanto::cli {

// A command of vanto-cli with the options its parser accepts.
struct CommandOptions {
    QString name;
    std::vector<OptionSpec> options;
};

// A bash completion script for vanto-cli: the commands first, then each command's options; the
// value of an option that takes one completes as a file name.
QString bashCompletionScript(const std::vector<CommandOptions>& commands);

} // namespace vanto::cli
