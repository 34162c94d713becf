/*
 * Covers the path from a typed search text to the set of accepted grid rows. The text is
 * upper-cased and split into at most two terms, the chosen fields of a row are joined into one
 * upper-cased string, and the terms are looked up in it as substrings. Pick lists then narrow the
 * result by comparing whole field values. Rows stands in for the grid: it serves one row at a time
 * to the filter under test and collects the indexes that pass.
 */
#include "grid/search_rules.h"

#include <gtest/gtest.h>
#include <set>

namespace vanto {
namespace {

// Letters outside a-z keep their case and the length stays the same, whereas full Unicode
// upper-casing would turn ß into SS. The Ü in the expected text was already a capital in the
// input.
TEST(UpperCaseAsciiLetters, ChangesOnlyAToZ) {
    const std::vector<std::pair<QString, QString>> cases = {
        {"led and exterior", "LED AND EXTERIOR"},
        {"MiXeD 123_-|", "MIXED 123_-|"},
        {QString::fromUtf8("Ümlaut é ß ı"), QString::fromUtf8("ÜMLAUT é ß ı")},
        {"", ""},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(UpperCaseAsciiLetters(text).toStdString(), expected.toStdString());
    }
}

struct SplitCase {
    QString text;
    SearchTerms::Join join;
    QString first;
    QString second;
};

// The separator " and " is looked for in the whole text before " or ", and only the first hit
// splits. So "A OR B AND C" gives "A OR B" and "C", and the "or" left in a term is plain text to
// be found, not an operator.
TEST(ParseSearchText, SplitsOnceAndLooksForAndFirst) {
    using Join = SearchTerms::Join;
    // Trimming comes after the split: "led and " still holds a complete separator and gives LED
    // with an empty second term, while "orange or" lacks the last space and stays one term. A
    // single term isn't trimmed at all, which matters for matching.
    const std::vector<SplitCase> cases = {
        {"a or b", Join::Any, "A", "B"},
        {"x and y or z", Join::All, "X", "Y OR Z"},
        {"A OR B AND C", Join::All, "A OR B", "C"},
        {"a and b and c", Join::All, "A", "B AND C"},
        {"a or b or c", Join::Any, "A", "B OR C"},
        {"led and exterior", Join::All, "LED", "EXTERIOR"},
        // The left part loses only its trailing spaces, the right part both.
        {"  led   and   exterior  ", Join::All, "  LED", "EXTERIOR"},
        {"  a   or  b ", Join::Any, "  A", "B"},
        // No separator without a space on both sides.
        {"sandbox", Join::Single, "SANDBOX", ""},
        {"orange or", Join::Single, "ORANGE OR", ""},
        {" led ", Join::Single, " LED ", ""},
        {"led and ", Join::All, "LED", ""},
        {QString::fromUtf8("é and É"), Join::All, QString::fromUtf8("é"), QString::fromUtf8("É")},
    };
    for (const SplitCase& c : cases) {
        const SearchTerms terms = ParseSearchText(c.text);
        EXPECT_EQ(terms.join, c.join) << c.text.toStdString();
        EXPECT_EQ(terms.first.toStdString(), c.first.toStdString()) << c.text.toStdString();
        EXPECT_EQ(terms.second.toStdString(), c.second.toStdString()) << c.text.toStdString();
        // Holds even for "led and ", whose second term is empty: one filled term is enough.
        EXPECT_FALSE(terms.isEmpty());
    }
    EXPECT_TRUE(ParseSearchText("").isEmpty());
}

struct MatchCase {
    const char* search;
    QStringList fields;
    bool matches;
};

// The fields are joined with "|", and a term may match across that bar: "fixture|ext" is found in
// "LED FIXTURE|EXTERIOR". An untrimmed space counts as well: "led " is found in "LED LAMP" but not
// in "LAMP|LED". In "led and " the empty second term matches anything, so LED alone decides.
TEST(SearchMatches, TestsTheJoinedFieldsAsSubstrings) {
    const std::vector<MatchCase> cases = {
        // Both words anywhere in the joined text, also in two different fields.
        {"led and exterior", {"SCE-1", "LED fixture", "Exterior lighting", ""}, true},
        {"led and exterior", {"SCE-1", "LED fixture", "Interior lighting", ""}, false},
        {"a or b", {"xxAxx"}, true},
        {"a or b", {"xxbxx"}, true},
        {"a or b", {"xxcxx"}, false},
        {"x and y or z", {"x", "y or z"}, true},
        {"x and y or z", {"x", "y", "z"}, false},
        {"led ", {"LED lamp"}, true},
        {"led ", {"Lamp", "LED"}, false},
        {"led and ", {"led"}, true},
        {"fixture|ext", {"LED fixture", "Exterior"}, true},
        // Only a-z are upper-cased, so other letters must match exactly.
        {"\xc3\xa9t\xc3\xa9", {"\xc3\x89T\xc3\x89"}, false},
        {"\xc3\xa9t\xc3\xa9", {"\xc3\xa9t\xc3\xa9"}, true},
        {"anything", {}, false},
    };
    for (const MatchCase& c : cases) {
        EXPECT_EQ(SearchMatches(ParseSearchText(QString::fromUtf8(c.search)), BuildHaystack(c.fields)),
                  c.matches)
            << c.search << " in " << c.fields.join('|').toStdString();
    }
}

// Rows of text fields; std::nullopt is a null field.
struct Rows : FieldAccess {
    std::vector<std::vector<std::optional<QString>>> rows;
    // Index of the row that the accessors below read; set it to a valid row before calling them
    // directly.
    int current = 0;

