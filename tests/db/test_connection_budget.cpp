// A batch under a real connection limit: a role allowed only a few connections at a time.
#include "db/batch_loads.h"
#include "db/dataset.h"
#include "db/scratch_db.h"
#include "support/pg_env.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

using namespace vanto;

namespace {

const QString kRole = QStringLiteral("vt_budget");
const QString kPassword = QStringLiteral("vt-Budget-pw-9");

std::unique_ptr<DataSet> opened(LoadedRows rows) {
    auto ds = std::make_unique<DataSet>();
    ds->openLoaded(std::move(rows));
    return ds;
}

class ConnectionBudget : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        test::connectTo(admin, QStringLiteral("exante"));
        admin.exec(
            QStringLiteral("DO $$BEGIN CREATE ROLE %1 LOGIN; EXCEPTION WHEN duplicate_object THEN NULL; "
                           "END$$")
                .arg(kRole));
        admin.exec(QStringLiteral("ALTER ROLE %1 LOGIN CONNECTION LIMIT %2 PASSWORD %3")
                       .arg(kRole)
                       .arg(GetParam())
                       .arg(admin.escapeLiteral(kPassword)));
        admin.exec(QStringLiteral("GRANT %1 TO %2").arg(test::demoAccount("PublicUser"), kRole));
        main.setServer(test::pgHost());
        main.setPort(test::pgPort());
        main.setDatabase(QStringLiteral("exante"));
        main.setUserName(kRole);
        main.setPassword(kPassword);
        main.setNoticeHandler([this](const QString& text) { notices << text; });
        main.connectToServer();
    }
    void TearDown() override {
        main.disconnectFromServer();
        admin.exec(
            QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = '%1'")
                .arg(kRole));
        admin.exec(QStringLiteral("ALTER ROLE %1 NOLOGIN").arg(kRole));
    }
    int backendsOfRole() {
        return static_cast<int>(
            admin.queryValue("SELECT count(*) FROM pg_stat_activity WHERE usename = $1", {kRole})
                .toLongLong());
    }

    Connection admin;
    Connection main;
    QStringList notices;
};

// Four loading connections and a writing one asked for; the role allows `limit` connections in all,
// the main one among them. Every statement still loads, in order, and the write is done.
TEST_P(ConnectionBudget, ABatchGoesOnWithTheConnectionsTheServerAllowsAndSaysSoOnce) {
    const int limit = GetParam();
    BatchLoads batch(main, 4);
    ASSERT_EQ(batch.lookAhead(), 8);
    // Each statement takes long enough that every loading connection gets one and tries to connect.
    for (int i = 0; i < 8; ++i)
        batch.submit(QStringLiteral("SELECT $1::int, pg_backend_pid() FROM pg_sleep(0.2)"), {i});
    QList<int> pids;
    for (int i = 0; i < 8; ++i) {
        const auto rows = opened(batch.take());
        ASSERT_EQ(rows->recordCount(), 1);
        EXPECT_EQ(rows->asInteger(0, 0), i);
        pids << rows->asInteger(0, 1);
    }
    EXPECT_EQ(backendsOfRole(), limit);
    if (limit == 1) {
        EXPECT_EQ(pids, QList<int>(8, main.backendPid())) << "with no slot left the main connection loads";
    }
    int writtenOn = 0;
    batch.startWrite([&writtenOn](Connection& c) {
        Transaction t(c);
        writtenOn = c.queryValue("SELECT pg_backend_pid()").toInt();
        t.commit();
    });
    batch.finishWrite();
    EXPECT_NE(writtenOn, 0);
    EXPECT_LE(backendsOfRole(), limit);
    ASSERT_EQ(notices.size(), 1) << notices.join('\n').toStdString();
    EXPECT_EQ(notices.first(),
              QStringLiteral("The server has no free connection for more of this batch: it goes "
                             "on with %1 of the 6 connections it asked for.")
                  .arg(limit));
    if (limit > 1)
        return;
    // The next batch is told again: no slot for it either.
    BatchLoads again(main, 2);
    again.submit(QStringLiteral("SELECT 1 FROM pg_sleep(0.2)"), {});
    again.submit(QStringLiteral("SELECT 2 FROM pg_sleep(0.2)"), {});
    EXPECT_EQ(opened(again.take())->asInteger(0, 0), 1);
    EXPECT_EQ(opened(again.take())->asInteger(0, 0), 2);
    ASSERT_EQ(notices.size(), 2);
    EXPECT_TRUE(notices.last().contains("with 1 of the 4 connections")) << notices.last().toStdString();
}

INSTANTIATE_TEST_SUITE_P(RoleLimits, ConnectionBudget, ::testing::Values(1, 3));

// A connection refused for any other reason is a fault of the statement, not a budget to live with.
TEST(ConnectionBudgetFaults, AnExtraConnectionRefusedForAnotherReasonFailsItsStatement) {
    Connection main;
    test::connectTo(main, QStringLiteral("exante"));
    // The extra connections take the main one's settings when the batch is made.
    main.setDatabase(QStringLiteral("vt_no_such_database"));
    BatchLoads batch(main, 1);
    batch.submit(QStringLiteral("SELECT 1"), {});
    try {
        batch.take();
        ADD_FAILURE() << "the statement loaded";
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), "3D000") << e.what();
    }
}

} // namespace
