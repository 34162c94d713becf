/*
 * Checks how grid rows are kept or dropped by a text search and by the pick lists of the columns.
 * Most tests build a small data set with Rows, derive the grid columns from its fields, set title
 * states and pick lists on those columns, and compare the rows that remain. FilterGrid is asked
 * about one record at a time, while the Apply functions filter the whole data set, and several of
 * them also rebuild the pick lists, so a list has to be set before the call that reads it. The
 * last two tests cover substring matching and ASCII upper-casing on plain strings.
 */
#include "db/dataset.h"
#include "grid/record_filter.h"
#include "model/folded_text.h"
#include "support/local_rows.h"

#include <gtest/gtest.h>
#include <memory>

using namespace vanto;
using vanto::test::Column;
using vanto::test::Rows;

namespace {

// One row per field of the set with the needle in that field only, then a row with it in the
// decoy field only: a search of the needle must accept exactly the first rows.
struct FieldSetCase {
    // Printed with the field name when an expectation fails, since all cases run through the same
    // helper.
    const char* name;
    FilterTable table;
    // The cases set only the members they need, by designated initializers, which must follow the
    // order in which SearchContext declares them.
    SearchContext context;
    // May be empty: then no row at all may be accepted.
    QStringList searched;
    QStringList others; // fields of the data set that the search must not read
};

// Builds a square table in which row f carries the needle in field f and "plain" elsewhere, so the
// verdict on a row shows whether that one field is read. With two searched fields and one decoy,
// rows 0 and 1 must be accepted and row 2 rejected.
void ExpectSearchesExactly(const FieldSetCase& c) {
    // The searched fields must come first, because the expected verdict below is taken from the
    // position alone.
    const QStringList fields = c.searched + c.others;
    QList<QVariantList> rows;
    for (qsizetype f = 0; f < fields.size(); ++f) {
        QVariantList row;
        for (qsizetype i = 0; i < fields.size(); ++i) {
            // The needle stands at the end of a longer text and in lower case, while the search
            // text is "LED", so a match needs both a substring test and case folding. "plain" must
            // never contain the needle.
            row << (i == f ? QStringLiteral("an Exterior led") : QStringLiteral("plain"));
        }
        rows << row;
    }
    auto dataSet = Rows(fields, rows);
    const GridColumns columns = ColumnsForFields(*dataSet);
    for (qsizetype f = 0; f < fields.size(); ++f) {
        const bool expected = f < c.searched.size();
        // Pick lists are off and the search is on, so the field set alone decides.
        EXPECT_EQ(FilterGrid(*dataSet, static_cast<int>(f), columns, c.table, c.context, "LED", false, true),
                  expected)
            << c.name << ": needle in " << fields[f].toStdString();
    }
}

} // namespace

