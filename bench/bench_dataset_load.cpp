// Loads a large query result into a DataSet and compares time and memory with psql:
//   time:   DataSet::open() against `psql -At -c QUERY > /dev/null` and against the server's
//           own floor, COPY (QUERY) TO '/dev/null' run inside the server;
//   wait:   DataSet::open() waiting in the event loop (the program's non-blocking path) against
//           the same rows fetched with libpq's blocking wait (PQgetResult), paired runs in this
//           process; target <= 1.05;
//   memory: peak RSS growth of a fresh process that only loads the rows, against the bytes of
//           `psql -At -c QUERY` output.
// Environment: PGHOST (socket directory), PGPORT; VANTO_BENCH_DB (default exante),
// VANTO_BENCH_ROWS (default 1000000, a LIMIT), VANTO_BENCH_QUERY (replaces the impact query),
// VANTO_BENCH_RUNS (default 3). Times are the best of the runs, as other processes on the
// machine can only add to them; the three measurements alternate within each run.
#include "bench_support.h"
#include "db/connection.h"
#include "db/dataset.h"

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <libpq-fe.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace vanto::bench;

namespace {

using Clock = std::chrono::steady_clock;

// The 32 columns of the impact row: the 28 stored ones and the four descriptions.
QString impactQuery(qint64 rows) {
    return QStringLiteral(
               "SELECT \"EnergyImpact\".*, \"BldgType\".\"BldgTypeDesc\" AS \"BldgType_desc\","
               " \"BldgVint\".\"BldgVintDesc\" AS \"BldgVint_desc\", \"BldgLoc\".\"BldgLocDesc\" AS "
               "\"BldgLoc_desc\","
               " \"PA\".\"Name\" AS \"IOUname\" FROM exante.\"EnergyImpact\""
               " INNER JOIN spt.\"PA\" ON \"EnergyImpact\".\"PA\" = \"PA\".\"PA\""
               " INNER JOIN applic.\"BldgLoc\" ON \"EnergyImpact\".\"BldgLoc\" = \"BldgLoc\".\"BldgLoc\""
               " INNER JOIN applic.\"BldgType\" ON \"EnergyImpact\".\"BldgType\" = \"BldgType\".\"BldgType\""
               " INNER JOIN applic.\"BldgVint\" ON \"EnergyImpact\".\"BldgVint\" = \"BldgVint\".\"BldgVint\""
               " LIMIT %1")
        .arg(rows);
}

QString query() {
    const QString custom = env("VANTO_BENCH_QUERY", "");
    return custom.isEmpty() ? impactQuery(env("VANTO_BENCH_ROWS", "1000000").toLongLong()) : custom;
}

QString database() {
    return env("VANTO_BENCH_DB", "exante");
}

long statusKb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::atol(line.c_str() + std::string(key).size());
    return 0;
}

void connect(vanto::Connection& c, const QString& user) {
    c.setServer(env("PGHOST", "/tmp"));
    c.setPort(env("PGPORT", "5432").toInt());
    c.setDatabase(database());
    c.setUserName(user);
    c.connectToServer();
}

// Child mode: load once, print "<rows> <peak RSS growth in bytes> <seconds>".
int loadChild() {
    vanto::Connection c;
    connect(c, env("VANTO_BENCH_USER", "postgres"));
    vanto::DataSet ds(&c);
    ds.setSql(query());
    const long baseline = statusKb("VmRSS:");
    const auto start = Clock::now();
    ds.open();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const long peak = statusKb("VmHWM:");
    std::printf("%d %ld %.6f\n", ds.recordCount(), (peak - baseline) * 1024, seconds);
    return 0;
}

double shellSeconds(const QString& command) {
    const auto start = Clock::now();
    if (QProcess::execute(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command}) != 0) {
        std::fprintf(stderr, "failed: %s\n", qPrintable(command));
        std::exit(1);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

QString shellQuoted(const QString& text) {
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("'\\''")) +
           QLatin1Char('\'');
}

QString psqlCommand(const QString& sql) {
    return QStringLiteral("psql -X -q -At -U postgres -d %1 -c %2")
        .arg(shellQuoted(database()), shellQuoted(sql));
}

// A row of libpq's single-row mode as the data set's loader reads it.
class PgRow final : public vanto::ResultRow {
public:
    explicit PgRow(const PGresult* result) : m_result(result) {}
    int columnCount() const override { return PQnfields(m_result); }
    bool isNull(int column) const override { return PQgetisnull(m_result, 0, column); }
    std::string_view bytes(int column) const override {
        return {PQgetvalue(m_result, 0, column), static_cast<std::size_t>(PQgetlength(m_result, 0, column))};
    }

private:
    const PGresult* m_result;
};

