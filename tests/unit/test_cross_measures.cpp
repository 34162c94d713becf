/*
 * Checks how the energy impacts of several component measures are combined into one weighted
 * cross-measure. Rows go from a component's data set through CrossMeasureStaging::accumulate, once
 * per weight, into an opened staging set; average then turns the sums into means and has to run
 * last. CreateCrossMeasureImpacts drives the same path from tables and hooks, and refuses to
 * replace stored impacts when a component is missing. The data sets are filled by hand, so no
 * server is needed.
 */
#include "impacts/cross_measures.h"
#include "model/impact_query.h"
#include "support/local_rows.h"
#include "unit/test_impacts_rows.h"

#include <gtest/gtest.h>

namespace vanto {
namespace {

using test::LocalImpactRow;

// The staging data set as the server opens it: the 28 stored columns, no row.
void openStaging(DataSet& staging) {
    std::vector<FieldInfo> fields;
    for (const QString& name : storedImpactColumns())
        fields.push_back({name, test::impactFieldType(name)});
    staging.openRows(fields, {});
}

// The keys stand in the order of the impact rows, PA first and building type second. Left at "Any"
// throughout, the weight applies to every row of the component.
CrossMeasureWeight weight(const QString& set, double w,
                          KeyVector keys = {"Any", "Any", "Any", "Any", "Any"}) {
    return {set, keys, w, {}};
}

// The staging row of these keys, or -1.
int find(const DataSet& staging, const QString& pa, const QString& type) {
    // recordAt turns a position into the record index that field access takes; the two can differ
    // once average has removed a row. Only PA and building type are compared, so the rows of a
    // test must differ in one of them.
    for (int row = 0; row < staging.recordCount(); ++row) {
        const int r = staging.recordAt(row);
        if (staging.field("PA").asString(r) == pa && staging.field("BldgType").asString(r) == type)
            return r;
    }
    return -1;
}

double value(const DataSet& d, int r, const char* field) {
    return d.field(QLatin1String(field)).asFloat(r);
}

TEST(CrossMeasureStaging, TwoComponentsGiveTheWeightedMeanWithTheWeightSumAsNumUnit) {
    DataSet a, b, staging;
    // APreEUkWh = value, AStdWBtherm = value + 11 (see LocalImpactRow).
    test::openImpactRows(a, {{"PGE", "SFm", "Ex", "rDXGF", "CZ1", 10}});
    test::openImpactRows(b, {{"PGE", "SFm", "Ex", "rDXGF", "CZ1", 50}});
    openStaging(staging);
    // The date is passed in, so the LastMod check below does not depend on the day the test runs.
    CrossMeasureStaging rows(staging, "XM-1", QDate(2026, 12, 31));
    rows.accumulate(a, weight("S1", 3), "V9");
    rows.accumulate(b, weight("S2", 1), "V9");
    rows.average();
    // Both components have the same five keys, so they meet in one staging row instead of making
    // two.
    ASSERT_EQ(staging.recordCount(), 1);
    // (3*10 + 1*50) / 4 = 20; AStdWBtherm (3*21 + 61) / 4 = 31.
    EXPECT_DOUBLE_EQ(value(staging, 0, "APreEUkWh"), 20);
    EXPECT_DOUBLE_EQ(value(staging, 0, "AStdWBtherm"), 31);
    EXPECT_DOUBLE_EQ(value(staging, 0, "NumUnit"), 4);
    EXPECT_EQ(staging.field("EnergyImpactID").asString(0), "XM-1");
    EXPECT_EQ(staging.field("Version").asString(0), "V9");
    EXPECT_EQ(staging.field("Flag").asInteger(0), 9);
    EXPECT_EQ(staging.field("LastMod").asDate(0), QDate(2026, 12, 31));
    EXPECT_EQ(staging.field("NormUnit").asString(0), "Each");
    EXPECT_DOUBLE_EQ(value(staging, 0, "MeasArea"), 150);
    // The row must count as newly added, not as a change to one that was read from the server.
    EXPECT_EQ(staging.updateStatus(0), UpdateStatus::Inserted);
}

TEST(CrossMeasureStaging, WeightRowFieldsRestrictTheComponentRowsExceptAny) {
    DataSet a, staging;
    test::openImpactRows(a, {{"PGE", "SFm", "Ex", "rDXGF", "CZ1", 10},
                             {"PGE", "OfL", "Ex", "rDXGF", "CZ1", 20},
                             {"SCE", "OfL", "Ex", "rDXGF", "CZ1", 30}});
    openStaging(staging);
    CrossMeasureStaging rows(staging, "XM-1");
    // Every row weight 1, the large offices weight 2 more: the OfL rows reach a sum of 3.
    rows.accumulate(a, weight("S1", 1), "V1");
    rows.accumulate(a, weight("S1", 2, {"Any", "OfL", "Any", "Any", "Any"}), "V1");
    // A restriction on PA and type together: only SCE's large office.
    rows.accumulate(a, weight("S1", 5, {"SCE", "OfL", "Any", "Any", "Any"}), "V1");
    rows.average();
    // Accumulating the same component three times adds to the weights and not to the rows: there
    // is still one row per key.
    ASSERT_EQ(staging.recordCount(), 3);
    EXPECT_DOUBLE_EQ(value(staging, find(staging, "PGE", "SFm"), "NumUnit"), 1);
    EXPECT_DOUBLE_EQ(value(staging, find(staging, "PGE", "OfL"), "NumUnit"), 3);
    // All three weights match this row: 1 + 2 + 5 = 8. PGE's large office misses the last one and
    // stays at 1 + 2 = 3.
    EXPECT_DOUBLE_EQ(value(staging, find(staging, "SCE", "OfL"), "NumUnit"), 8);
    // One component: the weights cancel out, each row keeps its own value.
    EXPECT_DOUBLE_EQ(value(staging, find(staging, "SCE", "OfL"), "APreEUkWh"), 30);
}

TEST(CrossMeasureStaging, AKeyOnlyOneComponentHasKeepsItsValuesAndAZeroSumIsNotWritten) {
    DataSet a, b, staging;
    test::openImpactRows(
        a, {{"PGE", "SFm", "Ex", "rDXGF", "CZ1", 10}, {"PGE", "MFm", "Ex", "rDXGF", "CZ1", 40}});
    test::openImpactRows(b, {{"PGE", "SFm", "Ex", "rDXGF", "CZ1", 50}});
    openStaging(staging);
    CrossMeasureStaging rows(staging, "XM-1");
    rows.accumulate(a, weight("S1", 1), "V1");
    // The negative weight is there to bring the sum for SFm to exactly zero, where a weighted mean
    // would have to divide by zero.
    rows.accumulate(b, weight("S2", -1), "V1");
    rows.average();
    // SFm: 1 - 1 = 0, removed; MFm only in a: its value.
    ASSERT_EQ(staging.recordCount(), 1);
    // Goes through recordAt because the SFm row was removed, so index 0 need not be the row that
    // is left.
    EXPECT_EQ(staging.field("BldgType").asString(staging.recordAt(0)), "MFm");
    EXPECT_DOUBLE_EQ(value(staging, staging.recordAt(0), "APreEUkWh"), 40);
}

TEST(CrossMeasurePairs, CrossMeasuresWithIdAndGroupAreTakenTheOthersReported) {
    // A is complete. B is no cross-measure and is passed over without a message. C has "na" for
    // its group and D an empty impact ID; both count as not given, which makes the two messages
    // expected below.
    const auto measures = test::Rows({"MeasureID", "EnImpCalcType", "EnergyImpactID", "WeightGroupID"},
                                     {{"A", "CrossMeasWtd", "A-EI", "G1"},
                                      {"B", "Standard", "B-EI", "G2"},
                                      {"C", "CrossMeasWtd", "C-EI", "na"},
                                      {"D", "CrossMeasWtd", "", "G4"}});
    QStringList messages;
    const auto pairs = crossMeasurePairs(*measures, [&](const QString& m) { messages << m; });
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].energyImpactID, "A-EI");
    EXPECT_EQ(pairs[0].weightGroupID, "G1");
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], "Measure specifications not adequate for cross-measure impact calculation:\r\r"
                           "MeasureID     = C\r\rEnergyImpactID  = C-EI\r\rWeightGroupID = na");
}

