// Many analysts on one server behind the transaction pooler: 32 vanto-cli clients at once run a
// fixed mix (measure-list impact exports, catalog and measure exports, one catalog record's CEV
// values) while the operator's MeasEnImp update runs over the whole measure list; the reference is
// the same runs one at a time, in the same run of this program. Readers on the pooler meanwhile load
// the MeasEnImp rows of a few measures over and over: each read must show the rows before the
// update or the rows after it, never a mix. Before the update those measures' stored rows are
// altered with SQL (a row deleted, a value shifted) so that old and new differ; the update rebuilds
// them and the table is put back as it was found afterwards. The pooler is started when it is not
// running (and stopped again).

#include "bench_support.h"
#include "db/batch_loads.h"
#include "db/connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace vanto;
using namespace vanto::bench;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kClients = 32;
constexpr int kReaders = 4;
constexpr int kWatchedMeasures = 12;
constexpr int kPairs = 5;
constexpr int kCevRecords = 8;
constexpr int kCevProbes = 40;
constexpr int kMaxReadsPerReader = 200000;
constexpr auto kPhaseLimit = std::chrono::minutes(10);
constexpr int kRunLimitMs = 180000;
const QString kOperator = QStringLiteral("TARNop");

int rounds() {
    return std::max(1, env("VANTO_BENCH_ROUNDS", "1").toInt());
}

QString sourceFile(const char* relative) {
    return QStringLiteral(VANTO_SOURCE_DIR "/") + QLatin1String(relative);
}

QString account(const QString& key) {
    for (const QString& file : {sourceFile("sql/demo-accounts.ini"), sourceFile("sql/demo-deploy.ini")}) {
        QSettings ini(file, QSettings::IniFormat);
        if (ini.contains("Accounts/" + key))
            return ini.value("Accounts/" + key).toString();
    }
    throw std::runtime_error("no account " + key.toStdString() + " in the demo files");
}

QString pgLocal(const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(sourceFile("scripts/pg-local"), args);
    if (!p.waitForFinished(300000))
        throw std::runtime_error("scripts/pg-local " + args.join(' ').toStdString() + " did not finish");
    return QString::fromUtf8(p.readAll());
}

QString statusValue(const QString& status, const char* name) {
    const QRegularExpression line(QStringLiteral("^%1=(.*)$").arg(QLatin1String(name)),
                                  QRegularExpression::MultilineOption);
    return line.match(status).captured(1);
}

// The pooler of scripts/pg-local for the length of the run: the one running, or one started here
// (at the scale the cluster holds, so that nothing is loaded again) and stopped at the end.
class PoolerInUse {
public:
    PoolerInUse() {
        const QString status = pgLocal({"status"});
        m_port = statusValue(status, "PGPOOLERPORT").toInt();
        if (m_port > 0)
            return;
        const QString scale = statusValue(status, "VANTO_PG_SCALE");
        const QString started = pgLocal(scale.isEmpty() ? QStringList{"start", "--pooler"}
                                                        : QStringList{"start", "--pooler", "--scale", scale});
        m_port = statusValue(started, "PGPOOLERPORT").toInt();
        if (m_port == 0)
            throw std::runtime_error("the pooler did not start: " + started.toStdString());
        m_startedHere = true;
    }
    ~PoolerInUse() {
        if (m_startedHere)
            pgLocal({"stop", "--pooler"});
    }
    PoolerInUse(const PoolerInUse&) = delete;
    PoolerInUse& operator=(const PoolerInUse&) = delete;
    int port() const { return m_port; }

private:
    int m_port = 0;
    bool m_startedHere = false;
};

struct Deadline {
    Clock::time_point end = Clock::now() + kPhaseLimit;
    bool passed() const { return Clock::now() >= end; }
    int msLeft() const {
        return static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
    }
};

struct Problems {
    std::mutex mutex;
    QStringList errors;
    int shortfallNotices = 0;
    int otherLines = 0; // progress, row counts and the calculation's remarks
    void add(const QString& text) {
        std::lock_guard lock(mutex);
        errors << text;
    }
};