// The blocking path: the same rows into the same storage, libpq blocking in PQgetResult.
double blockingLoadSeconds(const QString& sql, long long& rows) {
    const QByteArray info = QStringLiteral("host=%1 port=%2 dbname=%3 user=postgres client_encoding=UTF8")
                                .arg(env("PGHOST", "/tmp"), env("PGPORT", "5432"), database())
                                .toUtf8();
    PGconn* conn = PQconnectdb(info.constData());
    if (PQstatus(conn) != CONNECTION_OK) {
        std::fprintf(stderr, "blocking connect failed: %s\n", PQerrorMessage(conn));
        std::exit(1);
    }
    const auto start = Clock::now();
    PQsendQuery(conn, sql.toUtf8().constData());
    PQsetSingleRowMode(conn);
    vanto::LoadedRowsSink sink;
    bool described = false;
    while (PGresult* result = PQgetResult(conn)) {
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_SINGLE_TUPLE || status == PGRES_TUPLES_OK) {
            if (!described) {
                std::vector<vanto::ColumnInfo> columns;
                for (int c = 0; c < PQnfields(result); ++c)
                    columns.push_back({QString::fromUtf8(PQfname(result, c)), PQftype(result, c)});
                sink.columns(columns);
                described = true;
            }
            if (status == PGRES_SINGLE_TUPLE)
                sink.row(PgRow(result));
        } else {
            std::fprintf(stderr, "blocking load failed: %s\n", PQresultErrorMessage(result));
            std::exit(1);
        }
        PQclear(result);
    }
    vanto::DataSet ds;
    ds.openLoaded(std::move(sink.rows()));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    rows = ds.recordCount();
    PQfinish(conn);
    return seconds;
}

// The program's path: the connection waits in the application's event loop.
double nonBlockingLoadSeconds(const QString& sql, long long& rows) {
    vanto::Connection c;
    connect(c, QStringLiteral("postgres"));
    vanto::DataSet ds(&c);
    ds.setSql(sql);
    const auto start = Clock::now();
    ds.open();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    rows = ds.recordCount();
    return seconds;
}

struct ChildResult {
    long long rows = 0;
    double bytes = 0;
    double seconds = 0;
};

ChildResult runChild(const char* self) {
    QProcess child;
    child.start(QString::fromLocal8Bit(self), {QStringLiteral("--load-child")});
    child.waitForFinished(-1);
    ChildResult r;
    if (child.exitCode() != 0 || std::sscanf(child.readAllStandardOutput().constData(), "%lld %lf %lf",
                                             &r.rows, &r.bytes, &r.seconds) != 3) {
        std::fprintf(stderr, "load child failed: %s\n", child.readAllStandardError().constData());
        std::exit(1);
    }
    return r;
}

double best(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc > 1 && std::string(argv[1]) == "--load-child")
        return loadChild();

    const QString sql = query();
    const int runs = std::max(1, env("VANTO_BENCH_RUNS", "3").toInt());
    std::vector<double> psqlTimes, copyTimes, loadTimes, loadBytes;
    long long rows = 0;
    for (int i = 0; i < runs; ++i) {
        psqlTimes.push_back(shellSeconds(psqlCommand(sql) + QStringLiteral(" > /dev/null")));
        copyTimes.push_back(shellSeconds(psqlCommand(QStringLiteral("COPY (%1) TO '/dev/null'").arg(sql))));
        const ChildResult r = runChild(argv[0]);
        loadTimes.push_back(r.seconds);
        loadBytes.push_back(r.bytes);
        rows = r.rows;
    }
    QProcess wc;
    wc.start(QStringLiteral("/bin/sh"),
             {QStringLiteral("-c"), psqlCommand(sql) + QStringLiteral(" | wc -c")});
    wc.waitForFinished(-1);
    const double psqlBytes = wc.readAllStandardOutput().trimmed().toDouble();

    const double psqlTime = best(psqlTimes), copyTime = best(copyTimes), loadTime = best(loadTimes);
    const double memory = *std::max_element(loadBytes.begin(), loadBytes.end());
    std::printf("rows loaded: %lld (database %s, best of %d runs)\n", rows, qPrintable(database()), runs);
    std::printf("psql -At output: %.0f bytes; dataset memory (largest peak RSS growth): %.0f bytes\n",
                psqlBytes, memory);
    std::printf("dataset memory ratio vs psql output: %.2f (target <= 0.70)\n", memory / psqlBytes);
    std::printf("times: psql -At %.3f s, server COPY floor %.3f s, dataset load %.3f s\n", psqlTime, copyTime,
                loadTime);
    std::printf("dataset load time ratio vs psql: %.2f (target <= 0.70)\n", loadTime / psqlTime);
    std::printf("dataset load time ratio vs server COPY floor: %.2f\n", loadTime / copyTime);

    // Waiting in the event loop against libpq's blocking wait, alternating which goes first.
    const int pairs = std::max(3, env("VANTO_BENCH_WAIT_RUNS", "5").toInt());
    std::vector<double> ratios, blockingTimes, eventTimes;
    long long blockingRows = 0, eventRows = 0;
    for (int i = 0; i < pairs; ++i) {
        double b = 0, e = 0;
        if (i % 2 == 0) {
            b = blockingLoadSeconds(sql, blockingRows);
            e = nonBlockingLoadSeconds(sql, eventRows);
        } else {
            e = nonBlockingLoadSeconds(sql, eventRows);
            b = blockingLoadSeconds(sql, blockingRows);
        }
        blockingTimes.push_back(b);
        eventTimes.push_back(e);
        ratios.push_back(e / b);
    }
    const double waitRatio = median(ratios);
    std::printf("wait: %lld rows; best of %d paired runs: non-blocking (event loop) %.3f s, blocking "
                "(PQgetResult) %.3f s%s\n",
                eventRows, pairs, best(eventTimes), best(blockingTimes),
                eventRows == blockingRows ? "" : " (row counts differ)");
    std::printf("non-blocking / blocking load: median time ratio %.3f (target <= 1.05) %s\n", waitRatio,
                waitRatio <= 1.05 ? "met" : "NOT MET");
    return waitRatio <= 1.05 && eventRows == blockingRows ? 0 : 1;
}