// Each combination of table and context selects its own set of fields. A change to one of those
// sets needs the matching case changed here, with a decoy that would reveal a field read by
// mistake.
TEST(FilterGrid, SearchesTheFieldSetOfEachTableAndChoice) {
    // Some decoys are near misses: "ReviewStatus" is searched but "Status" is not. Choice 8 of the
    // catalog searches nothing, so its single row is rejected even though it holds the needle. For
    // the support table "NormUnit", going from 2 to 3 grid columns adds "Extra" to the searched
    // fields.
    const std::vector<FieldSetCase> cases = {
        {"catalog none", FilterTable::Catalog, {}, {"ImplementationID"}, {"Description", "MeasureID"}},
        {"catalog description",
         FilterTable::Catalog,
         {.fieldChoice = 1},
         {"Description"},
         {"ImplementationID"}},
        {"catalog source", FilterTable::Catalog, {.fieldChoice = 2}, {"SourceDesc"}, {"Description"}},
        {"catalog measure", FilterTable::Catalog, {.fieldChoice = 3}, {"MeasureID"}, {"ImplementationID"}},
        {"catalog costs",
         FilterTable::Catalog,
         {.fieldChoice = 4},
         {"ImpMsrCostID", "ImpStdCostID", "MeasMsrCostID", "MeasStdCostID"},
         {"MeasureID"}},
        {"catalog comments",
         FilterTable::Catalog,
         {.fieldChoice = 5},
         {"Comment", "ReviewComment", "CEVComment"},
         {"Description"}},
        {"catalog review", FilterTable::Catalog, {.fieldChoice = 6}, {"ReviewStatus"}, {"Status"}},
        {"catalog desc + id",
         FilterTable::Catalog,
         {.fieldChoice = 7},
         {"ImplementationID", "Description", "SourceDesc", "MsrDesc"},
         {"MeasureID", "Comment"}},
        {"catalog outside the list", FilterTable::Catalog, {.fieldChoice = 8}, {}, {"ImplementationID"}},
        {"measures none", FilterTable::Measures, {}, {"MeasureID"}, {"Description"}},
        {"measures tech ids",
         FilterTable::Measures,
         {.fieldChoice = 2},
         {"PreTechID", "StdTechID", "MeasTechID"},
         {"MeasDesc"}},
        {"measures tech descriptions",
         FilterTable::Measures,
         {.fieldChoice = 3},
         {"PreDesc", "StdDesc", "MeasDesc"},
         {"MeasTechID"}},
        {"measures code/std",
         FilterTable::Measures,
         {.fieldChoice = 5},
         {"StdTechID"},
         {"PreTechID", "MeasTechID"}},
        {"measures desc fields + id",
         FilterTable::Measures,
         {.fieldChoice = 10},
         {"PreDesc", "StdDesc", "MeasDesc", "Description", "MeasureID"},
         {"SourceDesc"}},
        {"costs none", FilterTable::Costs, {}, {"MeasCostID"}, {"Description"}},
        {"costs comment", FilterTable::Costs, {.fieldChoice = 3}, {"Comment"}, {"SourceDesc"}},
        {"costs desc + id",
         FilterTable::Costs,
         {.fieldChoice = 5},
         {"MeasCostID", "Description", "SourceDesc"},
         {"Comment"}},
        {"technology ids",
         FilterTable::Technologies,
         {.techSearchLabel = "Search for TechIDs with:"},
         {"TechID"},
         {"Tech Desc"}},
        {"technology descriptions",
         FilterTable::Technologies,
         {.techSearchLabel = "Search for Descriptions with:"},
         {"Tech Desc"},
         {"TechID"}},
        {"support EUL",
         FilterTable::SupportTables,
         {.supportTable = "EUL", .supportGridColumns = 2},
         {"EUL_ID", "Description", "Comment"},
         {"Version"}},
        {"support narrow grid",
         FilterTable::SupportTables,
         {.supportTable = "NormUnit", .supportGridColumns = 2},
         {"NormUnit", "Description", "Comment"},
         {"Extra", "More"}},
        {"support wide grid",
         FilterTable::SupportTables,
         {.supportTable = "NormUnit", .supportGridColumns = 3},
         {"NormUnit", "Description", "Comment", "Extra"},
         {"More"}},
        {"comments", FilterTable::Comments, {}, {"comment", "fn1val"}, {"fn2val", "user"}},
    };
    for (const FieldSetCase& c : cases) {
        ExpectSearchesExactly(c);
    }
}

