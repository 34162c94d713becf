/*
 * Follows the calculation that turns one catalog record into rows, from its parts to the whole.
 * Matching, periods, comments, unit costs and the first and second period values are tested alone,
 * then LoadApplicValues and GetCEValues run them on a small in-memory record, and the last tests
 * cover the grid, CSV and detail views. A CevRun goes through most of these calls and gathers
 * messages, comment and status, which the tests read back. Expected totals are worked out from the
 * fixture rows, so changing one of those moves results in several tests.
 */
#include "costeff/cev_calculation.h"
#include "costeff/cev_details.h"
#include "costeff/cev_table.h"
#include "support/local_rows.h"

#include <QHash>
#include <gtest/gtest.h>
#include <ostream>

// The Qt types live in the global namespace, so these printers must too, or GoogleTest would not
// find them and would fall back to its generic output. They are static to stay private to this
// file and only affect failure messages.
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
static void PrintTo(const QStringList& list, std::ostream* os) {
    *os << list.join(QLatin1Char('|')).toStdString();
}
// An invalid date prints as an empty text.
static void PrintTo(const QDate& date, std::ostream* os) {
    *os << date.toString(Qt::ISODate).toStdString();
}

using namespace vanto;
using namespace vanto::test;

namespace {

// Short names let the column type lists below stay readable next to their column names. The lists
// that go to Rows are matched by position, so a new column needs its type at the same place.
const FieldType T = FieldType::Text;
const FieldType F = FieldType::Float;
const FieldType D = FieldType::Date;

QDate day(int y, int m, int d) {
    return QDate(y, m, d);
}

// Whatever the caller leaves out is a wildcard, so a test names just the fields that should decide
// the match. The period is not set here; tests that need one assign it afterwards.
CevImpact impact(const QString& pa, const QString& bldg, const QString& vint = kAny,
                 const QString& loc = kAny, const QString& hvac = kAny) {
    CevImpact e;
    e.PA = pa;
    e.Bldg = bldg;
    e.Vint = vint;
    e.Loc = loc;
    e.HVAC = hvac;
    return e;
}

// The ID and the vintage are the only fields that can tell two of these costs apart, since the
// others are wildcards.
CevCost cost(const QString& id, const QString& vint) {
    CevCost c;
    c.CostID = id;
    c.PA = c.Bldg = c.Loc = c.CQual = kAny;
    c.Vint = vint;
    return c;
}

const CevPeriod kPeriod{day(2020, 1, 1), day(2024, 12, 31)};

} // namespace

