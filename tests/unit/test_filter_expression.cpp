/*
 * Checks the filter language of the grid from text to accepted rows. An expression is parsed, then
 * bound to column numbers through a resolver, then evaluated against the current row of a small
 * table; without a successful bind it accepts no row. Parameterised cases cover accepted rows and
 * malformed input, with the position and wording of the error. The column filter builder is
 * checked for its exact text and by running that text through the same parser.
 */
#include "grid/filter_expression.h"

#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <vector>

namespace vanto {
namespace {

// A small cost-like table; std::nullopt is a null field.
struct Table : FieldAccess {
    // Names, number flags and the values of a row share one column index, so a new column must be
    // added to all three.
    QStringList names{"MeasCostID", "BldgType", "NumUses", "Version", "Weight", "Tech Desc"};
    std::vector<bool> numeric{false, false, true, false, true, false};
    // Rows 0 and 3 have IDs that differ only in letter case. Row 2 has a null building type and
    // row 3 an empty one, to show where the two are treated alike. The weights 0.5, 1.25 and 10
    // order differently as text and as numbers.
    std::vector<std::vector<std::optional<QString>>> rows{
        {"C-001", "Com", "3", "TARN2013", "0.5", "LED lamp"},
        {"C-002", "Res", "0", "ExAnte2015", "1.25", "CFL"},
        {"C-003", std::nullopt, "0", "TARN2018", std::nullopt, "led 'tube'"},
        {"c-001", "", "12", "Ex\"Q", "10", "Fan"},
    };
    // The row that isNull(), text() and number() read; accepted() moves it while evaluate() calls
    // back into them.
    int current = 0;

    bool isNull(int column) const override { return !rows[current][column].has_value(); }
    // A null reads as empty text here, so a caller that must tell them apart asks isNull().
    QString text(int column) const override { return rows[current][column].value_or(QString()); }
    // A null has no number, which keeps it out of numeric comparisons instead of counting as 0.
    std::optional<double> number(int column) const override {
        if (isNull(column)) {
            return std::nullopt;
        }
        return rows[current][column]->toDouble();
    }
    bool isNumeric(int column) const override { return numeric[column]; }

    // Ignores letter case and returns the first match; an unknown name gives no column, which
    // makes bind() fail.
    std::optional<int> resolve(const QString& field) const {
        for (int i = 0; i < names.size(); ++i) {
            if (names[i].compare(field, Qt::CaseInsensitive) == 0) {
                return i;
            }
        }
        return std::nullopt;
    }