// A text with AND is split at AND only, and any OR inside a part is then literal text. Only a text
// without AND is split at OR.
TEST(FilterGrid, AndOrRuleOverTheJoinedFields) {
    // Row IMP-5 holds the literal "y or z" while IMP-6 holds the three letters in separate fields;
    // this pair tells literal text from a real OR.
    auto dataSet = Rows({"ImplementationID", "Description", "SourceDesc", "MsrDesc"},
                        {{"IMP-1", "LED fixture", "exterior lighting", "x"},
                         {"IMP-2", "led", "", "interior"},
                         {"IMP-3", "A OR B", "c", ""},
                         {"IMP-4", "a", "", ""},
                         {"IMP-5", "y or z", "x", ""},
                         {"IMP-6", "Y", "X", "Z"}});
    const GridColumns columns = ColumnsForFields(*dataSet);
    // This choice reads all four fields, so the parts of an AND may be found in different fields
    // of the same record.
    const SearchContext descAndId{.fieldChoice = 7};
    struct Case {
        QString text;
        QStringList accepted;
    };
    // "x and y or z" becomes "x" and "y or z": IMP-5 has both, but IMP-6 lacks the literal second
    // part and is rejected. "led and exterior" finds its parts in Description and SourceDesc of
    // IMP-1. "fixture|exterior" matches because the fields are joined with a bar, giving "LED
    // fixture|exterior lighting".
    const std::vector<Case> cases = {
        {"led and exterior", {"IMP-1"}},
        {"LED", {"IMP-1", "IMP-2"}},
        {"led or z", {"IMP-1", "IMP-2", "IMP-5", "IMP-6"}},
        {"a or b", {"IMP-3", "IMP-4"}},
        {"x and y or z", {"IMP-5"}},
        {"A OR B AND C", {"IMP-3"}},
        {"fixture|exterior", {"IMP-1"}},
        {"imp-4", {"IMP-4"}},
    };
    for (const Case& c : cases) {
        QStringList accepted;
        for (int record = 0; record < dataSet->recordCount(); ++record) {
            if (FilterGrid(*dataSet, record, columns, FilterTable::Catalog, descAndId, c.text, false, true)) {
                // Field 0 is the ID, so the accepted rows are listed by ID in record order and can
                // be compared as a list.
                accepted << dataSet->asString(record, 0);
            }
        }
        EXPECT_EQ(accepted, c.accepted) << c.text.toStdString();
    }
}

// A pick list counts only when its column is both visible and in the Filtered state. Values within
// one list are alternatives, whereas every such column must accept the row.
TEST(FilterGrid, PickListsOfVisibleFilteredColumnsOnly) {
    // PA holds "sce" and "SCE" to test case folding, and Status holds one empty and one null
    // value, which must be treated alike.
    auto dataSet = Rows({"ID", "PA", "Status", "Sector"}, {{"1", "PGE", "Available", "Res"},
                                                           {"2", "sce", "", "Com"},
                                                           {"3", "SCE", QVariant(), "Res"},
                                                           {"4", "SDG", "Proposed", "Res"}});
    GridColumns columns = ColumnsForFields(*dataSet);
    struct Case {
        const char* name;
        std::function<void(GridColumns&)> setUp;
        QStringList accepted;
    };
    // In the last case PA keeps rows 2, 3 and 4 and Sector keeps 1, 3 and 4, so 3 and 4 remain. In
    // the hidden and Sorted cases the list "Com" would leave only row 2 if it were applied, so
    // getting all four rows proves that it is ignored.
    const std::vector<Case> cases = {
        {"no filtered column", [](GridColumns&) {}, {"1", "2", "3", "4"}},
        {"case ignored",
         [](GridColumns& c) {
             c[1].titleState = TitleState::Filtered;
             c[1].pickList = {"Sce", "pge"};
         },
         {"1", "2", "3"}},
        {"empty value accepts empty and null",
         [](GridColumns& c) {
             c[2].titleState = TitleState::Filtered;
             c[2].pickList = {"", "Proposed"};
         },
         {"2", "3", "4"}},
        {"hidden filtered column not tested",
         [](GridColumns& c) {
             c[3].titleState = TitleState::Filtered;
             c[3].pickList = {"Com"};
             c[3].visible = false;
         },
         {"1", "2", "3", "4"}},
        {"a pick list that is not blue is not a filter",
         [](GridColumns& c) {
             c[3].titleState = TitleState::Sorted;
             c[3].pickList = {"Com"};
         },
         {"1", "2", "3", "4"}},
        {"two columns",
         [](GridColumns& c) {
             c[1].titleState = TitleState::Filtered;
             c[1].pickList = {"SCE", "SDG"};
             c[3].titleState = TitleState::Filtered;
             c[3].pickList = {"Res"};
         },
         {"3", "4"}},
    };
    for (const Case& c : cases) {
        // Work on a copy, so that the states and lists set by one case do not carry over into the
        // next.
        GridColumns setUp = columns;
        c.setUp(setUp);
        QStringList accepted;
        for (int record = 0; record < dataSet->recordCount(); ++record) {
            // The search is switched on but its text is empty, which rejects nothing; the result
            // therefore depends on the pick lists alone.
            if (FilterGrid(*dataSet, record, setUp, FilterTable::Costs, {}, "", true, true)) {
                accepted << dataSet->asString(record, 0);
            }
        }
        EXPECT_EQ(accepted, c.accepted) << c.name;
    }
}

