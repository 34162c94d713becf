// Exporting every energy-impact row to CSV (three-digit rounding, quoting, locale format) against
// psql's \copy of the same query to a CSV file, side by side in one run on the local server.
// Target: the export takes at most 1.1 times as long as \copy.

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
constexpr int kRounds = 3;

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

double timePsqlCopy(const QString& sql, const QString& file) {
    const QStringList args{"-X", "-q",
                           "-v", "ON_ERROR_STOP=1",
                           "-h", env("PGHOST", "/tmp"),
                           "-p", env("PGPORT", "5432"),
                           "-U", "postgres",
                           "-d", "exante",
                           "-c", QStringLiteral("\\copy (%1) to '%2' csv").arg(sql, file)};
    const auto start = std::chrono::steady_clock::now();
    QProcess psql;
    psql.start(QStringLiteral("psql"), args);
    if (!psql.waitForFinished(-1) || psql.exitCode() != 0) {
        std::fprintf(stderr, "psql failed: %s\n", psql.readAllStandardError().constData());
        std::exit(2);
    }
    return seconds(std::chrono::steady_clock::now() - start);
}

double timeExport(Connection& connection, const QString& sql, const QString& file, std::int64_t& rows) {
    CsvHeaderInfo header;
    header.databaseName = QStringLiteral("exante");
    header.userName = QStringLiteral("postgres");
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
    double best = 1e300;
    double bestCopy = 1e300;
    std::int64_t rows = 0;
    try {
        for (int round = 0; round < kRounds; ++round) {
            bestCopy = std::min(bestCopy, timePsqlCopy(sql, dir.filePath(QStringLiteral("copy.csv"))));
            best =
                std::min(best, timeExport(connection, sql, dir.filePath(QStringLiteral("export.csv")), rows));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "export failed: %s\n", e.what());
        return 2;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double ratio = best / bestCopy;
    std::printf("impact rows exported: %lld%s\n", static_cast<long long>(rows),
                rows < 1000000 ? " (fewer than 1,000,000: is the server at scale 10?)" : "");
    std::printf("best of %d runs; file %.1f MB; peak memory %.1f MB\n", kRounds,
                QFileInfo(dir.filePath(QStringLiteral("export.csv"))).size() / 1e6, usage.ru_maxrss / 1024.0);
    std::printf("CSV export %.3f s, psql \\copy to csv %.3f s: time ratio %.3f (target <= %.2f) %s\n", best,
                bestCopy, ratio, kTargetRatio, ratio <= kTargetRatio ? "met" : "NOT MET");
    return ratio <= kTargetRatio ? 0 : 1;
}