// The result is an index into the table, or nullopt when no candidate applies. The PGE row and the
// Com row are listed both ways round to show that position settles a tie, not which field is the
// specific one.
TEST(CevMatch, FewestWildcardsWinAndTheEarlierWinsATie) {
    const struct {
        std::vector<CevImpact> table;
        QString bldg;
        std::optional<std::size_t> expected;
    } cases[] = {
        // (Any, Com) uses one wildcard less than (Any, Any) for building Com.
        {{impact(kAny, kAny), impact(kAny, "Com")}, "Com", 1},
        // Same number of wildcards: the first listed.
        {{impact("PGE", kAny), impact(kAny, "Com")}, "Com", 0},
        {{impact(kAny, "Com"), impact("PGE", kAny)}, "Com", 0},
        // Only the wildcard row applies to another building.
        {{impact(kAny, kAny), impact(kAny, "Com")}, "Res", 0},
        {{impact(kAny, "Com")}, "Res", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindEnergyImpactMatch(c.table, "PGE", c.bldg, kAny, kAny, kAny, kPeriod), c.expected)
            << c.bldg.toStdString();
}

// Row 1 names the building and would win on wildcards. A result of 0 therefore proves that its
// period ruled it out before the wildcards were compared.
TEST(CevMatch, CandidatesOutsideThePeriodDoNotApply) {
    std::vector<CevImpact> table{impact(kAny, kAny), impact(kAny, "Com")};
    table[1].period = {day(2025, 1, 1), QDate()}; // starts after the row period ends
    EXPECT_EQ(FindEnergyImpactMatch(table, "PGE", "Com", kAny, kAny, kAny, kPeriod), 0u);
    // Sharing one day is not enough: a candidate has to expire after 2020-01-01 to count for a row
    // that starts then.
    table[1].period = {day(2010, 1, 1), day(2020, 1, 1)}; // expires on the day the row starts
    EXPECT_EQ(FindEnergyImpactMatch(table, "PGE", "Com", kAny, kAny, kAny, kPeriod), 0u);
    table[1].period = {QDate(), QDate()}; // no dates: always valid
    EXPECT_EQ(FindEnergyImpactMatch(table, "PGE", "Com", kAny, kAny, kAny, kPeriod), 1u);
}

TEST(CevMatch, CostVintageExMatchesEveryVintageButNewAndCountsAsAWildcard) {
    const std::vector<CevCost> exOnly{cost("C1", "Ex")};
    EXPECT_EQ(FindCostMatch(exOnly, "PGE", "Com", "C1", kAny, kAny, "1975", kPeriod), 0u);
    EXPECT_EQ(FindCostMatch(exOnly, "PGE", "Com", "C1", kAny, kAny, "Ex", kPeriod), 0u);
    EXPECT_EQ(FindCostMatch(exOnly, "PGE", "Com", "C1", kAny, kAny, "New", kPeriod), std::nullopt);
    // The cost ID has to be equal; the wildcards in the other fields do not make up for a
    // different one.
    EXPECT_EQ(FindCostMatch(exOnly, "PGE", "Com", "C2", kAny, kAny, "1975", kPeriod), std::nullopt);
    // "Ex" ties with "Any", so the earlier wins; an exact vintage beats both.
    const std::vector<CevCost> three{cost("C1", kAny), cost("C1", "Ex"), cost("C1", "1975")};
    EXPECT_EQ(FindCostMatch(three, "PGE", "Com", "C1", kAny, kAny, "1975", kPeriod), 2u);
    const std::vector<CevCost> tie{cost("C1", "Ex"), cost("C1", kAny)};
    EXPECT_EQ(FindCostMatch(tie, "PGE", "Com", "C1", kAny, kAny, "1975", kPeriod), 0u);
}

// The dates are sorted and those before the catalog start are dropped, but that start does not
// open a period by itself: here nothing covers 2014. A caller that wants one must put it in the
// list, as LoadApplicValues does. The last period takes the expiry of the catalog record.
TEST(CevPeriods, StartDatesBeforeTheCatalogStartAreDroppedAndEachPeriodEndsBeforeTheNext) {
    auto periods = cevPeriods({day(2015, 1, 1), day(2013, 1, 1)}, day(2014, 1, 1), day(2026, 6, 30));
    ASSERT_EQ(periods.size(), 1u);
    EXPECT_EQ(periods[0].start, day(2015, 1, 1));
    EXPECT_EQ(periods[0].expiry, day(2026, 6, 30));

    // The repeated 2016-01-01 gives one period, and a date equal to the catalog start is kept. The
    // first period ends on 2018-02-28, the day before the next one starts.
    periods = cevPeriods({day(2018, 3, 1), day(2016, 1, 1), day(2016, 1, 1)}, day(2016, 1, 1), QDate());
    ASSERT_EQ(periods.size(), 2u);
    EXPECT_EQ(periods[0].start, day(2016, 1, 1));
    EXPECT_EQ(periods[0].expiry, day(2018, 2, 28));
    EXPECT_EQ(periods[1].start, day(2018, 3, 1));
    EXPECT_FALSE(periods[1].expiry.isValid()); // open-ended like the catalog record
}

// The separator "; " counts towards the limit with its two characters, and a first message gets
// none. Once a message no longer fits, one plus is added for it until the text has 1023
// characters; from then on the text stays as it is.
TEST(CevComment, MessagesJoinUntil1020CharactersThenAPlusUntil1023) {
    const QString m = "No GSIA"; // 7 characters
    EXPECT_EQ(grownCevComment("", m), m);
    EXPECT_EQ(grownCevComment("abc", m), "abc; No GSIA");
    // 1011 + 2 + 7 = 1020: still joined.
    EXPECT_EQ(grownCevComment(QString(1011, 'x'), m).size(), 1020);
    // 1015 + 9 > 1020: a plus instead.
    EXPECT_EQ(grownCevComment(QString(1015, 'x'), m), QString(1015, 'x') + "+");
    EXPECT_EQ(grownCevComment(QString(1022, 'x'), m), QString(1022, 'x') + "+");
    EXPECT_EQ(grownCevComment(QString(1023, 'x'), m), QString(1023, 'x'));
}

// CostAdj holds the material multiplier and then the labour multiplier. Hours times rate is added
// to the labour cost before its multiplier applies, so the 0.9 works on 130 and not on 30.
TEST(CevUnitCost, GeneralPlusAdjustedMaterialPlusAdjustedLabour) {
    CevCost c;
    c.Gen = 10;
    c.Matl = 20;
    c.Labor = 30;
    c.InHrs = 2;
    c.LabRat = "50";
    c.CostAdj = "1.1,0.9";
    // 10 + 20 x 1.1 + (30 + 2 x 50) x 0.9 = 10 + 22 + 117 = 149
    EXPECT_DOUBLE_EQ(*CalcUnitCost(c), 149.0);
    c.Gen = -5; // negative amounts count as 0: 22 + 117
    EXPECT_DOUBLE_EQ(*CalcUnitCost(c), 139.0);
    c.CostAdj.clear(); // no multipliers: both 1 -> 20 + 130
    EXPECT_DOUBLE_EQ(*CalcUnitCost(c), 150.0);
    // A multiplier or a rate that is not a number gives no cost at all instead of counting as 0.
    // The multipliers are made valid again before the rate is spoiled, so each bad input is tested
    // on its own.
    c.CostAdj = "1.0,abc";
    EXPECT_EQ(CalcUnitCost(c), std::nullopt);
    c.CostAdj = "1.0,1.0";
    c.LabRat = "n/a";
    EXPECT_EQ(CalcUnitCost(c), std::nullopt);
    c.LabRat = "33.333";
    c.Labor = 0;
    c.InHrs = 1;
    c.Gen = 0;
    c.Matl = 0;
    EXPECT_DOUBLE_EQ(*CalcUnitCost(c), 33.33); // to cents
}

namespace {

// The two savings differ on purpose: 100 kWh in a result means the pre-existing baseline was used,
// 40 the code/standard one. The profile ID has no PA prefix, although the table in the next test
// lists it with one.
CEVrec e3Row(const QString& type, double eul, double rul, const QString& msrType, double msrCost,
             const QString& stdType, double stdCost) {
    CEVrec r;
    r.MeasAppType = type;
    r.Msr_EUL_Yrs = eul;
    r.Pre_RUL_Yrs = rul;
    r.Msr_CostType = msrType;
    r.Msr_UnitCost = msrCost;
    r.Std_CostType = stdType;
    r.Std_UnitCost = stdCost;
    r.APreWBkWh = 100;
    r.AStdWBkWh = 40;
    r.ElecImpactProfileID = "Ltg";
    return r;
}

} // namespace

// The return value and the message are separate results. The first case reports a missing RUL but
// succeeds with 12 / 3 = 4 years. A failed row is not cleared either: ER with EUL 5 and RUL 5
// returns false, yet keeps the costs 1000 and 400, so a caller must look at the return value.
TEST(CevE3, EachApplicationType) {
    auto profiles = Rows({"ElecImpactProfile", "E3TargetSector", "E3ElecImpactProfile"},
                         {{"PGE:Ltg", "Commercial", "Com_Lighting"}});
    const struct {
        CEVrec row;
        QString delivType;
        bool ok;
        double years, firstKWh, firstCost, secondKWh, secondCost;
        QString message;
    } cases[] = {
        // RUL 0 and EUL 12: RUL = 12 / 3 = 4.0; first period = pre-existing savings, Full cost.
        {e3Row("RET", 12, 0, "Full", 500, "", 0), "UpDeemed", true, 4.0, 100, 500, 0, 0,
         "RET and REA and RC Application Types require RUL value"},
        // RUL 20 is cut to the EUL of 12.
        {e3Row("REA", 12, 20, "Full", 500, "", 0), "UpDeemed", true, 12.0, 100, 500, 0, 0, ""},
        // Incremental cost for a retrofit is not accepted unless directly installed.
        {e3Row("RC", 12, 3, "Incremental", 500, "", 0), "UpDeemed", false, 3.0, 100, 0, 0, 0,
         "RET, REA and RC Application Types require Full Technology Cost"},
        {e3Row("RC", 12, 3, "Incremental", 500, "", 0), "DirInstall", true, 3.0, 100, 0, 0, 0, ""},
        // ROB/NC: code savings over the EUL; incremental cost as it is, Full - Full otherwise.
        {e3Row("ROB", 10, 0, "Inc", 250, "", 0), "UpDeemed", true, 10.0, 40, 250, 0, 0, ""},
        {e3Row("NC", 10, 0, "Full", 900, "Full", 650), "UpDeemed", true, 10.0, 40, 250, 0, 0, ""},
        {e3Row("ROBNC", 10, 0, "Full", 900, "Incremental", 650), "UpDeemed", false, 10.0, 40, 0, 0, 0,
         "Technology Cost types not compatible with ROB or NC application."},
        // ER with EUL 15, RUL 5, Full 1000 and Full 600: 1000 first, 400 second.
        {e3Row("ER", 15, 5, "Full", 1000, "Full", 600), "UpDeemed", true, 5.0, 100, 1000, 40, 400, ""},
        // ER, incremental over a Full standard: first = 600 + 300, second = 300.
        {e3Row("ER", 15, 5, "Incremental", 300, "Full", 600), "UpDeemed", true, 5.0, 100, 900, 40, 300, ""},
        {e3Row("ER", 5, 5, "Full", 1000, "Full", 600), "UpDeemed", false, 5.0, 100, 1000, 40, 400,
         "Early Retirement requires valid EUL and RUL values"},
        {e3Row("XYZ", 5, 5, "Full", 1000, "Full", 600), "UpDeemed", false, 0, 0, 0, 0, 0,
         "Application Type not recognized: XYZ"},
    };
    for (const auto& c : cases) {
        QStringList shown;
        // The third handler receives the messages. Each case gets a run of its own, because a run
        // can hold back a message it has already shown, and a later case would then seem silent.
        CevRun run({{}, {}, [&](const QString& m) { shown << m; }}, false);
        IMPdata imp;
        imp.DelivType = c.delivType;
        // RecCalcE3values writes its results into the row, so it works on a copy of the constant
        // case.
        CEVrec row = c.row;
        const QString what = c.row.MeasAppType + " " + c.row.Msr_CostType + " " + c.delivType;
        EXPECT_EQ(RecCalcE3values(row, "PGE", imp, *profiles, run), c.ok) << what.toStdString();
        EXPECT_DOUBLE_EQ(row.E31stYrs, c.years) << what.toStdString();
        EXPECT_DOUBLE_EQ(row.E31stkWh, c.firstKWh) << what.toStdString();
        EXPECT_DOUBLE_EQ(row.E31stMsrUnitCost, c.firstCost) << what.toStdString();
        EXPECT_DOUBLE_EQ(row.E32ndkWh, c.secondKWh) << what.toStdString();
        EXPECT_DOUBLE_EQ(row.E32ndMsrUnitCost, c.secondCost) << what.toStdString();
        EXPECT_EQ(row.E3TargetSect, "Commercial")
            << what.toStdString(); // found under "PGE:" + the profile ID
        if (c.message.isEmpty())
            EXPECT_TRUE(shown.isEmpty()) << what.toStdString() << shown.join("|").toStdString();
        else
            EXPECT_TRUE(shown.join("|").contains(c.message))
                << what.toStdString() << shown.join("|").toStdString();
        // The run's comment must grow in the cases with a message and stay empty in the others.
        EXPECT_EQ(run.comment.isEmpty(), c.message.isEmpty()) << what.toStdString();
    }
}

// Only the message is held back the second time. Each call still fails, sets the sector to "NA"
// and falls back to the row's own profile ID. The cost is a valid incremental one, so the empty
// profile table is the sole cause of the failure.
TEST(CevE3, AnUnknownProfileIsReportedOncePerRun) {
    auto profiles = Rows({"ElecImpactProfile", "E3TargetSector", "E3ElecImpactProfile"}, {});
    QStringList shown;
    CevRun run({{}, {}, [&](const QString& m) { shown << m; }}, false);
    IMPdata imp;
    for (int i = 0; i < 2; ++i) {
        CEVrec row = e3Row("NC", 10, 0, "Inc", 250, "", 0);
        EXPECT_FALSE(RecCalcE3values(row, "SCE", imp, *profiles, run));
        EXPECT_EQ(row.E3TargetSect, "NA");
        EXPECT_EQ(row.E3ImpactProfile, "Ltg");
    }
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0],
              "Cannot resolve the E3 Target Sector and E3 impact profile for the ElecImpactProfileID: "
              "\"Ltg\" or \"SCE:Ltg\"");
}

