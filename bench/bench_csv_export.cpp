// Exporting every energy-impact row to CSV (three-digit rounding, quoting, locale format) against
// psql copying the same query out as CSV (COPY ... TO STDOUT (FORMAT csv) into a file), one
// connection each, both logged in with the demo's public account and its password. Paired runs
// alternate which goes first; the figure is the median of the per-pair ratios.
// Target: the export takes at most 1.1 times as long as psql.

#include "bench_support.h"
#include "db/connection.h"
#include "export/csv_writer.h"
#include "model/impact_query.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

using namespace vanto;
using namespace vanto::bench;

namespace {

constexpr double kTargetRatio = 1.1;
constexpr int kRounds = 5;

// The direct impact statement of LoadEnergyImpacts for every impact set: its conditions on the
// impact ID and version dropped, all vintages, no trailing semicolon (\copy takes a bare query).
QString allImpactsQuery() {
    ImpactRequest request;
    request.energyImpactID = QStringLiteral("any");
    request.version = QStringLiteral("any");
    request.measurePA = QStringLiteral("All");
    request.enImpCalcType = QStringLiteral("Standard");
    request.options.allVintages = true;
    QStringList lines;
    for (const QString& line : energyImpactStatement(request).statement.lines) {
        if (line.contains(QLatin1String("$1")))
            lines << QStringLiteral("WHERE \"EnergyImpact\".\"Flag\" > 0 ");
        else if (!line.contains(QLatin1String("$2")) && !line.contains(QLatin1String("\"Flag\" > 0")))
            lines << line;
    }
    QString sql = lines.join(QLatin1Char(' ')).trimmed();
    if (sql.endsWith(QLatin1Char(';')))
        sql.chop(1);
    return sql;
}

double timeExport(Connection& connection, const QString& sql, const QString& file, std::int64_t& rows) {
    CsvHeaderInfo header;
    header.databaseName = QStringLiteral("exante");
    header.userName = connection.userName();
    header.programCaption = QStringLiteral("VANTO v.2.4.7 (benchmark)");
    const auto start = std::chrono::steady_clock::now();
    rows = exportQueryToCSV(connection, sql, {}, file, false, QStringLiteral("EnImpact"), header).rows;
    return seconds(std::chrono::steady_clock::now() - start);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Connection connection;
    setUpLocalServer(connection);
    try {
        connection.connectToServer();
    } catch (const DbError& e) {
        std::fprintf(stderr, "cannot connect: %s\n", e.what());
        return 2;
    }
    QTemporaryDir dir;
    const QString sql = allImpactsQuery();
    std::vector<double> ratios, ours, theirs;
    std::int64_t rows = 0;
    try {
        Psql psql;
        const QStringList script = psql.writeScripts(
            {QStringLiteral("COPY (%1) TO STDOUT (FORMAT csv);\n").arg(sql)}, QStringLiteral("copy"));
        const QStringList output{dir.filePath(QStringLiteral("copy.csv"))};
        const QString exportFile = dir.filePath(QStringLiteral("export.csv"));
        for (int round = 0; round < kRounds; ++round) {
            double p = 0;
            double e = 0;
            if (round % 2 == 0) {
                p = psql.run(script, output);
                e = timeExport(connection, sql, exportFile, rows);
            } else {
                e = timeExport(connection, sql, exportFile, rows);
                p = psql.run(script, output);
            }
            ours.push_back(e);
            theirs.push_back(p);
            ratios.push_back(e / p);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "export failed: %s\n", e.what());
        return 2;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double ratio = median(ratios);
    printLoad();
    std::printf("impact rows exported: %lld%s\n", static_cast<long long>(rows),
                rows < 1000000 ? " (fewer than 1,000,000: is the server at scale 10?)" : "");
    std::printf("%d pairs; file %.1f MB; peak memory %.1f MB\n", kRounds,
                QFileInfo(dir.filePath(QStringLiteral("export.csv"))).size() / 1e6, usage.ru_maxrss / 1024.0);
    std::printf("CSV export median %.3f s, psql COPY to csv median %.3f s\n", median(ours), median(theirs));
    std::printf("CSV export vs psql (one connection each): median time ratio %.3f (target <= %.2f) %s\n",
                ratio, kTargetRatio, ratio <= kTargetRatio ? "met" : "NOT MET");
    return ratio <= kTargetRatio ? 0 : 1;
}