// What the clients share: a deployment file naming the pooler, libpq's password file with the
// accounts, and a settings folder of each client's own.
class Workspace {
public:
    explicit Workspace(int poolerPort) : m_server(QStringLiteral("127.0.0.1:%1").arg(poolerPort)) {
        if (!m_dir.isValid())
            throw std::runtime_error("no temporary folder");
        QFile deployIn(sourceFile("sql/demo-deploy.ini"));
        if (!deployIn.open(QIODevice::ReadOnly))
            throw std::runtime_error("sql/demo-deploy.ini not readable");
        write(path("deploy.ini"), deployIn.readAll()
                                      .replace("@SERVER@", m_server.toUtf8())
                                      .replace("@ROOTCERT@", qgetenv("VANTO_PG_ROOTCERT"))
                                      .replace("@PUBLIC_PASSWORD@", account("PublicPassword").toUtf8()));
        QByteArray pgpass;
        for (const auto& [user, password] : {std::pair(account("PublicUser"), account("PublicPassword")),
                                             std::pair(kOperator, account("OperatorPassword"))})
            pgpass += QStringLiteral("127.0.0.1:%1:*:%2:%3\n").arg(poolerPort).arg(user, password).toUtf8();
        write(path("pgpass"), pgpass);
        QFile::setPermissions(path("pgpass"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // A folder of the client's own, its settings logging in as the given account.
    QString clientFolder(const QString& name, const QString& user) const {
        const QString folder = path(name);
        QDir().mkpath(folder);
        write(QDir(folder).filePath("VANTO.ini"), ("[LogIn]\nUser=" + user + "\nPassword=none\n").toUtf8());
        return folder;
    }

    QProcessEnvironment environment(const QString& folder) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PGPASSFILE", path("pgpass"));
        env.insert("VANTO_SETTINGS_DIR", folder);
        env.insert("VANTO_DEPLOY", path("deploy.ini"));
        env.insert("HOME", folder);
        env.insert("LC_ALL", "C.UTF-8");
        for (const char* name : {"PGPASSWORD", "PGHOST", "PGPORT", "PGHOSTADDR", "PGSERVICE"})
            env.remove(name);
        return env;
    }

    static void write(const QString& file, const QByteArray& text) {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text) != text.size())
            throw std::runtime_error("cannot write " + file.toStdString());
    }

private:
    QTemporaryDir m_dir;
    QString m_server;
};

QString cliPath() {
    return QDir(QCoreApplication::applicationDirPath()).filePath("../vanto-cli");
}

bool isShortfallNotice(const QString& line) {
    static const QString head = connectionShortfallMessage(0, 0).section(':', 0, 0);
    return line.contains(head);
}

// vanto-cli reports progress on standard error too; these are the lines that tell of something
// not done.
bool isErrorLine(const QString& line) {
    static const QRegularExpression error(
        QStringLiteral("error|not written|interrupted|not available|refused|failed|could not|cannot|"
                       "timed out|denied|too many"),
        QRegularExpression::CaseInsensitiveOption);
    return error.match(line).hasMatch();
}

