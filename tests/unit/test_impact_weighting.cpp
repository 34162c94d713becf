/*
 * Checks how weight groups average impact rows into new ones, on data sets held in memory. Weight
 * tables name a group, its definitions and its weights; ImpactWeighting expands the keys of a
 * definition, averages the rows found and writes the result back into the same DataSet as a
 * pending insert or change. Later groups therefore see earlier results, so the order of groups
 * matters. The helpers build small tables with values that can be checked by hand, and
 * applyWeights is tested as the entry that runs several groups.
 */
#include "impacts/impact_weighting.h"
#include "model/impact_query.h"
#include "support/local_rows.h"
#include "unit/test_impacts_rows.h"

#include <QDate>
#include <gtest/gtest.h>

namespace vanto {
namespace {

// One impact row of a fixture: the keys, APreEUkWh (AStdWBtherm holds twice that), NumUnit, Flag.
struct Row {
    // The order here is that of a KeyVector, location before HVAC. The data set columns have them
    // the other way round, and openImpacts swaps them.
    QString pa, type, vint, loc, hvac;
    double kWh = 0;
    double numUnit = 1;
    int flag = 1;
    // Stands last so that the short row lists can leave it out. Rows of different IDs must not
    // overwrite each other.
    QString id = QStringLiteral("EI-1");
};

// Fills a data set in the column order of impactResultColumns: 13 leading values, twelve impact
// values and seven closing ones, 32 in all. A value too many or too few would shift the columns
// after it.
void openImpacts(DataSet& impacts, const std::vector<Row>& rows) {
    std::vector<FieldInfo> fields;
    for (const QString& name : impactResultColumns())
        fields.push_back({name, test::impactFieldType(name)});
    QList<QVariantList> values;
    for (const Row& r : rows) {
        QVariantList v{r.id,   "V1",  "Workpaper", QDate(2020, 1, 1), r.pa,  r.type, r.vint,
                       r.hvac, r.loc, "Each",      r.numUnit,         100.0, "Basis"};
        // Position 0 is APreEUkWh and position 11 is AStdWBtherm. Filling both ends with different
        // values shows that the averaging reaches the last column too.
        for (int k = 0; k < 12; ++k)
            v << (k == 0 ? r.kWh : k == 11 ? 2 * r.kWh : 0.0);
        v << "E-1"
          << "G-1" << r.flag << "type desc"
          << "vint desc"
          << "loc desc"
          << "PA name";
        values << v;
    }
    impacts.openRows(fields, values);
}

// The row with these keys, or -1.
int find(const DataSet& impacts, const KeyVector& keys) {
    for (int row = 0; row < impacts.recordCount(); ++row) {
        // Positions in the data set and record numbers are different things. The record number is
        // what the field calls take, so that is what is returned.
        const int r = impacts.recordAt(row);
        bool match = true;
        // All the key fields must match; the impact ID is not compared, so the first row with
        // these keys wins.
        for (int k = 0; k < kImpactKeyCount; ++k)
            match = match && impacts.field(impactKeyFields()[k]).asString(r) == keys[k];
        if (match)
            return r;
    }
    return -1;
}

double valueOf(const DataSet& impacts, int record, const char* field) {
    return impacts.field(QLatin1String(field)).asFloat(record);
}

// One group that averages over BldgVint and writes the result as vintage "Ex" for PA "PGE". The
// "X" stands in the averaged position: it is not a group word, so it adds no combinations, and the
// weights supply the vintages to look up.
WeightTables vintageTables(const std::vector<Weight>& weights, const QString& defPA = "PGE") {
    WeightTables t;
    t.groups = {{"VintEx", "BldgVint"}};
    t.definitions = {{"VintEx", "S1", "Ex", "PGE", KeyVector{defPA, "SFm", "X", "CZ1", "rDXGF"}}};
    t.weights = weights;
    return t;
}

// Keys of the row that the definition in vintageTables produces from vintageRows.
const KeyVector kExRow{"PGE", "SFm", "Ex", "CZ1", "rDXGF"};

// Rows a (kWh 10, NumUnit 2) and b (kWh 40, NumUnit 5) of vintages A and B.
std::vector<Row> vintageRows(int flagOfB = 1) {
    return {{"PGE", "SFm", "A", "CZ1", "rDXGF", 10, 2}, {"PGE", "SFm", "B", "CZ1", "rDXGF", 40, 5, flagOfB}};
}

struct FormulaCase {
    const char* name;
    std::vector<Row> rows;
    std::vector<Weight> weights;
    // Number of weighted rows made, whether added or overwritten; 0 means the data set must stay
    // as it was.
    int made;
    double kWh;            // the weighted APreEUkWh, worked out by hand
    double numUnit;        // the weighted NumUnit
    double measArea = 100; // every row has 100; SKIP weights dilute it too
};

class WeightingFormula : public ::testing::TestWithParam<FormulaCase> {};

TEST_P(WeightingFormula, WeightedRowIsTheWeightedMeanOfTheRowsFound) {
    const FormulaCase& c = GetParam();
    DataSet impacts;
    openImpacts(impacts, c.rows);
    ImpactWeighting weighting(impacts);
    const auto result = weighting.ApplyWeightGroup("VintEx", vintageTables(c.weights), "M-1");
    // Applied tells that the group ran, even if no row came out of it; the counts tell the rest.
    ASSERT_EQ(result.outcome, ImpactWeighting::Outcome::Applied);
    EXPECT_EQ(result.counts.made, c.made);
    const int ex = find(impacts, kExRow);
    // No result may leave a trace: there is no "Ex" row and the record count is unchanged.
    if (c.made == 0) {
        EXPECT_EQ(ex, -1);
        EXPECT_EQ(impacts.recordCount(), static_cast<int>(c.rows.size()));
        return;
    }
    ASSERT_GE(ex, 0);
    EXPECT_DOUBLE_EQ(valueOf(impacts, ex, "APreEUkWh"), c.kWh);
    // The fixture stores twice the kWh here, and a weighted mean keeps that ratio.
    EXPECT_DOUBLE_EQ(valueOf(impacts, ex, "AStdWBtherm"), 2 * c.kWh);
    EXPECT_DOUBLE_EQ(valueOf(impacts, ex, "NumUnit"), c.numUnit);
    EXPECT_DOUBLE_EQ(valueOf(impacts, ex, "MeasArea"), c.measArea);
}

// The divisor is what separates these cases. A weight whose row is missing drops out of it, so
// RowMissing gives 2*10 / 2 = 10. A SKIP weight stays in it without adding a value, so MeasArea
// becomes (2*100 + 1*100) / 4 = 75.
INSTANTIATE_TEST_SUITE_P(
    Cases, WeightingFormula,
    ::testing::Values(
        // (2*10 + 1*40) / 3 = 20; NumUnit (2*2 + 5) / 3 = 3.
        FormulaCase{"TwoWeights", vintageRows(), {{"S1", "A", 2}, {"S1", "B", 1}}, 1, 20, 3},
        // Weights of any scale: (200*10 + 100*40) / 300 = 20.
        FormulaCase{"ScaledWeights", vintageRows(), {{"S1", "A", 200}, {"S1", "B", 100}}, 1, 20, 3},
        // Row B missing: a itself.
        FormulaCase{"RowMissing", {vintageRows()[0]}, {{"S1", "A", 2}, {"S1", "B", 1}}, 1, 10, 2},
        // A SKIP weight dilutes: (20 + 40) / 4 = 15; NumUnit 9 / 4.
        FormulaCase{
            "Skip", vintageRows(), {{"S1", "A", 2}, {"S1", "B", 1}, {"S1", "skip", 1}}, 1, 15, 2.25, 75},
        // A row flagged 3 is no input: a itself.
        FormulaCase{"Flag3Ignored", vintageRows(3), {{"S1", "A", 2}, {"S1", "B", 1}}, 1, 10, 2},
        // Weights of 0 or less are ignored: only B counts.
        FormulaCase{
            "NonPositiveIgnored", vintageRows(), {{"S1", "A", 0}, {"S1", "A", -1}, {"S1", "B", 1}}, 1, 40, 5},
        FormulaCase{"AllWeightsZero", vintageRows(), {{"S1", "A", 0}, {"S1", "B", -2}}, 0, 0, 0},
        FormulaCase{"NoMatchingRows", vintageRows(), {{"S1", "C", 1}}, 0, 0, 0},
        // Only SKIP weights met: no row to take the ID from, so none is made.
        FormulaCase{"OnlySkip", vintageRows(), {{"S1", "SKIP", 1}}, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ImpactWeighting, WeightedRowCarriesFldCodeNewPAFlagAndTheFirstRowsTexts) {
    DataSet impacts;
    openImpacts(impacts, vintageRows());
    // The PA key is a group word here. Only PGE is present, so it expands to a single combination.
    WeightTables t = vintageTables({{"S1", "A", 1}, {"S1", "B", 1}}, "ANY");
    // The PA written to the result is set apart from the PA keys used to find the input rows.
    t.definitions[0].newPA = "All";
    ImpactWeighting weighting(impacts);
    weighting.ApplyWeightGroup("VintEx", t, "M-1", QDateTime(QDate(2026, 12, 31), QTime(9, 30)));
    const int r = find(impacts, {"All", "SFm", "Ex", "CZ1", "rDXGF"});
    ASSERT_GE(r, 0);
    EXPECT_EQ(impacts.updateStatus(r), UpdateStatus::Inserted);
    // Flag 2 marks a row as weighted, where the fixture's input rows have 1.
    EXPECT_EQ(impacts.field("Flag").asInteger(r), 2);
    // The date comes from the time passed in, which makes the result independent of the day the
    // test runs.
    EXPECT_EQ(impacts.field("LastMod").asDate(r), QDate(2026, 12, 31));
    EXPECT_EQ(impacts.field("EnergyImpactID").asString(r), "EI-1");
    EXPECT_EQ(impacts.field("Version").asString(r), "V1");
    EXPECT_EQ(impacts.field("NormUnit").asString(r), "Each");
    EXPECT_EQ(impacts.field("ElecImpactProfileID").asString(r), "E-1");
    // Description columns are left null instead of being copied, since the input row's text need
    // not describe the new keys.
    EXPECT_TRUE(impacts.field("BldgType_desc").isNull(r));
    EXPECT_DOUBLE_EQ(valueOf(impacts, r, "APreEUkWh"), 25); // (10 + 40) / 2
}

TEST(ImpactWeighting, ExistingRowOfTheSameIdPaAndKeysIsOverwrittenInsteadOfAdded) {
    DataSet impacts;
    std::vector<Row> rows = vintageRows();
    // Already has the keys of the result. Its 999 must not enter the mean, because the weights
    // name just vintages A and B.
    rows.push_back({"PGE", "SFm", "Ex", "CZ1", "rDXGF", 999, 7});
    openImpacts(impacts, rows);
    ImpactWeighting weighting(impacts);
    const auto result =
        weighting.ApplyWeightGroup("VintEx", vintageTables({{"S1", "A", 2}, {"S1", "B", 1}}), "M-1");
    EXPECT_EQ(result.counts.updated, 1);
    EXPECT_EQ(result.counts.added, 0);
    EXPECT_EQ(impacts.recordCount(), 3);
    // Record 2 is the third fixture row, overwritten in place and marked Modified, not Inserted.
    EXPECT_EQ(impacts.updateStatus(2), UpdateStatus::Modified);
    EXPECT_DOUBLE_EQ(valueOf(impacts, 2, "APreEUkWh"), 20);
    EXPECT_EQ(impacts.field("Flag").asInteger(2), 2);
}

TEST(ImpactWeighting, ARowOfAnotherImpactIdIsNotOverwritten) {
    DataSet impacts;
    std::vector<Row> rows = vintageRows();
    Row other{"PGE", "SFm", "Ex", "CZ1", "rDXGF", 999, 7};
    // The keys are the same but the impact ID differs, so the weighted row of "EI-1" has to be
    // added beside it.
    other.id = "EI-2";
    rows.push_back(other);
    openImpacts(impacts, rows);
    ImpactWeighting weighting(impacts);
    const auto result = weighting.ApplyWeightGroup("VintEx", vintageTables({{"S1", "A", 1}}), "M-1");
    EXPECT_EQ(result.counts.added, 1);
    // The row of the other ID keeps its value.
    EXPECT_DOUBLE_EQ(valueOf(impacts, 2, "APreEUkWh"), 999);
}

TEST(ImpactWeighting, RunningTwiceUpdatesTheRowsOfTheFirstRun) {
    DataSet impacts;
    openImpacts(impacts, vintageRows());
    const WeightTables t = vintageTables({{"S1", "A", 2}, {"S1", "B", 1}});
    // Each run uses a new ImpactWeighting, so the second finds the first run's row in the data set
    // and not in remembered state.
    const auto first = ImpactWeighting(impacts).ApplyWeightGroup("VintEx", t, "M-1");
    const auto second = ImpactWeighting(impacts).ApplyWeightGroup("VintEx", t, "M-1");
    EXPECT_EQ(first.counts.added, 1);
    EXPECT_EQ(second.counts.added, 0);
    EXPECT_EQ(second.counts.updated, 1);
    EXPECT_EQ(impacts.recordCount(), 3);
}

TEST(ImpactWeighting, GroupWordsExpandOverEveryCombinationOfThePresentValues) {
    DataSet impacts;
    // Two PAs, two types, vintages Ex, New, A, B.
    std::vector<Row> rows;
    for (const char* pa : {"PGE", "SCE"})
        for (const char* type : {"SFm", "MFm"})
            for (const char* vint : {"A", "B", "New"})
                rows.push_back({pa, type, vint, "CZ1", "rDXGF", 10});
    openImpacts(impacts, rows);
    WeightTables t;
    t.groups = {{"VintEx", "BldgVint"}};
    // The group words are given in mixed case on purpose. "ANYEX" stands in the averaged position,
    // and still multiplies the combinations by the vintages it expands to.
    t.definitions = {{"VintEx", "S1", "Ex", "Any", KeyVector{"any", "ANY", "ANYEX", "CZ1", "HEATCOOL"}}};
    t.weights = {{"S1", "A", 1}, {"S1", "B", 1}};
    const auto result = ImpactWeighting(impacts).ApplyWeightGroup("VintEx", t, "M-1");
    // 2 PAs x 2 types x (ANYEX: A, B) x HEATCOOL (rDXGF) = 8 combinations, each making a row.
    // All land on PA "Any": one output row per type, added by its first combination and
    // overwritten by the three others.
    EXPECT_EQ(result.counts.made, 8);
    EXPECT_EQ(result.counts.added, 2);
    EXPECT_EQ(result.counts.updated, 6);
    // The result has PA "Any" from the definition, although no input row carries that PA.
    EXPECT_GE(find(impacts, {"Any", "MFm", "Ex", "CZ1", "rDXGF"}), 0);
}

TEST(ImpactWeighting, LaterGroupsUseTheRowsOfEarlierOnes) {
    // Group 1 makes vintage Ex per PA from A and B; group 2 averages the Ex rows over the PAs.
    std::vector<Row> rows{{"PGE", "SFm", "A", "CZ1", "rDXGF", 10},
                          {"PGE", "SFm", "B", "CZ1", "rDXGF", 30},
                          {"SCE", "SFm", "A", "CZ1", "rDXGF", 50},
                          {"SCE", "SFm", "B", "CZ1", "rDXGF", 70}};
    WeightTables perPA;
    perPA.groups = {{"VintEx", "BldgVint"}, {"AllPA", "IOU"}};
    // One definition per PA, both using the weights of "S1". "AllPA" then reads the "Ex" rows they
    // make, with PA as the averaged field under the name "IOU".
    perPA.definitions = {{"VintEx", "S1", "Ex", "PGE", KeyVector{"PGE", "SFm", "X", "CZ1", "rDXGF"}},
                         {"VintEx", "S1", "Ex", "SCE", KeyVector{"SCE", "SFm", "X", "CZ1", "rDXGF"}},
                         {"AllPA", "S2", "All", "All", KeyVector{"ANY", "SFm", "Ex", "CZ1", "rDXGF"}}};
    perPA.weights = {{"S1", "A", 1}, {"S1", "B", 1}, {"S2", "PGE", 3}, {"S2", "SCE", 1}};

    DataSet inOrder;
    openImpacts(inOrder, rows);
    // Has to run before "AllPA", which finds its input among the rows written here.
    ImpactWeighting(inOrder).ApplyWeightGroup("VintEx", perPA, "M-1");
    ImpactWeighting(inOrder).ApplyWeightGroup("AllPA", perPA, "M-1");
    // PGE Ex = 20, SCE Ex = 60; All Ex = (3*20 + 1*60) / 4 = 30.
    const int all = find(inOrder, {"All", "SFm", "Ex", "CZ1", "rDXGF"});
    ASSERT_GE(all, 0);
    EXPECT_DOUBLE_EQ(valueOf(inOrder, all, "APreEUkWh"), 30);

    DataSet reversed;
    openImpacts(reversed, rows);
    const auto first = ImpactWeighting(reversed).ApplyWeightGroup("AllPA", perPA, "M-1");
    // With the order reversed there are no "Ex" rows yet, so the group makes nothing.
    EXPECT_EQ(first.counts.made, 0);
    EXPECT_EQ(find(reversed, {"All", "SFm", "Ex", "CZ1", "rDXGF"}), -1);
}

TEST(ImpactWeighting, MessagesForMissingGroupDefinitionsAndUnknownField) {
    DataSet impacts;
    openImpacts(impacts, vintageRows());
    QStringList messages;
    WeightingHooks hooks;
    // Collects the messages over all the calls below, so the final comparison also checks their
    // order.
    hooks.message = [&](const QString& m) { messages << m; };
    ImpactWeighting weighting(impacts, hooks);
    WeightTables t = vintageTables({{"S1", "A", 1}});
    // An empty name is reported by the outcome alone; no message for it is in the expected list.
    EXPECT_EQ(weighting.ApplyWeightGroup("", t, "M-1").outcome, ImpactWeighting::Outcome::EmptyName);
    EXPECT_EQ(weighting.ApplyWeightGroup("Nope", t, "M-1").outcome, ImpactWeighting::Outcome::GroupNotFound);
    t.groups.push_back({"Empty", "BldgVint"});
    EXPECT_EQ(weighting.ApplyWeightGroup("Empty", t, "M-1").outcome, ImpactWeighting::Outcome::NoDefinitions);
    // Field names are matched with their letter case, so this one is unknown.
    t.groups[0].wtField = "bldgvint";
    // A second definition shows that the field message comes once per definition, hence twice in
    // the list.
    t.definitions.push_back(t.definitions[0]);
    const auto result = weighting.ApplyWeightGroup("VintEx", t, "M-1");
    EXPECT_EQ(result.counts.made, 0);
    EXPECT_EQ(messages, (QStringList{"Weight Group: Nope Not Found",
                                     "Weight Definition not found for Weight ID: \"Empty\"",
                                     "Weight field not in list of possible codes",
                                     "Weight field not in list of possible codes"}));
}

TEST(ImpactWeighting, ReportLinesInTheLog) {
    DataSet impacts;
    openImpacts(impacts, vintageRows());
    QStringList log;
    WeightingHooks hooks;
    hooks.logLine = [&](const QString& l) { log << l; };
    // One weight and no earlier "Ex" row: one record is added and none updated, and a count of
    // zero gets no line.
    ImpactWeighting(impacts, hooks).ApplyWeightGroup("VintEx", vintageTables({{"S1", "A", 1}}), "M-1");
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log[0], "\rWeighting records: ");
    EXPECT_EQ(log[1], "1 records added for MeasureID: M-1 based on WeightID: VintEx");
    // Compared up to the minutes, because the measured seconds and milliseconds vary from run to
    // run.
    EXPECT_TRUE(log[2].startsWith("Elapsed time (hr:min:sec:mil) 00:00:"));
    EXPECT_EQ(weightingReport({0, 0, 0}, "M-1", "G", 0),
              QStringList{"no matching energy impact records found for MeasureID: M-1 and Weight ID: \"G\""});
    // The counts are made, added, updated. 3723004 ms is 3600000 + 120000 + 3000 + 4, so 1 hour, 2
    // minutes, 3 seconds and 4 milliseconds.
    EXPECT_EQ(weightingReport({3, 1, 2}, "M", "G", 3723004),
              (QStringList{"1 records added for MeasureID: M based on WeightID: G",
                           "2 records updated for MeasureID: M based on WeightID: G",
                           "Elapsed time (hr:min:sec:mil) 01:02:03:004"}));
}

struct ExpandCase {
    const char* value;
    // Index into the KeyVector: 0 PA, 1 building type, 2 vintage, 3 location, 4 HVAC.
    int position;
    // The values of that field found in the data set; group words can expand to nothing outside
    // this list.
    QStringList present;
    QStringList expected;
};

class KeyExpansion : public ::testing::TestWithParam<ExpandCase> {};

// A plain value returns itself even if it is absent, as "SFm" does against "MFm"; the lookup of
// rows then decides. A group word without a match gives an empty list. "ANYEX" leaves out "Ex" and
// "New" in any letter case.
TEST_P(KeyExpansion, GroupWordsExpandAgainstThePresentValues) {
    const ExpandCase& c = GetParam();
    EXPECT_EQ(expandKeyValue(c.value, c.position, c.present), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyExpansion,
    ::testing::Values(ExpandCase{"ANY", 1, {"MFm", "SFm"}, {"MFm", "SFm"}},
                      ExpandCase{"any", 0, {"PGE", "SCE"}, {"PGE", "SCE"}},
                      ExpandCase{"ANYEX", 2, {"1975", "1985", "Ex", "New"}, {"1975", "1985"}},
                      ExpandCase{"AnyEx", 2, {"A", "EX", "new", "B"}, {"A", "B"}},
                      ExpandCase{"HEATCOOL", 4, {"dxAC", "rDXGF", "rNCEH"}, {"rDXGF"}},
                      ExpandCase{"heatonly", 4, {"rDXGF", "rNCEH", "rNCGF"}, {"rNCEH", "rNCGF"}},
                      ExpandCase{"HEATCOOL", 4, {"rNCEH"}, {}}, ExpandCase{"SFm", 1, {"MFm"}, {"SFm"}},
                      // The vintage and HVAC words belong to their fields.
                      ExpandCase{"ANYEX", 1, {"A"}, {"ANYEX"}}));

TEST(ApplyWeights, StandardAndCrossMeasureImpactsOnlyEachGroupInOrder) {
    const WeightTables t = vintageTables({{"S1", "A", 2}, {"S1", "B", 1}});
    for (const char* type : {"Scaled", "DirectIE", "ScaledDirectIE", ""}) {
        // A fresh data set per type, so rows made for one type cannot hide a fault in the next.
        DataSet impacts;
        openImpacts(impacts, vintageRows());
        const ApplyWeightsResult r = applyWeights(impacts, type, {"VintEx"}, t, "M-1", false);
        EXPECT_FALSE(r.applied) << type;
        // For these types the weights must leave the data untouched, not merely report that
        // nothing was applied.
        EXPECT_FALSE(impacts.hasPendingUpdates()) << type;
    }
    for (const char* type : {"Standard", "CrossMeasWtd"}) {
        DataSet impacts;
        openImpacts(impacts, vintageRows());
        // An unknown group is counted and passed over, and the groups after it still run.
        const ApplyWeightsResult r =
            applyWeights(impacts, type, {"Nope", "VintEx", "VintEx"}, t, "M-1", false);
        EXPECT_TRUE(r.applied) << type;
        EXPECT_EQ(r.groupsNotFound, 1);
        EXPECT_EQ(r.counts.added, 1); // the second run of the group updates the row of the first
        EXPECT_EQ(r.counts.updated, 1);
        // With false as the last argument no group is stored, and the weighted rows stay in the
        // data set.
        EXPECT_EQ(r.groupsStored, 0);
        EXPECT_EQ(impacts.recordCount(), 3);
    }
}

TEST(ImpactWeighting, AveragedPositionByWeightField) {
    // PA is averaged under the field name "IOU"; "PA" itself is not accepted, and neither is
    // another letter case.
    EXPECT_EQ(averagedPosition("IOU"), 0);
    EXPECT_EQ(averagedPosition("BldgType"), 1);
    EXPECT_EQ(averagedPosition("BldgVint"), 2);
    EXPECT_EQ(averagedPosition("BldgLoc"), 3);
    EXPECT_EQ(averagedPosition("BldgHVAC"), 4);
    EXPECT_EQ(averagedPosition("PA"), std::nullopt);
    EXPECT_EQ(averagedPosition("bldgtype"), std::nullopt);
}

TEST(ImpactWeighting, PendingRowsHoldTheInsertedAndModifiedRowsOnly) {
    DataSet impacts;
    std::vector<Row> rows = vintageRows();
    // Rows for the two ways a result can meet an existing "Ex" row: this one changes its value,
    // the next already holds the right value.
    rows.push_back({"PGE", "SFm", "Ex", "CZ1", "rDXGF", 999, 7});
    rows.push_back({"PGE", "SFm", "Ex", "CZ2", "rDXGF", 10, 1});
    rows.push_back({"PGE", "SFm", "A", "CZ2", "rDXGF", 10, 1});
    openImpacts(impacts, rows);
    WeightTables t = vintageTables({{"S1", "A", 1}});
    // Position 3 is the location. "ANY" expands to CZ1 and CZ2, so the single definition writes
    // two results.
    t.definitions[0].keys[3] = "ANY";
    ImpactWeighting(impacts).ApplyWeightGroup("VintEx", t, "M-1");
    // Rows A and B serve as input or are not used at all, so they stay unmodified and are left out
    // of the pending set.
    const auto pending = pendingRows(impacts);
    // CZ1 overwritten (999 -> 10), CZ2's Ex row overwritten with the same value but Flag 2.
    EXPECT_EQ(test::Column(*pending, "BldgLoc"), (QStringList{"CZ1", "CZ2"}));
    EXPECT_EQ(test::Column(*pending, "Flag"), (QStringList{"2", "2"}));
}

} // namespace
} // namespace vanto
