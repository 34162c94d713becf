/*
 * Runs the weighting of energy impacts against the demo database and checks what reaches the
 * table. An admin connection prepares a private copy of impact rows, computes expected values and
 * reads the table from outside, while a second connection, as operator or public account, loads
 * the copy, weights it and stores it. The tests cover a successful store, an account without write
 * rights, and writes broken by a trigger, after which the table must be unchanged and the cached
 * rows still pending so that they can be saved again. Clean-up runs before and after each test.
 */
#include "db/dataset.h"
#include "db/scratch_db.h"
#include "impacts/impact_weighting.h"
#include "model/impact_query.h"
#include "support/demo_connection.h"
#include "support/pg_env.h"

#include <QDate>
#include <cmath>
#include <gtest/gtest.h>

using namespace vanto;

namespace {

// A copy of the residential thermostat's impacts (all vintages, flags 0 to 3) under an impact ID
// of its own, so the writes of these tests touch no row another test reads.
const QString kTestID = QStringLiteral("WTEST-001");

// "Apply Weights" against the demo database, as the operator and as the public account, with
// faults provoked inside the write.
class WeightingStore : public ::testing::Test {
protected:
    void SetUp() override {
        test::connectTo(admin, "exante");
        // Rows, trigger or function left behind by an interrupted run would otherwise collide with
        // this one.
        cleanUp();
        // The INSERT names no columns, so the SELECT must list its values in the column order of
        // the table, with the test ID taking the place of the original impact ID.
        const int copied = admin.exec(
            "INSERT INTO exante.\"EnergyImpact\" SELECT $1, \"Version\", \"VersionSource\", \"LastMod\", "
            "\"PA\", "
            "\"BldgType\", \"BldgVint\", \"BldgHVAC\", \"BldgLoc\", \"NormUnit\", \"NumUnit\", \"MeasArea\", "
            "\"ScaleBasis\", \"APreEUkWh\", \"APreEUkW\", \"APreEUtherm\", \"APreWBkWh\", \"APreWBkW\", "
            "\"APreWBtherm\", \"AStdEUkWh\", \"AStdEUkW\", \"AStdEUtherm\", \"AStdWBkWh\", \"AStdWBkW\", "
            "\"AStdWBtherm\", \"ElecImpactProfileID\", \"GasImpactProfileID\", \"Flag\" "
            "FROM exante.\"EnergyImpact\" WHERE \"EnergyImpactID\" = 'RTSTAT-001' AND \"Version\" = "
            "'TARN2019'",
            {kTestID});
        if (copied == 0)
            GTEST_SKIP() << "no demo data";
    }

    void TearDown() override { cleanUp(); }

    void cleanUp() {
        // The trigger goes first: it depends on the function, and PostgreSQL refuses to drop a
        // function that a trigger still uses.
        admin.exec("DROP TRIGGER IF EXISTS wtest_fault ON exante.\"EnergyImpact\"");
        admin.exec("DROP FUNCTION IF EXISTS exante.wtest_fault()");
        admin.exec("DELETE FROM exante.\"EnergyImpact\" WHERE \"EnergyImpactID\" = $1", {kTestID});
    }

    void connectOperator(Connection& c) {
        c.setServer(test::pgHost());
        c.setPort(test::pgPort());
        c.setDatabase("exante");
        c.setUserName("TARNop");
        c.setPassword(test::demoAccount("OperatorPassword"));
        c.connectToServer();
    }

    // LoadEnergyImpacts of the copy with every vintage, as the measure's load would run it.
    void load(DataSet& impacts) {
        // The measure is the real one; only the impact ID points to the copy.
        ImpactRequest r;
        r.measureID = "RTSTAT-001";
        r.qualifier = "None";
        r.energyImpactID = kTestID;
        r.version = "TARN2019";
        r.measurePA = "Any";
        r.enImpCalcType = "Standard";
        r.options.allVintages = true;
        const ImpactStatement statement = energyImpactStatement(r);
        impacts.close();
        impacts.setSql(statement.statement.sql());
        impacts.setParams(statement.statement.paramValues());
        impacts.open();
    }