// One vanto-cli run; a non-zero exit, a time-out or an error line on standard error is an error.
// Returns what it wrote on standard output.
QByteArray runCli(const Workspace& ws, const QString& folder, const QStringList& args,
                  const Deadline& deadline, Problems& problems) {
    QProcess process;
    process.setProcessEnvironment(ws.environment(folder));
    process.start(cliPath(), args);
    const int wait = std::max(1, std::min(kRunLimitMs, deadline.msLeft()));
    if (!process.waitForFinished(wait)) {
        process.kill();
        process.waitForFinished(5000);
        problems.add("vanto-cli " + args.join(' ') + ": did not finish in time");
        return {};
    }
    const QStringList lines =
        QString::fromUtf8(process.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        if (isShortfallNotice(line)) {
            std::lock_guard lock(problems.mutex);
            ++problems.shortfallNotices;
        } else if (isErrorLine(line)) {
            problems.add("vanto-cli " + args.join(' ') + ": " + line);
        } else {
            std::lock_guard lock(problems.mutex);
            ++problems.otherLines;
        }
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        problems.add(QStringLiteral("vanto-cli %1: exit %2").arg(args.join(' ')).arg(process.exitCode()));
    return process.readAllStandardOutput();
}

// What one analyst does in a round, the clients spread over the catalog records.
std::vector<QStringList> mixOf(int client, const QString& folder, const QStringList& catalog) {
    const auto out = [&folder](const char* name) { return QDir(folder).filePath(QLatin1String(name)); };
    return {
        {"impacts", "--measure-list", "--out", out("impacts.csv")},
        {"export", "catalog", "--out", out("catalog.csv")},
        {"export", "measures", "--out", out("measures.csv")},
        {"cev", "--catalog", catalog[client % catalog.size()], "--out", out("cev.csv")},
    };
}

struct Client {
    QString folder;
    std::vector<QStringList> mix;
};

std::vector<Client> makeClients(const Workspace& ws, const QStringList& catalog) {
    std::vector<Client> clients;
    const QString user = account("PublicUser");
    for (int c = 0; c < kClients; ++c) {
        const QString folder = ws.clientFolder(QStringLiteral("client-%1").arg(c), user);
        clients.push_back({folder, mixOf(c, folder, catalog)});
    }
    return clients;
}

int runsOf(const std::vector<Client>& clients) {
    return static_cast<int>(clients.size() * clients.front().mix.size()) * rounds();
}

void runRounds(const Workspace& ws, const Client& client, const Deadline& deadline, Problems& problems) {
    for (int round = 0; round < rounds() && !deadline.passed(); ++round)
        for (const QStringList& args : client.mix)
            runCli(ws, client.folder, args, deadline, problems);
}

void failIfPassed(const Deadline& deadline, const char* phase) {
    if (deadline.passed())
        throw std::runtime_error(
            std::string(phase) + " ran past its limit of " +
            std::to_string(std::chrono::duration_cast<std::chrono::seconds>(kPhaseLimit).count()) + " s");
}

double serialPhase(const Workspace& ws, const std::vector<Client>& clients, Problems& problems) {
    const Deadline deadline;
    const auto start = Clock::now();
    for (const Client& client : clients)
        runRounds(ws, client, deadline, problems);
    failIfPassed(deadline, "the one-at-a-time phase");
    return seconds(Clock::now() - start);
}

// A measure's rows as one read sees them: their count and a checksum over their text.
const QString kRowsState = QStringLiteral(
    R"(SELECT count(*) || ' ' || coalesce(md5(string_agg(t::text, ',' ORDER BY t::text)), '-')
       FROM meas."MeasEnImp" t WHERE "MeasureID" = $1)");

using States = std::map<QString, QString>;               // measure -> state
using Seen = std::map<QString, std::map<QString, long>>; // measure -> state -> reads

States statesOf(Connection& db, const QStringList& measures) {
    States states;
    for (const QString& m : measures)
        states[m] = db.queryValue(kRowsState, {m}).toString();
    return states;
}

// Loads the watched measures' rows over the pooler, one statement each, until the update ends.
void readWhileUpdating(int port, const QStringList& watched, const std::atomic<bool>& updating,
                       const Deadline& deadline, Seen& seen, Problems& problems) {
    try {
        Connection db;
        db.setEventWaits(false);
        db.setServer(QStringLiteral("127.0.0.1"));
        db.setPort(port);
        db.setDatabase(QStringLiteral("exante"));
        db.setUserName(account("PublicUser"));
        db.setPassword(account("PublicPassword"));
        db.connectToServer();
        for (int reads = 0; updating && reads < kMaxReadsPerReader && !deadline.passed(); ++reads) {
            const QString& m = watched[reads % watched.size()];
            ++seen[m][db.queryValue(kRowsState, {m}).toString()];
        }
    } catch (const std::exception& e) {
        problems.add(QStringLiteral("reader: ") + QString::fromUtf8(e.what()));
    }
}

struct ConcurrentResult {
    double clientsSeconds = 0;
    double updateSeconds = 0;
    std::vector<Seen> seen = std::vector<Seen>(kReaders);
};

ConcurrentResult concurrentPhase(const Workspace& ws, int port, const std::vector<Client>& clients,
                                 const QStringList& watched, Problems& problems) {
    const Deadline deadline;
    ConcurrentResult result;
    std::atomic<bool> updating = true;
    std::vector<std::thread> readers;
    for (int r = 0; r < kReaders; ++r)
        readers.emplace_back(readWhileUpdating, port, std::cref(watched), std::cref(updating),
                             std::cref(deadline), std::ref(result.seen[r]), std::ref(problems));
    const auto start = Clock::now();
    std::thread update([&] {
        runCli(ws, ws.clientFolder("operator", kOperator), {"meas-en-imp", "--update"}, deadline, problems);
        result.updateSeconds = seconds(Clock::now() - start);
        updating = false;
    });
    std::vector<std::thread> analysts;
    for (const Client& client : clients)
        analysts.emplace_back([&] { runRounds(ws, client, deadline, problems); });
    for (std::thread& t : analysts)
        t.join();
    result.clientsSeconds = seconds(Clock::now() - start);
    update.join();
    for (std::thread& t : readers)
        t.join();
    failIfPassed(deadline, "the many-clients phase");
    return result;
}

QStringList column(Connection& db, const QString& sql) {
    return db.queryValue("SELECT string_agg(v, E'\\n' ORDER BY n) FROM (" + sql + ") AS q(v, n)")
        .toString()
        .split('\n', Qt::SkipEmptyParts);
}

// The second column of an export's rows under its header line: the IDs of what the program lists
// under its options (the measures the update rebuilds, the catalog records it shows).
QStringList exportedIds(const Workspace& ws, const char* what, const QString& header, Problems& problems) {
    const QString folder = ws.clientFolder(QStringLiteral("setup"), account("PublicUser"));
    const QString file = QDir(folder).filePath(QLatin1String(what) + ".csv");
    runCli(ws, folder, {"export", what, "--out", file}, Deadline(), problems);
    QFile csv(file);
    if (!csv.open(QIODevice::ReadOnly))
        throw std::runtime_error(std::string("the ") + what +
                                 " export was not written: " + problems.errors.join("; ").toStdString());
    QStringList ids;
    bool rows = false;
    while (!csv.atEnd()) {
        const QString line = QString::fromUtf8(csv.readLine());
        if (rows)
            ids << line.section(QStringLiteral("\",\""), 1, 1);
        rows = rows || line.startsWith(header);
    }
    if (ids.isEmpty())
        throw std::runtime_error(std::string("the ") + what + " export holds no rows");
    return ids;
}

// Catalog records spread over the list whose values the calculation gives (many demo records lack
// the costs or qualifiers it needs and are refused, which is the data's doing, not the load's).
QStringList calculableRecords(const Workspace& ws, const QStringList& catalog) {
    const QString folder = ws.clientFolder(QStringLiteral("probe"), account("PublicUser"));
    QStringList usable;
    for (int i = 0; i < kCevProbes && usable.size() < kCevRecords; ++i) {
        const QString id = catalog[i * catalog.size() / kCevProbes];
        Problems probe;
        runCli(ws, folder, {"cev", "--catalog", id, "--out", QDir(folder).filePath("cev.csv")}, Deadline(),
               probe);
        if (probe.errors.isEmpty())
            usable << id;
    }
    if (usable.isEmpty())
        throw std::runtime_error("no catalog record of the list has cost-effectiveness values");
    return usable;
}

// Every n-th of the listed measures that hold at least two rows, so that they lie all along the
// update.
QStringList watchedMeasures(Connection& db, const QStringList& listed) {
    const QStringList stored = column(db, R"(SELECT "MeasureID", row_number() OVER (ORDER BY "MeasureID")
                                            FROM meas."MeasEnImp" GROUP BY 1 HAVING count(*) >= 2)");
    QStringList all;
    for (const QString& m : stored)
        if (listed.contains(m))
            all << m;
    if (all.size() < kWatchedMeasures)
        throw std::runtime_error("too few listed measures with MeasEnImp rows: " +
                                 std::to_string(all.size()));
    QStringList watched;
    for (int i = 0; i < kWatchedMeasures; ++i)
        watched << all[i * all.size() / kWatchedMeasures];
    return watched;
}

// The stored rows of the watched measures made different from what the update writes: one row
// fewer, a value and the modification mark of the others changed.
void alter(Connection& db, const QStringList& watched) {
    Transaction t(db);
    for (const QString& m : watched) {
        db.exec(R"(DELETE FROM meas."MeasEnImp" WHERE ctid = (SELECT min(ctid) FROM meas."MeasEnImp"
                                                              WHERE "MeasureID" = $1))",
                {m});
        db.exec(R"(UPDATE meas."MeasEnImp" SET "APreWBkWh" = coalesce("APreWBkWh", 0) + 1,
                                              "LastMod" = 'altered before the update'
                   WHERE "MeasureID" = $1)",
                {m});
    }
    t.commit();
}

