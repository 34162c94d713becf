/*
 * Tries out an import without storing anything. The columns of the target data set come from the
 * server, the file is read into an empty row set with those columns, and the result goes through
 * the CSV writer to a temporary file and from there to stdout. Messages go through say() to
 * stderr, so stdout carries the CSV alone and can be redirected.
 */
#include "cli/cli_import_check.h"

#include "authoring/local_csv_reader.h"
#include "browse/catalog_list.h"
#include "browse/measure_list.h"
#include "cli/cli_commands.h"
#include "cli/cli_session.h"
#include "export/csv_writer.h"
#include "model/impact_query.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace vanto::cli {

namespace {

// The fields of the data set an import fills, as the program loads it under the options.
std::vector<FieldInfo> targetFields(const QString& target, Connection& connection,
                                    const SelectionOptions& options) {
    // Holds the addresses of the caller's connection and options, so both must outlive the list
    // made from it.
    BrowseServices services;
    services.connection = &connection;
    services.options = &options;
    services.report = say;
    if (target == QLatin1String("measures")) {
        MeasureList list(services);
        list.load();
        return list.measures().fields();
    }
    if (target == QLatin1String("impacts")) {
        // Every impact load has the same columns; a standard load for an ID no row has gives them
        // without fetching any impacts.
        ImpactRequest request;
        request.energyImpactID = QStringLiteral("(import-check)");
        request.enImpCalcType = QStringLiteral("Standard");
        request.measurePA = QStringLiteral("Any");
        request.options = options;
        const ImpactStatement statement = energyImpactStatement(request);
        DataSet impacts(&connection);
        impacts.openStatement(statement.statement.sql(), statement.statement.paramValues());
        return impacts.fields();
    }
    CatalogList list(services);
    list.load(800);
    return list.dataSet().fields();
}

} // namespace

const std::vector<OptionSpec>& importCheckOptions() {
    static const std::vector<OptionSpec> specs{
        {"--as", true, "the data set the file is for: measures, catalog or impacts"},
    };
    return specs;
}

QString importCheckHelp() {
    return QStringLiteral("usage: vanto-cli import-check FILE --as measures|catalog|impacts [OPTIONS]\n\n"
                          "Reads a local data file (such as the new-measure wizard saves) as \"Import Local "
                          "Data\" does and\n"
                          "prints the rows it would add, in the CSV layout of the downloads, with a summary "
                          "of the lines\n"
                          "read and skipped and the fields given a default value. Unreadable Boolean and "
                          "date fields are\n"
                          "defaulted without asking (the summary counts them). Exits with 1 when the file "
                          "holds no local\n"
                          "data: no line that is not a comment or too short. Nothing is written to the "
                          "database.\n\noptions:\n") +
           optionHelp(importCheckOptions()) + optionHelp(selectionOptions()) +
           optionHelp(connectionOptions());
}

int runImportCheck(const ParsedArgs& args) {
    // The arguments are checked before the session exists, so a mistyped command fails without a
    // login.
    if (args.positionals.size() != 1)
        throw UsageError{QStringLiteral("import-check needs one local data file")};
    const QString target = args.value(QStringLiteral("--as"));
    const QStringList targets{QStringLiteral("measures"), QStringLiteral("catalog"),
                              QStringLiteral("impacts")};
    // The comparison is case-sensitive: Measures is refused, measures is accepted.
    if (!targets.contains(target))
        throw UsageError{QStringLiteral("--as needs measures, catalog or impacts")};
    const QString fileName = args.positionals[0];

    CliSession session(args);
    Connection& connection = session.connect();
    // Has no connection: the server supplies only the column descriptions, and the rows come from
    // the file.
    DataSet rows;
    rows.openRows(targetFields(target, connection, session.options()), {});
    // Unreadable Booleans and dates take their defaults without asking; the summary counts them.
    LocalImportQuestions ask;
    ask.stop = [](const QString&) { return false; };
    LocalImportSummary summary;
    try {
        // Measures have a layout of their own, while impacts and catalog lines are read by
        // position with a different constant each. The target was checked above, so the last
        // branch can only mean catalog.
        const LocalLineLayout layout = target == QLatin1String("measures") ? LocalMeasureLayout(rows.fields())
                                       : target == QLatin1String("impacts")
                                           ? PositionalLayout(rows.fields(), kLocalImpactValues)
                                           : PositionalLayout(rows.fields(), kLocalCatalogValues);
        summary = ImportLocalCSV(fileName, rows, layout, ask, say);
    } catch (const LocalFileError& e) {
        // Passed on as the type used for bad arguments. A DbError is not caught here and reaches
        // the caller unchanged.
        throw UsageError{e.message};
    }

    // The exporter takes a file name, not a stream, hence the temporary folder. It is removed with
    // its contents when the function returns.
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("import.csv"));
    if (target == QLatin1String("impacts"))
        ExportDataSetToCSV(csv, false, rows, QStringLiteral("EnImpact"), session.header(),
                           CsvExportRules::energyImpacts(std::nullopt));
    else
        ExportDataSetToCSV(csv, false, rows,
                           target == QLatin1String("measures") ? QStringLiteral("Measure")
                                                               : QStringLiteral("Implementation"),
                           session.header());
    QFile written(csv);
    if (written.open(QIODevice::ReadOnly)) {
        // Copied as raw bytes, with no text conversion, so the output is exactly what the writer
        // produced.
        const QByteArray bytes = written.readAll();
        std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
    }
    // Comes before the test below, so the counts are shown even for a file that is then turned
    // down.
    say(LocalImportSummaryText(summary));
    // The status depends on the lines read, not on the rows added.
    if (summary.linesRead == 0) {
        say(fileName + QStringLiteral(" is not a local data file"));
        return kUsage;
    }
    return kDone;
}

} // namespace vanto::cli
