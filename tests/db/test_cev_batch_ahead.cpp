// The cost-effectiveness batch with the next records' energy impacts loaded ahead on extra
// connections, against the same batch one statement at a time on the main connection.
#include "browse/catalog_list.h"
#include "browse/cost_list.h"
#include "browse/measure_list.h"
#include "costeff/cev_catalog_record.h"
#include "costeff/cev_store.h"
#include "costeff/cev_values.h"
#include "db/batch_loads.h"
#include "db/connection.h"
#include "db/db_error.h"
#include "ops/cev_list_inputs.h"
#include "support/demo_connection.h"
#include "support/pg_env.h"

#include <QLocale>
#include <QSet>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using namespace vanto;

namespace {

// What a batch run shows of each record: its line of the batch result and its grid rows.
struct RecordOutput {
    CevBatchRecord record;
    std::vector<QStringList> cells;
};

// Lets EXPECT_EQ compare whole runs. A record matches when its ID, status, comment, row count and
// grid text agree.
bool operator==(const RecordOutput& a, const RecordOutput& b) {
    return a.record.implementationId == b.record.implementationId && a.record.status == b.record.status &&
           a.record.comment == b.record.comment && a.record.rows == b.record.rows && a.cells == b.cells;
}

// GoogleTest finds this by argument lookup and uses it in failure messages. It prints the batch
// line and leaves out the grid cells, which can be long.
void PrintTo(const RecordOutput& r, std::ostream* os) {
    *os << r.record.implementationId.toStdString() << " " << r.record.status.toStdString() << " "
        << r.record.rows << " rows";
}

// The shell's inputs, counting the loads run on the main connection and those taken from the batch.
class CountingInputs : public CatalogCevInputs {
public:
    using CatalogCevInputs::CatalogCevInputs;
    // Both overrides count and then hand on to the base class, so the calculation gets the same
    // data as without counting. The counters are never reset: a test that runs two batches on one
    // object has to compare differences.
    const DataSet* loadEnergyImpacts() override {
        ++direct;
        return CatalogCevInputs::loadEnergyImpacts();
    }
    const DataSet* openImpacts(LoadedRows rows) override {
        ++ahead;
        return CatalogCevInputs::openImpacts(std::move(rows));
    }
    int direct = 0;
    int ahead = 0;
};

// Fixture for a batch over the public account. The lists receive pointers to db and options
// through services(), so those two are declared first: members are destroyed in reverse order, and
// the lists must go before what they point to.
class CevBatchAhead : public ::testing::Test {
protected:
    void SetUp() override {
        // The grid cells are compared as text, so the default locale is fixed before anything is
        // formatted. It is process-wide, which is why TearDown sets it back to the system's.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        test::connectAsPublic(db);
        catalog = std::make_unique<CatalogList>(services());
        measures = std::make_unique<MeasureList>(services());
        costs = std::make_unique<CostList>(services());
        catalog->load(800);
        inputs = std::make_unique<CountingInputs>(*measures, *costs, options);
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    BrowseServices services() {
        BrowseServices s;
        s.connection = &db;
        s.options = &options;
        return s;
    }

    // The batch over the visible catalog records; each record's rows as the window shows them.
    std::vector<RecordOutput> run(CevValues& values, bool force, BatchLoads& batch,
                                  CevBatchResult* result = nullptr,
                                  const std::function<bool(int)>& before = {}) {
        std::vector<RecordOutput> out;
        const CevBatchResult r = RunCevBatch(
            values, catalog->dataSet(), force,
            [&](int i, int) {
                // The callback runs before record i, counted from 1, while the values still show
                // record i - 1. With four records, the calls for 2, 3 and 4 collect the grids of
                // records 1, 2 and 3. The record half stays empty until the batch has returned its
                // result.
                if (i > 1)
                    out.push_back({{}, values.shown().cells()});
                return !before || before(i);
            },
            &batch);
        // No callback follows the last record, so its grid is taken here. In a batch cancelled
        // during record 3, two grids and two finished records already match and nothing is added,
        // which keeps the half-done record out.
        if (static_cast<int>(out.size()) < static_cast<int>(r.records.size()))
            out.push_back({{}, values.shown().cells()});
        // Makes the grids and the batch lines equally long, so that the loop below can pair them
        // by index.
        out.resize(r.records.size());
        for (std::size_t i = 0; i < r.records.size(); ++i)
            out[i].record = r.records[i];
        if (result)
            *result = r;
        return out;
    }

    Connection db;
    SelectionOptions options;
    std::unique_ptr<CatalogList> catalog;
    std::unique_ptr<MeasureList> measures;
    std::unique_ptr<CostList> costs;
    std::unique_ptr<CountingInputs> inputs;
};

TEST_F(CevBatchAhead, LoadingAheadGivesEveryRecordTheRowsOfOneStatementAtATime) {
    CevServices cev;
    cev.connection = &db;
    // The public account runs this test, so results are calculated and shown but not written to
    // the database.
    cev.storeResults = false;
    CevValues oneAtATime(cev, *inputs);
    // With zero extra connections each load runs on the main connection, which gives the reference
    // run. The check below that nothing was taken ahead confirms it.
    BatchLoads none(db, 0);
    const std::vector<RecordOutput> expected = run(oneAtATime, true, none);
    ASSERT_EQ(static_cast<int>(expected.size()), catalog->dataSet().recordCount());
    // Guards against a comparison of empty grids, which would pass without proving anything: more
    // than ten records must show rows.
    int withRows = 0;
    for (const RecordOutput& r : expected)
        withRows += r.cells.empty() ? 0 : 1;
    ASSERT_GT(withRows, 10);

    // Taken before the second run because both runs share the same inputs object. If the first run
    // made 40 direct loads, the second must leave that counter at 40 and bring the ahead counter
    // from 0 to 40.
    const int loads = inputs->direct;
    EXPECT_EQ(inputs->ahead, 0);
    ASSERT_GT(loads, 10);

    CevValues ahead(cev, *inputs);
    BatchLoads three(db, 3);
    EXPECT_EQ(run(ahead, true, three), expected);
    // Every load was taken from the extra connections; the values calculate with their own inputs
    // again.
    EXPECT_EQ(inputs->direct, loads);
    EXPECT_EQ(inputs->ahead, loads);
    // A positive process ID shows that the extra connection really reached a server backend.
    for (const int pid : three.backendPids())
        EXPECT_GT(pid, 0);
    EXPECT_EQ(&ahead.inputs(), inputs.get());
}

// Records with rows that the operator's batch stores, in catalog order; no other test writes them.
const QStringList kBatchRecords{"SCE00031", "SDG00032", "SDG00042", "SDG00045"};

// Adds three sessions to the fixture: super seeds, reads and restores, locker holds a row lock,
// and operatorDb runs the batch. The lock needs its own session, since a transaction does not wait
// for its own locks and super has to keep working beside it.
class CevBatchAheadStore : public CevBatchAhead {
protected:
    void SetUp() override {
        CevBatchAhead::SetUp();
        super.setServer(test::pgHost());
        super.setPort(test::pgPort());
        super.setDatabase(QStringLiteral("exante"));
        super.setUserName(QStringLiteral("postgres"));
        super.connectToServer();
        locker.copySettingsFrom(super);
        locker.connectToServer();
        operatorDb.copySettingsFrom(super);
        operatorDb.setUserName(QStringLiteral("TARNop"));
        operatorDb.setPassword(test::demoAccount("OperatorPassword"));
        operatorDb.connectToServer();
        const QSet<QString> wanted(kBatchRecords.begin(), kBatchRecords.end());
        const int id = catalog->dataSet().fieldIndex("ImplementationID");
        // The batch runs over the visible records, so this filter limits what it can write to. The
        // lambda copies the set and the field index because the filter is still in use after SetUp
        // returns.
        catalog->dataSet().setFilter(
            {}, [wanted, id](const DataSet& d, int r) { return wanted.contains(d.asString(r, id)); });
        catalog->dataSet().setFiltered(true);
        ASSERT_EQ(catalog->dataSet().recordCount(), kBatchRecords.size());
        // impDataFor reads the record the cursor stands on, so the cursor moves first. Collecting
        // the keys in visible order makes keys[i] belong to the batch's record i, which the tests
        // rely on.
        for (int row = 0; row < catalog->dataSet().recordCount(); ++row) {
            catalog->dataSet().setRecNo(row);
            keys << impDataFor(catalog->dataSet()).ImpKey;
        }
        // Has to follow the loop above, as statusLines() asks for one line per collected key.
        saved = statusLines();
    }
    void TearDown() override {
        // Comes first in the cleanup: if a test ends while the row lock is held, the DELETE below
        // would wait for it. Without an open transaction PostgreSQL answers ROLLBACK with a mere
        // warning.
        locker.exec("ROLLBACK");
        for (const QString& key : keys)
            super.exec(R"(DELETE FROM costeff."CEV" WHERE imp_id = $1::numeric)", {key});
        for (int i = 0; i < keys.size(); ++i) {
            // Undoes the encoding of statusLines(): "~|~" splits into two "~", and NULLIF turns
            // both back into NULL.
            const QStringList parts = saved.value(i).split('|');
            super.exec(R"(UPDATE exante."Implementation" SET "CEVStatus" = NULLIF($1, '~'),
"CEVComment" = NULLIF($2, '~') WHERE id = $3::numeric)",
                       {parts.value(0), parts.value(1), keys[i]});
        }
        CevBatchAhead::TearDown();
    }