    // Covers every row and column of the table, so a single changed date shows. Ordering by the
    // row text makes the result independent of the physical order, which an update can change.
    QString checksum() {
        return admin
            .queryValue(
                "SELECT md5(string_agg(t::text, ',' ORDER BY t::text)) FROM exante.\"EnergyImpact\" t")
            .toString();
    }

    // The weighted existing-vintage value worked out by the server from the specific vintages:
    // rows loaded (flag above 0, described location) and not flagged 3, weights above 0.
    double expectedExValue(const QString& pa, const QString& type, const QString& loc, const QString& hvac) {
        return admin
            .queryValue("SELECT sum(w.\"WtVal\" * e.\"APreWBkWh\") / sum(w.\"WtVal\") "
                        "FROM exante.\"EnergyImpact\" e "
                        "JOIN meas.\"InterMeasWts\" w ON w.\"WtSet\" = 'RV-' || e.\"PA\" AND w.\"AppFld\" = "
                        "e.\"BldgVint\" "
                        "WHERE e.\"EnergyImpactID\" = $1 AND e.\"Version\" = 'TARN2019' AND e.\"PA\" = $2 "
                        "AND e.\"BldgType\" = $3 AND e.\"BldgLoc\" = $4 AND e.\"BldgHVAC\" = $5 "
                        "AND e.\"Flag\" IN (1, 2) AND w.\"WtVal\" > 0",
                        {kTestID, pa, type, loc, hvac})
            .toDouble();
    }

    // The date is part of the condition because the copied rows may already include some with flag
    // 2 and an older modification date.
    long long weightedToday() {
        return admin
            .queryValue("SELECT count(*) FROM exante.\"EnergyImpact\" WHERE \"EnergyImpactID\" = $1 "
                        "AND \"Flag\" = 2 AND \"LastMod\" = current_date",
                        {kTestID})
            .toLongLong();
    }

    // A trigger that refuses (or ends the backend at) the weighted row of PGE, SFm, CZ12, rDXGF.
    void installFault(const QString& action, const char* timing) {
        // The action is pasted in as a PL/pgSQL statement without its semicolon. Both placeholders
        // are filled by one call, so percent signs in the action would not be taken for
        // placeholders. The function runs with the rights of its owner, the admin account, but
        // inside the session that writes the row.
        admin.exec(
            QStringLiteral("CREATE FUNCTION exante.wtest_fault() RETURNS trigger LANGUAGE plpgsql SECURITY "
                           "DEFINER AS $f$ "
                           "BEGIN IF NEW.\"EnergyImpactID\" = '%1' AND NEW.\"Flag\" = 2 AND NEW.\"PA\" = "
                           "'PGE' AND NEW.\"BldgType\" = 'SFm' AND NEW.\"BldgLoc\" = 'CZ12' AND "
                           "NEW.\"BldgHVAC\" = 'rDXGF' AND NEW.\"BldgVint\" = 'Ex' THEN %2; END IF; "
                           "RETURN NEW; END $f$")
                .arg(kTestID, action));
        admin.exec(QStringLiteral("CREATE TRIGGER wtest_fault %1 INSERT OR UPDATE ON exante.\"EnergyImpact\" "
                                  "FOR EACH ROW EXECUTE FUNCTION exante.wtest_fault()")
                       .arg(QLatin1String(timing)));
    }

    ApplyWeightsResult apply(DataSet& impacts, Connection& c, bool store) {
        return applyWeights(impacts, "Standard", {"ResVintEx"}, loadWeightTables(c), "RTSTAT-001", store);
    }

