/*
 * Checks the SQL text, parameters and messages built for reading energy impacts, without a
 * database. An ImpactRequest goes into energyImpactStatement, which chooses by calculation type
 * between a direct statement, a scaled one, its OS variant and a union of nine SELECTs. Measure
 * ID, version and the measure's own PA travel as $1, $2 and $3, so their order in the parameter
 * list is part of the contract. Many checks compare whole lines, so blanks and letter case in the
 * generated text matter.
 */
#include "model/impact_query.h"
#include "option_cases.h"

#include <QLocale>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace vanto {
using namespace test;
namespace {

// The vintage condition expected while allVintages is off; the direct statement and the union are
// both checked against it.
const QString kVintageLimit = QStringLiteral("\"EnergyImpact\".\"BldgVint\" in ('New','Ex','Any')");

// Baseline request that the tests change field by field. Its qualifier has no "OS", which keeps
// the OS variant off, and its two scale factors differ, so a swap of the pre-existing and standard
// groups would show.
ImpactRequest request(const QString& type, const QString& pa = "PGE") {
    ImpactRequest r;
    r.measureID = "Ltg-01";
    r.qualifier = "Q1";
    r.energyImpactID = "EI-Ltg";
    r.version = "TARN2016";
    r.measurePA = pa;
    r.enImpCalcType = type;
    r.ieTableName = "IE_Ltg_Com";
    r.preScale = 1.5;
    r.codeScale = -1;
    return r;
}

struct PACase {
    const char* name;
    QString measurePA;
    SelectionOptions options;
    QString expectedList; // empty: filter off
};

void PrintTo(const PACase& c, std::ostream* os) {
    *os << c.name;
}

class ImpactPAFilterTest : public ::testing::TestWithParam<PACase> {};

TEST_P(ImpactPAFilterTest, FollowsTheMeasurePAThenTheOptions) {
    const PACase& c = GetParam();
    ImpactRequest r = request("Standard", c.measurePA);
    r.options = c.options;
    // Two parameters are put in first, as in a real statement, so that a PA added by the filter
    // becomes $3.
    StatementText s;
    s.addParam("id");
    s.addParam("version");
    const ImpactPAFilter filter = impactPAFilter(r, s);
    // An empty expected list stands for a filter that is off, so flag and list must agree.
    EXPECT_EQ(filter.on, !c.expectedList.isEmpty());
    EXPECT_EQ(filter.list, c.expectedList);
    // The measure's own PA goes as the third parameter, never into the text.
    EXPECT_EQ(s.params.size(), c.expectedList.contains("$3") ? 3u : 2u);
    if (c.expectedList.contains("$3")) {
        EXPECT_EQ(s.params[2], c.measurePA);
    }
}

// The withPAs flags are PGE, SCE, SDG, SCG, Other. A specific measure PA overrides them all. For
// "All" or "Any" the ticked names are listed after 'Any'; Other has no name to list. With none,
// all five or Other alone ticked, the filter is off, while the four named ones without Other still
// make a list.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImpactPAFilterTest,
    ::testing::Values(
        PACase{"SCE with all options", "SCE", withPAs(true, true, true, true, true), "($3,'Any')"},
        PACase{"SCE with no options", "SCE", withPAs(false, false, false, false, false), "($3,'Any')"},
        PACase{"SCE with PGE only", "SCE", withPAs(true, false, false, false, false), "($3,'Any')"},
        PACase{"All with PGE and SDG", "All", withPAs(true, false, true, false, false),
               "('Any','PGE','SDG')"},
        PACase{"Any with PGE and SDG", "Any", withPAs(true, false, true, false, false),
               "('Any','PGE','SDG')"},
        PACase{"All with all five", "All", withPAs(true, true, true, true, true), ""},
        PACase{"All with only Other", "All", withPAs(false, false, false, false, true), ""},
        PACase{"All with none", "All", withPAs(false, false, false, false, false), ""},
        PACase{"All without Other", "All", withPAs(true, true, true, true, false),
               "('Any','PGE','SCE','SDG','SCG')"},
        PACase{"All with SCG and Other", "All", withPAs(false, false, false, true, true), "('Any','SCG')"}));