    // Gives status and comment of each record as one text, "~" standing for NULL. Without COALESCE
    // a NULL in either column would make the whole concatenation NULL.
    QStringList statusLines() {
        QStringList lines;
        for (const QString& key : keys)
            lines << super
                         .queryValue(
                             R"(SELECT COALESCE("CEVStatus", '~') || '|' || COALESCE("CEVComment", '~')
FROM exante."Implementation" WHERE id = $1::numeric)",
                             {key})
                         .toString();
        return lines;
    }
    // Each record's stored rows as text, in a stable order.
    QStringList stored(const QString& key) {
        QStringList rows;
        super.stream(R"(SELECT c::text FROM costeff."CEV" c WHERE imp_id = $1::numeric ORDER BY c::text)",
                     {key}, [&](const ResultRow& r) {
                         rows << r.text(0);
                         return true;
                     });
        return rows;
    }
    // Replaces whatever is stored with one marker row per record. Finding "SeedRow" afterwards
    // tells that the old rows survived, not finding it that they were replaced.
    void seedOldRows() {
        for (const QString& key : keys) {
            super.exec(R"(DELETE FROM costeff."CEV" WHERE imp_id = $1::numeric)", {key});
            super.exec(R"(INSERT INTO costeff."CEV" ("ImplementationID", "CostQualifier", imp_id)
VALUES ('seed', 'SeedRow', $1::numeric))",
                       {key});
        }
    }
    CevServices operatorServices() {
        CevServices s;
        s.connection = &operatorDb;
        s.userLevel = kCevOperatorLevel;
        return s;
    }

    Connection super;
    Connection locker;
    Connection operatorDb;
    QStringList keys;
    QStringList saved;
};

