// How soon a cancel ends what waits for the server: a cancel asked for 1 s after the start of
// "SELECT pg_sleep(30)", of a 1M-row DataSet load, and of a batch of four pg_sleep(30) statements
// on its extra connections; each figure is the time from the request to the end of the call,
// against the 1 s the cancel is allowed. The event loop runs meanwhile, as in the program.
// Environment: PGHOST, PGPORT; VANTO_BENCH_ROWS (default 1000000).

#include "bench_support.h"
#include "db/batch_loads.h"
#include "db/connection.h"
#include "db/dataset.h"

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <functional>

using namespace vanto;
using namespace vanto::bench;

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kTargetSeconds = 1.0;

QString impactQuery(qint64 rows) {
    return QStringLiteral(
               "SELECT \"EnergyImpact\".*, \"PA\".\"Name\" AS \"IOUname\" FROM exante.\"EnergyImpact\""
               " INNER JOIN spt.\"PA\" ON \"EnergyImpact\".\"PA\" = \"PA\".\"PA\" LIMIT %1")
        .arg(rows);
}

struct Latency {
    double seconds = -1; // from the cancel request to the end of the call
    bool cancelled = false;
    qint64 rowsBefore = 0; // rows received when the cancel came (loads only)
};

// Runs the call; a timer asks for the cancel after 1 s. The timer ends with the call: a call that
// finishes first (a small server) is not cancelled, and nothing fires into the next one.
Latency cancelledAfterOneSecond(const std::function<void()>& call, const std::function<void()>& cancel) {
    Clock::time_point requested{};
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        requested = Clock::now();
        cancel();
    });
    timer.start(1000);
    Latency latency;
    try {
        call();
    } catch (const DbError& e) {
        latency.cancelled = e.cancelled();
        if (!latency.cancelled)
            std::fprintf(stderr, "failed: %s\n", e.what());
    }
    if (requested != Clock::time_point{})
        latency.seconds = std::chrono::duration<double>(Clock::now() - requested).count();
    return latency;
}

bool report(const char* what, const Latency& l) {
    const bool met = l.cancelled && l.seconds >= 0 && l.seconds <= kTargetSeconds;
    std::printf("%s: ended %.3f s after the cancel request%s (target <= %.1f s) %s\n", what, l.seconds,
                l.cancelled ? "" : ", NOT as cancelled", kTargetSeconds, met ? "met" : "NOT MET");
    return met;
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
    bool met = true;
    const auto cancelMain = [&connection] { connection.cancel(); };

    met &= report(
        "SELECT pg_sleep(30)",
        cancelledAfterOneSecond([&] { connection.exec(QStringLiteral("SELECT pg_sleep(30)")); }, cancelMain));

    const qint64 rows = env("VANTO_BENCH_ROWS", "1000000").toLongLong();
    DataSet ds(&connection);
    ds.openStatement(QStringLiteral("SELECT 1 AS before"), {});
    const Latency load =
        cancelledAfterOneSecond([&] { ds.openStatement(impactQuery(rows), {}); }, cancelMain);
    met &= report(qPrintable(QStringLiteral("%1-row DataSet load").arg(rows)), load);
    if (ds.recordCount() != 1 || ds.fieldNames() != QStringList{QStringLiteral("before")}) {
        std::printf("the cancelled load changed the data set\n");
        met = false;
    }

    BatchLoads batch(connection, BatchLoads::kDefaultConnections);
    for (int i = 0; i < BatchLoads::kDefaultConnections; ++i)
        batch.submit(QStringLiteral("SELECT pg_sleep(30)"), {});
    met &= report("batch of 4 x pg_sleep(30) on its extra connections",
                  cancelledAfterOneSecond([&] { batch.take(); }, [&batch] { batch.cancel(); }));
    try {
        met &= connection.queryValue(QStringLiteral("SELECT 1")).toLongLong() == 1;
    } catch (const DbError& e) {
        std::printf("the connection is not usable after the cancels: %s\n", e.what());
        met = false;
    }
    return met ? 0 : 1;
}