struct TypeCase {
    QString type;
    QString qualifier;
    QString prefix;
    QString busyMessage;
    // Compared exactly, blank included: the ordinary results start with a blank, while the OS
    // variant gives "Scaled" without one.
    QString resultType;
};

void PrintTo(const TypeCase& c, std::ostream* os) {
    *os << c.type.toStdString() << "/" << c.qualifier.toStdString();
}

class ImpactTypeTest : public ::testing::TestWithParam<TypeCase> {};

TEST_P(ImpactTypeTest, BuildsAStatementWithItsMessages) {
    const TypeCase& c = GetParam();
    ImpactRequest r = request(c.type);
    r.qualifier = c.qualifier;
    // A numeric scale lets the T8_OS case compute its totals; text such as "na" would set the
    // warning that is expected to be empty.
    r.measScaleValue = "10";
    const ImpactStatement s = energyImpactStatement(r, c.prefix);
    EXPECT_EQ(s.outcome, ImpactStatement::Outcome::Ready);
    EXPECT_TRUE(s.error.isEmpty());
    EXPECT_TRUE(s.warning.isEmpty());
    EXPECT_EQ(s.busyMessage, c.busyMessage);
    EXPECT_EQ(s.resultType, c.resultType);
    EXPECT_EQ(s.statement.logHeader, "-- SQL for retrieving EnergyImpacts for EI-Ltg");
    // Shared ending of all the statement types, so the row order does not depend on how the values
    // were computed.
    EXPECT_EQ(s.statement.lines.last(),
              "ORDER BY \"PA\", \"BldgType\", \"BldgVint\", \"BldgHVAC\", \"BldgLoc\"; ");
    // The same three values in the same order for each type: even the nine SELECTs of the union
    // reuse $1 to $3 instead of adding parameters.
    EXPECT_EQ(s.statement.params, (std::vector<QString>{"EI-Ltg", "TARN2016", "PGE"}));
}

INSTANTIATE_TEST_SUITE_P(
    Types, ImpactTypeTest,
    ::testing::Values(
        TypeCase{"Standard", "Q1", "", "Loading Energy Impact data ...", " Direct"},
        TypeCase{"CrossMeasWtd", "Q1",
                 "2/7 (ESC to quit): ", "2/7 (ESC to quit): Loading Energy Impact data ...", " Direct"},
        TypeCase{"Scaled", "Q1", "", "Loading and Scaling Energy Impact data ...", " Scaled"},
        TypeCase{"Scaled", "T8_OS", "1/2 (ESC to quit): ",
                 "1/2 (ESC to quit): Loading and Scaling Energy Impact data ...", "Scaled"},
        TypeCase{"DirectIE", "Q1", "", "Loading IE table and Energy Impact data ...", "DirectIE"},
        TypeCase{"ScaledDirectIE", "Q1", "3/9 (ESC to quit): ",
                 "3/9 (ESC to quit): : Loading IE table and Energy Impact data ...", "ScaledDirectIE"}));

TEST(EnergyImpactStatement, AnUnknownTypeGivesTheMessageAndNoStatement) {
    // Types are matched exactly: lower case, an empty type and a trailing blank are all unknown.
    for (const char* type : {"Weighted", "standard", "", "Scaled "}) {
        const ImpactStatement s = energyImpactStatement(request(type));
        EXPECT_EQ(s.outcome, ImpactStatement::Outcome::UnknownType);
        EXPECT_EQ(s.error, QString("Energy Impact Calculation Type not recognized: ") + type);
        EXPECT_TRUE(s.statement.lines.isEmpty());
    }
}