// Reload All replaces every record's rows; Reload Missing reads the records with rows (here the
// first and the third) and calculates the others.
TEST_F(CevBatchAheadStore, TheOperatorsBatchStoresTheSameRowsLoadedAheadOrNot) {
    for (const bool force : {true, false}) {
        SCOPED_TRACE(force ? "Reload All" : "Reload Missing");
        std::vector<std::vector<QStringList>> storedBy;
        std::vector<std::vector<RecordOutput>> shownBy;
        QStringList statusBy;
        for (const int connections : {0, 3}) {
            SCOPED_TRACE(connections);
            // Both connection counts must start from the same stored rows, or their results could
            // not be compared.
            seedOldRows();
            if (!force)
                for (const int i : {1, 3})
                    super.exec(R"(DELETE FROM costeff."CEV" WHERE imp_id = $1::numeric)", {keys[i]});
            CevValues values(operatorServices(), *inputs);
            BatchLoads batch(operatorDb, connections);
            CevBatchResult result;
            shownBy.push_back(run(values, force, batch, &result));
            ASSERT_EQ(result.records.size(), static_cast<std::size_t>(keys.size()));
            std::vector<QStringList> rows;
            for (int i = 0; i < keys.size(); ++i) {
                rows.push_back(stored(keys[i]));
                const CevBatchRecord& r = result.records[static_cast<std::size_t>(i)];
                EXPECT_EQ(rows.back().size(), r.rows) << i;
                // Under Reload Missing records 0 and 2 still have their seed row, so they are read
                // and reported as "Stored", while 1 and 3 are calculated. Under Reload All kept is
                // false for all four.
                const bool kept = !force && i % 2 == 0;
                EXPECT_EQ(r.status == "Stored", kept) << i;
                EXPECT_EQ(rows.back().join("").contains("SeedRow"), kept) << i;
            }
            storedBy.push_back(rows);
            statusBy << statusLines().join('\n');
        }
        // Index 0 is the run without extra connections, index 1 the run with three. Grids, stored
        // rows and status texts are compared separately, since the grid could be right while the
        // stored data differs.
        EXPECT_EQ(shownBy[0], shownBy[1]);
        EXPECT_EQ(storedBy[0], storedBy[1]);
        EXPECT_EQ(statusBy[0], statusBy[1]);
    }
}

