/*
 * Runs one of two modes over the same input: an update of the table on the server, or a download
 * of its rows to a CSV file. Both connect, load the measure list, cut it down to the IDs named and
 * pass a run record with a progress reporter to the run. An interrupted run comes back as a result
 * with its stopped flag set, which each mode turns into a message and an exit code.
 */
#include "cli/cli_meas_en_imp.h"

#include "browse/measure_list.h"
#include "cli/cli_commands.h"
#include "cli/cli_session.h"
#include "ops/meas_en_imp_run.h"
#include "ops/measure_selection.h"
#include "session/session.h"
#include "settings/settings.h"

#include <QDir>
#include <cstdio>
#include <memory>

namespace vanto::cli {

namespace {

const std::vector<OptionSpec>& ownOptions() {
    static const std::vector<OptionSpec> specs{
        {"--update", false, "rebuild meas.\"MeasEnImp\" on the server (the operator account)"},
        {"--out", true, "write the rows to this CSV file instead"},
        {"--measure", true, "a measure ID; more may follow, or repeat the option (default: the whole list)"},
    };
    return specs;
}

// The measure list as LoadMeasures loads it, narrowed to the measures named.
std::unique_ptr<MeasureList> loadList(Connection& connection, const SelectionOptions& options,
                                      const QStringList& ids) {
    BrowseServices services;
    services.connection = &connection;
    services.options = &options;
    services.report = [](const QString& message) { say(message); };
    auto list = std::make_unique<MeasureList>(services);
    list->load();
    if (ids.isEmpty())
        return list;
    // Narrows the list in place and returns the IDs it did not find. One unknown ID ends the
    // command before the run starts; the message names the first.
    const QStringList missing = keepMeasuresNamed(list->measures(), ids);
    if (!missing.isEmpty())
        throw UsageError{missing.first() + QStringLiteral(": ") + kMeasureNotAvailable};
    return list;
}

// The option holds one value at a time, so further IDs arrive as positionals: --measure A B C
// yields A from the option and B and C from the positionals. Without --measure a loose word is an
// error, so an ID typed alone cannot silently widen the run to the whole list.
QStringList measureIDs(const ParsedArgs& args) {
    QStringList ids = args.valuesOf(QStringLiteral("--measure"));
    if (!ids.isEmpty())
        ids += args.positionals;
    else if (!args.positionals.isEmpty())
        throw UsageError{QStringLiteral("unexpected argument %1").arg(args.positionals[0])};
    return ids;
}

MeasEnImpSettings runSettings(const CliSession& session) {
    MeasEnImpSettings settings;
    settings.options = session.options();
    // Read once per run, so a run that passes midnight keeps a single date in its settings.
    settings.today = QDate::currentDate();
    return settings;
}

QString progressLine(int i, int n) {
    return QStringLiteral("measure %1 of %2").arg(i).arg(n);
}

int update(CliSession& session, const QStringList& ids) {
    // Decided from the user name before connecting, so another account is refused without a login.
    if (Session::userLevelFor(session.user(), false, 99) != 4)
        throw UsageError{QStringLiteral("meas-en-imp --update needs the operator account (--user TARNop)")};
    Connection& connection = session.connect();
    // Watches from here to the end of the function, so Ctrl+C also cancels the loading of the
    // list.
    CancelOnInterrupt cancel(connection);
    const std::unique_ptr<MeasureList> list = loadList(connection, session.options(), ids);
    const QString folder = SettingsFile(SettingsFile::defaultFolder()).layoutFolder(session.database());
    // The error log is kept in this folder, which may not exist yet, so it is created before the
    // log is given its path.
    QDir().mkpath(folder);
    MeasEnImpErrorLog log(QDir(folder).filePath(kMeasEnImpErrorLogName));
    DataSet impacts(&connection);
    StderrFeedback feedback(connection, progressLine);
    // The values are matched by position, so their order must follow MeasEnImpRun. The list has to
    // stay alive until the run returns, which the pointer above ensures.
    const MeasEnImpRun run{connection,
                           session.batchConnections(),
                           list->measures(),
                           list->qualifiers(),
                           impacts,
                           runSettings(session),
                           {}};
    const MeasEnImpResult result = runMeasEnImpUpdate(run, log, feedback);
    const QString done = QStringLiteral("%1 measures updated with %2 rows, %3 NotAvailable left alone")
                             .arg(result.measures)
                             .arg(result.rows)
                             .arg(result.skipped);
    // Reported before the test for an interrupt, so a stopped run names its failed measures too.
    if (!result.failed.isEmpty()) {
        say(QStringLiteral("%1 measures failed and keep their old rows (see %2): %3")
                .arg(result.failed.size())
                .arg(log.fileName(), result.failed.join(QStringLiteral(", "))));
    }
    // An interrupt outranks failures: a run with both returns 130, and 2 is left for a run that
    // reached its end with failures.
    if (result.stopped) {
        say(QStringLiteral("interrupted; ") + done);
        return kInterrupted;
    }
    say(done);
    return result.failed.isEmpty() ? kDone : kDatabase;
}

// Prepares the run as update() does, but makes no check of the account and keeps no error log.
int download(CliSession& session, const QStringList& ids, const QString& out) {
    Connection& connection = session.connect();
    CancelOnInterrupt cancel(connection);
    const std::unique_ptr<MeasureList> list = loadList(connection, session.options(), ids);
    DataSet impacts(&connection);
    StderrFeedback feedback(connection, progressLine);
    const MeasEnImpRun run{connection,
                           session.batchConnections(),
                           list->measures(),
                           list->qualifiers(),
                           impacts,
                           runSettings(session),
                           {}};
    const MeasEnImpResult result = runMeasEnImpDownload(run, out, feedback);
    const QString written =
        QStringLiteral("%1 rows of %2 measures written to %3").arg(result.rows).arg(result.measures).arg(out);
    if (result.stopped) {
        say(notWritten(out, QStringLiteral("interrupted after %1 measures").arg(result.measures)));
        return kInterrupted;
    }
    say(written);
    return kDone;
}

} // namespace

const std::vector<OptionSpec>& measEnImpOptions() {
    static const std::vector<OptionSpec> all = [] {
        // The command's own options go first, which puts them at the top of the help. The joined
        // table is built once, on the first call.
        std::vector<OptionSpec> specs = ownOptions();
        for (const auto* part : {&batchOptions(), &selectionOptions(), &connectionOptions()})
            specs.insert(specs.end(), part->begin(), part->end());
        return specs;
    }();
    return all;
}

QString measEnImpHelp() {
    return QStringLiteral(
               "usage: vanto-cli meas-en-imp --update [--measure ID...] [OPTIONS]\n"
               "       vanto-cli meas-en-imp --out FILE [--measure ID...] [OPTIONS]\n\n"
               "With --update (as the operator account): every measure of the list, or those named, gets\n"
               "its rows of meas.\"MeasEnImp\" replaced by the energy impacts of all its qualifiers, one\n"
               "transaction per measure; measures of status NotAvailable are left alone. A measure that\n"
               "fails keeps its old rows and is listed here and in MeasEnImp_err.txt in the layout folder\n"
               "of the database; exit status 2 then. Ctrl+C stops between measures (exit 130): measures\n"
               "done keep their new rows, the one in progress its old rows.\n"
               "With --out: the same rows as the CSV file of \"Download MeasEnImp records for Filtered "
               "List\".\n\noptions:\n") +
           optionHelp(measEnImpOptions());
}

int runMeasEnImp(const ParsedArgs& args) {
    const bool toFile = args.has(QStringLiteral("--out"));
    // One comparison refuses both mistakes: with neither flag it is false == false, with both true
    // == true. Exactly one flag makes the sides differ and passes.
    if (args.has(QStringLiteral("--update")) == toFile)
        throw UsageError{QStringLiteral("give one of --update and --out FILE")};
    const QStringList ids = measureIDs(args);
    CliSession session(args);
    return toFile ? download(session, ids, args.value(QStringLiteral("--out"))) : update(session, ids);
}

} // namespace vanto::cli