TEST(EnergyImpactStatement, AnEmptyImpactIdFetchesNothing) {
    // The type is invalid too, which shows that the empty ID is tested first: the outcome is
    // NoImpactID and no type error is reported.
    ImpactRequest r = request("Bogus");
    r.energyImpactID.clear();
    const ImpactStatement s = energyImpactStatement(r);
    EXPECT_EQ(s.outcome, ImpactStatement::Outcome::NoImpactID);
    EXPECT_TRUE(s.error.isEmpty());
    EXPECT_TRUE(s.statement.lines.isEmpty());
}

TEST(EnergyImpactStatement, ValuesFromTheMeasureNeverEnterTheText) {
    for (const char* type : {"Standard", "Scaled", "DirectIE"}) {
        // The quotes would end an SQL literal early if the values were pasted into the text. A PA
        // other than "All" or "Any" takes the parameter route even when it is not a known name.
        ImpactRequest r = request(type, "SC'E");
        r.energyImpactID = "EI'; DROP TABLE x; --";
        r.version = "V'1";
        const ImpactStatement s = energyImpactStatement(r);
        EXPECT_FALSE(s.statement.sql().contains("DROP")) << type;
        EXPECT_FALSE(s.statement.sql().contains("V'1")) << type;
        EXPECT_FALSE(s.statement.sql().contains("SC'E")) << type;
        // The parameters hold the values unchanged, without doubled quotes, because they are not
        // part of the SQL text.
        EXPECT_EQ(s.statement.params, (std::vector<QString>{r.energyImpactID, "V'1", "SC'E"})) << type;
    }
}

TEST(DirectStatement, TakesStoredValuesOfShownRowsOfTheSetAndVintages) {
    // Contains on a QStringList matches whole elements, so the checks below also fix trailing
    // blanks and the double blank before the therm column.
    const QStringList lines = energyImpactStatement(request("Standard")).statement.lines;
    EXPECT_TRUE(lines.contains("\"EnergyImpact\".\"APreEUkWh\", \"EnergyImpact\".\"APreEUkW\",  "
                               "\"EnergyImpact\".\"APreEUtherm\","));
    EXPECT_TRUE(lines.contains("WHERE \"EnergyImpact\".\"EnergyImpactID\" = $1 "));
    EXPECT_TRUE(lines.contains("  AND \"EnergyImpact\".\"Version\" = $2 "));
    EXPECT_TRUE(lines.contains("  AND \"EnergyImpact\".\"Flag\" > 0 "));
    EXPECT_TRUE(lines.contains("  AND \"EnergyImpact\".\"PA\" in ($3,'Any') "));
    EXPECT_TRUE(lines.contains("  AND " + kVintageLimit + " "));
    EXPECT_TRUE(lines.contains("INNER JOIN spt.\"PA\" on \"EnergyImpact\".\"PA\" = \"PA\".\"PA\" "));
    EXPECT_TRUE(lines.contains("INNER JOIN applic.\"BldgVint\" on \"EnergyImpact\".\"BldgVint\" = "
                               "\"BldgVint\".\"BldgVint\" "));
}

TEST(DirectStatement, AllVintagesAndAllPAsLeaveOutTheirConditions) {
    // "All" with the default options switches the PA filter off. The statement must then drop the
    // condition altogether, while the Flag condition stays.
    ImpactRequest r = request("Standard", "All");
    r.options.allVintages = true;
    const QString sql = energyImpactStatement(r).statement.sql();
    EXPECT_FALSE(sql.contains("BldgVint\" in"));
    EXPECT_FALSE(sql.contains("\"PA\" in"));
    EXPECT_TRUE(sql.contains("\"Flag\" > 0"));
}

