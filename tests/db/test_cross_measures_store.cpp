/*
 * Runs the cross-measure impact calculation against a live exante database and checks which stored
 * rows it replaces, keeps or leaves alone after a failure. The fixture plants a weight group and
 * two old impact rows over the admin connection; run() then computes and writes over the operator
 * connection, calling back into load() for a component's impacts. Results are read back over
 * admin, a separate session, so what it sees has been committed. The fault tests put a trigger on
 * the target table, expect the write to fail, then repeat it from the same staging rows.
 */
#include "db/dataset.h"
#include "db/scratch_db.h"
#include "impacts/cross_measures.h"
#include "model/impact_query.h"
#include "support/pg_env.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace vanto;

namespace {

// A cross-measure group of the tests' own over two demo components (weights 3 and 1 on every row,
// and -1 more on the second's large offices), writing under an impact ID of its own that starts
// with rows of an older version and of the components' version.
const QString kGroup = QStringLiteral("XM-WTEST");
const QString kImpactID = QStringLiteral("XMWTEST-001");

// The texts of the first row of a query.
QStringList firstRow(Connection& c, const QString& sql, const SqlParams& params = {}) {
    QStringList values;
    c.stream(sql, params, [&values](const ResultRow& row) {
        for (int i = 0; i < row.columnCount(); ++i)
            values << row.text(i);
        // One row is enough, so the callback ends the stream here. A query without rows leaves the
        // list empty, so indexing into it needs a check first.
        return false;
    });
    return values;
}

class CrossMeasureStore : public ::testing::Test {
protected:
    void SetUp() override {
        test::connectTo(admin, "exante");
        // Leftovers of an aborted run go first, as they share the fixed keys 9001 to 9003 and the
        // impact ID used below. This also runs ahead of the skip, after which TearDown still
        // cleans up.
        cleanUp();
        if (admin.queryValue("SELECT count(*) FROM meas.\"MeasureExt\" WHERE \"MeasureID\" = 'XLEDCMP-002'")
                .toInt() == 0)
            GTEST_SKIP() << "no demo data";
        admin.exec("INSERT INTO meas.\"XMeasDefn\" VALUES (9001, $1, 'XLEDCMP-001', 'XMW-T1', NULL, 'test'), "
                   "(9002, $1, 'XLEDCMP-002', 'XMW-T2', NULL, 'test')",
                   {kGroup});
        admin.exec("INSERT INTO meas.\"XMeasWts\" VALUES "
                   "(9001, 'XMW-T1', 'Any', 'Any', 'Any', 'Any', 'Any', NULL, 3), "
                   "(9002, 'XMW-T2', 'Any', 'Any', 'Any', 'Any', 'Any', NULL, 1), "
                   "(9003, 'XMW-T2', 'Any', 'OfL', 'Any', 'Any', 'Any', NULL, -1)");
        // One planted row per version lets the tests tell the two apart: if the TARN2019 row
        // survived a replacement, the count for that version would be one too high.
        for (const char* version : {"V-OLD", "TARN2019"})
            admin.exec(
                "INSERT INTO exante.\"EnergyImpact\" (\"EnergyImpactID\", \"Version\", \"PA\", \"BldgType\", "
                "\"BldgVint\", \"BldgHVAC\", \"BldgLoc\", \"APreWBkWh\", \"Flag\") "
                "VALUES ($1, $2, 'Any', 'OLD', 'Ex', 'Any', 'Any', 1, 9)",
                {kImpactID, QString::fromLatin1(version)});
        connectOperator();
    }

    void TearDown() override { cleanUp(); }

    void cleanUp() {
        // The trigger has to go before its function, because PostgreSQL refuses to drop a function
        // that a trigger still uses. IF EXISTS lets the same code run before a test, when neither
        // is there.
        admin.exec("DROP TRIGGER IF EXISTS xmtest_fault ON exante.\"EnergyImpact\"");
        admin.exec("DROP FUNCTION IF EXISTS exante.xmtest_fault()");
        admin.exec("DELETE FROM exante.\"EnergyImpact\" WHERE \"EnergyImpactID\" = $1", {kImpactID});
        admin.exec("DELETE FROM meas.\"XMeasWts\" WHERE \"Index\" BETWEEN 9001 AND 9003");
        admin.exec("DELETE FROM meas.\"XMeasDefn\" WHERE \"XMeasWtGroup\" = $1", {kGroup});
    }

    void connectOperator() {
        op.setServer(test::pgHost());
        op.setPort(test::pgPort());
        op.setDatabase("exante");
        op.setUserName("TARNop");
        op.setPassword(test::demoAccount("OperatorPassword"));
        op.connectToServer();
    }