namespace {

// The measure list, impacts and costs of a small made-up catalog record.
class FixtureInputs : public CevInputs {
public:
    // One row fits Com buildings of any PA and vintage, the other just PGE, Res and "Ex". The
    // first has more digits than a result row keeps, so rounding can be seen.
    std::unique_ptr<DataSet> impacts = Rows(
        {"PA", "BldgType", "BldgVint", "BldgLoc", "BldgHVAC", "NormUnit", "APreWBkWh", "APreWBkW",
         "APreWBtherm", "AStdWBkWh", "AStdWBkW", "AStdWBtherm", "ElecImpactProfileID", "GasImpactProfileID"},
        {{"Any", "Com", "Any", "Any", "Any", "Fixture", 123.456, 0.01234, 0.0, 60.04, 0.005, 0.0, "Ltg",
          "Gas1"},
         {"PGE", "Res", "Ex", "Any", "Any", "Fixture", 20.0, 0.002, 0.0, 10.0, 0.001, 0.0, "Ltg", "Gas1"}},
        {T, T, T, T, T, T, F, F, F, F, F, F, T, T});
    // The first record carries the location adjustment "CZ" and is expanded by location. The
    // second applies to UpDeemed only and has no adjustment. The third has another ID and must be
    // left out. The first two differ in their amounts, so a unit cost tells which one was used:
    // 149 or 53.
    std::unique_ptr<DataSet> costRows =
        Rows({"MeasCostID", "StartDate", "ExpiryDate", "PA", "BldgType", "BldgVint", "BldgLoc",
              "CostQualifier", "DelivType", "CostType", "GenCost", "LaborCost", "MatlCost", "InstallHrs",
              "MatlCostConst", "LaborCostConst", "LaborRate", "LocCostAdj", "NormUnit"},
             {{"MC1", QDate(2016, 1, 1), QVariant(), "Any", "Any", "Any", "Any", "", "Any", "Full", 10.0,
               30.0, 20.0, 2.0, 0.0, 0.0, "Electrician", "CZ", "Fixture"},
              {"MC1", QDate(2016, 1, 1), QVariant(), "Any", "Any", "Any", "Any", "", "UpDeemed", "Full", 1.0,
               1.0, 1.0, 1.0, 0.0, 0.0, "Electrician", "", "Fixture"},
              {"OTHER", QDate(2016, 1, 1), QVariant(), "Any", "Any", "Any", "Any", "", "Any", "Full", 1.0,
               1.0, 1.0, 1.0, 0.0, 0.0, "", "", "Fixture"}},
             {T, D, D, T, T, T, T, T, T, T, F, F, F, F, F, F, T, T, T});
    // The key is the adjustment name followed by the location: "CZ" and "CZ03" make "CZCZ03".
    QHash<QString, QString> adjustments;
    // Counts the calls of loadEnergyImpacts, so a test can check that the impacts are not read
    // again for each combination.
    int impactLoads = 0;