    // Separate from the connection under test, so it sees only what that one has committed.
    Connection admin;
};

TEST_F(WeightingStore, OperatorWritesTheWeightedRowsThatTheNextLoadFinds) {
    Connection op;
    connectOperator(op);
    // Worked out before the write, from the specific vintages alone.
    const double expected = expectedExValue("PGE", "SFm", "CZ12", "rDXGF");
    ASSERT_GT(expected, 0);
    DataSet impacts(&op);
    load(impacts);
    const ApplyWeightsResult result = apply(impacts, op, true);
    EXPECT_EQ(result.groupsStored, 1);
    EXPECT_GT(result.counts.made, 0);
    EXPECT_FALSE(impacts.hasPendingUpdates());
    EXPECT_EQ(weightedToday(), result.counts.made);

    // A fresh data set reads the rows back from the server instead of from the cache that was just
    // saved.
    DataSet reloaded(&op);
    load(reloaded);
    ASSERT_TRUE(
        reloaded.locate("PA;BldgType;BldgVint;BldgLoc;BldgHVAC", {"PGE", "SFm", "Ex", "CZ12", "rDXGF"}));
    // The tolerance is relative, because server and client may add the floating-point terms in a
    // different order.
    EXPECT_NEAR(reloaded.field("APreWBkWh").asFloat(), expected, 1e-9 * std::abs(expected));
    EXPECT_EQ(reloaded.field("Flag").asInteger(), 2);
    EXPECT_EQ(reloaded.field("LastMod").asDate(), QDate::currentDate());
}

TEST_F(WeightingStore, PublicAccountStoresNothingAndTheServerRefusesItsWrite) {
    Connection pub;
    test::connectAsPublic(pub);
    const QString before = checksum();
    DataSet impacts(&pub);
    load(impacts);
    const ApplyWeightsResult result = apply(impacts, pub, false);
    // The weighting itself is still done in memory; with storing switched off, the results stay as
    // pending updates.
    EXPECT_GT(result.counts.made, 0);
    EXPECT_EQ(result.groupsStored, 0);
    EXPECT_TRUE(impacts.hasPendingUpdates());
    EXPECT_EQ(checksum(), before);
    // What the client does not try, the server refuses too.
    try {
        saveWeightedImpacts(impacts);
        FAIL() << "the public account wrote impacts";
    } catch (const DbError& e) {
        // SQLSTATE 42501 is PostgreSQL's code for insufficient privilege.
        EXPECT_EQ(e.code(), "42501");
    }
    EXPECT_TRUE(impacts.hasPendingUpdates());
    EXPECT_EQ(checksum(), before);
}

// One way to break the write: a name for the test, the statement the trigger runs, when the
// trigger fires, and whether the operator's connection is expected to be gone afterwards.
struct FaultCase {
    const char* name;
    const char* action;
    const char* timing;
    bool connectionLost;
};

class WeightingFault : public WeightingStore, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(WeightingFault, FailedWriteLeavesTheTableAsItWasAndTheCacheUnwrittenThenTheNextRunSucceeds) {
    const FaultCase& c = GetParam();
    Connection op;
    connectOperator(op);
    DataSet impacts(&op);
    load(impacts);
    const WeightTables tables = loadWeightTables(op);
    // Installed only after the impacts and weights are loaded, and before the checksum is taken,
    // so the fault can hit nothing but the write.
    installFault(c.action, c.timing);
    const QString before = checksum();
    EXPECT_THROW(applyWeights(impacts, "Standard", {"ResVintEx"}, tables, "RTSTAT-001", true), DbError);
    EXPECT_EQ(checksum(), before);
    EXPECT_TRUE(impacts.hasPendingUpdates());
    EXPECT_EQ(op.isConnected(), !c.connectionLost);
    // Taken before the second save, which clears the pending state that the last check needs.
    const auto pending = pendingRows(impacts);

    admin.exec("DROP TRIGGER wtest_fault ON exante.\"EnergyImpact\"");
    if (!op.isConnected())
        op.connectToServer();
    // Saves the same cached rows without weighting again, so it succeeds only if the failed
    // attempt left them marked as unwritten.
    saveWeightedImpacts(impacts);
    EXPECT_FALSE(impacts.hasPendingUpdates());
    EXPECT_NE(checksum(), before);
    // Each pending row must have arrived, no more and no fewer.
    EXPECT_EQ(weightedToday(), pending->recordCount());
}

// The first case refuses the row and keeps the session; the second ends the session itself.
// GoogleTest allows only letters, digits and underscores in these names.
INSTANTIATE_TEST_SUITE_P(
    Faults, WeightingFault,
    ::testing::Values(FaultCase{"RowRefused", "RAISE EXCEPTION 'row refused by the test'", "BEFORE", false},
                      // The backend ends itself after earlier statements of the transaction ran.
                      FaultCase{"BackendTerminated", "PERFORM pg_terminate_backend(pg_backend_pid())",
                                "AFTER", true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
