// Rebuilding the measure energy-impact table for the whole measure list against the CSV export of
// the energy impacts of the same list (every qualifier), side by side in one run on the local
// server: both load the same impacts, so the difference is writing the rows to the server. Both
// load ahead on the batch's extra connections (VANTO_BENCH_CONNECTIONS, default 4; 0: one
// statement at a time), both log in as the demo's operator with its password. Paired runs
// alternate which goes first (VANTO_BENCH_RUNS pairs, default 5); the figure is the median of the
// per-pair ratios. Target: the update takes at most 1.3 times as long as the export.

#include "bench_support.h"
#include "browse/measure_list.h"
#include "db/batch_loads.h"
#include "db/connection.h"
#include "impacts/impact_list_export.h"
#include "impacts/meas_en_imp.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

using namespace vanto;
using namespace vanto::bench;

namespace {

constexpr double kTargetRatio = 1.3;

// Every measure of every type and status but "NotAvailable" (which the update leaves alone);
// "AllVintages" off: the update's loads are then the export's.
SelectionOptions wholeList() {
    SelectionOptions options;
    options.statusOther = true;
    options.component = options.basis = options.measTypeOther = true;
    options.allVintages = false;
    return options;
}

int connections() {
    return env("VANTO_BENCH_CONNECTIONS", "4").toInt();
}

double timeExport(MeasureList& list, Connection& connection, const QString& file, std::int64_t& rows) {
    ImpactListExportSettings settings;
    settings.allQualifiers = true;
    settings.options = wholeList();
    CsvHeaderInfo header;
    header.databaseName = QStringLiteral("exante");
    header.userName = connection.userName();
    DataSet impacts(&connection);
    const auto start = std::chrono::steady_clock::now();
    BatchLoads batch(connection, connections());
    rows = ExportImpactsForMeasureList(file, list.measures(), list.qualifiers(), impacts, header, settings,
                                       {}, &batch)
               .rows;
    return seconds(std::chrono::steady_clock::now() - start);
}

double timeUpdate(MeasureList& list, Connection& connection, const QString& logFile, std::int64_t& rows,
                  int& failed) {
    MeasEnImpSettings settings;
    settings.options = wholeList();
    settings.today = QDate::currentDate();
    MeasEnImpErrorLog log(logFile);
    DataSet impacts(&connection);
    const auto start = std::chrono::steady_clock::now();
    BatchLoads batch(connection, connections());
    const MeasEnImpResult result =
        updateMeasEnImp(connection, list.measures(), list.qualifiers(), impacts, settings, log, {}, &batch);
    const double elapsed = seconds(std::chrono::steady_clock::now() - start);
    rows = result.rows;
    failed = static_cast<int>(result.failed.size());
    return elapsed;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Connection connection;
    setUpLocalServer(connection, QStringLiteral("exante"), demoAccount(true));
    Connection admin;
    setUpLocalServer(admin, QStringLiteral("exante"), superuserAccount());
    const int rounds = std::max(1, env("VANTO_BENCH_RUNS", "5").toInt());
    QTemporaryDir dir;
    const SelectionOptions options = wholeList();
    BrowseServices services;
    services.connection = &connection;
    services.options = &options;
    services.report = [](const QString& message) { std::fprintf(stderr, "%s\n", qPrintable(message)); };
    std::vector<double> ratios;
    double bestExport = 1e300;
    double bestUpdate = 1e300;
    std::int64_t exported = 0;
    std::int64_t written = 0;
    int failed = 0;
    int measures = 0;
    try {
        connection.connectToServer();
        // The demo table is put back as it was after the run, by the superuser (set-up only).
        admin.connectToServer();
        admin.exec(QStringLiteral("CREATE TEMP TABLE kept AS SELECT * FROM meas.\"MeasEnImp\""));
        MeasureList list(services);
        list.load();
        measures = list.measures().recordCount();
        const auto exportOnce = [&] {
            return timeExport(list, connection, dir.filePath(QStringLiteral("impacts.csv")), exported);
        };
        const auto updateOnce = [&] {
            return timeUpdate(list, connection, dir.filePath(QStringLiteral("MeasEnImp_err.txt")), written,
                              failed);
        };
        for (int round = 0; round < rounds; ++round) {
            double e = 0;
            double u = 0;
            if (round % 2 == 0) {
                e = exportOnce();
                u = updateOnce();
            } else {
                u = updateOnce();
                e = exportOnce();
            }
            bestExport = std::min(bestExport, e);
            bestUpdate = std::min(bestUpdate, u);
            ratios.push_back(u / e);
        }
        admin.exec(QStringLiteral("BEGIN; DELETE FROM meas.\"MeasEnImp\"; "
                                  "INSERT INTO meas.\"MeasEnImp\" SELECT * FROM kept; COMMIT"));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 2;
    }
    const double ratio = median(ratios);
    printLoad();
    std::printf("measures %d%s; impact rows exported %lld, table rows written %lld, failed measures %d\n",
                measures, measures < 200 ? " (fewer than 200: is the server at scale 10?)" : "",
                static_cast<long long>(exported), static_cast<long long>(written), failed);
    std::printf("best of %d paired runs (extra connections %d): impact list export %.3f s, MeasEnImp update "
                "%.3f s\n",
                rounds, connections(), bestExport, bestUpdate);
    std::printf("MeasEnImp update vs list export (same %d extra connections): median time ratio %.3f (target "
                "<= %.2f) %s\n",
                connections(), ratio, kTargetRatio, ratio <= kTargetRatio ? "met" : "NOT MET");
    return ratio <= kTargetRatio && failed == 0 ? 0 : 1;
}