// With both tests on, a row must pass the search and the pick lists. For a table without search
// support every row is accepted, pick lists included, and the sink is told so.
TEST(FilterGrid, SearchThenPickListsAndUnsupportedTables) {
    auto dataSet = Rows({"MeasCostID", "PA"}, {{"LED-1", "PGE"}, {"LED-2", "SCE"}, {"CFL-1", "PGE"}});
    GridColumns columns = ColumnsForFields(*dataSet);
    columns[1].titleState = TitleState::Filtered;
    columns[1].pickList = {"PGE"};
    QStringList messages;
    const MessageSink report = [&messages](const QString& m) { messages << m; };

    // Runs the same text and the same columns with each test switched on or off. Note the argument
    // order: the pick-list switch comes before the search switch.
    const auto accepted = [&](FilterTable table, bool pickComply, bool search) {
        QStringList ids;
        for (int record = 0; record < dataSet->recordCount(); ++record) {
            if (FilterGrid(*dataSet, record, columns, table, {}, "LED", pickComply, search, report)) {
                ids << dataSet->asString(record, 0);
            }
        }
        return ids;
    };
    // "LED" keeps LED-1 and LED-2, and the list "PGE" keeps LED-1 and CFL-1, so only LED-1 passes
    // both.
    EXPECT_EQ(accepted(FilterTable::Costs, true, true), QStringList{"LED-1"});
    EXPECT_EQ(accepted(FilterTable::Costs, false, true), (QStringList{"LED-1", "LED-2"}));
    EXPECT_EQ(accepted(FilterTable::Costs, true, false), (QStringList{"LED-1", "CFL-1"}));
    // Must be checked before the unsupported table is tried, because the same list collects the
    // messages of all the calls.
    EXPECT_TRUE(messages.isEmpty());

    // CFL-1 has no "LED" and LED-2 is not "PGE", yet both are accepted here: neither test is
    // applied.
    EXPECT_EQ(accepted(FilterTable::Other, true, true), (QStringList{"LED-1", "LED-2", "CFL-1"}));
    // FilterGrid reports on each call, so three records give three messages.
    EXPECT_EQ(messages, QStringList(3, "Search function not supported."));
}

// Each handler stands for a fixed table and a fixed pair of switches, which RuleOf looks up. The
// second half runs one handler over a whole data set.
TEST(RecordFilterHandlers, RulesAndOneMessagePerFiltering) {
    struct Case {
        RecordFilterHandler handler;
        FilterTable table;
        bool search;
        bool pickComply;
    };
    // The PickList handlers leave the search out and the Search handlers for the same tables use
    // both tests. The three FilterRecord handlers search without looking at pick lists.
    const std::vector<Case> cases = {
        {RecordFilterHandler::ImplementSearch, FilterTable::Catalog, true, true},
        {RecordFilterHandler::ImplementPickList, FilterTable::Catalog, false, true},
        {RecordFilterHandler::MeasDefnSearch, FilterTable::Measures, true, true},
        {RecordFilterHandler::MeasDefnPickList, FilterTable::Measures, false, true},
        {RecordFilterHandler::CostSearch, FilterTable::Costs, true, true},
        {RecordFilterHandler::CostPickList, FilterTable::Costs, false, true},
        {RecordFilterHandler::TechnologyFilterRecord, FilterTable::Technologies, true, false},
        {RecordFilterHandler::CommentFilterRecord, FilterTable::Comments, true, false},
        {RecordFilterHandler::SupportFilterRecord, FilterTable::SupportTables, true, false},
    };
    for (const Case& c : cases) {
        const HandlerRule rule = RuleOf(c.handler);
        EXPECT_EQ(rule.table, c.table);
        EXPECT_EQ(rule.search, c.search);
        EXPECT_EQ(rule.pickComply, c.pickComply);
    }

    // The second row has "Review" only in "user", a field that the comment search does not read,
    // so one row must remain.
    auto comments =
        Rows({"comment", "fn1val", "user"}, {{"needs review", "M1", "ann"}, {"ok", "M2", "Review"}});
    const GridColumns columns = ColumnsForFields(*comments);
    EXPECT_EQ(ApplyRecordFilter(*comments, columns, RecordFilterHandler::CommentFilterRecord, {}, "review"),
              1);
    EXPECT_EQ(Column(*comments, "fn1val"), QStringList{"M1"});
}

