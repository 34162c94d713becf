/*
 * Runs batches of statements against a live PostgreSQL server and checks that their rows come back
 * in submission order, although extra connections work on them side by side. The fixture's main
 * connection is the one each batch is built on, while admin observes and terminates backends from
 * outside. Backend process IDs tell the connections apart throughout. The tests go from plain
 * loading through cancelling and a lost backend to ItemLoadsAhead, which asks a planning function
 * for the statement of each list item.
 */
#include "db/batch_loads.h"
#include "db/dataset.h"
#include "db/scratch_db.h"
#include "support/pg_env.h"

#include <QSet>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using namespace vanto;

namespace {

using namespace std::chrono_literals;

// A data set over loaded rows, to read them back.
std::unique_ptr<DataSet> opened(LoadedRows rows) {
    auto ds = std::make_unique<DataSet>();
    ds->openLoaded(std::move(rows));
    return ds;
}

class BatchLoadsDb : public ::testing::Test {
protected:
    void SetUp() override {
        // This logs in as postgres, the default user of connectTo, because pg_stat_activity hides
        // the statements of other users' sessions from ordinary roles, and activeSleeps reads
        // them.
        test::connectTo(admin, QStringLiteral("exante"));
        // The public account over TCP with SSL and its own time-outs: the extra connections must
        // meet the server the same way.
        ASSERT_GT(test::pgTcpPort(), 0) << "PGTCPPORT is not set";
        main.setServer(QStringLiteral("127.0.0.1"));
        main.setPort(test::pgTcpPort());
        main.setDatabase(QStringLiteral("exante"));
        main.setUserName(test::demoAccount("PublicUser"));
        main.setPassword(test::demoAccount("PublicPassword"));
        main.setSslMode(SslMode::Require);
        // The two time-outs differ from each other, so a mix-up would show; a later test expects
        // them back from the server as "45s" and "7s".
        main.setStatementTimeoutSeconds(45);
        main.setLockTimeoutSeconds(7);
        main.connectToServer();
    }

    // What the server runs for the backends now: "active" with the statement, or "idle".
    int activeSleeps(const std::vector<int>& pids) {
        int active = 0;
        // An entry of zero or less names no backend and is passed over. The match on pg_sleep
        // keeps other statements of the same backend from counting.
        for (const int pid : pids)
            if (pid > 0 && admin.queryValue("SELECT count(*) FROM pg_stat_activity WHERE pid = $1 AND "
                                            "state = 'active' AND query LIKE '%pg_sleep%'",
                                            {pid})
                                   .toLongLong() > 0)
                ++active;
        return active;
    }

    // Waits (a few seconds at most) until the condition holds.
    template <typename Condition> bool eventually(Condition condition) {
        // A hundred rounds with pauses of 50 ms make about 5 seconds, plus the time the condition
        // itself takes. The check after the loop covers the last pause.
        for (int i = 0; i < 100; ++i) {
            if (condition())
                return true;
            std::this_thread::sleep_for(50ms);
        }
        return condition();
    }

