#pragma once

#include <QStringList>

namespace vanto::cli {

// Exit codes of vanto-cli.
enum ExitCode {
    kDone = 0,
    kUsage = 1,         // the command line cannot be run, or names nothing there is to export
    kDatabase = 2,      // no connection, or the server refused a statement (its message on stderr)
    kWriteError = 3,    // the output file could not be written
    kInterrupted = 130, // Ctrl+C; what was written is closed
};

// Runs the command line after the program name; messages go to stderr, statements to stdout.
int run(const QStringList& args);

} // namespace vanto::cli