TEST(ScaledStatement, MultipliesEachGroupByItsFactorAsAFixedLiteral) {
    ImpactRequest r = request("Scaled");
    // Two thirds has no finite decimal form, so the expected 0.66666667 also shows rounding to
    // eight decimals.
    r.preScale = 2.0 / 3.0;
    r.codeScale = -1;
    const QLocale saved;
    // German writes a decimal comma. A literal of 0,66666667 would be read by SQL as two list
    // items, so the number format must not follow the default locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QStringList lines = energyImpactStatement(r).statement.lines;
    // Put back before the checks, since the default locale is global to the process and would
    // affect later tests.
    QLocale::setDefault(saved);
    for (const char* column :
         {"APreEUkWh", "APreEUkW", "APreEUtherm", "APreWBkWh", "APreWBkW", "APreWBtherm"})
        EXPECT_TRUE(
            lines.contains(QString("(\"EnergyImpact\".\"%1\"   * 0.66666667) AS \"%1\", ").arg(column)))
            << column;
    // The standard columns take codeScale, not preScale. A factor of -1 keeps its sign and its
    // decimals.
    for (const char* column :
         {"AStdEUkWh", "AStdEUkW", "AStdEUtherm", "AStdWBkWh", "AStdWBkW", "AStdWBtherm"})
        EXPECT_TRUE(
            lines.contains(QString("(\"EnergyImpact\".\"%1\"   * -1.00000000) AS \"%1\", ").arg(column)))
            << column;
    EXPECT_TRUE(lines.contains("  AND \"EnergyImpact\".\"Flag\" > 0 "));
}

TEST(ScaleLiteral, IsFixedWithEightDecimals) {
    EXPECT_EQ(scaleLiteral(0), "0.00000000");
    EXPECT_EQ(scaleLiteral(20), "20.00000000");
    EXPECT_EQ(scaleLiteral(-0.5), "-0.50000000");
    EXPECT_EQ(scaleLiteral(1234567.123456789), "1234567.12346000"); // 12 significant digits
    // At this size a general number format switches to an exponent; the literal must stay in plain
    // decimal notation.
    EXPECT_FALSE(scaleLiteral(1e20).contains('e'));
}

// A request that enters the OS variant: type "Scaled" and a qualifier containing "OS". The measure
// scale is text, because it may hold something that is not a number.
ImpactRequest osRequest(const QString& measureScale) {
    ImpactRequest r = request("Scaled");
    r.qualifier = "T8_4ft_OS";
    r.preScale = 12.344; // shown as 12.34
    r.codeScale = 2;
    r.measScaleValue = measureScale;
    return r;
}

// The total scale multiplies the difference between pre-existing and standard use, and the shown
// factor multiplies the standard use. With stored values 3 and 1 this gives 40.34 * (3 - 1) +
// 12.34 * 1 = 93.02. Using the unrounded 12.344 would give a total of 40.344 and fail the
// comparison.
TEST(OSVariant, RebuildsThePreExistingValuesFromTheTotalScale) {
    const ImpactStatement s = energyImpactStatement(osRequest("28"));
    const QString sql = s.statement.sql();
    EXPECT_TRUE(s.warning.isEmpty());
    // T = 12.34 (the factor as shown) + 28.
    const QString kWh = "(40.34000000 * (\"EnergyImpact\".\"APreEUkWh\" - \"EnergyImpact\".\"AStdEUkWh\") + "
                        "12.34000000 * \"EnergyImpact\".\"AStdEUkWh\")";
    EXPECT_TRUE(s.statement.lines.contains(kWh + " AS \"APreEUkWh\", "));
    // The pre-existing therm value is a constant zero in this variant; the cast keeps the column a
    // floating-point one.
    EXPECT_TRUE(s.statement.lines.contains("CAST(0.0 AS float) AS \"APreEUtherm\", "));
    // The standard columns are not rebuilt; they are just multiplied by codeScale, here 2.
    EXPECT_TRUE(sql.contains("(\"EnergyImpact\".\"AStdWBtherm\"   * 2.00000000) AS \"AStdWBtherm\""));
}