    // The batches are locals of the test bodies, so they are gone before these connections are
    // destroyed.
    Connection admin;
    Connection main;
};

TEST_F(BatchLoadsDb, RowsComeInSubmissionOrderWhateverHowLongEachStatementRuns) {
    // Six statements for three extra connections: some have to wait for a free one, and after the
    // sixth submit canSubmit must be false.
    BatchLoads batch(main, 3, 6);
    // The first statements run longest, so later ones finish first on the other connections.
    const double sleeps[] = {0.4, 0.3, 0.2, 0.0, 0.1, 0.0};
    // Statement i returns i + 1 rows holding the number i + 1, so both the row count and the first
    // column show whose result a take delivered. The third statement, for example, gives three
    // rows of 3.
    for (int i = 0; i < 6; ++i)
        batch.submit(
            QStringLiteral("SELECT $1::int AS n, pg_backend_pid() AS pid, pg_sleep($2) IS NULL AS slept "
                           "FROM generate_series(1, $1::int)"),
            {i + 1, sleeps[i]});
    EXPECT_FALSE(batch.canSubmit());
    QSet<qint64> pids;
    for (int i = 0; i < 6; ++i) {
        const auto rows = opened(batch.take());
        ASSERT_EQ(rows->recordCount(), i + 1);
        EXPECT_EQ(rows->asInteger(0, 0), i + 1);
        pids.insert(rows->asInteger(0, 1));
    }
    EXPECT_EQ(batch.pending(), 0);
    EXPECT_TRUE(batch.canSubmit());
    // The loads ran on the extra connections, never on the main one.
    EXPECT_GT(pids.size(), 1);
    EXPECT_FALSE(pids.contains(main.backendPid()));
}

TEST_F(BatchLoadsDb, ExtraConnectionsTakeTheAccountSslAndTimeOutsOfTheMainOne) {
    // The server reports these values for the session that asks, so they show what is in force
    // there and not what the client meant to set.
    const QString sql = QStringLiteral(
        "SELECT current_user::text, current_setting('statement_timeout'), current_setting('lock_timeout'), "
        "s.ssl, current_setting('application_name') FROM pg_stat_ssl s WHERE s.pid = pg_backend_pid()");
    const auto own = opened(loadRows(main, sql, {}));
    BatchLoads batch(main, 2);
    batch.submit(sql, {});
    const auto extra = opened(batch.take());
    ASSERT_EQ(own->recordCount(), 1);
    ASSERT_EQ(extra->recordCount(), 1);
    EXPECT_EQ(extra->asString(0, 0), test::demoAccount("PublicUser"));
    EXPECT_EQ(extra->asString(0, 1), QStringLiteral("45s"));
    EXPECT_EQ(extra->asString(0, 2), QStringLiteral("7s"));
    EXPECT_TRUE(extra->asBoolean(0, 3));
    // The comparison with the main connection also covers application_name, the one column without
    // a fixed expectation above.
    for (int c = 0; c < own->fieldCount(); ++c)
        EXPECT_EQ(extra->asString(0, c), own->asString(0, c)) << c;
}

TEST_F(BatchLoadsDb, WithoutExtraConnectionsEachStatementRunsOnTheMainOneWhenTaken) {
    // With no extra connections the look-ahead is one: a single submit fills the batch, and a
    // second take finds nothing pending and throws.
    BatchLoads batch(main, 0);
    EXPECT_EQ(batch.lookAhead(), 1);
    batch.submit(QStringLiteral("SELECT pg_backend_pid()"), {});
    EXPECT_FALSE(batch.canSubmit());
    EXPECT_EQ(opened(batch.take())->asInteger(0, 0), main.backendPid());
    EXPECT_THROW(batch.take(), std::logic_error);
}

TEST_F(BatchLoadsDb, CancelEndsTheStatementsInFlightOnEveryConnectionAndTheConnectionsStayUsable) {
    // Five statements on three connections leave two waiting, so the cancel has to reach running
    // and queued ones alike.
    BatchLoads batch(main, 3, 5);
    for (int i = 0; i < 5; ++i)
        batch.submit(QStringLiteral("SELECT pg_sleep(30)"), {});
    // Waiting for exactly three active sleeps makes sure that the cancel meets statements already
    // running on the server.
    ASSERT_TRUE(eventually([&] { return activeSleeps(batch.backendPids()) == 3; }));
    // Escape or Ctrl+C comes from elsewhere while the loop waits for its next rows.
    std::thread user([&batch] {
        std::this_thread::sleep_for(200ms);
        batch.cancel();
    });
    const auto start = std::chrono::steady_clock::now();
    // A plain try block is used because the error itself is examined: it must say that it was
    // cancelled, not merely that something failed.
    try {
        batch.take();
        ADD_FAILURE() << "the cancelled statement gave rows";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.cancelled()) << e.what();
    }
    user.join();
    // The statements sleep for 30 seconds, so a take that returns within 10 cannot have waited for
    // one to finish.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    // Every statement submitted before the cancel reports it, none runs on.
    for (int i = 1; i < 5; ++i)
        EXPECT_THROW(batch.take(), DbError);
    EXPECT_TRUE(eventually([&] { return activeSleeps(batch.backendPids()) == 0; }));
    // The same connections take the next statements.
    const std::vector<int> before = batch.backendPids();
    for (int i = 0; i < 3; ++i)
        batch.submit(QStringLiteral("SELECT $1::int"), {i});
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(opened(batch.take())->asInteger(0, 0), i);
    // Unchanged process IDs prove that the cancel ended the statements without the connections
    // being opened anew.
    EXPECT_EQ(batch.backendPids(), before);
    EXPECT_EQ(main.queryValue(QStringLiteral("SELECT 1")).toLongLong(), 1);
}