    FixtureInputs() {
        // The number is padded to two digits, giving CZCZ01 to CZCZ16.
        for (int zone = 1; zone <= 16; ++zone)
            adjustments.insert(QStringLiteral("CZCZ%1").arg(zone, 2, 10, QChar('0')), "1.0,1.0");
        // Must come after the loop, since insert replaces the value of an existing key. CZ03 is
        // the one location whose multipliers change a cost.
        adjustments.insert("CZCZ03", "1.1,0.9");
        adjustments.insert("CZIOU", "1.0,1.0");
    }

    bool getMeasureQuals(const QString&, const QString&, const QString&, const QString&, QStringList& qList,
                         QString& msg) override {
        qList = {"None"};
        msg.clear();
        return true;
    }
    bool loadImpMeasure(const QString&, const QString&, QString&) override { return true; }
    // Starts before the catalog record does, so the date is collected as a candidate but opens no
    // period.
    CevPeriod measurePeriod() const override { return {QDate(2018, 1, 1), QDate()}; }
    // The caller gets a plain pointer while the fixture keeps ownership, so the inputs must
    // outlive the use of the data.
    const DataSet* loadEnergyImpacts() override {
        ++impactLoads;
        return impacts.get();
    }
    const DataSet& costs() override { return *costRows; }
    std::optional<QString> baseLaborRate(const QString& category) const override {
        return category == "Electrician" ? std::optional<QString>("50") : std::nullopt;
    }
    // A key that is not listed gives nullopt, which a caller can tell from an empty adjustment
    // text.
    std::optional<QString> costAdjustment(const QString& key) const override {
        return adjustments.contains(key) ? std::optional(adjustments.value(key)) : std::nullopt;
    }
};

// Opens the look-up tables with rows that have started by 2010 and do not expire, so dates never
// rule one out for the 2019 record. Each ID in fixtureRecord has one row here.
struct FixtureTables : CevTables {
    FixtureTables() {
        // N2 is there to be passed over: a result of 0.8 shows that the row was chosen by its ID.
        ntg.openRows({{"NTG", T},
                      {"BldgType", T},
                      {"BldgVint", T},
                      {"StartDate", D},
                      {"ExpiryDate", D},
                      {"NTGR_kWh", F},
                      {"NTGR_therm", F}},
                     {{"N1", "Any", "Any", QDate(2010, 1, 1), QVariant(), 0.8, 0.9},
                      {"N2", "Any", "Any", QDate(2010, 1, 1), QVariant(), 0.1, 0.1}});
        gsia.openRows({{"GSIA_ID", T},
                       {"PA", T},
                       {"BldgType", T},
                       {"BldgVint", T},
                       {"StartDate", D},
                       {"ExpiryDate", D},
                       {"GSIAValue", F}},
                      {{"G1", "Any", "Any", "Any", QDate(2010, 1, 1), QVariant(), 0.95}});
        // The record takes its EUL from E1 and its RUL from R1. Each row holds a different value
        // in the other column (RUL 0 and EUL 9), so the expected 12 and 3 fail if one row is used
        // for both.
        eul.openRows({{"EUL_ID", T},
                      {"StartDate", D},
                      {"ExpiryDate", D},
                      {"BldgType", T},
                      {"BldgLoc", T},
                      {"EUL_Yrs", F},
                      {"RUL_Yrs", F}},
                     {{"E1", QDate(2010, 1, 1), QVariant(), "Any", "Any", 12.0, 0.0},
                      {"R1", QDate(2010, 1, 1), QVariant(), "Any", "Any", 9.0, 3.0}});
        // Listed without a PA prefix, so here the profile is found by its plain ID and not under
        // "PGE:Ltg".
        profiles.openRows({{"ElecImpactProfile", T}, {"E3TargetSector", T}, {"E3ElecImpactProfile", T}},
                          {{"Ltg", "Commercial", "Com_Lighting"}});
    }
};

// Each ID names a row of the fixtures above. There is no expiry date, so the rows are open-ended,
// and the start of 2019 is later than the measure and cost dates.
IMPdata fixtureRecord() {
    IMPdata imp;
    imp.ImpID = "CAT-1";
    imp.ImpPA = "PGE";
    imp.StartDateStr = "2019-01-01";
    imp.DelivType = "UpDeemed";
    imp.MeasAppType = "RET";
    imp.MeasureID = "M1";
    imp.NTG_ID = "N1";
    imp.GSIA_ID = "G1";
    imp.MsrCostID = "MC1";
    imp.EUL_ID = "E1";
    imp.RUL_ID = "R1";
    imp.ImpKey = "42";
    return imp;
}

} // namespace

