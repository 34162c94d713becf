// The measure-list export of energy impacts ("Save Energy Impacts for All Selected Measures") for
// the whole list, every qualifier, all vintages, its loads run ahead on the batch's extra
// connections, against psql running the same statements one after the other into one CSV file
// (each as COPY (...) TO STDOUT, psql's \copy ... to stdout, appended to its output file).
// Paired runs alternate the two; the figure is the median of the per-round ratios.
// Target: the export takes at most 0.6 times as long as psql.
// Environment: PGHOST, PGPORT; VANTO_BENCH_CONNECTIONS (default 4), VANTO_BENCH_RUNS (default 5).

#include "bench_support.h"
#include "browse/measure_list.h"
#include "db/batch_loads.h"
#include "db/connection.h"
#include "db/sql_quote.h"
#include "impacts/impact_list_export.h"
#include "model/catalog_row.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace vanto;
using namespace vanto::bench;

namespace {

constexpr double kTargetRatio = 0.6;

// Every measure of every type and status, all vintages.
SelectionOptions wholeList() {
    SelectionOptions options;
    options.notAvailable = options.statusOther = true;
    options.component = options.basis = options.measTypeOther = true;
    options.allVintages = true;
    return options;
}

// The statement with its parameters written in as literals, for psql.
QString withLiterals(const StatementText& statement) {
    QString sql = statement.sql().trimmed();
    if (sql.endsWith(QLatin1Char(';')))
        sql.chop(1);
    for (std::size_t i = statement.params.size(); i > 0; --i)
        sql.replace(QStringLiteral("$%1").arg(i), quoteLiteral(statement.params[i - 1]));
    return sql;
}

// The export's statements in its order, each as psql copies it out: the measure panel of every
// row, each qualifier entry applied in turn, as the export walks the list.
QString psqlScript(MeasureList& list, const SelectionOptions& options, int& statements) {
    DataSet& measures = list.measures();
    QString script;
    statements = 0;
    for (int row = 0; row < measures.recordCount(); ++row) {
        measures.setRecNo(row);
        MeasurePanel panel = measurePanelFor(measures, list.qualifiers(), PreferredQualifiers{}, false);
        const QDate expiry = RowReader(measures).date("ExpiryDate");
        for (int i = 0; i < panel.qualifiers.items.size(); ++i) {
            panel.qualifiers.selected = i;
            if (panel.qualifiers.visible)
                applyQualifier(panel, list.qualifiers(), panel.qualifiers.items[i], expiry);
            const ImpactStatement s = energyImpactStatement(impactItemFor(panel, options).request);
            if (s.outcome != ImpactStatement::Outcome::Ready)
                continue;
            script += QStringLiteral("COPY (") + withLiterals(s.statement) +
                      QStringLiteral(") TO STDOUT (FORMAT csv);\n");
            ++statements;
        }
    }
    measures.first();
    return script;
}

double timePsql(const QString& scriptFile, const QString& out) {
    QProcess psql;
    psql.setStandardOutputFile(out);
    const auto start = std::chrono::steady_clock::now();
    psql.start(QStringLiteral("psql"),
               {"-X", "-q", "-v", "ON_ERROR_STOP=1", "-h", env("PGHOST", "/tmp"), "-p", env("PGPORT", "5432"),
                "-U", "postgres", "-d", "exante", "-f", scriptFile});
    if (!psql.waitForFinished(-1) || psql.exitCode() != 0) {
        std::fprintf(stderr, "psql failed: %s\n", psql.readAllStandardError().constData());
        std::exit(2);
    }
    return seconds(std::chrono::steady_clock::now() - start);
}

double timeExport(MeasureList& list, Connection& connection, int connections, const QString& file,
                  std::int64_t& rows) {
    ImpactListExportSettings settings;
    settings.allQualifiers = true;
    settings.options = wholeList();
    CsvHeaderInfo header;
    header.databaseName = QStringLiteral("exante");
    header.userName = QStringLiteral("postgres");
    DataSet impacts(&connection);
    const auto start = std::chrono::steady_clock::now();
    BatchLoads batch(connection, connections);
    rows = ExportImpactsForMeasureList(file, list.measures(), list.qualifiers(), impacts, header, settings,
                                       {}, &batch)
               .rows;
    return seconds(std::chrono::steady_clock::now() - start);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int connections = env("VANTO_BENCH_CONNECTIONS", "4").toInt();
    const int rounds = std::max(1, env("VANTO_BENCH_RUNS", "5").toInt());
    Connection connection;
    setUpLocalServer(connection);
    const SelectionOptions options = wholeList();
    BrowseServices services;
    services.connection = &connection;
    services.options = &options;
    services.report = [](const QString& message) { std::fprintf(stderr, "%s\n", qPrintable(message)); };
    QTemporaryDir dir;
    const QString scriptFile = dir.filePath(QStringLiteral("statements.sql"));
    std::vector<double> ratios;
    double bestExport = 1e300;
    double bestPsql = 1e300;
    std::int64_t rows = 0;
    int statements = 0;
    int measures = 0;
    try {
        connection.connectToServer();
        MeasureList list(services);
        list.load();
        measures = list.measures().recordCount();
        QFile script(scriptFile);
        if (!script.open(QIODevice::WriteOnly) ||
            script.write(psqlScript(list, options, statements).toUtf8()) < 0)
            throw std::runtime_error("cannot write the psql script");
        script.close();
        for (int round = 0; round < rounds; ++round) {
            // Alternate which goes first, so that neither always meets a warm or a cold server.
            double p = 0;
            double e = 0;
            if (round % 2 == 0) {
                p = timePsql(scriptFile, dir.filePath(QStringLiteral("psql.csv")));
                e = timeExport(list, connection, connections, dir.filePath(QStringLiteral("export.csv")),
                               rows);
            } else {
                e = timeExport(list, connection, connections, dir.filePath(QStringLiteral("export.csv")),
                               rows);
                p = timePsql(scriptFile, dir.filePath(QStringLiteral("psql.csv")));
            }
            bestPsql = std::min(bestPsql, p);
            bestExport = std::min(bestExport, e);
            ratios.push_back(e / p);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 2;
    }
    const double ratio = median(ratios);
    std::printf("measures %d, statements %d, impact rows exported %lld%s; extra connections %d\n", measures,
                statements, static_cast<long long>(rows),
                rows < 500000 ? " (fewer than 500,000: is the server at scale 10?)" : "", connections);
    std::printf("files: export %.1f MB, psql %.1f MB\n", QFileInfo(dir.filePath("export.csv")).size() / 1e6,
                QFileInfo(dir.filePath("psql.csv")).size() / 1e6);
    std::printf(
        "best of %d paired runs: measure-list export %.3f s, psql statements one after the other %.3f s\n",
        rounds, bestExport, bestPsql);
    std::printf("measure-list export / psql: median time ratio %.3f (target <= %.2f) %s\n", ratio,
                kTargetRatio, ratio <= kTargetRatio ? "met" : "NOT MET");
    return ratio <= kTargetRatio ? 0 : 1;
}
