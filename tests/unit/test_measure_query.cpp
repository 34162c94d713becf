/*
 * Checks the SQL text built from the selection options; nothing here runs a statement.
 * measureConditions() yields a list of conditions, and the tests pick one out by its opening words
 * or look for an exact entry, so that a case depends on just the options it sets.
 * measureStatement() is then checked for how such conditions are put together into WHERE and AND
 * lines. validGroupList() and measureQualifierStatement() cover the qualifier groups, which matter
 * to the measures when the whole period must be valid. The period tests share one pair of dates
 * and differ in whether a row must cover the period or just overlap it.
 */
#include "browse/measure_query.h"
#include "option_cases.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace vanto {
using namespace test;
namespace {

// The type prefix stops after the column because its operator varies between IN and NOT IN. The
// others include their operator, and the group prefix also has the opening bracket of an OR with
// IS NULL. Spacing counts, since these texts are matched literally.
const QString kType = QStringLiteral("\"MeasureExt\".\"MeasType\" ");
const QString kStatus = QStringLiteral("\"MeasureExt\".\"Status\" IN ");
const QString kPA = QStringLiteral("\"MeasureExt\".\"PA\" IN ");
const QString kVersion = QStringLiteral("\"MeasureExt\".\"Version\" LIKE ");
const QString kGroups = QStringLiteral("(\"MeasureExt\".\"MeasQualifierGroup\" IN ");

// One row of the table below: the options to set, the opening words that identify the condition
// under test, and the full text it must have.
struct ConditionCase {
    const char* name;
    SelectionOptions options;
    QString prefix;
    QString expected; // empty: no such condition
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ConditionCase. A failing case is then shown by its name.
void PrintTo(const ConditionCase& c, std::ostream* os) {
    *os << c.name;
}

// Sets all four type flags, so a case does not depend on their defaults; every other option keeps
// its default.
SelectionOptions types(bool standard, bool component, bool basis, bool other) {
    SelectionOptions o;
    o.standard = standard;
    o.component = component;
    o.basis = basis;
    o.measTypeOther = other;
    return o;
}

SelectionOptions sources(bool tarn, bool nonTarn) {
    SelectionOptions o;
    o.srcTARN = tarn;
    o.srcNonTARN = nonTarn;
    return o;
}

class MeasureConditionTest : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(MeasureConditionTest, WritesTheConditionTheOptionsAskFor) {
    const ConditionCase& c = GetParam();
    // The group list is empty because no condition tested here uses it. When no condition has the
    // prefix, the lookup gives an empty text, which is what the cases with an empty expectation
    // compare with.
    EXPECT_EQ(conditionStartingWith(measureConditions(c.options, {}), c.prefix), c.expected);
}

// Without Other, the type condition lists 'NULL' and the chosen types; with Other, it turns into
// NOT IN with 'NA' and the types not chosen. For PAs and sources, choosing all and choosing none
// have the same result: no condition at all. Statuses differ, as their condition is written in
// both of those cases.
INSTANTIATE_TEST_SUITE_P(
    Options, MeasureConditionTest,
    ::testing::Values(
        ConditionCase{"Standard only", types(true, false, false, false), kType,
                      kType + "IN ('NULL', 'Standard')"},
        ConditionCase{"Component and Basis", types(false, true, true, false), kType,
                      kType + "IN ('NULL', 'Component', 'Basis')"},
        // Other hides NA and every named type that is not chosen.
        ConditionCase{"Other only", types(false, false, false, true), kType,
                      kType + "NOT IN ('NA', 'Component', 'Standard', 'Basis')"},
        ConditionCase{"Other and Standard", types(true, false, false, true), kType,
                      kType + "NOT IN ('NA', 'Component', 'Basis')"},
        // The status is always tested; with none chosen only the text NULL passes.
        ConditionCase{"no status", withStatuses(false, false, false, false), kStatus, kStatus + "('NULL')"},
        ConditionCase{"all statuses", withStatuses(true, true, true, true), kStatus,
                      kStatus + "('NULL', 'Available', 'Proposed', 'NotAvailable', 'Other')"},
        // "Any" measures stay listed whatever the PA options.
        ConditionCase{"PGE only", withPAs(true, false, false, false, false), kPA, kPA + "('Any', 'PGE')"},
        ConditionCase{"SDG and Other", withPAs(false, false, true, false, true), kPA,
                      kPA + "('Any', 'SDG', 'Oth')"},
        ConditionCase{"all PAs", withPAs(true, true, true, true, true), kPA, ""},
        ConditionCase{"no PA", withPAs(false, false, false, false, false), kPA, ""},
        ConditionCase{"TARN only", sources(true, false), kVersion, kVersion + "'TARN%'"},
        ConditionCase{"non-TARN only", sources(false, true), kVersion, kVersion + "'ExAnte%'"},
        ConditionCase{"both sources", sources(true, true), kVersion, ""},
        ConditionCase{"no source", sources(false, false), kVersion, ""}));

// With validThru set, a row must be valid for the whole of 2015-01-01 to 2016-12-31; without it,
// an overlap with that period is enough.
SelectionOptions period(bool validThru) {
    SelectionOptions o;
    o.validDates = true;
    o.validThru = validThru;
    o.startDate = QDate(2015, 1, 1);
    o.endDate = QDate(2016, 12, 31);
    return o;
}

// Covering the period compares start with start and end with end, both inclusive, and a NULL
// expiry counts as still valid. The groups passed in follow 'None', and measures with a NULL group
// pass too.
TEST(MeasureConditions, EntirePeriodAlsoRequiresAValidQualifierGroup) {
    const QStringList c = measureConditions(period(true), {"LtgQual", "HVACQual"});
    EXPECT_TRUE(c.contains("\"MeasureExt\".\"StartDate\" <= '2015-01-01'"));
    EXPECT_TRUE(c.contains(
        "(\"MeasureExt\".\"ExpiryDate\" >= '2016-12-31' OR \"MeasureExt\".\"ExpiryDate\" IS NULL)"));
    EXPECT_EQ(conditionStartingWith(c, kGroups),
              kGroups + "('None', 'LtgQual', 'HVACQual') OR \"MeasureExt\".\"MeasQualifierGroup\" IS NULL)");
}

// An overlap compares crosswise and strictly: the start must lie before the period's end and the
// expiry after its start. A measure starting on 2016-12-31 itself is therefore left out. The group
// passed in must not show up in any group condition.
TEST(MeasureConditions, SomePeriodHasNoGroupCondition) {
    const QStringList c = measureConditions(period(false), {"LtgQual"});
    EXPECT_TRUE(c.contains("\"MeasureExt\".\"StartDate\" < '2016-12-31'"));
    EXPECT_TRUE(c.contains(
        "(\"MeasureExt\".\"ExpiryDate\" > '2015-01-01' OR \"MeasureExt\".\"ExpiryDate\" IS NULL)"));
    EXPECT_TRUE(conditionStartingWith(c, kGroups).isEmpty());
}

// The dates and validThru stay set, so this shows that validDates alone switches the tests off.
// Joining the conditions lets one search cover them all.
TEST(MeasureConditions, WithoutTheDatesOptionNeitherDatesNorGroupsAreTested) {
    SelectionOptions o = period(true);
    o.validDates = false;
    const QString all = measureConditions(o, {"LtgQual"}).join(' ');
    EXPECT_FALSE(all.contains("StartDate"));
    EXPECT_FALSE(all.contains("LtgQual"));
}

TEST(MeasureConditions, TheIndexTestComesLastAndTheOrderFollows) {
    const StatementText s = measureStatement(period(true), {});
    EXPECT_EQ(s.logHeader, "-- SQL for retrieving the extended Measure table");
    EXPECT_EQ(s.lines.first(), "SELECT *");
    EXPECT_EQ(s.lines[1], "FROM meas.\"MeasureExt\"");
    EXPECT_EQ(s.lines[2], "WHERE " + kType + "IN ('NULL', 'Standard')");
    // Counted from the end, because the number of conditions before the index test changes with
    // the options.
    EXPECT_EQ(s.lines[s.lines.size() - 2], "  AND \"MeasureExt\".\"Index\" <> 0");
    EXPECT_EQ(s.lines.last(),
              "ORDER BY \"MeasureExt\".\"UseCategory\", \"MeasureExt\".\"UseSubCategory\", "
              "\"MeasureExt\".\"TechGroup\", \"MeasureExt\".\"TechType\", \"MeasureExt\".\"MeasureID\"");
}

struct GroupListCase {
    QStringList groups;
    QString expected;
};

// Shows the input groups joined by commas when a case fails; the case without groups prints as an
// empty text.
void PrintTo(const GroupListCase& c, std::ostream* os) {
    *os << c.groups.join(',').toStdString();
}

class ValidGroupListTest : public ::testing::TestWithParam<GroupListCase> {};

TEST_P(ValidGroupListTest, ListsNoneThenEachDistinctGroupOnce) {
    EXPECT_EQ(validGroupList(GetParam().groups), GetParam().expected);
}

// Groups keep the order of their first appearance: ABC, ABC, BC, ABC gives 'ABC', 'BC' after the
// leading 'None'. A 'None' in the input is not written a second time, and a single quote is
// doubled as an SQL literal requires.
INSTANTIATE_TEST_SUITE_P(Groups, ValidGroupListTest,
                         ::testing::Values(GroupListCase{{}, "('None')"},
                                           // "BC" is a group of its own, not a part of "ABC".
                                           GroupListCase{{"ABC", "ABC", "BC", "ABC"},
                                                         "('None', 'ABC', 'BC')"},
                                           GroupListCase{{"None", "X"}, "('None', 'X')"},
                                           GroupListCase{{"O'Brien"}, "('None', 'O''Brien')"}));

// The pattern is applied to each line separately, so its anchor finds a WHERE at the start of any
// line, not just of the whole statement.
TEST(MeasureQualifierStatement, WithoutTheDatesOptionListsEveryQualifierInGroupOrder) {
    const StatementText s = measureQualifierStatement(SelectionOptions{});
    EXPECT_TRUE(s.lines.filter(QRegularExpression("^WHERE")).isEmpty());
    EXPECT_TRUE(s.lines.first().endsWith("\"MeasQualDesc\".\"MeasQualifierDesc\""));
    EXPECT_EQ(s.lines.last(), "ORDER BY \"MeasQual\".\"MeasQualifierGroup\", \"MeasQual\".\"Order\"");
}

// The group test and the row test are both needed. Take a group with one row from 2014-01-01 to
// 2015-12-31 and one from 2016-01-01 with no expiry: its span passes, as the open expiry counts as
// 2025-01-01, yet neither row covers the period alone and both are dropped.
TEST(MeasureQualifierStatement, EntirePeriodNeedsTheGroupSpanAndTheRowToCoverIt) {
    const QString sql = measureQualifierStatement(period(true)).sql();
    EXPECT_TRUE(sql.contains("HAVING MIN(\"StartDate\") <= '2015-01-01' AND "
                             "MAX(COALESCE(\"ExpiryDate\", '2025-01-01')) >= '2016-12-31'"));
    EXPECT_TRUE(sql.contains("  AND \"MeasQual\".\"StartDate\" <= '2015-01-01'\n"));
    EXPECT_TRUE(
        sql.contains("(\"MeasQual\".\"ExpiryDate\" >= '2016-12-31' OR \"MeasQual\".\"ExpiryDate\" IS NULL)"));
}

// The same two levels with the crosswise, strict comparisons of an overlap. The line break in the
// searched text makes sure that the start condition ends there.
TEST(MeasureQualifierStatement, SomePeriodNeedsTheGroupSpanAndTheRowToOverlapIt) {
    const QString sql = measureQualifierStatement(period(false)).sql();
    EXPECT_TRUE(sql.contains("HAVING MIN(\"StartDate\") < '2016-12-31' AND "
                             "MAX(COALESCE(\"ExpiryDate\", '2025-01-01')) > '2015-01-01'"));
    EXPECT_TRUE(sql.contains("  AND \"MeasQual\".\"StartDate\" < '2016-12-31'\n"));
    EXPECT_TRUE(
        sql.contains("(\"MeasQual\".\"ExpiryDate\" > '2015-01-01' OR \"MeasQual\".\"ExpiryDate\" IS NULL)"));
}

// With no end date, covering the period means never expiring: bool_or asks for at least one row in
// the group whose expiry is NULL, and no date is compared with it.
TEST(MeasureQualifierStatement, ABlankEndDateLeavesTheGroupSpanOpen) {
    SelectionOptions entire = period(true);
    entire.endDate = QDate();
    EXPECT_TRUE(measureQualifierStatement(entire).sql().contains(
        "HAVING MIN(\"StartDate\") <= '2015-01-01' AND bool_or(\"ExpiryDate\" IS NULL)"));
    // An overlap with an open-ended period has no upper limit for the start, so that comparison
    // must disappear from both the HAVING clause and the row conditions. Just the expiry is still
    // compared, with the period's start.
    SelectionOptions some = period(false);
    some.endDate = QDate();
    const QString sql = measureQualifierStatement(some).sql();
    EXPECT_TRUE(sql.contains("HAVING MAX(COALESCE(\"ExpiryDate\", '2025-01-01')) > '2015-01-01'"))
        << qPrintable(sql);
    EXPECT_FALSE(sql.contains("\"MeasQual\".\"StartDate\" <"));
}

} // namespace
} // namespace vanto