    // Not const, because it steps through the table with `current`. Afterwards `current` is one
    // past the last row, so set it before calling the accessors directly.
    std::set<int> accepted(const FilterExpression& expression) {
        std::set<int> result;
        for (current = 0; current < static_cast<int>(rows.size()); ++current) {
            if (expression.evaluate(*this)) {
                result.insert(current);
            }
        }
        return result;
    }
};

// Parses and binds in one step. It uses EXPECT because ASSERT needs a function returning void, and
// on a parse failure it prints the error message next to the expression.
FilterExpression Bound(Table& table, const QString& text, Qt::CaseSensitivity cs = Qt::CaseInsensitive) {
    FilterExpression expression = FilterExpression::parse(text, cs);
    EXPECT_TRUE(expression.isValid())
        << text.toStdString() << ": " << expression.error().value_or(FilterError{}).message.toStdString();
    EXPECT_TRUE(expression.bind([&table](const QString& f) { return table.resolve(f); }));
    return expression;
}

struct RowsCase {
    const char* expression;
    std::set<int> rows;
};

// Shows the expression in test output; it stands in the namespace of RowsCase so that googletest
// finds it.
void PrintTo(const RowsCase& c, std::ostream* os) {
    *os << c.expression;
}

class FilterRowsTest : public ::testing::TestWithParam<RowsCase> {};

// Each case gets a table and an expression of its own, so no row position or binding carries over.
TEST_P(FilterRowsTest, AcceptsTheExpectedRows) {
    Table table;
    const FilterExpression expression = Bound(table, QString::fromUtf8(GetParam().expression));
    EXPECT_EQ(table.accepted(expression), GetParam().rows);
}

// The sets hold row numbers of Table. `BldgType = NULL` takes rows 2 and 3, since empty text
// counts as null there. `Weight < 2` compares numbers and gives 0 and 1, while `Weight < "2"`
// compares text, where "10" and the null's "" also come before "2". In `Res OR Com AND NumUses >
// 5` the AND binds first: row 0 is Com with 3 uses and fails, so row 1 alone remains.
INSTANTIATE_TEST_SUITE_P(
    Expressions, FilterRowsTest,
    ::testing::Values(
        // What the column filters and the cost tab produce.
        RowsCase{R"(BldgType = "Com")", {0}}, RowsCase{R"((BldgType = "Com" OR BldgType = NULL))", {0, 2, 3}},
        RowsCase{R"((BldgType = "Com" OR BldgType = NULL) AND Version = "TARN2013")", {0}},
        RowsCase{R"(BldgType = NULL)", {2, 3}}, RowsCase{R"(BldgType <> NULL)", {0, 1}},
        RowsCase{"NumUses > 0 OR Version LIKE 'TARN%'", {0, 2, 3}}, RowsCase{"NumUses > 0", {0, 3}},
        RowsCase{R"(MeasCostID = "C-004" OR MeasCostID = "x")", {}},
        // Letter case of values and keywords.
        RowsCase{R"(MeasCostID = "C-001")", {0, 3}}, RowsCase{"NumUses > 0 and Version like 'tarn%'", {0}},
        RowsCase{"not Version Like 'TARN%'", {1, 3}}, RowsCase{"Version NOT LIKE 'TARN%'", {1, 3}},
        RowsCase{"BldgType is null", {2, 3}}, RowsCase{"BldgType IS NOT NULL", {0, 1}},
        // Field name spellings and quoting.
        RowsCase{"[Tech Desc] LIKE '%led%'", {0, 2}}, RowsCase{R"("Tech Desc" = 'led ''tube''')", {2}},
        RowsCase{R"("Tech Desc" = "led 'tube'")", {2}}, RowsCase{R"(Version = "Ex""Q")", {3}},
        RowsCase{R"("NumUses" > 0)", {0, 3}}, RowsCase{"\tNumUses\n>\r\n0 ", {0, 3}},
        // Numbers: numeric on numeric columns, where "10" < "2" as text would be wrong.
        RowsCase{"Weight < 2", {0, 1}}, RowsCase{"Weight >= 1.25", {1, 3}}, RowsCase{"Weight <> 10", {0, 1}},
        RowsCase{"Weight > -1", {0, 1, 3}}, RowsCase{"Weight = 1.25e0", {1}}, RowsCase{"Weight <= .5", {0}},
        RowsCase{"NumUses = +12", {3}},
        // A quoted value compares as text, also on a numeric column (the null weight reads as ""); a
        // number on a text column too.
        RowsCase{R"(Weight = "0.5")", {0}}, RowsCase{R"(Weight < "2")", {0, 1, 2, 3}},
        RowsCase{"MeasCostID <> 1", {0, 1, 2, 3}}, RowsCase{R"(Version > "F")", {0, 2}},
        // Null reads as empty text in text comparisons.
        RowsCase{R"(BldgType <> "Com")", {1, 2, 3}}, RowsCase{R"(BldgType = '')", {2, 3}},
        // LIKE wildcards match the whole text.
        RowsCase{"MeasCostID LIKE 'C-00_'", {0, 1, 2, 3}}, RowsCase{"MeasCostID LIKE 'C-0_1'", {0, 3}},
        RowsCase{"Version LIKE '%2013'", {0}}, RowsCase{"Version LIKE 'TARN'", {}},
        RowsCase{"Version LIKE '%'", {0, 1, 2, 3}}, RowsCase{"[Tech Desc] LIKE '%a%p'", {0}},
        // Grouping and precedence: AND binds tighter than OR.
        RowsCase{R"(NOT (BldgType = "Com" OR BldgType = "Res"))", {2, 3}},
        RowsCase{R"(BldgType = "Res" OR BldgType = "Com" AND NumUses > 5)", {1}},
        RowsCase{R"((BldgType = "Res" OR BldgType = "Com") AND NumUses > 2)", {0}},
        RowsCase{"NOT NOT NumUses > 0", {0, 3}},
        // The empty expression accepts everything.
        RowsCase{"", {0, 1, 2, 3}}, RowsCase{"   ", {0, 1, 2, 3}}));

TEST(FilterExpression, CaseSensitiveTextWhenAsked) {
    Table table;
    // Row 3 has "c-001" and drops out once letter case counts.
    EXPECT_EQ(table.accepted(Bound(table, R"(MeasCostID = "C-001")", Qt::CaseSensitive)), (std::set<int>{0}));
    EXPECT_EQ(table.accepted(Bound(table, "Version LIKE 'tarn%'", Qt::CaseSensitive)), (std::set<int>{}));
    // The longer IDs sort after "C", and a small "c" sorts after the capital, so all four rows
    // pass.
    EXPECT_EQ(table.accepted(Bound(table, R"(MeasCostID > "C")", Qt::CaseSensitive)),
              (std::set<int>{0, 1, 2, 3}));
}

TEST(FilterExpression, LongChainOfAlternativesEvaluates) {
    // The technology tab's measure filter joins three terms per technology with OR.
    QStringList terms;
    // 9,000 comparisons that match nothing come before the one that does. They stand side by side,
    // so the limit on nesting must not apply to them.
    for (int i = 0; i < 3000; ++i) {
        terms << QStringLiteral("MeasCostID = \"T%1\" OR Version = \"T%1\" OR BldgType = \"T%1\"").arg(i);
    }
    terms << R"(Version = "ExAnte2015")";
    Table table;
    EXPECT_EQ(table.accepted(Bound(table, terms.join(" OR "))), (std::set<int>{1}));
}

TEST(FilterExpression, ListsFieldNamesAsWritten) {
    const FilterExpression expression = FilterExpression::parse(
        R"([Tech Desc] = 'x' AND "Bldg Type" = "Com" OR CustReb$ > 0 AND [Tech Desc] IS NULL)");
    ASSERT_TRUE(expression.isValid());
    // Names come in order of appearance, without their quoting and with repeats kept.
    EXPECT_EQ(expression.fieldNames(), (QStringList{"Tech Desc", "Bldg Type", "CustReb$", "Tech Desc"}));
}

TEST(FilterExpression, UnknownFieldIsNamedAndRejectsEveryRow) {
    Table table;
    FilterExpression expression = FilterExpression::parse(R"(NumUses > 0 AND Colour = "red")");
    ASSERT_TRUE(expression.isValid());
    // The text is well formed, so the failure arises only in binding, which then records an error
    // of its own.
    EXPECT_FALSE(expression.bind([&table](const QString& f) { return table.resolve(f); }));
    ASSERT_TRUE(expression.error().has_value());
    // Counted from 0: "NumUses > 0 AND " is 16 characters long.
    EXPECT_EQ(expression.error()->position, 16);
    EXPECT_EQ(expression.error()->message.toStdString(), "unknown field \"Colour\"");
    EXPECT_FALSE(expression.isBound());
    EXPECT_EQ(table.accepted(expression), (std::set<int>{}));

    // Bound again to a data set that has the field, it works.
    table.names[1] = "Colour";
    // A later bind starts afresh and clears the error of the failed one.
    EXPECT_TRUE(expression.bind([&table](const QString& f) { return table.resolve(f); }));
    EXPECT_FALSE(expression.error().has_value());
    // The renamed column still holds building types, so no row is "red" until the next line
    // changes row 0, which also has NumUses 3.
    EXPECT_EQ(table.accepted(expression), (std::set<int>{}));
    table.rows[0][1] = "red";
    EXPECT_EQ(table.accepted(expression), (std::set<int>{0}));
}

// Valid but never bound must mean no rows, in contrast to the empty expression, which accepts all.
TEST(FilterExpression, UnboundExpressionRejectsEveryRow) {
    Table table;
    const FilterExpression expression = FilterExpression::parse("NumUses > 0");
    EXPECT_TRUE(expression.isValid());
    EXPECT_FALSE(expression.isBound());
    EXPECT_EQ(table.accepted(expression), (std::set<int>{}));
}

TEST(ColumnFiltersExpression, WritesTheColumnFilters) {
    struct BuildCase {
        std::vector<ColumnFilterTerm> columns;
        bool firstValueOnly;
        const char* expected;
    };
    // An empty value is written as NULL, and several values are joined with OR in parentheses so
    // that the AND between columns cannot split them. A column without accepted values gets a
    // condition that is never true. Names with a blank or equal to a keyword go in brackets; a
    // name containing ] or made of blanks goes in double quotes. With firstValueOnly, {Com, Res}
    // and {"", SCE} shrink to Com and NULL.
    const std::vector<BuildCase> cases = {
        {{}, false, ""},
        {{{"BldgType", {"Com"}}}, false, R"~(BldgType = "Com")~"},
        {{{"BldgType", {"Com", "", "Res"}}},
         false,
         R"~((BldgType = "Com" OR BldgType = NULL OR BldgType = "Res"))~"},
        {{{"BldgType", {"Com"}}, {"PA", {"PGE", "SCE"}}},
         false,
         R"~(BldgType = "Com" AND (PA = "PGE" OR PA = "SCE"))~"},
        {{{"BldgType", {"Com", "Res"}}, {"PA", {"", "SCE"}}}, true, R"~(BldgType = "Com" AND PA = NULL)~"},
        {{{"Tech Desc", {"12\" pipe"}}}, false, R"~([Tech Desc] = "12"" pipe")~"},
        {{{"not", {"x"}}}, false, R"~([not] = "x")~"},
        {{{"a]b", {"x"}}}, false, R"~("a]b" = "x")~"},
        {{{"CustReb$", {"0"}}}, false, R"~(CustReb$ = "0")~"},
        {{{"PA", {}}}, false, R"~((PA = NULL AND PA <> NULL))~"},
        {{{"", {"x"}}}, false, R"~("" = "x")~"},
        {{{"  ", {"x"}}}, false, R"~("  " = "x")~"},
    };
    for (const BuildCase& c : cases) {
        EXPECT_EQ(ColumnFiltersExpression(c.columns, c.firstValueOnly).toStdString(), c.expected);
    }
}

TEST(ColumnFiltersExpression, SelectsTheRowsOfTheAcceptedValues) {
    struct RoundTripCase {
        std::vector<ColumnFilterTerm> columns;
        bool firstValueOnly;
        std::set<int> rows;
    };
    // Each result is the set of rows the built text accepts. With firstValueOnly the third case
    // keeps "led 'tube'" and the empty type: row 2 has both, while row 3 is a Fan.
    const std::vector<RoundTripCase> cases = {
        {{{"Tech Desc", {"led 'tube'", "Fan"}}}, false, {2, 3}},
        {{{"Tech Desc", {"led 'tube'", "Fan"}}, {"BldgType", {""}}}, false, {2, 3}},
        {{{"Tech Desc", {"led 'tube'", "Fan"}}, {"BldgType", {"", "Com"}}}, true, {2}},
        {{{"Version", {"Ex\"Q"}}}, false, {3}},
        {{{"BldgType", {"com", "RES"}}}, false, {0, 1}},
        {{{"BldgType", {}}}, false, {}},
        {{}, false, {0, 1, 2, 3}},
    };
    for (const RoundTripCase& c : cases) {
        Table table;
        const QString text = ColumnFiltersExpression(c.columns, c.firstValueOnly);
        EXPECT_EQ(table.accepted(Bound(table, text)), c.rows) << text.toStdString();
    }
}

// A result column may be named by a blank alias (support tables bring their own statements).
TEST(ColumnFiltersExpression, AColumnWithABlankNameIsFilteredToo) {
    // The table's first column takes the blank name, so the filter resolves only if the name
    // survives both writing and parsing. "c-001" matches rows 0 and 3, whose uses are 3 and 12.
    for (const QString& name : {QString(), QStringLiteral(" ")}) {
        Table table;
        table.names[0] = name;
        const QString text = ColumnFiltersExpression({{name, {"c-001"}}, {"NumUses", {"3", "12"}}});
        EXPECT_EQ(table.accepted(Bound(table, text)), (std::set<int>{0, 3})) << text.toStdString();
    }
}

// The position counts characters from 0; the text is a QString because one case is assembled from
// repeated characters.
struct ErrorCase {
    QString text;
    qsizetype position;
    const char* message;
};

void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.text.toStdString();
}

class FilterErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(FilterErrorTest, ReportsPositionAndMessage) {
    const ErrorCase& c = GetParam();
    FilterExpression expression = FilterExpression::parse(c.text);
    ASSERT_FALSE(expression.isValid());
    EXPECT_EQ(expression.error()->position, c.position);
    EXPECT_EQ(expression.error()->message.toStdString(), c.message);
    // This resolver knows every name, so a failing bind can come only from the parse error.
    EXPECT_FALSE(expression.bind([](const QString&) { return std::optional<int>(0); }));
    Table table;
    EXPECT_EQ(table.accepted(expression), (std::set<int>{}));
}

// The position points at the cause: the outermost unclosed parenthesis, the start of an
// unterminated text, or the unexpected word. Where something is missing at the end it equals the
// text length, 3 for "A =". In the last case it is 201, the 202nd of 300 opening parentheses, so
// parsing stops at a fixed depth and does not recurse on.
INSTANTIATE_TEST_SUITE_P(
    Malformed, FilterErrorTest,
    ::testing::Values(
        // Unbalanced parentheses.
        ErrorCase{"(A = 1", 0, R"~("(" without a matching ")")~"},
        ErrorCase{"((A = 1) AND B = 2", 0, R"~("(" without a matching ")")~"},
        ErrorCase{"A = 1)", 5, R"~(")" without a matching "(")~"},
        ErrorCase{"A = 1 AND (B = 2 C", 17, R"~(expected ")", AND or OR but found "C")~"},
        ErrorCase{"()", 1, R"~(expected a field name but found ")")~"},
        // Unterminated strings and names.
        ErrorCase{"A = 'abc", 4, "unterminated text: the closing ' is missing"},
        ErrorCase{"A = \"abc\"\"", 4, "unterminated text: the closing \" is missing"},
        ErrorCase{"[Tech Desc = 'x'", 0, "unterminated field name: the closing ] is missing"},
        ErrorCase{"[ ] = 1", 0, "empty field name"},
        // Missing operands.
        ErrorCase{
            "A =", 3,
            R"~(expected a value (quoted text, a number or NULL) after "=" but found the end of the expression)~"},
        ErrorCase{"A = 1 AND", 9, "expected a field name but found the end of the expression"},
        ErrorCase{"A = 1 OR", 8, "expected a field name but found the end of the expression"},
        ErrorCase{"AND A = 1", 0, R"~(expected a field name but found "AND")~"},
        ErrorCase{"NOT", 3, "expected a field name but found the end of the expression"},
        ErrorCase{"A", 1,
                  R"~(expected an operator after the field "A" but found the end of the expression)~"},
        ErrorCase{"A = Proposed", 4,
                  R"~(expected a value (quoted text, a number or NULL) after "=" but found "Proposed")~"},
        ErrorCase{
            "A = -", 5,
            R"~(expected a value (quoted text, a number or NULL) after "=" but found the end of the expression)~"},
        ErrorCase{"= 1", 0, R"~(expected a field name but found "=")~"},
        // Trailing garbage.
        ErrorCase{"A = 1 B = 2", 6, R"~(expected AND, OR or the end of the expression but found "B")~"},
        ErrorCase{"A = 1 'x'", 6, R"~(expected AND, OR or the end of the expression but found "'x'")~"},
        ErrorCase{"A = 1.2.3", 4, R"~(malformed number "1.2.3")~"},
        ErrorCase{"A = 12abc", 4, R"~(malformed number "12abc")~"},
        // Unknown operators and misuse of keywords.
        ErrorCase{"A == 1", 2, R"~(unknown operator "==")~"},
        ErrorCase{"A != 1", 2, R"~(unknown operator "!=")~"},
        ErrorCase{"A ~ 1", 2, R"~(unknown operator "~")~"},
        ErrorCase{"A => 1", 2, R"~(unknown operator "=>")~"},
        ErrorCase{"A B", 2, R"~(expected an operator after the field "A" but found "B")~"},
        ErrorCase{"A < NULL", 4, "NULL can only be compared with = or <>"},
        ErrorCase{"A LIKE 5", 7, R"~(expected a quoted pattern after LIKE but found "5")~"},
        ErrorCase{"A IS 5", 5, R"~(expected NULL after IS but found "5")~"},
        ErrorCase{"A NOT 'x'", 6, R"~(expected LIKE after NOT but found "'x'")~"},
        ErrorCase{QString(300, u'(') + "A = 1" + QString(300, u')'), 201,
                  "the expression is nested too deeply"}));

} // namespace
} // namespace vanto
