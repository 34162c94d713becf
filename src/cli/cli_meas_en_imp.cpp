#include "cli/cli_meas_en_imp.h"

#include "browse/measure_list.h"
#include "cli/cli_commands.h"
#include "cli/cli_session.h"
#include "impacts/meas_en_imp.h"
#include "session/session.h"
#include "settings/settings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSet>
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
    DataSet& measures = list->measures();
    const int column = measures.fieldIndex(QStringLiteral("MeasureID"));
    const QSet<QString> wanted(ids.begin(), ids.end());
    measures.setFilter(QStringLiteral("measures named"), [wanted, column](const DataSet& d, int r) {
        return wanted.contains(d.asString(r, column));
    });
    measures.setFiltered(true);
    QSet<QString> found;
    for (int row = 0; row < measures.recordCount(); ++row)
        found.insert(measures.asString(measures.recordAt(row), column));
    for (const QString& id : ids)
        if (!found.contains(id))
            throw UsageError{id + QStringLiteral(": ") + kMeasureNotAvailable};
    return list;
}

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
    settings.today = QDate::currentDate();
    return settings;
}

// Progress on stderr at most once a second, the first measure at once.
class Progress {
public:
    Progress() { m_timer.start(); }
    void report(int i, int n) {
        if (m_last >= 0 && m_timer.elapsed() - m_last < 1000 && i != n)
            return;
        m_last = m_timer.elapsed();
        say(QStringLiteral("measure %1 of %2").arg(i).arg(n));
    }

private:
    QElapsedTimer m_timer;
    qint64 m_last = -1;
};

MeasEnImpCallbacks callbacksFor(Progress& progress, Connection& connection) {
    MeasEnImpCallbacks callbacks;
    callbacks.progress = [&progress](int i, int n, const QString&) {
        if (interrupted().load())
            return false;
        progress.report(i, n);
        return true;
    };
    callbacks.notice = [](const QString& message) { say(message); };
    callbacks.stopRequested = [] { return interrupted().load(); };
    callbacks.reconnect = [&connection] {
        try {
            connection.connectToServer();
            return true;
        } catch (const DbError&) {
            return false;
        }
    };
    return callbacks;
}

int update(CliSession& session, const QStringList& ids) {
    if (Session::userLevelFor(session.user(), false, 99) != 4)
        throw UsageError{QStringLiteral("meas-en-imp --update needs the operator account (--user TARNop)")};
    Connection& connection = session.connect();
    CancelOnInterrupt cancel(connection);
    const std::unique_ptr<MeasureList> list = loadList(connection, session.options(), ids);
    const QString folder = SettingsFile(SettingsFile::defaultFolder()).layoutFolder(session.database());
    QDir().mkpath(folder);
    MeasEnImpErrorLog log(QDir(folder).filePath(kMeasEnImpErrorLogName));
    Progress progress;
    DataSet impacts(&connection);
    BatchLoads batch(connection, session.batchConnections());
    const CancelOnInterrupt cancelBatch(batch);
    const MeasEnImpResult result =
        updateMeasEnImp(connection, list->measures(), list->qualifiers(), impacts, runSettings(session), log,
                        callbacksFor(progress, connection), &batch);
    const QString done = QStringLiteral("%1 measures updated with %2 rows, %3 NotAvailable left alone")
                             .arg(result.measures)
                             .arg(result.rows)
                             .arg(result.skipped);
    if (!result.failed.isEmpty()) {
        say(QStringLiteral("%1 measures failed and keep their old rows (see %2): %3")
                .arg(result.failed.size())
                .arg(log.fileName(), result.failed.join(QStringLiteral(", "))));
    }
    if (result.stopped) {
        say(QStringLiteral("interrupted; ") + done);
        return kInterrupted;
    }
    say(done);
    return result.failed.isEmpty() ? kDone : kDatabase;
}

int download(CliSession& session, const QStringList& ids, const QString& out) {
    Connection& connection = session.connect();
    CancelOnInterrupt cancel(connection);
    const std::unique_ptr<MeasureList> list = loadList(connection, session.options(), ids);
    Progress progress;
    DataSet impacts(&connection);
    BatchLoads batch(connection, session.batchConnections());
    const CancelOnInterrupt cancelBatch(batch);
    const MeasEnImpResult result =
        downloadMeasEnImp(out, list->measures(), list->qualifiers(), impacts, runSettings(session),
                          callbacksFor(progress, connection), &batch);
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
    if (args.has(QStringLiteral("--update")) == toFile)
        throw UsageError{QStringLiteral("give one of --update and --out FILE")};
    const QStringList ids = measureIDs(args);
    CliSession session(args);
    return toFile ? download(session, ids, args.value(QStringLiteral("--out"))) : update(session, ids);
}

} // namespace vanto::cli