// A search that finds rows keeps them and rebuilds the pick lists from them. One that finds none
// falls back to the column filters alone and reports it, and an empty text filters nothing.
TEST(ApplySearch, FiltersRebuildsPickListsOrFallsBackToTheColumnFilters) {
    auto dataSet = Rows({"ImplementationID", "Description", "PA"}, {{"I-1", "LED lamp", "PGE"},
                                                                    {"I-2", "LED tube", "SCE"},
                                                                    {"I-3", "Chiller", "PGE"},
                                                                    {"I-4", "Boiler", "SDG"}});
    GridColumns columns = ColumnsForFields(*dataSet);
    columns[2].titleState = TitleState::Filtered;
    columns[2].pickList = {"PGE", "SDG"};
    QStringList messages;
    const MessageSink report = [&messages](const QString& m) { messages << m; };
    // Holds the addresses of the data set and the columns, not copies: both must outlive it, and
    // later edits to the columns are seen by the next call.
    const SearchGrid grid{dataSet.get(), &columns, SearchTable::Catalog, {.fieldChoice = 1}};

    // No value means that no search was run, which differs from a count of zero rows.
    EXPECT_EQ(ApplySearch(grid, "", report), std::nullopt);
    EXPECT_EQ(dataSet->recordCount(), 4);

    // Descriptions with "led" are I-1 and I-2, and the PA list then drops I-2.
    EXPECT_EQ(ApplySearch(grid, "led", report), 1);
    EXPECT_EQ(Column(*dataSet, "ImplementationID"), QStringList{"I-1"});
    EXPECT_EQ(columns[1].pickList, QStringList{"LED lamp"});
    EXPECT_EQ(columns[2].pickList, QStringList{"PGE"}) << "the filtered column's set shrinks to what remains";
    EXPECT_TRUE(messages.isEmpty());

    // The previous search shrank this list to "PGE". Without setting it again, the fallback below
    // would keep I-1 and I-3 but lose I-4, whose PA is "SDG".
    columns[2].pickList = {"PGE", "SDG"};
    EXPECT_EQ(ApplySearch(grid, "heat pump", report), 3);
    EXPECT_EQ(messages,
              QStringList{"Search did not find any qualifying records. Original filters replaced."});
    // I-3 and I-4 return although the previous search had removed them, so filtering starts again
    // from all the rows and not from what was left.
    EXPECT_EQ(Column(*dataSet, "ImplementationID"), (QStringList{"I-1", "I-3", "I-4"}));
    EXPECT_EQ(columns[1].pickList, (QStringList{"Boiler", "Chiller", "LED lamp"}));
}

