// The measure-list export of energy impacts ("Save Energy Impacts for All Selected Measures") for
// the whole list, every qualifier, all vintages, against psql running the same statements (each as
// COPY (...) TO STDOUT (FORMAT csv)) over as many connections: with N extra connections the
// export is compared with N psql processes at once, the statements dealt out among them in turn;
// with none (one statement at a time on the main connection) with one psql. Both log in with the
// demo's public account and its password, as users do. Paired runs alternate which goes first;
// each figure is the median of the per-pair ratios.
// Targets: at most 1.0 times parallel psql at 4 and 8 connections; 16 connections at least twice
// as fast as 4.
// Environment: PGHOST, PGPORT; VANTO_BENCH_CONNECTIONS (default "4 8 16"), VANTO_BENCH_RUNS
// (pairs, default 5).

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

constexpr double kTargetRatio = 1.0;
constexpr double kTargetSpeedUp = 2.0;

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
QStringList psqlStatements(MeasureList& list, const SelectionOptions& options) {
    DataSet& measures = list.measures();
    QStringList statements;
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
            statements << QStringLiteral("COPY (") + withLiterals(s.statement) +
                              QStringLiteral(") TO STDOUT (FORMAT csv);\n");
        }
    }
    measures.first();
    return statements;
}

double timeExport(MeasureList& list, Connection& connection, int connections, const QString& file,
                  std::int64_t& rows) {
    ImpactListExportSettings settings;
    settings.allQualifiers = true;
    settings.options = wholeList();
    CsvHeaderInfo header;
    header.databaseName = QStringLiteral("exante");
    header.userName = connection.userName();
    DataSet impacts(&connection);
    const auto start = std::chrono::steady_clock::now();
    BatchLoads batch(connection, connections);
    rows = ExportImpactsForMeasureList(file, list.measures(), list.qualifiers(), impacts, header, settings,
                                       {}, &batch)
               .rows;
    return seconds(std::chrono::steady_clock::now() - start);
}

// One configuration: the export with this many extra connections against as many psql processes.
struct Figure {
    int connections = 0;
    QStringList scripts; // one per psql process
    QStringList outputs;
    std::vector<double> ours, psql, ratios;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = std::max(1, env("VANTO_BENCH_RUNS", "5").toInt());
    std::vector<Figure> figures(1); // the serial one first
    for (const int n : intList(env("VANTO_BENCH_CONNECTIONS", "4 8 16")))
        if (n > 0)
            figures.push_back({n, {}, {}, {}, {}, {}});
    Connection connection;
    setUpLocalServer(connection);
    const SelectionOptions options = wholeList();
    BrowseServices services;
    services.connection = &connection;
    services.options = &options;
    services.report = [](const QString& message) { std::fprintf(stderr, "%s\n", qPrintable(message)); };
    QTemporaryDir dir;
    const QString exportFile = dir.filePath(QStringLiteral("export.csv"));
    std::int64_t rows = 0;
    qsizetype statements = 0;
    int measures = 0;
    try {
        Psql psql;
        connection.connectToServer();
        MeasureList list(services);
        list.load();
        measures = list.measures().recordCount();
        const QStringList all = psqlStatements(list, options);
        statements = all.size();
        for (Figure& f : figures) {
            const int processes = std::max(1, f.connections);
            f.scripts =
                psql.writeScripts(dealScripts(all, processes), QStringLiteral("c%1").arg(f.connections));
            for (int i = 0; i < processes; ++i)
                f.outputs << dir.filePath(QStringLiteral("psql-%1-%2.csv").arg(f.connections).arg(i));
        }
        for (int round = 0; round < rounds; ++round)
            for (std::size_t k = 0; k < figures.size(); ++k) {
                Figure& f = figures[k];
                // Alternate which goes first, so that neither always meets a warm or a cold server.
                double p = 0;
                double e = 0;
                if ((round + k) % 2 == 0) {
                    p = psql.run(f.scripts, f.outputs);
                    e = timeExport(list, connection, f.connections, exportFile, rows);
                } else {
                    e = timeExport(list, connection, f.connections, exportFile, rows);
                    p = psql.run(f.scripts, f.outputs);
                }
                f.ours.push_back(e);
                f.psql.push_back(p);
                f.ratios.push_back(e / p);
            }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 2;
    }
    printLoad();
    std::printf("measures %d, statements %lld, impact rows exported %lld%s; log-in %s with a password\n",
                measures, static_cast<long long>(statements), static_cast<long long>(rows),
                rows < 500000 ? " (fewer than 500,000: is the server at scale 10?)" : "",
                qPrintable(connection.userName()));
    std::printf("export file %.1f MB; %d pairs per figure\n", QFileInfo(exportFile).size() / 1e6, rounds);
    bool met = true;
    const Figure* four = nullptr;
    const Figure* sixteen = nullptr;
    for (const Figure& f : figures) {
        std::printf("  %2d connections: export median %.3f s, psql median %.3f s\n", f.connections,
                    median(f.ours), median(f.psql));
        if (f.connections == 4)
            four = &f;
        if (f.connections == 16)
            sixteen = &f;
    }
    for (const Figure& f : figures) {
        const double ratio = median(f.ratios);
        if (f.connections == 0) {
            std::printf("list export vs psql serial (one connection, one statement at a time): median time "
                        "ratio %.3f\n",
                        ratio);
            continue;
        }
        const bool targeted = f.connections == 4 || f.connections == 8;
        std::printf("list export vs psql in parallel (%d connections): median time ratio %.3f", f.connections,
                    ratio);
        if (targeted) {
            std::printf(" (target <= %.2f) %s", kTargetRatio, ratio <= kTargetRatio ? "met" : "NOT MET");
            met = met && ratio <= kTargetRatio;
        }
        std::printf("\n");
    }
    if (four && sixteen) {
        std::vector<double> ours, theirs;
        for (std::size_t i = 0; i < four->ours.size(); ++i) {
            ours.push_back(four->ours[i] / sixteen->ours[i]);
            theirs.push_back(four->psql[i] / sixteen->psql[i]);
        }
        const double speedUp = median(ours);
        std::printf("list export 16 vs 4 connections: median speed-up ratio %.2f (target >= %.1f) %s; psql's "
                    "%.2f\n",
                    speedUp, kTargetSpeedUp, speedUp >= kTargetSpeedUp ? "met" : "NOT MET", median(theirs));
        met = met && speedUp >= kTargetSpeedUp;
    }
    return met ? 0 : 1;
}