// A component without impacts or weights is reported, and the cross-measure is left as it was:
// replacing its impacts with those of the other components would lose that one's.
TEST(CreateCrossMeasureImpacts, ComponentsMissingOrWithoutWeightsAreReportedAndNothingIsReplaced) {
    DataSet a, staging;
    test::openImpactRows(a, {{"PGE", "SFm", "Ex", "rDXGF", "CZ1", 10}});
    openStaging(staging);
    CrossMeasureTables tables;
    // Each component stands for one outcome: A has rows and a weight, MISSING has a weight but no
    // measure behind it, and B names a weight set that does not exist.
    tables.components = {{"G", "A", "S1", ""}, {"G", "MISSING", "S2", ""}, {"G", "B", "S-none", ""}};
    tables.weights = {weight("S1", 2), weight("S2", 1)};
    QStringList messages, loaded;
    CrossMeasureHooks hooks;
    hooks.message = [&](const QString& m) { messages << m; };
    // Returns std::nullopt for an unknown measure and otherwise a pointer to the local data set,
    // which therefore has to outlive the run. Any ID except MISSING gets the same rows, which the
    // last part of the test relies on for A2.
    hooks.loadComponent = [&](const CrossMeasureComponent& c, bool) -> std::optional<ComponentImpacts> {
        loaded << c.measureID;
        if (c.measureID == "MISSING")
            return std::nullopt;
        return ComponentImpacts{&a, "V1"};
    };
    CrossMeasureRun run;
    run.impactID = "XM";
    run.group = "G";
    // Asked to store: the staging rows have no connection, so a replace would throw.
    const CrossMeasureResult result = CreateCrossMeasureImpacts(run, tables, staging, true, hooks);
    EXPECT_EQ(result.outcome, CrossMeasureResult::Outcome::Incomplete);
    // Both kinds of failure end up in one list, in the order of the components, and the refusal
    // text names them in that order.
    EXPECT_EQ(result.missing, (QStringList{"MISSING", "B"}));
    EXPECT_EQ(result.refusal,
              "Cross-measure impacts of XM not replaced: no impacts of the component measure(s) "
              "MISSING, B (are they in the measure list?).");
    // Only A counts as a component, and its one row was still computed into the staging set; the
    // refusal concerns storing, not computing.
    EXPECT_EQ(result.components, 1);
    EXPECT_EQ(result.rows, 1);
    // B is absent because its weights are looked up before its impacts are loaded; without weights
    // the hook is not called.
    EXPECT_EQ(loaded, (QStringList{"A", "MISSING"}));
    EXPECT_EQ(messages,
              (QStringList{
                  "Did not find a measure definition with MeasureID as specified in the XMWtGroup: MISSING",
                  "No weight records associated with the WtGroup record: B"}));

    // Both runs append to the same list, so it is emptied before the next expectation.
    messages.clear();
    // Leaves A alone, which is fewer than the two components a cross-measure needs.
    tables.components.resize(1);
    EXPECT_EQ(CreateCrossMeasureImpacts(run, tables, staging, false, hooks).outcome,
              CrossMeasureResult::Outcome::TooFewComponents);
    EXPECT_EQ(messages,
              QStringList{"number of measures in the cross-measure definition: 1 (need at least two)"});

    // Every component there, but no impact row passes the weights' keys: no rows, nothing replaced.
    DataSet none;
    // A fresh staging set, since the first run left A's row in the other one and the row count
    // here must be zero.
    openStaging(none);
    tables.components = {{"G", "A", "S1", ""}, {"G", "A2", "S1", ""}};
    // The only impact row belongs to PGE, so a weight restricted to SCE matches nothing although
    // both components load.
    tables.weights = {weight("S1", 1, {"SCE", "Any", "Any", "Any", "Any"})};
    const CrossMeasureResult empty = CreateCrossMeasureImpacts(run, tables, none, true, hooks);
    EXPECT_EQ(empty.outcome, CrossMeasureResult::Outcome::Incomplete);
    EXPECT_EQ(empty.rows, 0);
    EXPECT_EQ(empty.refusal,
              "Cross-measure impacts of XM not replaced: no impact row was computed from its components.");
}