TEST(OSVariant, GuardsTheDivisionsByTheStoredEndUseValues) {
    const QStringList lines = energyImpactStatement(osRequest("28")).statement.lines;
    // Picks out the lines that divide. There must be three, the whole-building pre-existing
    // values, in the order kWh, kW, therm.
    const QStringList divided = lines.filter(" / ");
    ASSERT_EQ(divided.size(), 3);
    // A stored end-use value of zero gives 0 instead of a division error that would end the whole
    // query.
    EXPECT_TRUE(divided[0].startsWith("CASE WHEN \"EnergyImpact\".\"APreEUkWh\" = 0 THEN 0 ELSE "));
    EXPECT_TRUE(divided[0].endsWith("/ \"EnergyImpact\".\"APreEUkWh\" END AS \"APreWBkWh\", "));
    EXPECT_TRUE(divided[1].startsWith("CASE WHEN \"EnergyImpact\".\"APreEUkW\" = 0 THEN 0 ELSE "));
    EXPECT_TRUE(divided[1].endsWith("/ \"EnergyImpact\".\"APreEUkW\" END AS \"APreWBkW\", "));
    // The therm value is guarded by the kWh column as well, not by a therm column.
    EXPECT_TRUE(divided[2].startsWith("CASE WHEN \"EnergyImpact\".\"APreEUkWh\" = 0 THEN 0 ELSE "));
    EXPECT_TRUE(divided[2].endsWith(" END AS \"APreWBtherm\", "));
}

TEST(OSVariant, AMeasureScaleThatIsNotANumberGivesTheMessageAndZeroTotals) {
    ImpactRequest r = osRequest("na");
    // A scale that is not a number asks for a lookup. Without one the statement is still Ready,
    // but carries a warning.
    EXPECT_TRUE(osNeedsScaleLookup(r));
    const ImpactStatement s = energyImpactStatement(r);
    EXPECT_EQ(s.outcome, ImpactStatement::Outcome::Ready);
    EXPECT_EQ(s.warning,
              "Unable to calculate the Pre-Existing total Watts for this measure using above pre-existing "
              "delta Watts:\"12.34\" and the Measure Scale: \"na\"");
    // Both the total and the shown factor become zero, so the column evaluates to 0 whatever is
    // stored; 12.34 survives in the message alone.
    EXPECT_TRUE(s.statement.lines.contains("(0.00000000 * (\"EnergyImpact\".\"APreEUkWh\" - "
                                           "\"EnergyImpact\".\"AStdEUkWh\") + 0.00000000 * "
                                           "\"EnergyImpact\".\"AStdEUkWh\") AS \"APreEUkWh\", "));
}

TEST(OSVariant, AppliesOnlyToScaledMeasuresWithAnOSQualifier) {
    EXPECT_TRUE(usesOSVariant(osRequest("28")));
    // Blanks around the number are accepted, so " 28 " needs no lookup.
    EXPECT_FALSE(osNeedsScaleLookup(osRequest(" 28 ")));
    ImpactRequest r = osRequest("na");
    // The type counts as well: an OS qualifier on a ScaledDirectIE request changes nothing, and no
    // lookup is asked for.
    r.enImpCalcType = "ScaledDirectIE";
    EXPECT_FALSE(usesOSVariant(r));
    EXPECT_FALSE(osNeedsScaleLookup(r));
    r = osRequest("na");
    // The qualifier is matched with its letter case, so "os" leaves the measure an ordinary scaled
    // one.
    r.qualifier = "T8_os";
    EXPECT_FALSE(usesOSVariant(r));
    EXPECT_EQ(energyImpactStatement(r).resultType, " Scaled");
}

// The nine SELECTs of the interactive-effects union.
QStringList unionSelects(const ImpactRequest& r) {
    const QString sql = energyImpactStatement(r).statement.sql();
    // The separator is a line of its own, and the split removes it. Index i in the results is
    // SELECT i + 1.
    return sql.split("\nUnion\n");
}