TEST(CevLoad, AnyLocationWithAClimateZoneAdjustmentBecomes17Candidates) {
    FixtureInputs inputs;
    FixtureTables tables;
    CevRun run;
    CevCandidates c;
    ASSERT_TRUE(LoadApplicValues(fixtureRecord(), inputs, tables, run, c));
    // First cost row: expanded (17); second: DelivType matches, no adjustment (1); third: other ID.
    ASSERT_EQ(c.costs.size(), 18u);
    QStringList locations;
    for (std::size_t i = 0; i < 17; ++i)
        locations << c.costs[i].Loc;
    EXPECT_EQ(locations.first(), "CZ01");
    EXPECT_EQ(locations[15], "CZ16");
    EXPECT_EQ(locations.last(), "IOU");
    // Index 2 is CZ03, the zone with its own multipliers. At index 17 the cost without an
    // adjustment name gets the neutral "1.0,1.0".
    EXPECT_EQ(c.costs[2].CostAdj, "1.1,0.9");
    EXPECT_EQ(c.costs[17].Loc, "Any");
    EXPECT_EQ(c.costs[17].CostAdj, "1.0,1.0");
    EXPECT_EQ(c.costs[0].LabRat, "50");
    // Catalog start, measure start and cost start, in the order met.
    EXPECT_EQ(c.startDates, (QList<QDate>{QDate(2019, 1, 1), QDate(2018, 1, 1), QDate(2016, 1, 1)}));
    // Com and Res come from the impacts, Any from the costs. This order carries over to the
    // result, whose first row is for Com.
    EXPECT_EQ(c.bldgTypes.values(), (QStringList{"Com", "Res", "Any"}));
    EXPECT_TRUE(run.comment.isEmpty()) << run.comment.toStdString();
}

// Loading does not stop at the first missing record, so one run names every look-up that failed.
// An empty ID has a message of its own, without criteria.
TEST(CevLoad, MissingLookUpRecordsFailTheRunWithTheirMessages) {
    FixtureInputs inputs;
    FixtureTables tables;
    IMPdata imp = fixtureRecord();
    imp.NTG_ID = "N9";
    imp.GSIA_ID = "G9";
    imp.EUL_ID.clear();
    QStringList shown;
    CevRun run({{}, {}, [&](const QString& m) { shown << m; }}, false);
    CevCandidates c;
    EXPECT_FALSE(LoadApplicValues(imp, inputs, tables, run, c));
    // The order is that of the look-ups: NTG, GSIA, EUL, then the closing message.
    EXPECT_EQ(shown, (QStringList{"No NTG records matched the criteria: NTG = 'N9'",
                                  "No GSIA records matched the criteria:GSIA_ID = 'G9'",
                                  "No EUL records specified.", kCevLoadFailed}));
    // The closing message is not part of the comment.
    EXPECT_EQ(run.comment, "No NTG records matched the criteria: NTG = 'N9'; No GSIA records matched the "
                           "criteria:GSIA_ID = 'G9'; No EUL records specified.");
}