// "Create Cross-Measures" takes the list's MsrQualifier when the weights ask for one; "Calc XM
// impacts" only its own Q, and with Q "None" no qualifier at all.
TEST(CrossMeasureQualifiers, TheRunsQualifierRule) {
    const struct {
        const char* calc;
        bool requested;
        const char* expected;
    } cases[] = {
        {"", true, "Q-LIST"}, {"", false, ""},    {"Q1", true, "Q1"},
        {"Q1", false, "Q1"},  {"None", true, ""}, {"None", false, ""},
    };
    // The requested flag matters only while calc is empty, giving Q-LIST or nothing. A given
    // qualifier wins either way: Q1 stays Q1, and "None" becomes an empty string.
    for (const auto& c : cases)
        EXPECT_EQ(componentQualifierFor(c.calc, c.requested, "Q-LIST"), QString(c.expected))
            << c.calc << " " << c.requested;
}

TEST(CrossMeasureStaging, StatementSelectsTheStoredColumnsOfNoRow) {
    // The statement is wanted for its columns and not for its data: it opens the empty set that
    // accumulate fills. The checks cover the start of the column list, its end and the condition.
    const QString sql = crossMeasureStagingStatement().sql();
    EXPECT_TRUE(
        sql.startsWith("SELECT \"EnergyImpactID\",\"Version\",\"VersionSource\",\"LastMod\",\"PA\","));
    EXPECT_TRUE(sql.contains(
        "\"ElecImpactProfileID\",\"GasImpactProfileID\",\"Flag\"\nFROM exante.\"EnergyImpact\" "));
    EXPECT_TRUE(sql.endsWith("WHERE \"Flag\" = 99;"));
}

} // namespace
} // namespace vanto
