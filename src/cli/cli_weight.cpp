/*
 * Runs two batch calculations over the measure list: applying weight groups to measures' energy
 * impacts, and building cross-measures from their components. Both check the choice of measures,
 * connect, settle whether rows may be stored, load their tables and the list, then work item by
 * item while later loads run on extra connections. Resulting rows are gathered in memory and
 * written to the CSV file only at the end, so an interrupted run leaves no file of its own, though
 * items already stored stay stored. The measure list's cursor and panel are shared by the loops
 * and the load-ahead callbacks, so each use positions them again.
 */
#include "cli/cli_weight.h"

#include "cli/cli_commands.h"
#include "cli/cli_session.h"
#include "db/batch_loads.h"
#include "db/db_error.h"
#include "export/csv_writer.h"
#include "impacts/cross_measures.h"
#include "impacts/impact_list_export.h"
#include "impacts/impact_weighting.h"
#include "ops/impact_requests.h"
#include "ops/measure_selection.h"
#include "session/session.h"

#include <QElapsedTimer>
#include <QSet>
#include <optional>

namespace vanto::cli {

namespace {

// Splits a comma-separated value and trims each part; empty parts are dropped, so "A, B,,C" gives
// A, B and C. A missing option gives an empty list.
QStringList listValue(const ParsedArgs& args, const QString& option) {
    QStringList values;
    for (const QString& v : args.value(option).split(QLatin1Char(','), Qt::SkipEmptyParts))
        values << v.trimmed();
    return values;
}

// The measures named (or all), exactly one of the two.
QStringList chosenIDs(const ParsedArgs& args, const QString& option) {
    const bool all = args.has(QStringLiteral("--all"));
    const QStringList ids = listValue(args, option);
    // Refuses both flags together and neither of them: --all with no IDs compares true with false
    // and passes, as does a list of IDs without --all. An empty list returned from here therefore
    // means every measure.
    if (all == !ids.isEmpty())
        throw UsageError{QStringLiteral("give one of %1 ID[,ID...] and --all").arg(option)};
    if (!args.positionals.isEmpty())
        throw UsageError{QStringLiteral("unexpected argument %1").arg(args.positionals[0])};
    return ids;
}

// Stores only when asked and the account is the operator's; otherwise the rows go to the CSV file
// only, which is then required.
bool decideStore(const ParsedArgs& args, const Connection& connection, const QString& out) {
    bool store = args.has(QStringLiteral("--store"));
    // A store asked for by another account is turned off with a message instead of ending the run,
    // so the check for --out below must come after this one.
    if (store && Session::userLevelFor(connection.userName(), false, 99) != 4) {
        say(QStringLiteral("%1 is no operator account: nothing is stored").arg(connection.userName()));
        store = false;
    }
    if (!store && out.isEmpty())
        throw UsageError{QStringLiteral("--out FILE is required unless the rows are stored (--store)")};
    return store;
}

void keepMeasures(DataSet& measures, const QStringList& ids) {
    // No IDs means --all, and the list stays as loaded.
    if (ids.isEmpty())
        return;
    // The IDs that come back matched no measure; they are reported and the run goes on with the
    // rest.
    for (const QString& id : keepMeasuresNamed(measures, ids))
        say(id + QStringLiteral(": not in the measure list under the options"));
}

// Rows collected over the run, written at its end as one export file.
class CollectedRows {
public:
    // Copies the rows' values, so the data set may be closed or reopened afterwards. With
    // pendingOnly, only inserted or modified rows are taken.
    void add(const DataSet& rows, bool pendingOnly) {
        // The first data set added fixes the columns, even when none of its rows is taken. Later
        // values are appended by position, so every data set added must have the same column
        // order.
        if (m_fields.empty())
            for (const FieldInfo& f : rows.fields())
                m_fields.push_back({f.name, f.type, 0});
        for (int row = 0; row < rows.recordCount(); ++row) {
            const int r = rows.recordAt(row);
            const UpdateStatus status = rows.updateStatus(r);
            if (pendingOnly && status != UpdateStatus::Inserted && status != UpdateStatus::Modified)
                continue;
            QVariantList values;
            for (int c = 0; c < rows.fieldCount(); ++c)
                values.append(rows.value(r, c));
            m_rows.append(values);
        }
    }
    int count() const { return static_cast<int>(m_rows.size()); }
    // The fallback columns serve a run in which nothing was added, so the file still gets its
    // headings. The file is written without appending.
    void write(const QString& out, const CsvHeaderInfo& header, const std::vector<FieldInfo>& fallback) {
        DataSet all;
        all.openRows(m_fields.empty() ? fallback : m_fields, m_rows);
        ExportDataSetToCSV(out, false, all, QStringLiteral("EnImpact"), header,
                           CsvExportRules::energyImpacts(std::nullopt));
    }

private:
    std::vector<FieldInfo> m_fields;
    QList<QVariantList> m_rows;
};

// Limits progress lines to one a second. With reports at 400, 1100, 1900 and 2150 ms, those at
// 1100 and 2150 are said: 1900 is only 800 ms after the last one. Nothing is said in the first
// second.
class Progress {
public:
    Progress() { m_timer.start(); }
    void report(const QString& text) {
        if (m_timer.elapsed() - m_last < 1000)
            return;
        m_last = m_timer.elapsed();
        say(text);
    }

private:
    QElapsedTimer m_timer;
    qint64 m_last = 0;
};

// The columns of an open data set in the form CollectedRows keeps them, used as its fallback.
std::vector<FieldInfo> storedFields(const DataSet& like) {
    std::vector<FieldInfo> fields;
    for (const FieldInfo& f : like.fields())
        fields.push_back({f.name, f.type, 0});
    return fields;
}

QString storedOrNot(bool store) {
    return store ? QStringLiteral("stored") : QStringLiteral("not stored");
}

} // namespace

// --- weight

const std::vector<OptionSpec>& weightOptions() {
    static const std::vector<OptionSpec> specs{
        {"--measure", true, "the measures to weight, IDs separated by commas"},
        {"--all", false, "every measure of the list under the options"},
        {"--groups", true, "the weight groups in the order applied (default: all, in their Index order)"},
        {"--store", false, "write the weighted rows to the server (operator account only)"},
        {"--out", true, "the CSV file of the rows stored (or that would be stored)"},
    };
    return specs;
}

QString weightHelp() {
    return QStringLiteral("usage: vanto-cli weight (--measure ID[,ID...] | --all) [--groups G1,G2...] "
                          "[--store] [--out FILE]\n"
                          "\n"
                          "\"Apply Weights\" for each measure: its energy impacts loaded as the impacts tab "
                          "loads them,\n"
                          "the weight groups applied in order, the weighted rows made or updated. With "
                          "--store (operator\n"
                          "account) each measure's rows are written in one transaction; without it nothing "
                          "changes on the\n"
                          "server and --out gets the rows a store would write, to check a run first. "
                          "Progress on stderr;\n"
                          "Ctrl+C stops between measures (exit 130; measures stored before stay stored).\n"
                          "\n") +
           optionHelp(weightOptions()) + optionHelp(batchOptions());
}

namespace {

// The energy impacts of the measure shown, as loadEnergyImpacts leaves them, from the rows loaded
// ahead; false when the measure has none. Its notice is said.
bool openImpacts(DataSet& impacts, const ImpactExportItem& item, std::optional<LoadedRows> loaded) {
    // Closed first, so that a measure without impacts does not leave the previous measure's rows
    // open.
    closeImpacts(impacts);
    const QString notice = noticeOf(energyImpactStatement(item.request));
    if (!notice.isEmpty())
        say(notice);
    if (!loaded)
        return false;
    impacts.openLoaded(std::move(*loaded));
    return true;
}

} // namespace

int runWeight(const ParsedArgs& args) {
    const QStringList ids = chosenIDs(args, QStringLiteral("--measure"));
    const QString out = args.value(QStringLiteral("--out"));
    CliSession session(args);
    Connection& connection = session.connect();
    BatchLoads batch(connection, session.batchConnections());
    // Declared after batch and so destroyed before it, since it refers to the batch it cancels.
    CancelOnInterrupt cancel(batch);
    // Needs the connection, because the account decides whether storing is allowed.
    const bool store = decideStore(args, connection, out);
    const WeightTables tables = loadWeightTables(connection);
    QStringList groups = listValue(args, QStringLiteral("--groups"));
    if (groups.isEmpty())
        groups = weightGroupNames(tables);
    // All group names are checked before the measure list is loaded, so a misspelt one cannot stop
    // a run that has already stored rows.
    for (const QString& group : groups)
        if (!tables.group(group))
            throw UsageError{QStringLiteral("unknown weight group %1").arg(group)};

    const std::unique_ptr<MeasureList> list = loadMeasureList(connection, session.options());
    DataSet& measures = list->measures();
    keepMeasures(measures, ids);
    WeightingHooks hooks;
    hooks.message = say;
    DataSet impacts(&connection);
    CollectedRows rows;
    Progress progress;
    const int n = measures.recordCount();
    // Moves the list's cursor to measure i and refreshes the panel before the request is built
    // from it. The order matters: the panel follows the cursor.
    const auto itemAt = [&](int i) {
        measures.setRecNo(i);
        list->refreshPanel();
        return lookedUpImpactItem(connection, list->panel(), session.options());
    };
    // The next measures' impacts load on the batch's extra connections while one is weighted.
    ItemLoadsAhead ahead(batch, n, [&](int i) -> std::optional<BatchStatement> {
        return batchStatementOf(energyImpactStatement(itemAt(i).request));
    });
    int weighted = 0;
    for (int i = 0; i < n; ++i) {
        std::optional<LoadedRows> loaded;
        // Ctrl+C arrives in two ways: as the flag seen here between measures, or as a cancelled
        // load thrown by take. Both end in the same exit below; other database errors pass on.
        bool cancelled = interrupted().load();
        try {
            if (!cancelled)
                loaded = ahead.take(i);
        } catch (const DbError& e) {
            if (!e.cancelled())
                throw;
            cancelled = true;
        }
        if (cancelled) {
            // i counts the measures already gone through: a stop while the third of 10 loads says
            // "interrupted after 2 of 10". The rows collected so far are dropped, but those
            // already saved with --store remain on the server.
            say(QStringLiteral("interrupted after %1 of %2 measures; nothing written to %3")
                    .arg(i)
                    .arg(n)
                    .arg(out.isEmpty() ? QStringLiteral("a file") : out));
            return kInterrupted;
        }
        // Built again here because the load-ahead callback uses the same cursor and panel and may
        // have left them on a later measure.
        const ImpactExportItem item = itemAt(i);
        // Rows loaded ahead can predate a save made in this run. If two measures share an impact
        // ID and the second was loaded while the first was being weighted, the second would be
        // weighted on old rows, so it is loaded again on the main connection.
        if (loaded && ahead.stale(item.request.energyImpactID)) {
            const ImpactStatement again = energyImpactStatement(item.request);
            loaded = loadRows(connection, again.statement.sql(), again.statement.paramValues());
        }
        progress.report(
            QStringLiteral("weighting %1 of %2: %3").arg(i + 1).arg(n).arg(item.request.measureID));
        if (!openImpacts(impacts, item, std::move(loaded)))
            continue;
        const ApplyWeightsResult result = applyWeights(impacts, item.request.enImpCalcType, groups, tables,
                                                       item.request.measureID, false, hooks);
        // Measures without impacts or without applied weights are passed over and do not count in
        // the closing message.
        if (!result.applied)
            continue;
        ++weighted;
        // Collected before the save, while the rows still carry the pending status that the filter
        // looks for.
        rows.add(impacts, true);
        if (store) {
            saveWeightedImpacts(impacts);
            // Marks the impact ID as written, which is what the stale check of later measures
            // relies on.
            ahead.markWritten(item.request.energyImpactID);
        }
    }
    // Written even when no row was collected. The impacts' own columns are the fallback, if the
    // last measure left them open.
    if (!out.isEmpty())
        rows.write(out, session.header(),
                   impacts.isOpen() ? storedFields(impacts) : std::vector<FieldInfo>{});
    say(QStringLiteral("%1 weighted rows of %2 measures %3%4")
            .arg(rows.count())
            .arg(weighted)
            .arg(storedOrNot(store), out.isEmpty() ? QString() : QStringLiteral(", written to ") + out));
    return kDone;
}

// --- xmeasure

const std::vector<OptionSpec>& xmeasureOptions() {
    static const std::vector<OptionSpec> specs{
        {"--id", true, "the cross-measures (measure IDs, separated by commas)"},
        {"--all", false, "every cross-measure of the list under the options"},
        {"--store", false, "replace the cross-measures' impacts on the server (operator account only)"},
        {"--out", true, "the CSV file of the rows stored (or that would be stored)"},
    };
    return specs;
}

QString xmeasureHelp() {
    return QStringLiteral(
               "usage: vanto-cli xmeasure (--id ID[,ID...] | --all) [--store] [--out FILE]\n"
               "\n"
               "\"Create Cross-Measures\": for each CrossMeasWtd measure its components' impacts\n"
               "weighted and averaged. With --store (operator account) the cross-measure's old rows\n"
               "are replaced in one transaction; without it --out gets the rows a store would write.\n"
               "The components must be in the measure list (--types Standard,Component). Ctrl+C stops\n"
               "between cross-measures (exit 130).\n"
               "\n") +
           optionHelp(xmeasureOptions()) + optionHelp(batchOptions());
}

int runXmeasure(const ParsedArgs& args) {
    const QStringList ids = chosenIDs(args, QStringLiteral("--id"));
    const QString out = args.value(QStringLiteral("--out"));
    CliSession session(args);
    Connection& connection = session.connect();
    BatchLoads batch(connection, session.batchConnections());
    CancelOnInterrupt cancel(batch);
    const bool store = decideStore(args, connection, out);
    const CrossMeasureTables tables = loadCrossMeasureTables(connection);
    const std::unique_ptr<MeasureList> list = loadMeasureList(connection, session.options());
    DataSet& measures = list->measures();
    keepMeasures(measures, ids);
    // Read while the list is still narrowed to the IDs asked for, so only those cross-measures are
    // built.
    const std::vector<CrossMeasurePair> pairs = crossMeasurePairs(measures, say);
    // The filter comes off so that locate can find components that were not named with --id.
    measures.setFiltered(false);
    if (pairs.empty()) {
        say(kNoCrossMeasure);
        return kUsage;
    }
    // One data set serves all components in turn: opening the next one replaces the rows of the
    // one before.
    DataSet component(&connection);
    // The measure panel on the component, its qualifier selected when asked for; false when the
    // measure is not in the list. A missing qualifier is said when the impacts are opened.
    const auto showComponent = [&](const CrossMeasureComponent& c, bool qualifierRequested, bool quiet) {
        if (!measures.locate(QStringLiteral("MeasureID"), c.measureID))
            return false;
        list->refreshPanel();
        if (qualifierRequested) {
            const QString wanted = measures.field(QStringLiteral("MsrQualifier")).asString();
            const QualifierBox& box = list->panel().qualifiers;
            if (box.visible && box.items.contains(wanted))
                list->selectQualifier(wanted);
            else if (!quiet)
                say(QStringLiteral("Did not find the specified qualifier"));
        }
        return true;
    };
    CrossMeasureHooks hooks;
    hooks.message = say;
    // Returns false once Ctrl+C was pressed, which asks the run to stop.
    hooks.progress = [](int, int) { return !interrupted().load(); };
    hooks.batch = &batch;
    hooks.statement = [&](const CrossMeasureComponent& c,
                          bool qualifierRequested) -> std::optional<BatchStatement> {
        // Quiet, because openComponent shows the same component later and reports a missing
        // qualifier then; otherwise the message would come twice.
        if (!showComponent(c, qualifierRequested, true))
            return std::nullopt;
        return batchStatementOf(
            energyImpactStatement(impactItemFor(list->panel(), session.options()).request));
    };
    hooks.openComponent = [&](const CrossMeasureComponent& c, bool qualifierRequested,
                              std::optional<LoadedRows> loaded) -> std::optional<ComponentImpacts> {
        // Positions the list again, since statements prepared for other components may have moved
        // it. No value means the component is not in the list; one that is there but has no
        // impacts is still returned, with its data set closed.
        if (!showComponent(c, qualifierRequested, false))
            return std::nullopt;
        openImpacts(component, impactItemFor(list->panel(), session.options()), std::move(loaded));
        return ComponentImpacts{&component, list->panel().qualVersion.text};
    };
    CollectedRows rows;
    DataSet staging(&connection);
    int incomplete = 0;
    for (const CrossMeasurePair& pair : pairs) {
        say(QStringLiteral("cross-measure %1: impact ID %2, group %3")
                .arg(pair.measureID, pair.energyImpactID, pair.weightGroupID));
        // Opened afresh for each cross-measure, before the run fills it.
        openCrossMeasureStaging(staging);
        CrossMeasureRun run;
        run.impactID = pair.energyImpactID;
        run.group = pair.weightGroupID;
        CrossMeasureResult result;
        try {
            // The store flag goes into the run, so any writing to the server happens in there and
            // not in this loop.
            result = CreateCrossMeasureImpacts(run, tables, staging, store, hooks);
        } catch (const DbError& e) {
            // Ctrl+C cancelled a load: nothing of the cross-measure was written.
            if (!e.cancelled())
                throw;
            // A cancelled load is turned into the Stopped outcome, so it takes the same exit as a
            // stop between steps.
            result.outcome = CrossMeasureResult::Outcome::Stopped;
        }
        if (result.outcome == CrossMeasureResult::Outcome::Stopped) {
            say(QStringLiteral("interrupted at %1; nothing of it written").arg(pair.measureID));
            return kInterrupted;
        }
        // Its rows are neither stored nor written.
        if (result.outcome == CrossMeasureResult::Outcome::Incomplete) {
            say(result.refusal);
            ++incomplete;
            continue;
        }
        // Every staging row is taken, whatever its update status.
        rows.add(staging, false);
    }
    if (!out.isEmpty())
        rows.write(out, session.header(), storedFields(staging));
    say(QStringLiteral("%1 cross-measure rows %2%3")
            .arg(rows.count())
            .arg(storedOrNot(store), out.isEmpty() ? QString() : QStringLiteral(", written to ") + out));
    // One incomplete cross-measure makes the exit code a failure although the others were
    // finished. With 3 pairs and 1 incomplete, the file holds the rows of the other two and the
    // message says "1 of 3".
    if (incomplete > 0) {
        say(QStringLiteral("%1 of %2 cross-measures left as they were: components missing")
                .arg(incomplete)
                .arg(pairs.size()));
        return kDatabase;
    }
    return kDone;
}

} // namespace vanto::cli
