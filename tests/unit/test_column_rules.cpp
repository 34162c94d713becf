/*
 * Pins the rules behind the grid columns with lists of inputs and expected results: which values a
 * filter dialog offers and in what order, what its buttons do to a column, how a click changes the
 * sort keys, and how wide columns become. The functions take plain values and return new ones, so
 * no grid is opened and the cases can run in any order. The timestamp test is the exception, as it
 * feeds each result into the next call.
 */
#include "grid/column_rules.h"

#include <gtest/gtest.h>

namespace vanto {
namespace {

TEST(FilterDialogValues, ListsNumericColumnsInNumericOrder) {
    struct ValuesCase {
        const char* name;
        QStringList pickList;
        // Doubles as the column's marker: 10 means numeric, 8 text and 1 a column without a value
        // list.
        int dropDownRows;
        QStringList expected;
    };
    // Values are compared as numbers but returned in their stored spelling, and equal ones keep
    // their order, so 10.50 stays ahead of 10.5. A single value that is not a plain number puts
    // the whole list back in pick-list order. The spellings +5, .5, 5. and 1e3 are not accepted as
    // plain numbers; sorted by value, .5 would have come first.
    const std::vector<ValuesCase> cases = {
        {"numbers by value", {"10", "9.5", "100", "0"}, 10, {"0", "9.5", "10", "100"}},
        {"stored spelling kept", {"10.50", "007", "10.5", "2"}, 10, {"2", "007", "10.50", "10.5"}},
        {"empty value first", {"3", "", "0.25", "12"}, 10, {"", "0.25", "3", "12"}},
        {"negative numbers", {"3", "-5", "-10", "0.5", "-0.5"}, 10, {"-10", "-5", "-0.5", "0.5", "3"}},
        {"signs and bare fractions", {"+5", ".5", "5.", "1e3"}, 10, {"+5", ".5", "5.", "1e3"}},
        {"fractions compare by value", {"9.25", "9.5", "9.125", "9"}, 10, {"9", "9.125", "9.25", "9.5"}},
        {"one text value keeps pick-list order", {"10", "9.5", "n/a", "0"}, 10, {"10", "9.5", "n/a", "0"}},
        {"text column keeps pick-list order", {"10", "9.5", "100", "0"}, 8, {"10", "9.5", "100", "0"}},
        {"column without a value list", {"10", "9.5"}, 1, {}},
    };
    for (const ValuesCase& c : cases) {
        EXPECT_EQ(FilterDialogValues(c.pickList, c.dropDownRows), c.expected) << c.name;
    }
    EXPECT_EQ(MarkerOf(10), ColumnMarker::Numeric);
    EXPECT_EQ(MarkerOf(1), ColumnMarker::NoValueList);
    EXPECT_EQ(MarkerOf(8), ColumnMarker::Text);
    // An empty list holds nothing that fails, so it counts as numeric. A leading space or a
    // decimal comma is enough to fail.
    EXPECT_TRUE(AllNumeric({}));
    EXPECT_FALSE(AllNumeric({"1", " 2"}));
    EXPECT_FALSE(AllNumeric({"1,5"}));
}

TEST(FilterDialog, TicksTheCurrentValueAndSelectsAll) {
    const QStringList listed{"Com", "Res", ""};
    // The result is an index into the listed values, compared without regard to case. The empty
    // string is a value like the others and is found at 2, while -1 means no match.
    EXPECT_EQ(CurrentValueIndex(listed, "Res"), 1);
    EXPECT_EQ(CurrentValueIndex(listed, "RES"), 1);
    EXPECT_EQ(CurrentValueIndex(listed, ""), 2);
    EXPECT_EQ(CurrentValueIndex(listed, "Ind"), -1);
    EXPECT_EQ(CurrentValueIndex({}, "Com"), -1);

    // One open box is enough to tick them all. They are cleared just when all were ticked, so a
    // second press undoes the first.
    EXPECT_EQ(SelectAllTicks({true, false, true}), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(SelectAllTicks({false, false}), (std::vector<bool>{true, true}));
    EXPECT_EQ(SelectAllTicks({true, true}), (std::vector<bool>{false, false}));
    EXPECT_EQ(SelectAllTicks({}), std::vector<bool>{});
}

TEST(ColumnFilterOutcome, FiltersOnlyWithSomeButNotAllTicked) {
    using Action = ColumnFilterChange::Action;
    struct OutcomeCase {
        const char* name;
        FilterDialogButton button;
        QStringList ticked;
        Action action;
        QStringList pickList;
    };
    // The listed order decides the order of the result: ticking Ind and then Com still gives Com,
    // Ind.
    const QStringList listed{"Com", "Res", "", "Ind"};
    // All ticked and none ticked both leave the column unrestricted, so neither starts a filter.
    // Sort and Reset ignore the ticks.
    const std::vector<OutcomeCase> cases = {
        {"some ticked", FilterDialogButton::Okay, {"Ind", "Com"}, Action::Filter, {"Com", "Ind"}},
        {"one ticked", FilterDialogButton::Okay, {"Res"}, Action::Filter, {"Res"}},
        {"empty value ticked", FilterDialogButton::Okay, {""}, Action::Filter, {""}},
        {"all ticked", FilterDialogButton::Okay, {"Com", "Res", "", "Ind"}, Action::None, {}},
        {"nothing ticked", FilterDialogButton::Okay, {}, Action::None, {}},
        {"cancel", FilterDialogButton::Cancel, {"Res"}, Action::None, {}},
        {"sort", FilterDialogButton::Sort, {"Res"}, Action::Sort, {}},
        {"reset", FilterDialogButton::Reset, {"Res"}, Action::Clear, {}},
    };
    for (const OutcomeCase& c : cases) {
        const ColumnFilterChange change = ColumnFilterOutcome(c.button, listed, c.ticked);
        EXPECT_EQ(change.action, c.action) << c.name;
        EXPECT_EQ(change.pickList, c.pickList) << c.name;
        // A sort does not count as changed, because changed() speaks of the filter alone.
        EXPECT_EQ(change.changed(), c.action == Action::Filter || c.action == Action::Clear) << c.name;
    }
    // With nothing listed, none ticked and all ticked are the same, and still no filter starts.
    EXPECT_FALSE(ColumnFilterOutcome(FilterDialogButton::Okay, {}, {}).changed());
}

TEST(NextSortKeys, MovesTheFieldToTheFront) {
    struct SortCase {
        QString current;
        QString field;
        QString expected;
    };
    // Current keys may be parted by semicolons or commas; blanks and empty parts are dropped and
    // the result is joined by semicolons. A key that moves to the front loses its DESC, as B does
    // in A;B DESC;C, but a key already in front keeps it, as A does in A DESC;B.
    const std::vector<SortCase> cases = {
        {"", "A", "A"},
        {"A", "A", "A"},
        {"A", "B", "B;A"},
        {"A;B;C", "B", "B;A;C"},
        {"B;A;C", "A", "A;B;C"},
        {"A;B;C", "A", "A;B;C"},
        {"A;B;C", "C", "C;A;B"},
        {"A;B;C", "D", "D;A;B;C"},
        {"A;B DESC;C", "B", "B;A;C"},
        {"A DESC;B", "A", "A DESC;B"},
        // Keys are whole field names, not parts of them.
        {"MeasureID;Version", "ID", "ID;MeasureID;Version"},
        {"IDX;A", "ID", "ID;IDX;A"},
        {"A;IDX;ID", "ID", "ID;A;IDX"},
        {"Version,PA,BldgType", "PA", "PA;Version;BldgType"},
        {" A ; B ;", "B", "B;A"},
    };
    for (const SortCase& c : cases) {
        EXPECT_EQ(NextSortKeys(c.current, c.field).toStdString(), c.expected.toStdString())
            << c.current.toStdString() << " by " << c.field.toStdString();
    }
}

TEST(NextSortKeys, CommentTimestampTogglesAscendingDescendingAscending) {
    // Each of these three calls fails one of the three conditions; the fourth meets them all.
    EXPECT_FALSE(SortTogglesDirection(true, "timestamp", false));
    EXPECT_FALSE(SortTogglesDirection(false, "timestamp", true));
    EXPECT_FALSE(SortTogglesDirection(true, "comment", true));
    EXPECT_TRUE(SortTogglesDirection(true, "timestamp", true));

    QString keys = "id";
    bool red = false;
    std::vector<std::string> seen;
    for (int click = 0; click < 3; ++click) {
        // The first click comes with red still false and just puts the key in front, giving
        // timestamp;id. The next two toggle, which also drops the other keys: timestamp DESC, then
        // timestamp.
        keys = NextSortKeys(keys, "timestamp", SortTogglesDirection(true, "timestamp", red));
        red = true;
        seen.push_back(keys.toStdString());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"timestamp;id", "timestamp DESC", "timestamp"}));
}

TEST(ColumnWidths, FollowTheLoadAndChooserRules) {
    struct WidthCase {
        int width;
        int loaded;
        int chosen;
    };
    // Both sides of each limit are listed. On loading, a width of exactly 64 or one above 640
    // becomes 120, while 63, 65 and 640 stay. In the chooser the limit is 400: 401 already becomes
    // 128, and 64 is kept.
    const std::vector<WidthCase> cases = {
        {64, 120, 64},   {63, 63, 63},    {65, 65, 65},    {200, 200, 200},  {400, 400, 400},
        {401, 401, 128}, {640, 640, 128}, {641, 120, 128}, {5000, 120, 128},
    };
    for (const WidthCase& c : cases) {
        EXPECT_EQ(LoadedColumnWidth(c.width), c.loaded) << c.width;
        EXPECT_EQ(ChosenColumnWidth(c.width), c.chosen) << c.width;
    }
    // The first column takes the given width whatever it had. The others follow the loading rule:
    // 64 and 700 become 120, and 300 stays. Without columns no first width is added.
    EXPECT_EQ(LoadedColumnWidths({64, 64, 700, 300}, kCatalogFirstColumnWidth),
              (std::vector<int>{90, 120, 120, 300}));
    EXPECT_EQ(LoadedColumnWidths({40, 50}, kMeasuresFirstColumnWidth), (std::vector<int>{260, 50}));
    EXPECT_EQ(LoadedColumnWidths({}, 90), std::vector<int>{});
}

TEST(ColumnWidths, StretchFillsTheClientWidthAboveTheMinimum) {
    // 1000 - (100 + 200 + 3 columns + 11) = 686, plus one.
    EXPECT_EQ(StretchedColumnWidth(1000, {100, 200}, 200), 687);
    // Too little room: the minimum, plus one.
    EXPECT_EQ(StretchedColumnWidth(500, {100, 200}, 200), 201);
    // With no other columns the deduction is 1 column + 11 = 12. So 150 - 12 = 138 falls below the
    // minimum of 200 and gives 201, while 800 leaves 788, plus one.
    EXPECT_EQ(StretchedColumnWidth(150, {}, 200), 201);
    EXPECT_EQ(StretchedColumnWidth(800, {}, 200), 800 - 12 + 1);
}

} // namespace
} // namespace vanto