TEST(InteractiveEffectsUnion, HasNineParenthesisedSelects) {
    const QStringList selects = unionSelects(request("DirectIE"));
    // Stops the test if the count is off, since code that follows indexes into the list.
    ASSERT_EQ(selects.size(), 9);
    for (const QString& s : selects) {
        EXPECT_TRUE(s.startsWith("(SELECT \n"));
        EXPECT_TRUE(s.contains("\n ) "));
        // Unlike the direct and scaled statements, the union does not filter on a positive Flag.
        EXPECT_FALSE(s.contains("\"Flag\" > 0"));
        EXPECT_TRUE(s.contains(
            "WHERE \"EnergyImpact\".\"EnergyImpactID\" = $1 \n  AND \"EnergyImpact\".\"Version\" = $2 "));
    }
    // The ordering follows the last closing parenthesis, so it sorts the result of the whole union
    // and not just the ninth SELECT.
    EXPECT_TRUE(selects.last().endsWith(
        "\n ) \nORDER BY \"PA\", \"BldgType\", \"BldgVint\", \"BldgHVAC\", \"BldgLoc\"; "));
}

TEST(InteractiveEffectsUnion, LimitsVintagesInSelectsOneTwoThreeAndFiveOnly) {
    const QStringList selects = unionSelects(request("DirectIE"));
    ASSERT_EQ(selects.size(), 9);
    // Position 3 is SELECT 4, which has no vintage limit. SELECTs 6 to 9 divide the rows by 'New'
    // or not 'New' instead, as the join test below shows.
    const bool limited[] = {true, true, true, false, true, false, false, false, false};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(selects[i].contains(kVintageLimit), limited[i]) << "SELECT " << i + 1;

    ImpactRequest all = request("DirectIE");
    all.options.allVintages = true;
    for (const QString& s : unionSelects(all))
        EXPECT_FALSE(s.contains(kVintageLimit));
}

TEST(InteractiveEffectsUnion, AppliesThePAListWhereItsTableSays) {
    const QStringList selects = unionSelects(request("DirectIE", "SCE"));
    ASSERT_EQ(selects.size(), 9);
    // The same PA list can stand in two places: on the impact row in SELECTs 1 and 2, or on the
    // interactive-effects row in the join of SELECTs 3 and 4.
    const QString onImpact = "  AND \"EnergyImpact\".\"PA\" in ($3,'Any') ";
    const QString inJoin = "AND \"IE_Ltg_Com\".\"PA\" in ($3,'Any') \n";
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(selects[i].contains(onImpact), i < 2) << "SELECT " << i + 1;
        EXPECT_EQ(selects[i].contains(inJoin), i == 2 || i == 3) << "SELECT " << i + 1;
        // Counts either place plus SELECT 5, where the list is the first join condition. SELECTs 6
        // to 9 have no PA list at all.
        EXPECT_EQ(selects[i].contains("($3,'Any')"), i < 5) << "SELECT " << i + 1;
    }
    EXPECT_TRUE(
        selects[4].contains("INNER JOIN ie.\"IE_Ltg_Com\" on \"IE_Ltg_Com\".\"PA\" in ($3,'Any') \n"));
    const QStringList allPAs = unionSelects(request("DirectIE", "All"));
    // With the PA filter off, SELECT 5 has no join condition left, and an INNER JOIN needs one,
    // hence TRUE.
    EXPECT_TRUE(allPAs[4].contains("INNER JOIN ie.\"IE_Ltg_Com\" on TRUE \n"));
}