// A change of the column filters drops the earlier search and filters by pick lists only, again
// from all the rows.
TEST(ApplyFilterChange, PickListsOnlyEvenWithSearchTextInTheBox) {
    auto dataSet = Rows({"MeasureID", "TechType"}, {{"M1", "Lamp"}, {"M2", "Tube"}, {"M3", "lamp"}});
    GridColumns columns = ColumnsForFields(*dataSet);
    const SearchGrid grid{dataSet.get(), &columns, SearchTable::Measures, {}};
    // Leaves only M2 in view, a row that the filter set next rejects; a search still in force
    // would leave nothing.
    ASSERT_EQ(ApplySearch(grid, "M2", {}), 1);

    columns[1].titleState = TitleState::Filtered;
    columns[1].pickList = {"LAMP"};
    EXPECT_EQ(ApplyFilterChange(grid), 2);
    EXPECT_EQ(Column(*dataSet, "MeasureID"), (QStringList{"M1", "M3"}));
    EXPECT_EQ(columns[0].pickList, (QStringList{"M1", "M3"}));
    // "Lamp" and "lamp" differ only in case and share one entry, spelled as in the first row. It
    // also replaces the "LAMP" that was set above.
    EXPECT_EQ(columns[1].pickList, QStringList{"Lamp"});

    // Resetting returns every row, puts the title state back to Normal and refills the lists from
    // the full data set.
    EXPECT_EQ(ResetFilters(*dataSet, columns), 3);
    EXPECT_EQ(columns[1].titleState, TitleState::Normal);
    EXPECT_EQ(columns[1].pickList, (QStringList{"Lamp", "Tube"}));
    EXPECT_FALSE(dataSet->isFiltered());
}

// Here the filter is an expression text set on the data set. Filtered columns are joined by AND
// and the values of one column by OR, with parentheses only where there are several values.
TEST(ApplyColumnFilters, ExpressionTextsAndTheRowsTheyKeep) {
    // NumUses is an integer field, yet its values are still written in quotes in the expression.
    auto dataSet = Rows({"MeasCostID", "Bldg Type", "NumUses", "Note"},
                        {{"C1", "Com", 1, "say \"x\""},
                         {"C2", "Res", 0, ""},
                         {"C3", QVariant(), 2, QVariant()},
                         {"C4", "com", 5, "other"}},
                        {FieldType::Text, FieldType::Text, FieldType::Integer, FieldType::Text});
    struct Filter {
        int column;
        QStringList values;
    };
    struct Case {
        std::vector<Filter> filters;
        // When true, only the first value of each list enters the expression and the others are
        // ignored.
        bool firstValueOnly;
        QString text;
        QStringList rows;
    };
    // Field names with a space go in brackets, quotes inside a value are doubled, and an empty
    // value becomes a comparison with NULL, which keeps C3. With the two columns, Bldg Type keeps
    // C1, C2 and C4 and NumUses keeps C2 and C4, so C2 and C4 remain. "Com" also keeps C4 with its
    // "com", as the comparison ignores case.
    const std::vector<Case> cases = {
        {{}, false, "", {"C1", "C2", "C3", "C4"}},
        {{{1, {"Com"}}}, false, "[Bldg Type] = \"Com\"", {"C1", "C4"}},
        {{{1, {"Res", ""}}}, false, "([Bldg Type] = \"Res\" OR [Bldg Type] = NULL)", {"C2", "C3"}},
        {{{1, {"Res", ""}}}, true, "[Bldg Type] = \"Res\"", {"C2"}},
        {{{1, {"Com", "Res"}}, {2, {"0", "5"}}},
         false,
         "([Bldg Type] = \"Com\" OR [Bldg Type] = \"Res\") AND (NumUses = \"0\" OR NumUses = \"5\")",
         {"C2", "C4"}},
        {{{3, {"say \"x\""}}}, false, "Note = \"say \"\"x\"\"\"", {"C1"}},
    };
    for (const Case& c : cases) {
        GridColumns columns = ColumnsForFields(*dataSet);
        for (const Filter& f : c.filters) {
            columns[static_cast<std::size_t>(f.column)].titleState = TitleState::Filtered;
            columns[static_cast<std::size_t>(f.column)].pickList = f.values;
        }
        // The range 0 to -1 covers the columns through to the last one.
        ASSERT_TRUE(ApplyColumnFilters(*dataSet, columns, 0, -1, c.firstValueOnly));
        EXPECT_EQ(dataSet->filterText(), c.text);
        // Holds for the first case too: filtering is switched on even when the expression is
        // empty.
        EXPECT_TRUE(dataSet->isFiltered());
        EXPECT_EQ(Column(*dataSet, "MeasCostID"), c.rows) << c.text.toStdString();
    }
}