TEST(CevCalculation, RowsOfASmallRecord) {
    FixtureInputs inputs;
    FixtureTables tables;
    QStringList log;
    CevRun run({[&](const QString& line) { log << line; }, {}, {}}, true);
    const CevResult result = GetCEValues(fixtureRecord(), inputs, tables, run);
    ASSERT_TRUE(result.loaded);
    // Periods: 2019-01-01 only (2018 and 2016 are before the catalog start). PA: PGE.
    // Buildings Com, Res, Any; vintages Any, Ex; locations Any + CZ01..CZ16 + IOU (18); HVAC Any;
    // cost qualifier Any: 3 x 2 x 18 = 108 combinations. Impacts exist for Com (any vintage) and
    // Res/Ex, so Com x 2 vintages x 18 locations + Res x Ex x 18 = 54 rows.
    EXPECT_EQ(result.checked, 108);
    ASSERT_EQ(result.rows.size(), 54u);
    EXPECT_EQ(result.countText(), "Count: 54 of 108 checked");
    EXPECT_EQ(run.status, kCevStatusSuccess);
    EXPECT_EQ(log.size(), 1);
    EXPECT_TRUE(log.value(0).endsWith(",Completed"));
    // One load serves all 108 combinations.
    EXPECT_EQ(inputs.impactLoads, 1);

    const CEVrec& first = result.rows[0];
    EXPECT_EQ(first.StartDate, QDate(2019, 1, 1));
    EXPECT_FALSE(first.ExpiryDate.isValid());
    EXPECT_EQ(first.BldgType, "Com");
    EXPECT_EQ(first.BldgLoc, "Any");
    // Results keep three significant digits, not three decimals: 0.01234 becomes 0.0123, and 60.04
    // becomes 60.0.
    EXPECT_DOUBLE_EQ(first.APreWBkWh, 123.0); // 123.456 to 3 digits
    EXPECT_DOUBLE_EQ(first.APreWBkW, 0.0123); // 0.01234
    EXPECT_DOUBLE_EQ(first.AStdWBkWh, 60.0);  // 60.04
    EXPECT_DOUBLE_EQ(first.NTGR_kWh, 0.8);
    EXPECT_DOUBLE_EQ(first.GSIAValue, 0.95);
    EXPECT_DOUBLE_EQ(first.Msr_EUL_Yrs, 12.0);
    EXPECT_DOUBLE_EQ(first.Pre_RUL_Yrs, 3.0);
    // Location Any: the unexpanded UpDeemed record (Any location, no adjustment): 1 + 1 x 1 +
    // (1 + 1 x 50) x 1 = 53.
    EXPECT_DOUBLE_EQ(first.Msr_UnitCost, 53.0);
    // RET: first period RUL 3 years at the pre-existing savings and the Full cost.
    EXPECT_DOUBLE_EQ(first.E31stYrs, 3.0);
    EXPECT_DOUBLE_EQ(first.E31stkWh, 123.0);
    EXPECT_DOUBLE_EQ(first.E31stMsrUnitCost, 53.0);
    EXPECT_EQ(first.E3TargetSect, "Commercial");
    EXPECT_EQ(first.imp_id, 42);

    // CZ03 takes the expanded record of the climate-zone adjustment: 10 + 20 x 1.1 + (30 + 2 x 50) x
    // 0.9 = 149.
    const auto cz03 = std::find_if(result.rows.begin(), result.rows.end(),
                                   [](const CEVrec& r) { return r.BldgLoc == "CZ03"; });
    // Ends the test before the iterator is read, in case no row has this location.
    ASSERT_NE(cz03, result.rows.end());
    // Two costs apply to CZ03. The expanded one names the zone and so uses one wildcard less than
    // the UpDeemed one, whose location is Any.
    EXPECT_DOUBLE_EQ(cz03->Msr_UnitCost, 149.0);
    EXPECT_DOUBLE_EQ(cz03->Msr_MatlMult, 1.1);
    EXPECT_DOUBLE_EQ(cz03->Msr_LaborMult, 0.9);
    EXPECT_EQ(cz03->Msr_LocCostAdj, "CZ");
}

// The same missing cost ID is fatal for UpDeemed and tolerated for a direct install, where the
// rows come out with a unit cost of 0.
TEST(CevCalculation, NoMatchingRowFailsTheRun) {
    FixtureInputs inputs;
    FixtureTables tables;
    IMPdata imp = fixtureRecord();
    imp.ImpPA = "SCE"; // the PGE impacts do not apply, the Any/Com ones do; then no cost for DirInstall-less
    imp.MsrCostID = "NOPE";
    QStringList shown;
    CevRun run({{}, {}, [&](const QString& m) { shown << m; }}, false);
    const CevResult result = GetCEValues(imp, inputs, tables, run);
    EXPECT_FALSE(result.loaded);
    EXPECT_EQ(run.status, kCevStatusFailed);
    EXPECT_TRUE(
        shown.contains("No measure cost records matched the criteria:MeasCostID = 'NOPE' AND (DelivType = "
                       "'UpDeemed' OR DelivType = 'Any')"))
        << shown.join("|").toStdString();

    // Directly installed, the record goes on without costs; an incremental-less retrofit then has
    // no Full cost, which is accepted for direct installs.
    imp.DelivType = kDirInstall;
    shown.clear();
    const CevResult direct = GetCEValues(imp, inputs, tables, run);
    EXPECT_TRUE(direct.loaded);
    EXPECT_FALSE(direct.rows.empty());
    // The run object is the one that failed above, so this also shows that GetCEValues sets the
    // status anew.
    EXPECT_EQ(run.status, kCevStatusSuccess);
    // A row carries the PA of the catalog record, although the impact that matched it is listed
    // under "Any".
    EXPECT_EQ(direct.rows[0].PA, "SCE");
    EXPECT_DOUBLE_EQ(direct.rows[0].Msr_UnitCost, 0.0);
}