TEST(InteractiveEffectsUnion, JoinsTheIERowsOnTheKeysOfEachSelect) {
    // "All" removes the PA list, so each join text ends directly after its keys and can be
    // compared up to the line end.
    const QStringList selects = unionSelects(request("DirectIE", "All"));
    ASSERT_EQ(selects.size(), 9);
    const QString I = "\"IE_Ltg_Com\"";
    // Builds one equality between the impact row and the interactive-effects row for a shared
    // column name.
    auto eq = [&](const char* c) { return QString("\"EnergyImpact\".\"%1\" = %2.\"%1\"").arg(c, I); };
    const QString join = "INNER JOIN ie." + I + " on ";
    // The keys run from the closest match to looser ones: SELECT 1 needs type, location, PA and
    // vintage, SELECT 2 drops the vintage, SELECT 3 also the PA, and SELECT 4 keeps just the type.
    EXPECT_TRUE(selects[0].contains(join + eq("BldgType") + " AND " + eq("BldgLoc") + " AND " + eq("PA") +
                                    " AND " + eq("BldgVint") + " \n"));
    EXPECT_TRUE(
        selects[1].contains(join + eq("BldgType") + " AND " + eq("BldgLoc") + " AND " + eq("PA") + " \n"));
    EXPECT_TRUE(selects[2].contains(join + eq("BldgType") + " AND " + eq("BldgLoc") + " \n"));
    EXPECT_TRUE(selects[3].contains(join + eq("BldgType") + " \n"));
    EXPECT_TRUE(selects[5].contains(join + eq("BldgType") + " \n"));
    EXPECT_TRUE(selects[6].contains(join + eq("BldgType") + " AND " + eq("BldgVint") + " \n"));
    EXPECT_TRUE(selects[7].contains(join + eq("BldgType") + " AND " + eq("BldgLoc") + " \n"));
    EXPECT_TRUE(selects[8].contains(join + eq("BldgType") + " AND " + eq("BldgLoc") + " AND " +
                                    eq("BldgVint") + " \n"));

    // Existing-vintage rows take the "Ex" factors, new-construction rows the "New" ones.
    for (int i : {5, 7}) {
        EXPECT_TRUE(selects[i].contains("  AND \"EnergyImpact\".\"BldgVint\" <> 'New' \n"));
        EXPECT_TRUE(selects[i].contains("  AND " + I + ".\"BldgVint\" = 'Ex' \n"));
    }
    // These two SELECTs also join on equal vintage, so the interactive-effects row is 'New' as
    // well without a condition of its own.
    for (int i : {6, 8})
        EXPECT_TRUE(selects[i].contains("  AND \"EnergyImpact\".\"BldgVint\" = 'New' \n"));
    // SELECT 5 has no type key in its join; it takes the impact rows stored for building type
    // 'Any'.
    EXPECT_TRUE(selects[4].contains("  AND \"EnergyImpact\".\"BldgType\" = 'Any' \n"));
}

TEST(InteractiveEffectsUnion, TakesTheVintageFromTheImpactRowInSelectsSixToNine) {
    const QStringList selects = unionSelects(request("DirectIE"));
    ASSERT_EQ(selects.size(), 9);
    // The vintage must come from one side in each SELECT. SELECTs 6 to 9 keep the impact row's own
    // vintage, since an existing building is matched there with the general 'Ex' factors.
    for (int i = 0; i < 9; ++i) {
        const bool fromImpact = i >= 5;
        EXPECT_EQ(selects[i].contains("\n\"EnergyImpact\".\"BldgVint\" AS \"BldgVint\", \n"), fromImpact)
            << i + 1;
        // The lower-case "as" belongs to the expected text: the search respects letter case.
        EXPECT_EQ(selects[i].contains("\n\"IE_Ltg_Com\".\"BldgVint\" as \"BldgVint\", \n"), !fromImpact)
            << i + 1;
        EXPECT_EQ(selects[i].contains("INNER JOIN applic.\"BldgVint\" on \"EnergyImpact\".\"BldgVint\" = "),
                  fromImpact)
            << i + 1;
        // The PA is taken from the interactive-effects row in all nine SELECTs, whichever side
        // gives the vintage.
        EXPECT_TRUE(selects[i].contains("INNER JOIN spt.\"PA\" on \"IE_Ltg_Com\".\"PA\" = \"PA\".\"PA\" "));
    }
}

