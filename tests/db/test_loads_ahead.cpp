#include "db/loads_ahead.h"
#include "db/scratch_db.h"
#include "support/pg_env.h"

#include <QString>
#include <gtest/gtest.h>
#include <stdexcept>
#include <utility>

using namespace vanto;

namespace {

class LoadsAheadDb : public ::testing::Test {
protected:
    void SetUp() override { test::connectTo(main, QStringLiteral("exante")); }

    // Item i has loads[i] statements; each returns its item and its place among the item's loads.
    LoadsAhead<QString>::Plan planOf(std::vector<int> loads) {
        return [this, loads = std::move(loads)](int item, QString& payload) {
            planned.push_back(item);
            payload = QStringLiteral("item %1").arg(item);
            std::vector<BatchStatement> statements;
            for (int load = 0; load < loads[static_cast<std::size_t>(item)]; ++load)
                statements.push_back({QStringLiteral("SELECT $1::int, $2::int"), {item, load}});
            return statements;
        };
    }

    Connection main;
    std::vector<int> planned;
};

// The item and the place among its loads that the rows of a load give.
std::pair<qint64, qint64> itemAndLoad(LoadedRows rows) {
    DataSet ds;
    ds.openLoaded(std::move(rows));
    return {ds.asInteger(0, 0), ds.asInteger(0, 1)};
}

} // namespace

// Look-ahead 3 over six items of 2, 0, 1, 3, 1 and 1 statements.
TEST_F(LoadsAheadDb, PlansItemsWhileThereIsRoomAheadAndDropsTheLoadsNoLongerWanted) {
    BatchLoads batch(main, 2, 3);
    {
        LoadsAhead<QString> ahead(batch, 6, planOf({2, 0, 1, 3, 1, 1}));

        // Item 0's two statements, item 1 (none, but it counts) and item 2's one fill the room.
        ahead.moveTo(0);
        EXPECT_EQ(planned, (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(batch.pending(), 3);
        ASSERT_NE(ahead.current(0), nullptr);
        EXPECT_EQ(*ahead.current(0), QStringLiteral("item 0"));
        EXPECT_EQ(ahead.untaken(), 2);
        EXPECT_EQ(itemAndLoad(ahead.take()), std::make_pair(qint64{0}, qint64{0}));

        // Item 0's second load is dropped and item 1 passed over; item 3 is planned whole
        // although its three statements exceed the look-ahead.
        ahead.moveTo(2);
        EXPECT_EQ(planned, (std::vector<int>{0, 1, 2, 3}));
        EXPECT_EQ(batch.pending(), 4);
        EXPECT_EQ(ahead.current(1), nullptr);
        ASSERT_NE(ahead.current(2), nullptr);
        EXPECT_EQ(itemAndLoad(ahead.take()), std::make_pair(qint64{2}, qint64{0}));

        // The batch is full: nothing more is planned. A load dropped in the middle of an item.
        ahead.moveTo(3);
        EXPECT_EQ(planned, (std::vector<int>{0, 1, 2, 3}));
        EXPECT_EQ(ahead.untaken(), 3);
        EXPECT_EQ(itemAndLoad(ahead.take()), std::make_pair(qint64{3}, qint64{0}));
        ahead.drop(1);
        EXPECT_EQ(itemAndLoad(ahead.take()), std::make_pair(qint64{3}, qint64{2}));
        EXPECT_EQ(ahead.untaken(), 0);
        EXPECT_THROW(ahead.take(), std::logic_error);

        // Item 4 is passed over before it was planned: it never is.
        ahead.moveTo(5);
        EXPECT_EQ(planned, (std::vector<int>{0, 1, 2, 3, 5}));
        EXPECT_EQ(*ahead.current(5), QStringLiteral("item 5"));
        EXPECT_EQ(itemAndLoad(ahead.take()), std::make_pair(qint64{5}, qint64{0}));

        // Beyond the list: nothing is current and nothing pending.
        ahead.moveTo(6);
        EXPECT_EQ(ahead.current(6), nullptr);
        EXPECT_EQ(ahead.untaken(), 0);
        EXPECT_EQ(batch.pending(), 0);
        EXPECT_EQ(planned, (std::vector<int>{0, 1, 2, 3, 5}));
    }
}

// Without extra connections the look-ahead is one statement: only the item worked on is planned,
// whole, and its statements run on the main connection as they are taken.
TEST_F(LoadsAheadDb, WithoutExtraConnectionsOnlyTheItemWorkedOnIsPlannedAndLeftLoadsAreDroppedAtTheEnd) {
    BatchLoads batch(main, 0);
    {
        LoadsAhead<QString> ahead(batch, 3, planOf({3, 1, 2}));
        ahead.moveTo(0);
        EXPECT_EQ(planned, (std::vector<int>{0}));
        for (int load = 0; load < 3; ++load)
            EXPECT_EQ(itemAndLoad(ahead.take()), std::make_pair(qint64{0}, qint64{load}));
        ahead.moveTo(1);
        EXPECT_EQ(planned, (std::vector<int>{0, 1}));
        ahead.moveTo(2);
        EXPECT_EQ(planned, (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(batch.pending(), 2);
    }
    EXPECT_EQ(batch.pending(), 0);
    EXPECT_EQ(main.queryValue(QStringLiteral("SELECT 7")).toLongLong(), 7);
}
