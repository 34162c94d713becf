#pragma once

#include "browse/measure_list.h"
#include "db/connection.h"
#include "model/selection_options.h"

#include <QStringList>
#include <memory>

namespace vanto::cli {

// Exit codes of vanto-cli.
enum ExitCode {
    kDone = 0,
    kUsage = 1,         // the command line cannot be run, or names nothing there is to export
    kDatabase = 2,      // no connection, or the server refused a statement (its message on stderr)
    kWriteError = 3,    // the output file could not be written
    kInterrupted = 130, // Ctrl+C; an export is not written, an update keeps the measures done
};

// Runs the command line after the program name; messages go to stderr, statements to stdout.
int run(const QStringList& args);

// A message on stderr: its first line after "vanto-cli: ", the others after "vanto-cli:   ",
// control characters other than tabs escaped.
void say(const QString& text);
// The lines say() writes.
QStringList sayLines(const QString& text);
// "<out> not written: <reason>": an export that failed or was stopped leaves any previous file as
// it was.
QString notWritten(const QString& out, const QString& reason);
// The measure list as LoadMeasures loads it. Throws DbError.
std::unique_ptr<MeasureList> loadMeasureList(Connection& connection, const SelectionOptions& options);

} // namespace vanto::cli