// The two numbers are the first and last column of the range, both included; filtered columns
// outside it add nothing.
TEST(ApplyColumnFilters, RangeAndTheTitleClickOfTheExpressionGrids) {
    auto dataSet = Rows({"A", "B", "C"}, {{"1", "x", "p"}, {"2", "y", "p"}, {"3", "x", "q"}});
    GridColumns columns = ColumnsForFields(*dataSet);
    // All three are marked as filtered, so only the range can keep a column out of the expression.
    for (GridColumn& column : columns) {
        column.titleState = TitleState::Filtered;
    }
    columns[0].pickList = {"1", "2"};
    columns[1].pickList = {"x"};
    columns[2].pickList = {"q"};
    EXPECT_EQ(ColumnFilterText(*dataSet, columns, 1, 1), "B = \"x\"");

    // Columns A and B keep row 1 only. Its C is "p", so applying the list "q" as well would leave
    // no row.
    ASSERT_TRUE(ApplyColumnFilters(*dataSet, columns, 0, 1));
    EXPECT_EQ(Column(*dataSet, "A"), QStringList{"1"});

    columns[2].titleState = TitleState::Normal;
    // This call takes no range, so C has to leave the Filtered state first. Its list is then
    // rebuilt from the remaining row and changes from "q" to "p".
    EXPECT_EQ(ApplyExpressionFilterChange(*dataSet, columns), 1);
    EXPECT_EQ(columns[2].pickList, QStringList{"p"});
}

// The finder compares exactly and folds no case, so callers must bring both texts to the same case
// first.
TEST(SubstringFinder, PlainSubstringTest) {
    struct Case {
        std::string needle;
        std::string haystack;
        bool found;
    };
    // "ABAB" in "ABAABABA" fails at the fourth character from position 0 and is found at position
    // 3, so a partial match must not skip too far ahead. "QZ" in "ZQ" has both characters in the
    // wrong order. An empty needle is found even in an empty text.
    const std::vector<Case> cases = {
        {"LED", "AN LED LAMP", true},
        {"LAMP", "AN LED LAMP", true},
        {"AN", "AN LED LAMP", true},
        {"LAMPS", "AN LED LAMP", false},
        {"", "", true},
        {"X", "", false},
        {"ABAB", "ABAABABA", true},
        {"ABAB", "ABAABAAB", false},
        {"ZQ", "QZZQ", true},
        {"QZ", "ZQZ", true},
        {"QZ", "ZQ", false},
        {"|EXT", "FIXTURE|EXTERIOR", true},
        {"É", "CAFÉ", true},
        {"led", "AN LED LAMP", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SubstringFinder(c.needle).occursIn(c.haystack), c.found)
            << c.needle << " in " << c.haystack;
    }
}

// Bytes outside a to z stay as they are, including every byte from 0x80 up, so multi-byte UTF-8
// characters are not damaged; an accented letter keeps its case.
TEST(UpperCaseAscii, OnlyLettersAToZChange) {
    struct Case {
        std::string text;
        std::string upper;
    };
    // The third text holds the direct neighbours of both letter ranges, where a bound that is off
    // by one would show. The longer texts end in lower-case letters, so the tail must be converted
    // too. When adding a case, remember that a hex escape takes in every hex digit after it, so no
    // letter from a to f may follow one directly.
    const std::vector<Case> cases = {
        {"", ""},
        {"abc", "ABC"},
        {"`az{@AZ[", "`AZ{@AZ["},
        {"a long text, longer than eight bytes: zebra", "A LONG TEXT, LONGER THAN EIGHT BYTES: ZEBRA"},
        {"caf\xc3\xa9 \xc3\xa0 la cr\xc3\xa8me", "CAF\xc3\xa9 \xc3\xa0 LA CR\xc3\xa8ME"},
        {"\xe1\xe2\xfa\xfb\xe1\xe2\xfa\xfbmn", "\xe1\xe2\xfa\xfb\xe1\xe2\xfa\xfbMN"},
    };
    for (const Case& c : cases) {
        // The function changes its argument in place, so it needs a copy of the constant case.
        std::string text = c.text;
        UpperCaseAscii(text);
        EXPECT_EQ(text, c.upper);
    }
}