TEST_F(BatchLoadsDb, ATerminatedExtraConnectionGivesItsStatementAClearErrorAndConnectsAgainForTheNext) {
    BatchLoads batch(main, 2, 2);
    // The statements name themselves, so that the server shows which backend runs the first.
    batch.submit(QStringLiteral("SELECT pg_sleep(30) AS first_job"), {});
    batch.submit(QStringLiteral("SELECT pg_sleep(30) AS second_job"), {});
    ASSERT_TRUE(eventually([&] { return activeSleeps(batch.backendPids()) == 2; }));
    // The pattern has no wildcard at its end, so it finds the backend whose statement ends in
    // first_job. The admin session carries the same words in its own query and is excluded by its
    // process ID.
    EXPECT_EQ(admin
                  .queryValue(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE "
                                             "query LIKE '%AS first_job' AND pid <> pg_backend_pid()"))
                  .toBool(),
              true);
    try {
        batch.take();
        ADD_FAILURE() << "a terminated backend gave rows";
    } catch (const DbError& e) {
        EXPECT_FALSE(e.cancelled());
        // Either wording may arrive: the server's parting message or the client library's report
        // that the connection went away.
        EXPECT_TRUE(e.message().contains(QStringLiteral("terminating connection")) ||
                    e.message().contains(QStringLiteral("closed the connection")))
            << e.what();
    }
    // The second statement would still sleep for up to 30 seconds; clear drops it, and the next
    // line waits until the server no longer shows it running.
    batch.clear();
    EXPECT_TRUE(eventually([&] { return activeSleeps(batch.backendPids()) == 0; }));
    for (int i = 0; i < 4; ++i)
        batch.submit(QStringLiteral("SELECT $1::int"), {i});
    // Each result must equal its loop number, so a row left over from the dropped statements would
    // be noticed.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(opened(batch.take())->asInteger(0, 0), i);
    EXPECT_EQ(main.queryValue(QStringLiteral("SELECT 1")).toLongLong(), 1);
}

} // namespace

// Items of a list: every third without a statement, each other's statement returns its number.
TEST_F(BatchLoadsDb, ItemLoadsComeForTheItemTakenThoseSkippedAreDroppedAndACancelEndsTheRestOnly) {
    // The same steps run without extra connections, where a statement waits for its take, and with
    // three, where items are loaded ahead.
    for (const int connections : {0, 3}) {
        SCOPED_TRACE(connections);
        BatchLoads batch(main, connections);
        std::vector<int> planned;
        const auto plan = [&planned](int item) -> std::optional<BatchStatement> {
            planned.push_back(item);
            if (item % 3 == 2)
                return std::nullopt;
            return BatchStatement{QStringLiteral("SELECT $1::int, pg_sleep(0.02) IS NULL"), {item}};
        };
        {
            // The inner block destroys the loader before the checks below, which expect that it
            // leaves nothing pending in the batch.
            ItemLoadsAhead ahead(batch, 12, plan);
            // The jump from 3 to 7 skips items 4 and 6, which have statements, and 5, which has
            // none. Their rows must not turn up for item 7.
            for (const int item : {0, 1, 2, 3, 7, 8, 10}) {
                std::optional<LoadedRows> rows = ahead.take(item);
                ASSERT_EQ(rows.has_value(), item % 3 != 2) << item;
                if (rows) {
                    EXPECT_EQ(opened(std::move(*rows))->asInteger(0, 0), item);
                }
            }
        }
        // Each item planned once, in order: loaded ahead, all of them up to the end of the list;
        // without extra connections only those taken.
        const std::vector<int> expected = connections == 0
                                              ? std::vector<int>{0, 1, 2, 3, 7, 8, 10}
                                              : std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
        EXPECT_EQ(planned, expected);
        EXPECT_EQ(batch.pending(), 0);

        planned.clear();
        ItemLoadsAhead ahead(batch, 6, [&](int item) {
            planned.push_back(item);
            return std::optional<BatchStatement>{
                {QStringLiteral("SELECT $1::int, pg_sleep(30) IS NULL"), {item}}};
        });
        // The cancel comes from a second thread while take blocks. In the round without extra
        // connections it has to stop a statement on the main connection.
        std::thread user([&batch] {
            std::this_thread::sleep_for(300ms);
            batch.cancel();
        });
        const auto start = std::chrono::steady_clock::now();
        try {
            ahead.take(0);
            ADD_FAILURE() << "the cancelled statement gave rows";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.cancelled()) << e.what();
        }
        user.join();
        EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
        EXPECT_TRUE(eventually([&] { return activeSleeps(batch.backendPids()) == 0; }));
        EXPECT_EQ(main.queryValue(QStringLiteral("SELECT 1")).toLongLong(), 1);
        // Items loaded ahead before the cancel report it; the batch loads the next ones again.
        batch.clear();
        // The added 100 tells these rows from those of the earlier statements, which return the
        // bare item number: item 0 must now give 100.
        ItemLoadsAhead next(batch, 3, [](int item) {
            return std::optional<BatchStatement>{{QStringLiteral("SELECT $1::int + 100"), {item}}};
        });
        for (int item = 0; item < 3; ++item)
            EXPECT_EQ(opened(*next.take(item))->asInteger(0, 0), item + 100);
    }
}