    // The component's impacts as LoadEnergyImpacts loads a Standard measure of the demo.
    std::optional<ComponentImpacts> load(const CrossMeasureComponent& component) {
        ImpactRequest r;
        r.measureID = component.measureID;
        r.energyImpactID = component.measureID;
        r.version = "TARN2019";
        r.measurePA = "Any";
        r.enImpCalcType = "Standard";
        const ImpactStatement statement = energyImpactStatement(r);
        // The one DataSet serves both components in turn, so it is closed before it gets the next
        // statement, and a load discards the rows of the one before.
        m_component.close();
        m_component.setConnection(&op);
        m_component.setSql(statement.statement.sql());
        m_component.setParams(statement.statement.paramValues());
        m_component.open();
        // The result carries a pointer to the member DataSet, not to a local one, so it stays
        // valid after the return, but its rows last only until the next load().
        return ComponentImpacts{&m_component, "TARN2019"};
    }

    // The caller owns the staging DataSet, so a test can still inspect it after this throws. It
    // has to be opened as cross-measure staging before the calculation fills it.
    CrossMeasureResult run(DataSet& staging) {
        CrossMeasureHooks hooks;
        hooks.message = [this](const QString& m) { messages << m; };
        hooks.loadComponent = [this](const CrossMeasureComponent& c, bool) { return load(c); };
        CrossMeasureRun run;
        run.impactID = kImpactID;
        run.group = kGroup;
        openCrossMeasureStaging(staging);
        return CreateCrossMeasureImpacts(run, loadCrossMeasureTables(op), staging, true, hooks);
    }

    long long rowsOf(const char* version) {
        return admin
            .queryValue("SELECT count(*) FROM exante.\"EnergyImpact\" WHERE \"EnergyImpactID\" = $1 AND "
                        "\"Version\" = $2",
                        {kImpactID, QString::fromLatin1(version)})
            .toLongLong();
    }

    // Hashes the text of the whole table, not just the rows of the tests' impact ID, so a change
    // to any other row shows too. Sorting inside string_agg makes the result independent of the
    // physical row order.
    QString checksum() {
        return admin
            .queryValue(
                "SELECT md5(string_agg(t::text, ',' ORDER BY t::text)) FROM exante.\"EnergyImpact\" t")
            .toString();
    }

    Connection admin;
    Connection op;
    // Declared after the connection it uses, so it is destroyed before it.
    DataSet m_component;
    QStringList messages;
};

// The combinations the impact query returns for both components: (3*a + 1*b) / 4 with NumUnit 4;
// the large offices (weights 3 + 1 - 1) give (3*a + 0*b) / 3 = a.
const char* const kExpectedSql = R"(
WITH c (m, w, wofl) AS (VALUES ('XLEDCMP-001', 3.0, 3.0), ('XLEDCMP-002', 1.0, 0.0)),
r AS (SELECT e.*, CASE WHEN e."BldgType" = 'OfL' THEN c.wofl ELSE c.w END AS w
      FROM exante."EnergyImpact" e JOIN c ON e."EnergyImpactID" = c.m
      JOIN spt."PA" ON "PA"."PA" = e."PA" JOIN applic."BldgLoc" l ON l."BldgLoc" = e."BldgLoc"
      JOIN applic."BldgType" t ON t."BldgType" = e."BldgType" JOIN applic."BldgVint" v ON v."BldgVint" = e."BldgVint"
      WHERE e."Version" = 'TARN2019' AND e."Flag" > 0 AND e."BldgVint" IN ('New', 'Ex', 'Any'))
SELECT count(*) FILTER (WHERE s > 0), sum(v) FILTER (WHERE s > 0), sum(s) FILTER (WHERE s > 0)
FROM (SELECT sum(w * "APreWBkWh") / nullif(sum(w), 0) AS v, sum(w) AS s FROM r
      GROUP BY "PA", "BldgType", "BldgVint", "BldgLoc", "BldgHVAC") g)";

TEST_F(CrossMeasureStore, WithoutEnImpVersionEveryVersionIsReplacedByTheWeightedRows) {
    // Holds the row count, the sum of the weighted averages and the sum of the weights. With a =
    // 10 and b = 2 a combination gives (3*10 + 1*2) / 4 = 8 and weight 4; combinations whose
    // weights sum to 0 are left out.
    const QStringList expected = firstRow(admin, kExpectedSql);
    ASSERT_GT(expected.value(0).toLongLong(), 0);
    DataSet staging(&op);
    const CrossMeasureResult result = run(staging);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" / ").toStdString();
    EXPECT_EQ(result.outcome, CrossMeasureResult::Outcome::Written);
    EXPECT_EQ(result.components, 2);
    EXPECT_EQ(rowsOf("V-OLD"), 0);
    EXPECT_EQ(rowsOf("TARN2019"), expected[0].toLongLong());
    const QStringList stored = firstRow(
        admin,
        "SELECT count(*), sum(\"APreWBkWh\"), sum(\"NumUnit\"), min(\"Flag\"), max(\"Flag\"), "
        "bool_and(\"LastMod\" = current_date) FROM exante.\"EnergyImpact\" WHERE \"EnergyImpactID\" = $1",
        {kImpactID});
    ASSERT_EQ(stored.size(), 6);
    EXPECT_EQ(stored[0].toLongLong(), expected[0].toLongLong());
    // The tolerance is relative, since the two sums may add the same doubles in a different order
    // and round differently.
    EXPECT_NEAR(stored[1].toDouble(), expected[1].toDouble(), 1e-9 * std::abs(expected[1].toDouble()));
    EXPECT_NEAR(stored[2].toDouble(), expected[2].toDouble(), 1e-9);
    EXPECT_EQ(stored[3].toInt(), 9);
    EXPECT_EQ(stored[4].toInt(), 9);
    EXPECT_TRUE(stored[5] == "t");
    EXPECT_FALSE(staging.hasPendingUpdates());
}

