/*
 * Pins the exact SQL text that the query builders return, and the filling rule of two in-memory
 * caches, without a database. A parameterised suite runs option sets through measCostConditions
 * and compares the one condition that starts with a given prefix. The remaining statement tests
 * look at the lines, parameters and header of a StatementText. The comparison is textual, so a
 * change of spacing, quoting or value order fails here even where the SQL would mean the same.
 */
#include "browse/cost_query.h"
#include "model/scale_lookup_query.h"
#include "option_cases.h"

#include <gtest/gtest.h>

namespace vanto {
using namespace test;
namespace {

const QString kStatus = QStringLiteral("\"MeasureCost\".\"Status\" IN ");
const QString kPA = QStringLiteral("\"MeasureCost\".\"PA\" IN ");
const QString kVersion = QStringLiteral("\"MeasureCost\".\"Version\" LIKE ");
// Stops before the operator, unlike the other prefixes, because the operator itself is under test:
// the cases expect <= in one and < in another.
const QString kStart = QStringLiteral("\"MeasureCost\".\"StartDate\" ");

struct ConditionCase {
    const char* name;
    SelectionOptions options;
    QString prefix;
    QString expected; // empty: no such condition
};

// GoogleTest finds this through the namespace of ConditionCase, so it has to stay beside the type;
// a failing case is then printed by name instead of as raw bytes.
void PrintTo(const ConditionCase& c, std::ostream* os) {
    *os << c.name;
}

// The change has to be a lambda without captures, as only those convert to a function pointer. The
// recompute comes after it because the cases set the single PA flags directly.
SelectionOptions make(void (*change)(SelectionOptions&)) {
    SelectionOptions o;
    change(o);
    o.recomputeAllPAs();
    return o;
}

class CostConditionTest : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(CostConditionTest, WritesTheConditionTheOptionsAskFor) {
    const ConditionCase& c = GetParam();
    EXPECT_EQ(conditionStartingWith(measCostConditions(c.options), c.prefix), c.expected);
}

// Each case sets only the options it is about, so the expected text also records the defaults:
// "all statuses" switches on two flags and still expects four values. All PAs and no PA both give
// no condition, and a partial choice also lists 'Any'.
INSTANTIATE_TEST_SUITE_P(
    Options, CostConditionTest,
    ::testing::Values(
        ConditionCase{"all statuses",
                      make([](SelectionOptions& o) { o.notAvailable = o.statusOther = true; }), kStatus,
                      kStatus + "('Available', 'Proposed', 'NotAvailable', 'Other')"},
        ConditionCase{"no status", make([](SelectionOptions& o) { o.available = o.proposed = false; }),
                      kStatus, ""},
        ConditionCase{"PGE and SDG", make([](SelectionOptions& o) { o.sce = o.scg = o.paOther = false; }),
                      kPA, kPA + "('Any', 'PGE', 'SDG')"},
        ConditionCase{"all PAs", SelectionOptions{}, kPA, ""},
        ConditionCase{"no PA",
                      make([](SelectionOptions& o) { o.pge = o.sce = o.sdg = o.scg = o.paOther = false; }),
                      kPA, ""},
        ConditionCase{"TARN only", make([](SelectionOptions& o) { o.srcNonTARN = false; }), kVersion,
                      kVersion + "'TARN%'"},
        ConditionCase{"non-TARN only", make([](SelectionOptions& o) { o.srcTARN = false; }), kVersion,
                      kVersion + "'ExAnte%'"},
        ConditionCase{"entire period", make([](SelectionOptions& o) {
                          // With validThru the start is held against the first day of the period,
                          // that day included.
                          o.validDates = o.validThru = true;
                          o.startDate = QDate(2014, 2, 1);
                      }),
                      kStart, kStart + "<= '2014-02-01'"},
        ConditionCase{"some period", make([](SelectionOptions& o) {
                          // Without validThru the start is held against the period's end instead,
                          // that day excluded.
                          o.validDates = true;
                          o.endDate = QDate(2018, 6, 30);
                      }),
                      kStart, kStart + "< '2018-06-30'"},
        ConditionCase{"no dates", make([](SelectionOptions& o) { o.validThru = true; }), kStart, ""}));

TEST(MeasCostStatement, ReadsTheCostsWithTheirTechnologyInClassificationOrder) {
    SelectionOptions o;
    o.validDates = true;
    const StatementText s = measCostStatement(o);
    EXPECT_EQ(s.logHeader, "-- SQL for retrieving the MeasureCost table");
    EXPECT_EQ(s.lines[1], "\"MeasureCost\".\"PA\",");
    EXPECT_TRUE(s.lines.contains(
        "LEFT JOIN tech.\"Technology\" ON \"MeasureCost\".\"TechID\" = \"Technology\".\"Name\""));
    // No start date was set, so 2013-01-01 is the default. NULL needs its own test because
    // comparing it with a date is never true, and the parentheses keep the OR from escaping the
    // AND chain.
    EXPECT_TRUE(s.lines.contains("  AND (\"MeasureCost\".\"ExpiryDate\" > '2013-01-01' OR "
                                 "\"MeasureCost\".\"ExpiryDate\" IS NULL)"));
    EXPECT_EQ(s.lines[s.lines.size() - 2], "  AND exante.\"MeasureCost\".\"Index\" <> 0");
    EXPECT_EQ(s.lines.last(), "ORDER BY \"MeasureCost\".\"UseCategory\", \"MeasureCost\".\"UseSubCategory\", "
                              "\"MeasureCost\".\"TechGroup\", \"MeasureCost\".\"TechType\", "
                              "\"MeasureCost\".\"MeasCostID\", \"MeasureCost\".\"NomCostValue\"");
}

TEST(MeasCostStatement, WithoutStatusesOnlyTheIndexIsTested) {
    SelectionOptions o;
    o.available = o.proposed = false;
    // With no status chosen the condition is left out altogether; an empty IN () list would not be
    // valid SQL.
    EXPECT_EQ(measCostConditions(o), QStringList{"exante.\"MeasureCost\".\"Index\" <> 0"});
}

TEST(SupportTableEntry, TheLabelIsAParameter) {
    // The quote and the -- would end a literal and comment out the rest if pasted into the text,
    // so the label must reach params unchanged.
    const StatementText s = supportTableEntryStatement("Labor Rates' --");
    EXPECT_EQ(s.lines.last(), "WHERE \"Label\" = $1");
    ASSERT_EQ(s.params.size(), 1u);
    EXPECT_EQ(s.params[0], "Labor Rates' --");
    EXPECT_FALSE(s.sql().contains("Labor Rates"));
}

TEST(CacheStatements, ReadTheirColumnsFromTheSupportTablesOwnStatement) {
    const StatementText labor =
        laborRateCacheStatement("SELECT * FROM spt.\"Labor Rates\" ORDER BY \"LaborRate\"; -- rates\n ");
    EXPECT_EQ(labor.lines, (QStringList{"SELECT \"LaborRate\", \"BaseLaborRate\"", "FROM (",
                                        "SELECT * FROM spt.\"Labor Rates\" ORDER BY \"LaborRate\"; -- rates",
                                        ") AS \"SupportTable\""}));
    // Both trailing semicolons have to go, since the text ends up inside parentheses as a
    // subquery.
    const StatementText adjust = costAdjustmentCacheStatement("SELECT *\nFROM spt.\"Cost Adjustments\";;");
    EXPECT_EQ(adjust.lines,
              (QStringList{"SELECT \"AdjustType\", \"BldgLoc\", \"MatlMult\", \"LaborMult\"", "FROM (",
                           "SELECT *", "FROM spt.\"Cost Adjustments\"", ") AS \"SupportTable\""}));
}

TEST(CostCaches, KeyAdjustmentsByTypeAndLocationAndFillOnceTenAreHeld) {
    CostAdjustmentCache adjust;
    adjust.add("CZ", "IOU", "1.1", "1.25");
    // The key is type and location joined without a separator, and the value is both multipliers
    // joined by a comma. The type alone finds nothing.
    EXPECT_EQ(adjust.value("CZIOU"), QString("1.1,1.25"));
    EXPECT_FALSE(adjust.value("CZ").has_value());
    EXPECT_TRUE(adjust.needsFilling());

    LaborRateCache labor;
    // Adds Cat0 to Cat9 with rates 50 to 59: exactly ten entries, the count at which needsFilling
    // turns false. Cat3 is therefore 53, and Cat10 is the first name not held.
    for (int i = 0; i < 10; ++i)
        labor.add(QString("Cat%1").arg(i), QString::number(50 + i));
    EXPECT_FALSE(labor.needsFilling());
    EXPECT_EQ(labor.baseRate("Cat3"), QString("53"));
    EXPECT_FALSE(labor.baseRate("Cat10").has_value());
}

TEST(ScaleLookupStatements, TakeTheTechnologyNameAsAParameter) {
    const StatementText basis = techScaleBasisStatement("LED'17");
    ASSERT_EQ(basis.params, std::vector<QString>{"LED'17"});
    EXPECT_FALSE(basis.sql().contains("LED"));
    EXPECT_TRUE(
        basis.sql().contains("'Scale_Basis_Value' THEN \"TechID2Param\".\"ParamVal\" END) AS \"ScaleVal\""));
    EXPECT_TRUE(
        basis.sql().contains("'Scale_Basis_Type' THEN \"TechID2Param\".\"ParamVal\" END) AS \"ScaleBas\""));
    EXPECT_EQ(basis.lines.last(), "WHERE \"Technology\".\"Name\" = $1");

    // A column name cannot be a parameter in SQL, so the field goes into the text and only the
    // technology name travels as $1.
    const StatementText field = techTypeFieldStatement("LED'17", "defEULCode");
    EXPECT_EQ(field.lines.first(), "SELECT \"TechType\".\"defEULCode\"");
    EXPECT_EQ(field.params, std::vector<QString>{"LED'17"});
    EXPECT_EQ(field.lines.last(), "WHERE \"Technology\".\"Name\" = $1");
}

} // namespace
} // namespace vanto