// Grid and stored table have different orders and lengths, and their columns are found by
// position. Inserting one moves all that follow, so both ends and some places between are pinned.
// Grid column 8 is an untitled separator, and imp_id closes the table without being in the grid.
TEST(CevGrid, ColumnsTitlesAndTheStoredTableOrder) {
    const auto& columns = cevGridColumns();
    ASSERT_EQ(columns.size(), 65u);
    EXPECT_EQ(columns[0].title, "StartDate");
    EXPECT_EQ(columns[8].title, "");
    EXPECT_EQ(columns[8].width, 20);
    EXPECT_EQ(columns[15].width, 100); // "Elec Imp Profile"
    EXPECT_EQ(columns[34].title, "Msr $ /Unit");
    EXPECT_EQ(columns[49].title, "Std $ /Intall");
    EXPECT_EQ(columns[59].title, "E3 2ndPer kW/unit");
    EXPECT_EQ(columns[59].width, 120);
    EXPECT_EQ(columns[64].title, "E3 Impact Profile");
    const QStringList& table = cevTableColumns();
    ASSERT_EQ(table.size(), 68);
    EXPECT_EQ(table[10], "CostQualifier");
    EXPECT_EQ(table[11], "APreWBkWh");
    EXPECT_EQ(table[33], "Msr_BaseLaborRate");
    EXPECT_EQ(table[66], "E3ImpactProfile");
    EXPECT_EQ(table[67], "imp_id");
}

// Indexes count from 0, while the column numbers in the remarks below count from 1. Separator
// included, a row has 65 cells.
TEST(CevGrid, ARecordGoesToItsColumnsAndBack) {
    CEVrec r;
    r.StartDate = QDate(2019, 1, 1);
    r.PA = "PGE";
    r.BldgLoc = "CZ03";
    r.APreWBkWh = 123;
    r.Std_InstCost = 50.5;
    r.E32ndkW = 0.0123;
    r.E3TargetSect = "Commercial";
    const QStringList cells = cevRowCells(r);
    ASSERT_EQ(cells.size(), 65);
    EXPECT_EQ(cells[2], "PGE");
    EXPECT_EQ(cells[5], "CZ03");
    EXPECT_EQ(cells[8], "");        // the separator
    EXPECT_EQ(cells[9], "123");     // column 10
    EXPECT_EQ(cells[49], "50.5");   // column 50 keeps the code/standard cost per installation
    EXPECT_EQ(cells[59], "0.0123"); // column 60 the second-period kW
    EXPECT_EQ(cells[63], "Commercial");
    EXPECT_EQ(cells[1], ""); // open-ended

    // The grid does not hold the ID, the application type or the key, so cevRecordFromCells takes
    // them from the catalog record.
    IMPdata imp;
    imp.ImpID = "CAT-1";
    imp.DelivType = "UpDeemed";
    imp.MeasAppType = "ER";
    imp.ImpKey = "42";
    QStringList edited = cells;
    // Cell 10 is APreWBkW, so that field alone is expected to change to 0.
    edited[10] = "n/a"; // a number that does not parse reads 0
    const CEVrec back = cevRecordFromCells(edited, imp);
    EXPECT_EQ(back.ImplementationID, "CAT-1");
    EXPECT_EQ(back.MeasAppType, "ER");
    EXPECT_EQ(back.imp_id, 42);
    EXPECT_EQ(back.StartDate, QDate(2019, 1, 1));
    // The empty cell of an open-ended row reads back as an invalid date, so the meaning survives
    // the round trip.
    EXPECT_FALSE(back.ExpiryDate.isValid());
    EXPECT_DOUBLE_EQ(back.APreWBkWh, 123);
    EXPECT_DOUBLE_EQ(back.APreWBkW, 0);
    EXPECT_DOUBLE_EQ(back.Std_InstCost, 50.5);
    EXPECT_DOUBLE_EQ(back.E32ndkW, 0.0123);
    EXPECT_EQ(back.E3TargetSect, "Commercial");
}