    bool isNull(int column) const override { return !rows[current][column].has_value(); }
    // A null field reads as an empty string, so only isNull tells the two apart.
    QString text(int column) const override { return rows[current][column].value_or(QString()); }
    std::optional<double> number(int) const override { return std::nullopt; }
    bool isNumeric(int) const override { return false; }

    // Not const, because it moves current so that the filter sees each row in turn through this
    // same object.
    template <typename Filter> std::set<int> accepted(const Filter& filter) {
        std::set<int> result;
        // The loop variable is the member itself. It ends equal to rows.size(), past the last row,
        // so the accessors can't be used afterwards until current is reset.
        for (current = 0; current < static_cast<int>(rows.size()); ++current) {
            if (filter.accepts(*this)) {
                result.insert(current);
            }
        }
        return result;
    }
};

// Empty and null fields keep their place between the bars: columns 0, 1 and 3 give "ID-7||Bé",
// with nothing between the bars for the null. Only the listed columns are joined, so "Led" in
// column 2 is left out, and an empty list gives an empty string.
TEST(BuildHaystack, JoinsFieldTextsUpperCased) {
    EXPECT_EQ(BuildHaystack(QStringList{"a", "B\xc3\xa9", ""}).toStdString(), "A|B\xc3\xa9|");
    Rows rows;
    rows.rows = {{"id-7", std::nullopt, "Led", QString::fromUtf8("b\xc3\xa9")}};
    EXPECT_EQ(BuildHaystack(rows, {0, 1, 3}).toStdString(), "ID-7||B\xc3\xa9");
    EXPECT_EQ(BuildHaystack(rows, {2}).toStdString(), "LED");
    EXPECT_EQ(BuildHaystack(rows, {}).toStdString(), "");
}

// The order of the choices is part of the contract, since SearchFields takes the position in that
// list: item 3 of Catalog is "Measure ID" and selects MeasureID. Inserting or moving a choice
// shifts the numbers in the table below.
TEST(SearchFields, FollowTheFieldChooser) {
    EXPECT_EQ(SearchChoices(SearchTable::Catalog),
              (QStringList{"Catalog ID", "Catalog Description", "Source Description", "Measure ID",
                           "Cost Fields", "Comment Fields", "Review Status", "Desc + ID"}));
    EXPECT_EQ(SearchChoices(SearchTable::Measures),
              (QStringList{"Measure ID", "Measure Description", "Technology IDs", "Tech Descriptions",
                           "Measure Tech ID", "Code/Std Tech ID", "Pre-Existing Tech ID",
                           "Source Description", "Comment", "Review Status", "Desc Fields + ID"}));
    EXPECT_EQ(SearchChoices(SearchTable::Costs),
              (QStringList{"MeasCost ID", "Description", "Source Description", "Comment", "Review Status",
                           "Desc + ID"}));

    struct FieldsCase {
        SearchTable table;
        int choice;
        QStringList fields;
    };
    // For each table, -1 falls back to its ID field, and the first number past the end (8, 11 and
    // 6) gives no fields, which RecordFilter treats as finding nothing for a filled search text.
    const std::vector<FieldsCase> cases = {
        {SearchTable::Catalog, -1, {"ImplementationID"}},
        {SearchTable::Catalog, 3, {"MeasureID"}},
        {SearchTable::Catalog, 4, {"ImpMsrCostID", "ImpStdCostID", "MeasMsrCostID", "MeasStdCostID"}},
        {SearchTable::Catalog, 5, {"Comment", "ReviewComment", "CEVComment"}},
        {SearchTable::Catalog, 7, {"ImplementationID", "Description", "SourceDesc", "MsrDesc"}},
        {SearchTable::Catalog, 8, {}},
        {SearchTable::Measures, -1, {"MeasureID"}},
        {SearchTable::Measures, 2, {"PreTechID", "StdTechID", "MeasTechID"}},
        {SearchTable::Measures, 3, {"PreDesc", "StdDesc", "MeasDesc"}},
        {SearchTable::Measures, 6, {"PreTechID"}},
        {SearchTable::Measures, 10, {"PreDesc", "StdDesc", "MeasDesc", "Description", "MeasureID"}},
        {SearchTable::Measures, 11, {}},
        {SearchTable::Costs, -1, {"MeasCostID"}},
        {SearchTable::Costs, 5, {"MeasCostID", "Description", "SourceDesc"}},
        {SearchTable::Costs, 6, {}},
    };
    for (const FieldsCase& c : cases) {
        EXPECT_EQ(SearchFields(c.table, c.choice), c.fields)
            << static_cast<int>(c.table) << " item " << c.choice;
    }

    EXPECT_EQ(TechnologySearchFields("Search for TechIDs with:"), QStringList{"TechID"});
    EXPECT_EQ(TechnologySearchFields("Search for Descriptions with:"), QStringList{"Tech Desc"});
    EXPECT_EQ(CommentSearchFields(), (QStringList{"comment", "fn1val"}));
    // The EUL result names EUL_ID although the list passed in lacks it, so that name isn't taken
    // from the list. For NTG the names do come from the front of the list: four of them with 5 as
    // the last argument, three with 2. A table with just two fields yields both.
    const QStringList fields{"NTG_ID", "Description", "Version", "Comment", "Extra"};
    EXPECT_EQ(SupportSearchFields("EUL", fields, 5), (QStringList{"EUL_ID", "Description", "Comment"}));
    EXPECT_EQ(SupportSearchFields("NTG", fields, 5),
              (QStringList{"NTG_ID", "Description", "Version", "Comment"}));
    EXPECT_EQ(SupportSearchFields("NTG", fields, 2), (QStringList{"NTG_ID", "Description", "Version"}));
    EXPECT_EQ(SupportSearchFields("Tiny", QStringList{"A", "B"}, 2), (QStringList{"A", "B"}));
}

// Columns: 0 MeasureID, 1 Status, 2 PA, 3 BldgType.
Rows CatalogRows() {
    Rows rows;
    // Each row serves an edge case: M2 differs from M1 in the letter case of its status, M3 has an
    // empty BldgType, M4 has null fields, and the status of M5 contains "Available" without being
    // equal to it. The expected sets hold positions in this list, so M1 is 0.
    rows.rows = {
        {"M1", "Available", "PGE", "Com"},    {"M2", "available", "SCE", "Res"},
        {"M3", "Proposed", "PGE", ""},        {"M4", std::nullopt, "SDG", std::nullopt},
        {"M5", "NotAvailable", "SCE", "Com"},
    };
    return rows;
}

struct PickCase {
    const char* name;
    // Each entry holds the column, whether it is visible, whether it is filtered, and the accepted
    // values.
    std::vector<ColumnFilter> columns;
    std::set<int> rows;
};

// A column is tested only when it is both visible and filtered. Values are compared whole,
// ignoring letter case, so "AVAILABLE" accepts rows 0 and 1 but not "NotAvailable" in row 4. In
// the case with three columns, PA leaves 0, 1, 2 and 4, and BldgType "Com" reduces them to 0 and
// 4; the hidden status column would have rejected both.
TEST(PickListTest, AcceptsRowsWhoseVisibleFilteredValuesAreListed) {
    const std::vector<PickCase> cases = {
        {"nothing filtered", {{1, true, false, {"Proposed"}}}, {0, 1, 2, 3, 4}},
        {"letter case is ignored", {{1, true, true, {"AVAILABLE"}}}, {0, 1}},
        {"several accepted values", {{1, true, true, {"Available", "Proposed"}}}, {0, 1, 2}},
        {"empty value accepts empty and null fields", {{3, true, true, {""}}}, {2, 3}},
        {"empty value among others", {{3, true, true, {"Com", ""}}}, {0, 2, 3, 4}},
        {"hidden filtered column is not tested", {{2, false, true, {"PGE"}}}, {0, 1, 2, 3, 4}},
        {"every visible filtered column must hold",
         {{2, true, true, {"PGE", "SCE"}}, {3, true, true, {"Com"}}, {1, false, true, {"Proposed"}}},
         {0, 4}},
        {"no value matches", {{0, true, true, {"M9"}}}, {}},
    };
    for (const PickCase& c : cases) {
        Rows rows = CatalogRows();
        const PickListTest test(c.columns);
        EXPECT_EQ(rows.accepted(test), c.rows) << c.name;
    }
    // One column is hidden and the other unfiltered, so neither restricts anything and the test
    // counts as empty.
    EXPECT_TRUE(PickListTest({{1, false, true, {"x"}}, {2, true, false, {"y"}}}).isEmpty());
}

// A row must pass both parts. "pge or res" finds 0 and 2 by PA and 1 by BldgType; the status list
// then drops 2, which is Proposed.
TEST(RecordFilter, SearchesFirstThenTestsPickLists) {
    const std::vector<ColumnFilter> statusAvailable = {{1, true, true, {"Available"}}};
    struct RecordCase {
        const char* name;
        std::optional<SearchTerms> search;
        std::vector<int> searchColumns;
        std::vector<ColumnFilter> columns;
        std::set<int> rows;
    };
    // An empty search text counts as no search, so it passes all rows even without search fields.
    // A filled text without search fields has nothing to be found in and rejects every row.
    const std::vector<RecordCase> cases = {
        {"search across fields", ParseSearchText("pge or res"), {2, 3}, {}, {0, 1, 2}},
        {"search and pick lists", ParseSearchText("pge or res"), {2, 3}, statusAvailable, {0, 1}},
        {"both terms needed", ParseSearchText("sce and com"), {0, 2, 3}, {}, {4}},
        {"pick lists only", std::nullopt, {0}, statusAvailable, {0, 1}},
        {"empty search text is no search", ParseSearchText(""), {0}, statusAvailable, {0, 1}},
        {"no search fields find nothing", ParseSearchText("m1"), {}, {}, {}},
        {"no search fields, empty text", ParseSearchText(""), {}, {}, {0, 1, 2, 3, 4}},
    };
    for (const RecordCase& c : cases) {
        Rows rows = CatalogRows();
        const RecordFilter filter(c.search, c.searchColumns, PickListTest(c.columns));
        EXPECT_EQ(rows.accepted(filter), c.rows) << c.name;
    }
}

} // namespace
} // namespace vanto