// Escape while the third record's store waits for a lock: the store rolls back, the batch stops,
// the records before keep their new rows and the others their old ones; every connection of the
// batch runs the next batch.
TEST_F(CevBatchAheadStore, CancelWhileAStoreWaitsKeepsTheOldRowsFromThatRecordOn) {
    for (const int connections : {0, 3}) {
        SCOPED_TRACE(connections);
        seedOldRows();
        locker.exec("BEGIN");
        // Locks the third record's seed row. Replacing the rows has to delete it, so the
        // operator's store blocks at that point until the lock goes or the statement is cancelled.
        locker.exec(R"(SELECT 1 FROM costeff."CEV" WHERE imp_id = $1::numeric FOR UPDATE)", {keys[2]});
        CevValues values(operatorServices(), *inputs);
        BatchLoads batch(operatorDb, connections);
        // Ends the polling below if the batch finishes without ever waiting for a lock; otherwise
        // join() would never return.
        std::atomic<bool> done{false};
        std::thread escape([&] {
            // The thread opens its own session, because the operator's connection is busy in the
            // main thread with the statement being watched.
            Connection watch;
            watch.copySettingsFrom(super);
            watch.setEventWaits(false);
            watch.connectToServer();
            const QString waiting = QStringLiteral(
                "SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' AND pid = $1");
            const int pid = operatorDb.backendPid();
            // Asks every 20 ms whether the operator's backend is waiting for a lock. Cancelling
            // only then makes sure the interruption hits the store itself and not an earlier
            // calculation.
            while (!done && watch.queryValue(waiting, {pid}).toInt() == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            batch.cancel();
        });
        CevBatchResult result;
        try {
            run(values, true, batch, &result);
        } catch (...) {
            // Destroying a std::thread that is still joinable terminates the program, so the
            // thread is stopped and joined before the exception goes on.
            done = true;
            escape.join();
            throw;
        }
        done = true;
        escape.join();
        // Frees the third record's row, without which the second batch below would block on it
        // again.
        locker.exec("ROLLBACK");
        EXPECT_TRUE(result.stopped);
        // The two finished records are listed; the one whose store was interrupted is not.
        ASSERT_EQ(result.records.size(), 2u);
        for (int i = 0; i < keys.size(); ++i) {
            const QStringList rows = stored(keys[i]);
            if (i < 2) {
                EXPECT_EQ(rows.size(), result.records[static_cast<std::size_t>(i)].rows) << i;
                EXPECT_FALSE(rows.join("").contains("SeedRow")) << i;
            } else {
                ASSERT_EQ(rows.size(), 1) << i;
                EXPECT_TRUE(rows[0].contains("SeedRow")) << i;
            }
        }

        CevBatchResult again;
        // Uses the same BatchLoads object on purpose: an earlier cancel must not stop a later
        // batch.
        run(values, true, batch, &again);
        EXPECT_FALSE(again.stopped);
        ASSERT_EQ(again.records.size(), static_cast<std::size_t>(keys.size()));
        for (int i = 0; i < keys.size(); ++i)
            EXPECT_EQ(stored(keys[i]).size(), again.records[static_cast<std::size_t>(i)].rows) << i;
    }
}

} // namespace
