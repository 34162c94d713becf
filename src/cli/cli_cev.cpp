/*
 * Calculates or reads cost-effectiveness values, for one catalog record or for the whole catalog
 * list, and writes the outcome as CSV lines. runCev checks the mode, opens the session, fills the
 * services and builds the lists, then hands them to oneRecord or allRecords. Both modes work on
 * the catalog data set's current record, so it has to be moved before a record is used. The lines
 * are collected in memory and go out through writeLines only at the end, while messages and
 * progress go to standard error.
 */
#include "cli/cli_cev.h"

#include "browse/catalog_list.h"
#include "browse/cost_list.h"
#include "browse/measure_list.h"
#include "cli/cli_commands.h"
#include "cli/cli_session.h"
#include "costeff/cev_catalog_record.h"
#include "costeff/cev_store.h"
#include "costeff/cev_table.h"
#include "costeff/cev_values.h"
#include "export/csv_file.h"
#include "ops/cev_list_inputs.h"
#include "session/session.h"

#include <cstdio>
#include <memory>

namespace vanto::cli {

namespace {

// The lists the program has loaded when a catalog record is calculated.
struct CevLists {
    // The services are filled before the lists are built from them. Of the three lists only the
    // catalog gets a load call here. The services hold pointers to the connection and the options,
    // so both must outlive this object.
    explicit CevLists(Connection& connection, const SelectionOptions& options) {
        services.connection = &connection;
        services.options = &options;
        services.report = [](const QString& message) { say(message); };
        catalog = std::make_unique<CatalogList>(services);
        measures = std::make_unique<MeasureList>(services);
        costs = std::make_unique<CostList>(services);
        catalog->load(800);
        inputs = std::make_unique<CatalogCevInputs>(*measures, *costs, options);
    }
    // Members are destroyed in reverse order, so inputs goes before the lists it was built from,
    // and services goes last.
    BrowseServices services;
    std::unique_ptr<CatalogList> catalog;
    std::unique_ptr<MeasureList> measures;
    std::unique_ptr<CostList> costs;
    std::unique_ptr<CatalogCevInputs> inputs;
};

// Lines to the file (as every export writes one: under a temporary name that replaces the file
// only once complete) or to standard output.
void writeLines(const ParsedArgs& args, const QStringList& lines) {
    const QString out = args.value(QStringLiteral("--out"));
    if (out.isEmpty()) {
        for (const QString& line : lines)
            std::printf("%s\n", line.toLocal8Bit().constData());
        return;
    }
    CsvOutputFile file(out, false);
    // toStdString gives UTF-8, so the file is UTF-8 whatever the locale, while standard output
    // above gets the local encoding.
    for (const QString& line : lines)
        file.writeLine(line.toStdString());
    file.close();
    say(QStringLiteral("%1 lines written to %2").arg(lines.size()).arg(out));
}

// The services come by value, so setting show here leaves the caller's copy as it was.
int oneRecord(const ParsedArgs& args, CliSession& session, CevLists& lists, CevServices services) {
    const QString id = args.value(QStringLiteral("--catalog"));
    DataSet& catalog = lists.catalog->dataSet();
    // A successful locate also moves the data set to the record, and impDataFor below reads from
    // that position.
    if (!catalog.locate(QStringLiteral("ImplementationID"), id))
        throw UsageError{QStringLiteral("catalog record %1 is not in the catalog under the options").arg(id)};
    services.show = [](const QString& message) { say(message); };
    CevValues values(services, *lists.inputs);
    const IMPdata imp = impDataFor(catalog);
    const CancelOnInterrupt cancel(*services.connection);
    const bool calculated = values.LoadCEValues(imp, args.has(QStringLiteral("--recalculate")), false);
    // The interrupt is tested before the result, because a cancelled calculation would otherwise
    // be reported as a record without values.
    if (interrupted().load()) {
        say(QStringLiteral("interrupted"));
        return kInterrupted;
    }
    if (!calculated) {
        say(QStringLiteral("%1: no cost-effectiveness values (%2)").arg(id, values.shown().comment));
        return kUsage;
    }
    CevDownloadHeader header;
    header.info = session.header();
    header.server = session.connection().server();
    QStringList lines = cevDownloadHeaderLines(header, imp.ImpID, false);
    for (const QStringList& cells : values.shown().cells())
        lines << cevDownloadRow(imp.ImpID, cells);
    say(values.shown().countText);
    writeLines(args, lines);
    // This comes after the lines are written: rows that could not be stored change the exit code,
    // but the output is complete either way.
    if (values.shown().stored.failed > 0) {
        say(id + QStringLiteral(": ") + CevPartialStoreMessage(values.shown().stored));
        return kDatabase;
    }
    return kDone;
}

int allRecords(const ParsedArgs& args, CliSession& session, CevLists& lists, const CevServices& services) {
    CevValues values(services, *lists.inputs);
    DataSet& catalog = lists.catalog->dataSet();
    BatchLoads batch(*services.connection, session.batchConnections());
    CancelOnInterrupt cancel(batch);
    // The flag is the negation of --missing-only: without that option records with stored values
    // are calculated again too.
    const CevBatchResult result = RunCevBatch(
        values, catalog, !args.has(QStringLiteral("--missing-only")),
        [&](int i, int n) {
            // Returning false is how the callback ends the batch.
            if (interrupted().load())
                return false;
            // The batch counts from 1 and the data set from 0, so i = 1 goes to record 0. The move
            // must come before the ID is read for the progress line.
            catalog.setRecNo(i - 1);
            std::fprintf(
                stderr, "vanto-cli: %d of %d %s\n", i, n,
                catalog.field(QStringLiteral("ImplementationID")).asString().toLocal8Bit().constData());
            return true;
        },
        &batch);
    // An interrupted run writes nothing: a file of that name stays as it was.
    if (result.stopped) {
        say(QStringLiteral("interrupted after %1 of %2 catalog records")
                .arg(result.records.size())
                .arg(catalog.recordCount()));
        return kInterrupted;
    }
    QStringList lines{QStringLiteral("ImplementationID,Status,Rows,Comment")};
    int shortRecords = 0;
    for (const CevBatchRecord& r : result.records) {
        lines << cevCsvField(r.implementationId) + QLatin1Char(',') + r.status + QLatin1Char(',') +
                     QString::number(r.rows) + QLatin1Char(',') + cevCsvField(r.comment);
        // Counts records, not rows: two records lacking 5 rows and 1 row give 2. A single one is
        // enough for the database exit code at the end.
        if (r.notStored > 0) {
            ++shortRecords;
            say(QStringLiteral("%1: %2 of %3 rows not stored")
                    .arg(r.implementationId)
                    .arg(r.notStored)
                    .arg(r.rows));
        }
    }
    writeLines(args, lines);
    return shortRecords > 0 ? kDatabase : kDone;
}

} // namespace

const std::vector<OptionSpec>& cevOptions() {
    static const std::vector<OptionSpec> specs{
        {"--catalog", true, "the catalog record (ImplementationID) whose values are written"},
        {"--recalculate", false, "with --catalog: calculate even when values are stored"},
        {"--all", false, "the batch over every catalog record under the options"},
        {"--missing-only", false, "with --all: calculate only records without stored values"},
        {"--store", false, "store the calculated values and the catalog status (operator account only)"},
        {"--out", true, "the CSV file to write (default: standard output)"},
    };
    return specs;
}

QString cevHelp() {
    return QStringLiteral(
               "usage: vanto-cli cev --catalog ID [--recalculate] [--store] [--out FILE]\n"
               "       vanto-cli cev --all [--missing-only] [--store] [--out FILE]\n\n"
               "With --catalog: the cost-effectiveness values of one catalog record as \"Download Table as\n"
               "CSV\" writes them, read from the stored table, else calculated. With --all: every catalog\n"
               "record under the options calculated in turn (progress on standard error), and one line per\n"
               "record with its status and comment. Values are stored only with --store and only for the\n"
               "operator account. The next records' energy impacts load ahead on --connections extra\n"
               "connections. Ctrl+C stops between records and cancels the loads in flight (exit code "
               "130).\n\noptions:\n") +
           optionHelp(cevOptions()) + optionHelp(batchOptions());
}

// The test for equality refuses both wrong cases at once: neither option gives false == false,
// both give true == true.
int runCev(const ParsedArgs& args) {
    const bool one = args.has(QStringLiteral("--catalog"));
    if (one == args.has(QStringLiteral("--all")))
        throw UsageError{QStringLiteral("cev needs either --catalog ID or --all")};
    CliSession session(args);
    Connection& connection = session.connect();
    CevServices services;
    services.connection = &connection;
    services.userLevel = Session::userLevelFor(connection.userName(), false, 99);
    services.storeResults = args.has(QStringLiteral("--store"));
    // This only warns. The run goes on and its values are still written out; the flag and the user
    // level travel together in the services.
    if (services.storeResults && services.userLevel != kCevOperatorLevel)
        say(QStringLiteral("only the operator account stores values; nothing is stored"));
    // Declared after the session, so the lists are destroyed before the connection they use.
    CevLists lists(connection, session.options());
    return one ? oneRecord(args, session, lists, services) : allRecords(args, session, lists, services);
}

} // namespace vanto::cli
