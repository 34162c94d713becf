#include "cli/cli_import_check.h"

#include "authoring/local_csv_reader.h"
#include "browse/catalog_list.h"
#include "browse/measure_list.h"
#include "cli/cli_commands.h"
#include "cli/cli_session.h"
#include "export/csv_writer.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace vanto::cli {

namespace {

// The fields of the data set an import fills, as the program loads it under the options.
std::vector<FieldInfo> targetFields(const QString& target, Connection& connection,
                                    const SelectionOptions& options) {
    BrowseServices services;
    services.connection = &connection;
    services.options = &options;
    services.report = say;
    if (target == QLatin1String("measures")) {
        MeasureList list(services);
        list.load();
        return list.measures().fields();
    }
    CatalogList list(services);
    list.load(800);
    return list.dataSet().fields();
}

} // namespace

const std::vector<OptionSpec>& importCheckOptions() {
    static const std::vector<OptionSpec> specs{
        {"--as", true, "the data set the file is for: measures or catalog"},
    };
    return specs;
}

QString importCheckHelp() {
    return QStringLiteral("usage: vanto-cli import-check FILE --as measures|catalog [OPTIONS]\n\n"
                          "Reads a local data file (such as the new-measure wizard saves) as \"Import Local "
                          "Data\" does and\n"
                          "prints the rows it would add, in the CSV layout of the downloads, with a summary "
                          "of the lines\n"
                          "read and skipped and the fields given a default value. Unreadable Boolean and "
                          "date fields are\n"
                          "defaulted without asking. Exits with 1 when the file holds no local data. Nothing "
                          "is written to\n"
                          "the database.\n\noptions:\n") +
           optionHelp(importCheckOptions()) + optionHelp(selectionOptions()) +
           optionHelp(connectionOptions());
}

int runImportCheck(const ParsedArgs& args) {
    if (args.positionals.size() != 1)
        throw UsageError{QStringLiteral("import-check needs one local data file")};
    const QString target = args.value(QStringLiteral("--as"));
    if (target != QLatin1String("measures") && target != QLatin1String("catalog"))
        throw UsageError{QStringLiteral("--as needs measures or catalog")};
    const QString fileName = args.positionals[0];

    CliSession session(args);
    Connection& connection = session.connect();
    DataSet rows;
    rows.openRows(targetFields(target, connection, session.options()), {});
    int questions = 0;
    LocalImportQuestions ask;
    ask.stop = [&questions](const QString&) {
        ++questions;
        return false;
    };
    LocalImportSummary summary;
    try {
        summary = ImportLocalCSV(
            fileName, rows, target == QLatin1String("measures") ? kLocalMeasureValues : kLocalCatalogValues,
            ask, say);
    } catch (const LocalFileError& e) {
        throw UsageError{e.message};
    }

    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("import.csv"));
    ExportDataSetToCSV(csv, false, rows,
                       target == QLatin1String("measures") ? QStringLiteral("Measure")
                                                           : QStringLiteral("Implementation"),
                       session.header());
    QFile written(csv);
    if (written.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = written.readAll();
        std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
    }
    say(LocalImportSummaryText(summary));
    if (summary.linesRead == 0 || questions > 0) {
        say(fileName + QStringLiteral(" is not a local data file"));
        return kUsage;
    }
    return kDone;
}

} // namespace vanto::cli