TEST_F(CrossMeasureStore, WithEnImpVersionOnlyThatVersionIsReplaced) {
    // Only the first of the two definitions gets the version, so one is enough to limit the
    // replacement. The update has to come before run(), which loads the tables afresh.
    admin.exec("UPDATE meas.\"XMeasDefn\" SET \"EnImpVersion\" = 'TARN2019' WHERE \"Index\" = 9001");
    const QStringList expected = firstRow(admin, kExpectedSql);
    DataSet staging(&op);
    run(staging);
    EXPECT_EQ(rowsOf("V-OLD"), 1);
    EXPECT_EQ(rowsOf("TARN2019"), expected[0].toLongLong());
}

// One way to make the write fail. The action is a PL/pgSQL statement that is pasted into the
// trigger function.
struct XmFault {
    const char* name;
    const char* action;
    bool connectionLost;
    bool atCommit = false; // the check runs at COMMIT, after every row went out
};

class CrossMeasureFault : public CrossMeasureStore, public ::testing::WithParamInterface<XmFault> {};

TEST_P(CrossMeasureFault, AFailedWriteKeepsTheOldRowsAndTheStagingRowsUnwrittenThenTheNextWriteSucceeds) {
    const XmFault& c = GetParam();
    // The condition limits the fault to the large offices of the tests' impact ID, so rows of
    // other types can already be inserted when it strikes. SECURITY DEFINER runs the action with
    // the rights of admin, who creates the function, not with the operator's.
    admin.exec(
        QStringLiteral(
            "CREATE FUNCTION exante.xmtest_fault() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER AS $f$ "
            "BEGIN IF NEW.\"EnergyImpactID\" = '%1' AND NEW.\"BldgType\" = 'OfL' THEN %2; "
            "END IF; RETURN NEW; END $f$")
            .arg(kImpactID, QLatin1String(c.action)));
    // PostgreSQL can defer only constraint triggers, so the commit case needs that form; the
    // others use a plain trigger that fires during the INSERT.
    admin.exec(
        QStringLiteral("CREATE %1 xmtest_fault AFTER INSERT ON exante.\"EnergyImpact\" %2 FOR EACH ROW "
                       "EXECUTE FUNCTION exante.xmtest_fault()")
            .arg(c.atCommit ? "CONSTRAINT TRIGGER" : "TRIGGER",
                 c.atCommit ? "DEFERRABLE INITIALLY DEFERRED" : ""));
    const QString before = checksum();
    DataSet staging(&op);
    EXPECT_THROW(run(staging), DbError);
    EXPECT_EQ(checksum(), before);
    EXPECT_EQ(rowsOf("V-OLD"), 1);
    // The rows must still count as unwritten, or the second write below would have nothing to
    // send.
    EXPECT_TRUE(staging.hasPendingUpdates());
    EXPECT_EQ(op.isConnected(), !c.connectionLost);
    const int staged = staging.recordCount();

    // The fault has to be gone before the retry, which would otherwise fail in the same way. The
    // function itself stays until cleanUp().
    admin.exec("DROP TRIGGER xmtest_fault ON exante.\"EnergyImpact\"");
    if (!op.isConnected())
        op.connectToServer();
    // Writes the rows still in staging without calculating them again. As in a run without
    // EnImpVersion, the V-OLD row goes as well.
    replaceCrossMeasureImpacts(staging, kImpactID, {});
    EXPECT_FALSE(staging.hasPendingUpdates());
    EXPECT_EQ(rowsOf("V-OLD"), 0);
    EXPECT_EQ(rowsOf("TARN2019"), staged);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CrossMeasureFault,
    ::testing::Values(XmFault{"RowRefused", "RAISE EXCEPTION 'row refused by the test'", false},
                      XmFault{"BackendTerminated", "PERFORM pg_terminate_backend(pg_backend_pid())", true},
                      XmFault{"RefusedAtCommit", "RAISE EXCEPTION 'refused at commit by the test'", false,
                              true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