TEST(InteractiveEffectsUnion, ComputesWholeBuildingValuesThroughTheIEFactors) {
    // Without scaling the end-use columns pass through as stored, and whole-building values are
    // the end-use value times a factor from the table.
    const QString direct = energyImpactStatement(request("DirectIE")).statement.sql();
    EXPECT_TRUE(direct.contains("\n\"EnergyImpact\".\"APreEUkWh\", \n"));
    EXPECT_TRUE(
        direct.contains("(\"EnergyImpact\".\"APreEUkWh\" * CAST(\"IE_Ltg_Com\".\"kWh/kWh\" AS float))   AS "
                        "\"APreWBkWh\""));
    EXPECT_TRUE(
        direct.contains("(\"EnergyImpact\".\"AStdEUkW\" * CAST(\"IE_Ltg_Com\".\"kW/kW\" AS float))   AS "
                        "\"AStdWBkW\""));
    // Whole-building therms come from the electric end use: the kWh value times the therm/kWh
    // factor, not from the end-use therm column.
    EXPECT_TRUE(
        direct.contains("(\"EnergyImpact\".\"AStdEUkWh\" * CAST(\"IE_Ltg_Com\".\"therm/kWh\" AS float))   "
                        "AS \"AStdWBtherm\""));

    // The scale goes in before the factor. With preScale 1.5, a stored 100 kWh and a kWh/kWh
    // factor of 0.9, the whole-building value is 100 * 1.5 * 0.9 = 135.
    const QString scaled = energyImpactStatement(request("ScaledDirectIE")).statement.sql();
    EXPECT_TRUE(scaled.contains("(\"EnergyImpact\".\"APreEUtherm\"   * 1.50000000) AS \"APreEUtherm\""));
    EXPECT_TRUE(
        scaled.contains("(\"EnergyImpact\".\"APreEUkWh\"   * 1.50000000 * CAST(\"IE_Ltg_Com\".\"kWh/kWh\" "
                        "AS float))   AS \"APreWBkWh\""));
    EXPECT_TRUE(scaled.contains("(\"EnergyImpact\".\"AStdEUkWh\"   * -1.00000000 * "
                                "CAST(\"IE_Ltg_Com\".\"therm/kWh\" AS float))   AS \"AStdWBtherm\""));
}

TEST(InteractiveEffectsUnion, QuotesTheIETableNameWithoutLeadingBlanks) {
    ImpactRequest r = request("DirectIE");
    // An inner quote must be doubled to stay inside an SQL identifier, and the two leading blanks
    // are dropped, giving "IE ""odd"" name".
    r.ieTableName = "  IE \"odd\" name";
    const QString sql = energyImpactStatement(r).statement.sql();
    EXPECT_TRUE(sql.contains("INNER JOIN ie.\"IE \"\"odd\"\" name\" on "));
    EXPECT_FALSE(sql.contains("\"  IE"));
}

TEST(ImpactResultColumns, AreThe32ColumnsInOrder) {
    const QStringList& c = impactResultColumns();
    // Code that fills rows by position relies on this layout: 13 leading columns, twelve impact
    // values at 13 to 24, then seven closing columns.
    ASSERT_EQ(c.size(), 32);
    EXPECT_EQ(c.first(), "EnergyImpactID");
    EXPECT_EQ(c[12], "ScaleBasis");
    EXPECT_EQ(c[13], "APreEUkWh");
    EXPECT_EQ(c[24], "AStdWBtherm");
    EXPECT_EQ(c[27], "Flag");
    EXPECT_EQ(c.last(), "IOUname");
}

} // namespace
} // namespace vanto