void restore(Connection& db) {
    db.exec(
        R"(BEGIN; DELETE FROM meas."MeasEnImp"; INSERT INTO meas."MeasEnImp" SELECT * FROM kept; COMMIT)");
}

struct TornCheck {
    long oldReads = 0, newReads = 0, tornReads = 0;
    QStringList unchanged, torn;
};

void check(const QStringList& watched, const States& before, const States& after,
           const std::vector<Seen>& seen, TornCheck& c) {
    for (const QString& m : watched) {
        if (before.at(m) == after.at(m))
            c.unchanged << m;
        for (const Seen& s : seen) {
            const auto it = s.find(m);
            if (it == s.end())
                continue;
            for (const auto& [state, reads] : it->second) {
                if (state == before.at(m))
                    c.oldReads += reads;
                else if (state == after.at(m))
                    c.newReads += reads;
                else {
                    c.tornReads += reads;
                    c.torn << m + " saw " + state + " (old " + before.at(m) + ", new " + after.at(m) + ")";
                }
            }
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Problems problems;
    try {
        const PoolerInUse pooler;
        const Workspace ws(pooler.port());
        Connection admin;
        setUpLocalServer(admin, QStringLiteral("exante"), superuserAccount()); // set-up and plain-SQL checks
        admin.connectToServer();
        const QStringList listed =
            exportedIds(ws, "measures", QStringLiteral("\"Index\",\"MeasureID\""), problems);
        const QStringList catalog = calculableRecords(
            ws, exportedIds(ws, "catalog", QStringLiteral("\"id\",\"ImplementationID\""), problems));
        const QStringList watched = watchedMeasures(admin, listed);
        const std::vector<Client> clients = makeClients(ws, catalog);
        const int runs = runsOf(clients);
        std::printf("%d clients x %d rounds x %zu commands = %d vanto-cli runs a phase through the pooler "
                    "(port %d); %lld listed measures, CEV of %lld catalog records; %d paired phases\n",
                    kClients, rounds(), clients.front().mix.size(), runs, pooler.port(),
                    static_cast<long long>(listed.size()), static_cast<long long>(catalog.size()), kPairs);

        std::printf("MeasEnImp rows watched: %s\n", qPrintable(watched.join(", ")));
        admin.exec(R"(CREATE TEMP TABLE kept AS SELECT * FROM meas."MeasEnImp")");
        std::vector<double> ratios;
        TornCheck torn;
        for (int pair = 0; pair < kPairs; ++pair) {
            // Which phase goes first alternates, so that neither always meets a warmer server.
            const bool serialFirst = pair % 2 == 0;
            const double serialBefore = serialFirst ? serialPhase(ws, clients, problems) : 0;
            alter(admin, watched);
            const States before = statesOf(admin, watched);
            ConcurrentResult many;
            try {
                many = concurrentPhase(ws, pooler.port(), clients, watched, problems);
            } catch (...) {
                restore(admin);
                throw;
            }
            const States after = statesOf(admin, watched);
            restore(admin);
            const double serial = serialFirst ? serialBefore : serialPhase(ws, clients, problems);
            check(watched, before, after, many.seen, torn);
            ratios.push_back(serial / many.clientsSeconds);
            std::printf("pair %d: one at a time %.1f s (%.2f runs/s); %d at once beside the operator's "
                        "MeasEnImp update %.1f s (%.2f runs/s), update %.1f s; ratio %.2f\n",
                        pair + 1, serial, runs / serial, kClients, many.clientsSeconds,
                        runs / many.clientsSeconds, many.updateSeconds, ratios.back());
            std::fflush(stdout);
        }
        std::printf("many clients through the pooler vs one at a time: throughput ratio %.2f (median of %d "
                    "pairs)\n",
                    median(ratios), kPairs);
        std::printf("errors %lld (other lines on standard error: %d progress and remarks, %d notices of a "
                    "batch short of connections)\n",
                    static_cast<long long>(problems.errors.size()), problems.otherLines,
                    problems.shortfallNotices);
        for (const QString& e : problems.errors.mid(0, 20))
            std::printf("  %s\n", qPrintable(e));
        std::printf("MeasEnImp reads of %d measures during the updates: %ld saw the old rows, %ld the new, "
                    "%ld a mix\n",
                    kWatchedMeasures, torn.oldReads, torn.newReads, torn.tornReads);
        for (const QString& t : torn.torn.mid(0, 20))
            std::printf("  torn: %s\n", qPrintable(t));
        const bool overlapped = torn.oldReads > 0 && torn.newReads > 0;
        if (!overlapped)
            std::printf("the readers did not see both states: they did not overlap the update\n");
        torn.unchanged.removeDuplicates();
        if (!torn.unchanged.isEmpty())
            std::printf("the update left the altered rows of %s as they were\n",
                        qPrintable(torn.unchanged.join(", ")));
        const bool ok =
            problems.errors.isEmpty() && torn.tornReads == 0 && overlapped && torn.unchanged.isEmpty();
        std::printf("%s\n", ok ? "load held, nothing torn" : "FAILED");
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 2;
    }
}
