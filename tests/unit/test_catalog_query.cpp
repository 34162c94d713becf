/*
 * Checks the SQL text written for a set of SelectionOptions, by comparing strings and without a
 * database. One group of tests takes the list from catalogConditions and picks out a condition by
 * its opening text. The other reads the lines of the whole statement from measureCatalogStatement,
 * where the same conditions follow WHERE and AND in a fixed order. Lookups and expected texts
 * share the prefix constants below, so a change in quoting or spacing fails many tests at once.
 */
#include "browse/catalog_query.h"
#include "option_cases.h"

#include <QLocale>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace vanto {
using namespace test;
namespace {

// The trailing space belongs to the prefix: expected texts append the list or the operator
// straight to it, as in kPA + "('SCE')".
const QString kStatus = QStringLiteral("\"Implementation\".\"Status\" IN ");
const QString kPA = QStringLiteral("\"Implementation\".\"PA\" IN ");
const QString kOwnStart = QStringLiteral("\"Implementation\".\"StartDate\" ");
// COALESCE takes the first date that is not NULL, so the implementation's own expiry beats the
// qualifier's, and that beats the measure's. It is NULL only when all three are.
const QString kCombinedExpiry = QStringLiteral(
    "COALESCE(\"Implementation\".\"ExpiryDate\", \"MeasQual\".\"ExpiryDate\", \"Measure\".\"ExpiryDate\")");

// The condition that starts with prefix, or an empty text when there is none.
struct ConditionCase {
    const char* name;
    SelectionOptions options;
    QString prefix;
    QString expected; // empty: no such condition
};

// GoogleTest finds this through the namespace of ConditionCase, so the two must stay together. It
// makes a failure show the case name instead of raw bytes.
void PrintTo(const ConditionCase& c, std::ostream* os) {
    *os << c.name;
}

class CatalogConditionTest : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(CatalogConditionTest, WritesTheConditionTheOptionsAskFor) {
    const ConditionCase& c = GetParam();
    EXPECT_EQ(conditionStartingWith(catalogConditions(c.options), c.prefix), c.expected);
}

// The flags of withPAs run PGE, SCE, SDG, SCG, Other. The third flag of withStatuses is
// NotAvailable.
INSTANTIATE_TEST_SUITE_P(
    Options, CatalogConditionTest,
    ::testing::Values(
        // All four statuses still exclude NULL and other statuses; none tests no status.
        ConditionCase{"all statuses", withStatuses(true, true, true, true), kStatus,
                      kStatus + "('Available', 'Proposed', 'NotAvailable', 'Other')"},
        ConditionCase{"no status", withStatuses(false, false, false, false), kStatus, ""},
        ConditionCase{"default statuses", SelectionOptions{}, kStatus, kStatus + "('Available', 'Proposed')"},
        ConditionCase{"NotAvailable only", withStatuses(false, false, true, false), kStatus,
                      kStatus + "('NotAvailable')"},
        // PA: all five or none are not tested; Other stands for Oth.
        ConditionCase{"all PAs", withPAs(true, true, true, true, true), kPA, ""},
        ConditionCase{"no PA", withPAs(false, false, false, false, false), kPA, ""},
        ConditionCase{"PGE and Other", withPAs(true, false, false, false, true), kPA, kPA + "('PGE', 'Oth')"},
        ConditionCase{"all but SCG", withPAs(true, true, true, false, true), kPA,
                      kPA + "('PGE', 'SCE', 'SDG', 'Oth')"}));

// Both dates are set even when validDates is off, so a test can prove that they are ignored. They
// differ, so a mix-up of start and end shows in the text.
SelectionOptions withPeriod(bool validDates, bool validThru) {
    SelectionOptions o;
    o.validDates = validDates;
    o.validThru = validThru;
    o.startDate = QDate(2016, 3, 1);
    o.endDate = QDate(2017, 12, 31);
    return o;
}

// To cover the whole period a record must start by its first day and expire no earlier than its
// last, both inclusive. A NULL expiry counts as never expiring.
TEST(CatalogConditions, EntirePeriodTestsTheOwnStartAndTheCombinedExpiry) {
    const QStringList c = catalogConditions(withPeriod(true, true));
    EXPECT_EQ(conditionStartingWith(c, kOwnStart), kOwnStart + "<= '2016-03-01'");
    EXPECT_EQ(conditionStartingWith(c, "(" + kCombinedExpiry),
              "(" + kCombinedExpiry + " >= '2017-12-31' OR " + kCombinedExpiry + " IS NULL)");
}

// Here an overlap is enough. With strict comparisons a record that starts on 2017-12-31 or expires
// on 2016-03-01 only touches the period and is not selected.
TEST(CatalogConditions, SomePeriodUsesStrictComparisonsTheOtherWayRound) {
    const QStringList c = catalogConditions(withPeriod(true, false));
    EXPECT_EQ(conditionStartingWith(c, kOwnStart), kOwnStart + "< '2017-12-31'");
    EXPECT_EQ(conditionStartingWith(c, "(" + kCombinedExpiry),
              "(" + kCombinedExpiry + " > '2016-03-01' OR " + kCombinedExpiry + " IS NULL)");
}

// Only a record that never expires can cover an open period, so the expiry test shrinks to IS
// NULL. For an overlap the start has no upper limit left, but a NULL start stays excluded, as it
// would be by a comparison.
TEST(CatalogConditions, ABlankEndDateLeavesThePeriodOpen) {
    SelectionOptions entire = withPeriod(true, true);
    entire.endDate = QDate();
    const QStringList c = catalogConditions(entire);
    EXPECT_EQ(conditionStartingWith(c, kOwnStart), kOwnStart + "<= '2016-03-01'");
    EXPECT_TRUE(c.contains(kCombinedExpiry + " IS NULL")) << qPrintable(c.join('\n'));
    SelectionOptions some = withPeriod(true, false);
    some.endDate = QDate();
    const QStringList d = catalogConditions(some);
    EXPECT_EQ(conditionStartingWith(d, kOwnStart), kOwnStart + "IS NOT NULL");
    EXPECT_EQ(conditionStartingWith(d, "(" + kCombinedExpiry),
              "(" + kCombinedExpiry + " > '2016-03-01' OR " + kCombinedExpiry + " IS NULL)");
}

TEST(CatalogConditions, WithoutTheDatesOptionNoDateIsTested) {
    // The start of the period would show up in either mode: in the start condition with thru, in
    // the expiry condition without it.
    for (const bool thru : {false, true}) {
        const QStringList c = catalogConditions(withPeriod(false, thru));
        EXPECT_TRUE(conditionStartingWith(c, kOwnStart).isEmpty());
        EXPECT_FALSE(c.join(' ').contains("2016-03-01"));
    }
}

TEST(CatalogConditions, DatesAreIsoWhateverTheUserLocale) {
    // Copies the present default locale. It is put back before the expectation, so later tests in
    // the same process do not run in German.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QStringList c = catalogConditions(withPeriod(true, true));
    QLocale::setDefault(saved);
    EXPECT_EQ(conditionStartingWith(c, kOwnStart), kOwnStart + "<= '2016-03-01'");
}

TEST(CatalogConditions, TheEmptyCatalogIdTestComesLast) {
    for (const SelectionOptions& o :
         {SelectionOptions{}, withStatuses(false, false, false, false), withPeriod(true, true)})
        EXPECT_EQ(catalogConditions(o).last(), "exante.\"Implementation\".\"ImplementationID\" <> ''");
}

TEST(MeasureCatalogStatement, StatusAndPAAreTestedInTheWhereClauseInOrder) {
    SelectionOptions o = withPAs(false, true, false, false, false);
    o.validDates = true;
    const QStringList lines = measureCatalogStatement(o).lines;
    // indexOf wants the expression to match the whole line, hence the closing ".*". The assertion
    // stops the test at -1, which would be a bad index below.
    const qsizetype where = lines.indexOf(QRegularExpression("^WHERE .*"));
    ASSERT_GE(where, 0);
    EXPECT_EQ(lines[where], "WHERE " + kStatus + "('Available', 'Proposed')");
    EXPECT_EQ(lines[where + 1], "  AND " + kPA + "('SCE')");
    // The options' default end date appears here, since the test sets only validDates. The expiry
    // condition takes the next line, so the ID test is at where + 4.
    EXPECT_EQ(lines[where + 2], "  AND " + kOwnStart + "< '2025-12-31'");
    EXPECT_EQ(lines[where + 4], "  AND exante.\"Implementation\".\"ImplementationID\" <> ''");
    EXPECT_EQ(lines[where + 5], "GROUP BY");
}

TEST(MeasureCatalogStatement, JoinsMeasureQualifierAndCostsAsOuterJoins) {
    const StatementText s = measureCatalogStatement(SelectionOptions{});
    EXPECT_EQ(s.logHeader, "-- SQL for retrieving the Implementation table");
    EXPECT_TRUE(s.lines.contains("FROM exante.\"Implementation\""));
    EXPECT_TRUE(s.lines.contains("LEFT JOIN exante.\"Measure\" ON \"Measure\".\"MeasureID\" = "
                                 "\"Implementation\".\"MeasureID\" AND \"Measure\".\"Version\" = "
                                 "\"Implementation\".\"MeasureVersion\""));
    // filter keeps lines with a match anywhere in them, while contains above needs the whole line
    // to be equal.
    EXPECT_TRUE(s.lines.filter(QRegularExpression("^LEFT JOIN meas.\"MeasQual\" ")).size() == 1);
    EXPECT_TRUE(s.lines.filter(QRegularExpression("^LEFT JOIN exante.\"MeasureCost\" ")).size() == 1);
    EXPECT_TRUE(s.lines.filter(QRegularExpression("INNER JOIN")).isEmpty());
    EXPECT_TRUE(s.params.empty());
}

TEST(MeasureCatalogStatement, EveryClauseStandsOnItsOwnLine) {
    const StatementText s = measureCatalogStatement(withPeriod(true, true));
    for (const QString& line : s.lines)
        EXPECT_FALSE(line.contains('\n')) << line.toStdString();
    EXPECT_TRUE(s.lines.contains("-- determine which set of cost specifications are to be used (from "
                                 "Implementation or from Measure Definition): "));
    EXPECT_TRUE(s.lines.last().startsWith(
        "ORDER BY \"Implementation\".\"PA\", \"Implementation\".\"ImplementationID\", "
        "\"StartDate\""));
    EXPECT_EQ(s.logLines().first(), s.logHeader);
    EXPECT_EQ(s.logLines().mid(1), s.lines);
}

TEST(ReviewColumns, AreShownOnlyOnThePreliminaryReviewDatabase) {
    EXPECT_TRUE(showsReviewColumns("currentbp"));
    EXPECT_FALSE(showsReviewColumns("exante"));
    // The database name is compared with regard to case.
    EXPECT_FALSE(showsReviewColumns("CurrentBP"));
}

} // namespace
} // namespace vanto