// Quotes are put around a field only when it needs them, and a quote inside is doubled. The limit
// in the message is the number passed in.
TEST(CevGrid, CsvFieldsQuoteCommasAndQuotes) {
    EXPECT_EQ(cevCsvField("plain"), "plain");
    EXPECT_EQ(cevCsvField("a,b"), "\"a,b\"");
    EXPECT_EQ(cevCsvField("say \"hi\""), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(tooManyCatalogRowsMessage(200),
              "Too many Measure Catalog rows to create a single CEV table. Filter table to 200 or less rows");
}

// With Full costs on both sides a ROB or NC row is charged the difference, so its label is
// Incremental. ER pays the Full cost first and the difference later, hence two labels. For types
// that do not fit together the measure's own type is still shown, along with the message.
TEST(CevDetails, CostTypeLabelsOfTheApplicationTypes) {
    const struct {
        QString type, msrType, stdType, first, second;
        bool logged;
    } cases[] = {
        {"ROB", "Full", "Full", "Incremental", "", false},
        {"NC", "Full", "Incremental", "Full", "", true}, // not compatible: logged
        {"ROB", "Incremental", "", "Incremental", "", false},
        {"ER", "Full", "Full", "Full", "Incremental", false},
        {"RET", "Full", "", "Full", "", false},
    };
    for (const auto& c : cases) {
        QStringList shown;
        CevRun run({{}, {}, [&](const QString& m) { shown << m; }}, false);
        CEVrec r;
        r.MeasAppType = c.type;
        r.Msr_CostType = c.msrType;
        r.Std_CostType = c.stdType;
        const CevRowDetails d = cevRowDetails(r, IMPdata{}, run);
        EXPECT_EQ(d.firstPeriodCostType, c.first) << c.type.toStdString();
        EXPECT_EQ(d.secondPeriodCostType, c.second) << c.type.toStdString();
        EXPECT_EQ(shown.contains("Measure Cost types not compatible with ROB or NC measure application type"),
                  c.logged)
            << c.type.toStdString();
    }
}

// The second period's years shown: EUL - RUL for an early retirement with valid lives, else 0.
TEST(CevDetails, SecondPeriodYearsOnlyForAnEarlyRetirementWithValidLives) {
    const struct {
        const char* type;
        double eul, rul;
        const char* years;
    } cases[] = {
        {"ER", 15, 5, "10"}, {"er", 12.5, 4.2, "8.3"}, {"ER", 5, 5, "0"},   {"ER", 4, 6, "0"},
        {"ER", 15, 0, "0"},  {"ER", 15, -2, "0"},      {"RET", 15, 5, "0"}, {"ROB", 15, 5, "0"},
    };
    for (const auto& c : cases) {
        CevRun run({{}, {}, [](const QString&) {}}, false);
        CEVrec r;
        r.MeasAppType = c.type;
        r.Msr_EUL_Yrs = c.eul;
        r.Pre_RUL_Yrs = c.rul;
        const CevRowDetails d = cevRowDetails(r, IMPdata{}, run);
        // The check comes first because the loop reads e3[1], the second period.
        ASSERT_EQ(d.e3.size(), 3u);
        QString years;
        for (const auto& field : d.e3[1].fields)
            if (field.label == QLatin1String("Years"))
                years = field.value;
        // The comparison is by text, so 12.5 - 4.2 has to appear as 8.3 without a tail of binary
        // digits. If there were no field labelled "Years", the text would stay empty and fail. An
        // RUL of 0 or -2 must give 0, not the whole EUL.
        EXPECT_EQ(years, QString(c.years)) << c.type << " " << c.eul << " " << c.rul;
    }
}

// The type is recognised in capitals too. The details are built twice with one run to show that
// the message about the units is neither shown nor added to the comment again.
TEST(CevDetails, TheStandardIncrementalTypeShowsAsIncAndUnitsThatDifferAreLoggedOnce) {
    QStringList shown;
    CevRun run({{}, {}, [&](const QString& m) { shown << m; }}, false);
    CEVrec r;
    r.MeasAppType = "RET";
    r.Std_CostType = "INCREMENTAL";
    r.EnergyNormUnit = "Fixture";
    r.CostNormUnit = "Lamp";
    const CevRowDetails d = cevRowDetails(r, IMPdata{}, run);
    cevRowDetails(r, IMPdata{}, run);
    ASSERT_EQ(d.exAnte.size(), 5u);
    EXPECT_EQ(d.exAnte[3].caption, "Code/Std Technology Costs - per Unit (Lamp)");
    EXPECT_EQ(d.exAnte[3].fields[0].value, "Inc");
    EXPECT_EQ(
        shown,
        (QStringList{"Energy Impact Normalizing Unit does not match the Technology Cost Normalizing Unit: "
                     "Fixture versus Lamp"}));
    EXPECT_EQ(run.comment, shown.value(0));
}

// Values are listed in the order in which the rows first use them, and the repeated row adds
// nothing. The flag means grey: "Any" has it even when it made a row, and so do the candidates
// that appear only with the show-all switch.
TEST(CevDetails, InputListsShowTheValuesThatMadeRowsAndWithShowAllTheOthersInGrey) {
    CevCandidates c;
    for (const char* v : {"Any", "Com", "Res"})
        c.bldgTypes.add(v);
    c.costQualifiers.add("Large");
    c.sourceBldgs.add("EnImp: Com");
    CEVrec a;
    a.PA = "PGE";
    a.BldgType = "Com";
    CEVrec b = a;
    b.BldgType = "Any";
    const CevApplicLists plain = cevApplicLists({a, b, a}, c, false);
    ASSERT_EQ(plain.inputs.size(), 6u);
    EXPECT_EQ(plain.inputs[0], (QList<CevListItem>{{"PGE", false}}));
    EXPECT_EQ(plain.inputs[1], (QList<CevListItem>{{"Com", false}, {"Any", true}}));
    EXPECT_TRUE(plain.inputs[5].isEmpty()); // empty cost qualifiers are skipped
    const CevApplicLists all = cevApplicLists({a, b}, c, true);
    EXPECT_EQ(all.inputs[1], (QList<CevListItem>{{"Com", false}, {"Any", true}, {"Res", true}}));
    EXPECT_EQ(all.inputs[5], (QList<CevListItem>{{"Large", true}}));
    EXPECT_EQ(all.sources[2], QStringList{"EnImp: Com"});
    // The number of list rows is kept between 4 and 13: 1 becomes 4, 9 stays, 40 becomes 13.
    EXPECT_EQ(cevListRows(1), 4);
    EXPECT_EQ(cevListRows(9), 9);
    EXPECT_EQ(cevListRows(40), 13);
}
