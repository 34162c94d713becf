/*
 * Checks the helpers behind a data grid's columns: pick lists, lookup, widths, sorting, title
 * marks, row colours, copied text and dialog placement. Many tests build a small data set with
 * Rows, derive one column per field with ColumnsForFields, call a helper, then check both the
 * columns and the data set's sort keys, filter or current row. Tests share no data, but steps
 * inside a test often rely on the state the previous step left.
 */
#include "db/dataset.h"
#include "grid/check_list_geometry.h"
#include "grid/grid_columns.h"
#include "grid/grid_copy.h"
#include "grid/grid_row_style.h"
#include "support/local_rows.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace vanto;
using vanto::test::Column;
using vanto::test::Rows;

namespace {

std::vector<TitleState> States(const GridColumns& columns) {
    std::vector<TitleState> states;
    for (const GridColumn& column : columns) {
        states.push_back(column.titleState);
    }
    return states;
}

} // namespace

// Values are compared without regard to case and the spelling met first in row order is listed.
// Null and empty text count as one value, so the blank entry appears once. Sorting ignores case
// too, which puts alpha before Beta, and places the blank entry first.
TEST(FillColumnPickLists, OneEntryPerValueIgnoringCaseFirstSpellingKept) {
    struct Case {
        QList<QVariantList> rows;
        bool sorted;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {{{"abc"}, {"ABC"}, {"x"}, {"Abc"}}, false, {"abc", "x"}},
        {{{"ABC"}, {"abc"}, {"x"}}, false, {"ABC", "x"}},
        {{{"b"}, {""}, {"A"}, {QVariant()}, {"a"}}, false, {"b", "", "A"}},
        {{{"b"}, {""}, {"A"}, {QVariant()}, {"a"}}, true, {"", "A", "b"}},
        {{{"Zeta"}, {"alpha"}, {"Beta"}, {"ALPHA"}}, true, {"alpha", "Beta", "Zeta"}},
        {{{"Ärger"}, {"ärger"}, {"Öl"}}, false, {"Ärger", "Öl"}},
    };
    for (const Case& c : cases) {
        auto dataSet = Rows({"Value"}, c.rows);
        GridColumns columns = ColumnsForFields(*dataSet);
        // The third argument is the first column to fill and the last one the final column; -1
        // still fills column 0, so it sets no upper limit.
        FillColumnPickLists(columns, *dataSet, 0, c.sorted, -1);
        EXPECT_EQ(columns[0].pickList, c.expected) << c.expected.join(',').toStdString();
    }
}

TEST(FillColumnPickLists, ReadsOnlyVisibleRowsAndColumnsInRangeAndEndsOnFirstRow) {
    auto dataSet = Rows(
        {"ID", "PA", "Amount", "Hidden"},
        {{"1", "PGE", 9.5, "h1"}, {"2", "SCE", 10, "h2"}, {"3", "pge", 0.25, "h3"}, {"4", "SDG", 100, "h4"}},
        {FieldType::Text, FieldType::Text, FieldType::Float, FieldType::Text});
    GridColumns columns = ColumnsForFields(*dataSet);
    // Column 3 is in the range 1 to 3 but hidden; column 0 is visible but outside it. Both get a
    // list beforehand so that an untouched list differs from a cleared one.
    columns[3].visible = false;
    columns[3].pickList = {"kept"};
    columns[0].pickList = {"outside the range"};
    dataSet->setFilter("no SDG", [](const DataSet& d, int record) { return d.asString(record, 1) != "SDG"; });
    dataSet->setFiltered(true);
    // Starting on the last of the three filtered rows makes the later check for row 0 prove a
    // move. The signal is connected afterwards, so this move is not counted.
    dataSet->setRecNo(2);

    int scrolls = 0;
    QObject::connect(dataSet.get(), &DataSet::afterScroll, [&scrolls] { ++scrolls; });
    FillColumnPickLists(columns, *dataSet, 1, true, 3);

    EXPECT_EQ(columns[0].pickList, QStringList{"outside the range"});
    EXPECT_EQ(columns[1].pickList, (QStringList{"PGE", "SCE"}));
    // Numbers are sorted as text, hence 10 before 9.5. The 100 is absent because the filter hides
    // its row.
    EXPECT_EQ(columns[2].pickList, (QStringList{"0.25", "10", "9.5"}));
    EXPECT_EQ(columns[3].pickList, QStringList{"kept"});
    EXPECT_EQ(dataSet->recNo(), 0);
    EXPECT_EQ(scrolls, 1) << "only the return to the first row is announced";
}

// ColIndexByName compares letter for letter and reports a miss through the sink. FindColumnByField
// ignores case and reports nothing, so the message count stays at 1.
TEST(ColIndexByName, ExactMatchOrReportsTheMissingColumn) {
    auto dataSet = Rows({"UseCategory", "TechType"}, {});
    const GridColumns columns = ColumnsForFields(*dataSet);
    QStringList messages;
    const MessageSink report = [&messages](const QString& m) { messages << m; };

    EXPECT_EQ(ColIndexByName(columns, "TechType", report), 1);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(ColIndexByName(columns, "usecategory", report), -1);
    EXPECT_EQ(messages, QStringList{"Column \"usecategory\" not found."});

    EXPECT_EQ(FindColumnByField(columns, "usecategory"), 0);
    EXPECT_EQ(FindColumnByField(columns, "BldgType"), -1);
    EXPECT_EQ(messages.size(), 1);
}

// The column gets the client width less the other visible columns, one pixel per visible column
// and the frame, or the minimum if that is larger, plus one. For 250 that leaves 250 - 194 = 56,
// below 70, so the result is 70 + 1 = 71.
TEST(StretchColumnToFit, FillsTheClientWidthBesideTheOtherVisibleColumns) {
    struct Case {
        int clientWidth;
        int minimum;
        int expected;
    };
    // Other visible columns: 100 and 80 (the hidden 50 takes no room); 3 columns, 11 of frame.
    const std::vector<Case> cases = {{600, 70, 600 - (180 + 3 + 11) + 1}, {250, 70, 71}, {0, 200, 201}};
    for (const Case& c : cases) {
        GridColumns columns(4);
        columns[0] = {.field = "A", .title = "Alpha", .width = 100};
        columns[1] = {.field = "B", .title = "Description", .width = 64};
        columns[2] = {.field = "C", .title = "Gamma", .width = 50, .visible = false};
        columns[3] = {.field = "D", .title = "Delta", .width = 80};
        ASSERT_TRUE(StretchColumnToFit(columns, c.clientWidth, "Description", c.minimum));
        EXPECT_EQ(columns[1].width, c.expected) << c.clientWidth;
    }
    GridColumns columns(1);
    EXPECT_FALSE(StretchColumnToFit(columns, 500, "Nothing", 10));
}

TEST(ColumnWidths, LoadedWidthsAndColumnChoice) {
    GridColumns columns(5);
    const std::vector<int> widths{64, 64, 700, 200, 640};
    for (std::size_t i = 0; i < columns.size(); ++i) {
        columns[i].width = widths[i];
    }
    // The first column's 64 becomes 260, while the later 64 and the 700 become 120. 200 and 640
    // stay, so 640 is still an accepted width.
    ApplyLoadedWidths(columns, kMeasuresFirstColumnWidth);
    EXPECT_EQ(columns[0].width, 260);
    EXPECT_EQ(columns[1].width, 120);
    EXPECT_EQ(columns[2].width, 120);
    EXPECT_EQ(columns[3].width, 200);
    EXPECT_EQ(columns[4].width, 640);

    columns[3].width = 401;
    columns[4].width = 400;
    // Flags match columns by position and false hides the column. Column 3 enters at 401 and
    // leaves at 128, while column 4 keeps its 400.
    ApplyColumnChoice(columns, {true, false, true, false, true});
    EXPECT_FALSE(columns[1].visible);
    EXPECT_FALSE(columns[3].visible);
    EXPECT_TRUE(columns[4].visible);
    EXPECT_EQ(columns[3].width, 128);
    EXPECT_EQ(columns[4].width, 400);
}

// The chosen field moves to the front and the other keys keep their order behind it, so the
// earlier sort settles ties: the two x rows are ordered by A, giving 3 then 1 in C.
TEST(SortGridByColumn, MovesTheKeyToTheFrontAndMarksOnlyThatTitleRed) {
    auto dataSet =
        Rows({"A", "B", "C"}, {{"2", "x", "1"}, {"1", "y", "2"}, {"1", "x", "3"}, {"2", "y", "4"}});
    GridColumns columns = ColumnsForFields(*dataSet);
    dataSet->setIndexFieldNames("A;B;C");
    columns[0].titleState = TitleState::Sorted;
    dataSet->setRecNo(3);

    ASSERT_TRUE(SortGridByColumn(*dataSet, columns, "B"));
    EXPECT_EQ(dataSet->indexFieldNames(), "B;A;C");
    EXPECT_EQ(Column(*dataSet, "C"), (QStringList{"3", "1", "2", "4"}));
    EXPECT_EQ(dataSet->recNo(), 0);
    EXPECT_EQ(States(columns), (std::vector{TitleState::Normal, TitleState::Sorted, TitleState::Normal}));

    ASSERT_TRUE(SortGridByColumn(*dataSet, columns, "A"));
    EXPECT_EQ(dataSet->indexFieldNames(), "A;B;C");
    EXPECT_EQ(States(columns), (std::vector{TitleState::Sorted, TitleState::Normal, TitleState::Normal}));

    EXPECT_FALSE(SortGridByColumn(*dataSet, columns, "Missing"));
    EXPECT_EQ(dataSet->indexFieldNames(), "A;B;C");
}

// The filter mark outranks the sort mark: B stays Filtered although the rows are now sorted by it,
// and A still loses its old Sorted mark.
TEST(SortGridByColumn, AFilteredColumnKeepsItsFilterMark) {
    auto dataSet = Rows({"A", "B"}, {{"2", "x"}, {"1", "y"}});
    GridColumns columns = ColumnsForFields(*dataSet);
    columns[0].titleState = TitleState::Sorted;
    columns[1].titleState = TitleState::Filtered;
    ASSERT_TRUE(SortGridByColumn(*dataSet, columns, "B"));
    EXPECT_EQ(States(columns), (std::vector{TitleState::Normal, TitleState::Filtered}));
    EXPECT_EQ(Column(*dataSet, "B"), (QStringList{"x", "y"}));
}

// Passing true lets a repeated sort reverse the order. Each pass relies on the keys left by the
// one before: none gives timestamp, which gives timestamp DESC, which gives timestamp again.
TEST(SortGridByColumn, CommentsTimestampTogglesDirection) {
    auto dataSet =
        Rows({"comment", "timestamp"},
             {{"b", "2023-02-01 10:00:00"}, {"a", "2023-01-01 10:00:00"}, {"c", "2023-03-01 10:00:00"}},
             {FieldType::Text, FieldType::DateTime});
    GridColumns columns = ColumnsForFields(*dataSet);
    const std::vector<std::pair<QString, QStringList>> expected = {
        {"timestamp", {"a", "b", "c"}},
        {"timestamp DESC", {"c", "b", "a"}},
        {"timestamp", {"a", "b", "c"}},
    };
    for (const auto& [keys, order] : expected) {
        ASSERT_TRUE(SortGridByColumn(*dataSet, columns, "timestamp", true));
        EXPECT_EQ(dataSet->indexFieldNames(), keys);
        EXPECT_EQ(Column(*dataSet, "comment"), order);
        EXPECT_EQ(columns[1].titleState, TitleState::Sorted);
    }
    // Other grids never toggle.
    ASSERT_TRUE(SortGridByColumn(*dataSet, columns, "timestamp", false));
    EXPECT_EQ(dataSet->indexFieldNames(), "timestamp");
}

// A title's state is saved as its font: one colour for sorted, another colour plus bold for
// filtered, and reading the layout turns these back into states.
TEST(ColumnsLayout, TitleStatesTravelAsTitleFontsAndComeBack) {
    GridColumns columns(3);
    columns[0] = {.field = "ID", .title = "Catalog ID", .width = 90, .titleState = TitleState::Sorted};
    columns[1] = {.field = "PA",
                  .title = "PA",
                  .visible = false,
                  .color = 0xFFEEEEEE,
                  .titleState = TitleState::Filtered,
                  .pickList = {"PGE"},
                  .dropDownRows = 10};
    columns[2] = {.field = "Desc", .title = "Description", .width = 300, .alignment = 2};
    columns[2].titleFont.family = "Arial";

    const GridLayout layout = ColumnsLayout(columns);
    ASSERT_EQ(layout.size(), 3u);
    EXPECT_EQ(layout[0].titleFont.color, kSortedTitleColor);
    EXPECT_FALSE(layout[0].titleFont.bold);
    EXPECT_EQ(layout[1].titleFont.color, kFilteredTitleColor);
    EXPECT_TRUE(layout[1].titleFont.bold);
    EXPECT_EQ(layout[2].titleFont.color, 0u);
    EXPECT_EQ(layout[2].titleFont.family, "Arial");

    GridColumns current(1);
    // PA is at index 0 here but index 1 in the layout, so matching by position would give its 10
    // to ID. The checks below want it on PA and the default on ID.
    current[0] = {.field = "PA", .dropDownRows = 10};
    const GridColumns restored = ColumnsFromLayout(layout, current);
    EXPECT_EQ(States(restored), (std::vector{TitleState::Sorted, TitleState::Filtered, TitleState::Normal}));
    EXPECT_EQ(restored[1].dropDownRows, 10);
    EXPECT_EQ(restored[0].dropDownRows, kDefaultDropDownRows);
    EXPECT_EQ(ColumnsLayout(restored), layout);
}

// The result follows the user's answer, not whether a file was removed: it is also true for a
// missing file and for an empty folder name.
TEST(ResetSavedLayout, DeletesTheFileOnlyWhenConfirmed) {
    QTemporaryDir folder;
    const QString path = layoutFilePath(folder.path(), "dbg_Costs");
    ColumnLayout column;
    column.field = "MeasCostID";
    ASSERT_TRUE(saveLayoutFile(path, GridLayout{column}));
    QStringList asked;
    // Builds a question callback with a fixed answer. The inner lambda copies yes because that
    // parameter is gone by the time the callback runs.
    const auto answer = [&asked](bool yes) {
        return [&asked, yes](const QString& question) {
            asked << question;
            return yes;
        };
    };

    EXPECT_FALSE(ResetSavedLayout(folder.path(), "dbg_Costs", answer(false)));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(ResetSavedLayout(folder.path(), "dbg_Costs", answer(true)));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(ResetSavedLayout(folder.path(), "dbg_Costs", answer(true))) << "a missing file is ignored";
    const QString here = QDir::currentPath();
    // With the folder as working directory, a path built from the empty folder name could reach
    // this file and the check would notice. The old directory is restored because it belongs to
    // the whole process.
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    ASSERT_TRUE(saveLayoutFile(layoutFilePath(folder.path(), "dbg_Costs"), GridLayout{column}));
    EXPECT_TRUE(ResetSavedLayout(QString(), "dbg_Costs", answer(true)));
    EXPECT_TRUE(QFile::exists(layoutFilePath(folder.path(), "dbg_Costs"))) << "no folder: nothing deleted";
    QDir::setCurrent(here);
    EXPECT_EQ(asked.size(), 4);
    EXPECT_EQ(asked[0],
              "Grid columns will be reset next time program is started; current column formats will not "
              "be saved.");
}

// Each factory returns a function called with a data set and a row. An uncoloured status, a null
// one or a missing Status field gives the empty style. The classification styler reads State
// instead.
TEST(RowStylers, ColoursFollowTheRowStatus) {
    auto catalog = Rows({"ID", "Status"},
                        {{"1", "Proposed"}, {"2", "NotAvailable"}, {"3", "Available"}, {"4", QVariant()}});
    const unsigned review = 0xFFEFEFEF;
    const RowStyler catalogStyle = CatalogRowStyler(review);
    const RowStyler measureStyle = MeasureRowStyler(review);
    EXPECT_EQ(catalogStyle(*catalog, 0), (RowStyle{review, 0}));
    EXPECT_EQ(catalogStyle(*catalog, 1), (RowStyle{0, kSilverText}));
    EXPECT_EQ(catalogStyle(*catalog, 2), RowStyle{});
    EXPECT_EQ(catalogStyle(*catalog, 3), RowStyle{});
    EXPECT_EQ(measureStyle(*catalog, 1), (RowStyle{0, kMediumGreyText}));

    auto types = Rows({"TechType", "State"}, {{"A", "Proposed"}, {"B", "Legacy"}, {"C", "Available"}});
    const RowStyler classStyle = ClassificationRowStyler();
    EXPECT_EQ(classStyle(*types, 0), (RowStyle{0, kGreyText}));
    EXPECT_EQ(classStyle(*types, 1), (RowStyle{0, kBlueText}));
    EXPECT_EQ(classStyle(*types, 2), RowStyle{});
    EXPECT_EQ(catalogStyle(*types, 0), RowStyle{}) << "no Status field";

    auto techs = Rows({"TechID"}, {{"T1"}, {"T2"}, {"T3"}});
    // The order of the IDs does not matter, and the empty entry colours none of these rows.
    const RowStyler techStyle = TechnologyRowStyler({"T3", "", "T1"});
    EXPECT_EQ(techStyle(*techs, 0).text, kBlueText);
    EXPECT_EQ(techStyle(*techs, 1).text, 0u);
    EXPECT_EQ(techStyle(*techs, 2).text, kBlueText);
}

// Row numbers count in the current sort order, so with ID DESC row 0 is A3. Headings come from the
// column titles, and a null becomes an empty cell.
TEST(GridCopyText, TitlesThenTabSeparatedRowsInViewOrder) {
    auto dataSet = Rows({"ID", "Desc", "Cost"},
                        {{"A1", "plain", 1.5}, {"A2", "with\ttab", QVariant()}, {"A3", "say \"hi\"", 2}},
                        {FieldType::Text, FieldType::Text, FieldType::Float});
    dataSet->setIndexFieldNames("ID DESC");
    GridColumns columns = ColumnsForFields(*dataSet);
    columns[2].title = "Cost $";
    EXPECT_EQ(GridCopyText(*dataSet, columns, {0, 1, 2}, {0, 2}), "ID\tCost $\nA3\t2\nA2\t\nA1\t1.5\n");
    // A cell holding a tab or a quote is wrapped in quotes, with inner quotes doubled, since a
    // bare tab would read as a cell border.
    EXPECT_EQ(GridCopyText(*dataSet, columns, {0, 1}, {1}), "Desc\n\"say \"\"hi\"\"\"\n\"with\ttab\"\n");
    // One cell: its text alone, as stored.
    EXPECT_EQ(GridCopyText(*dataSet, columns, {0}, {1}), "say \"hi\"");
    EXPECT_EQ(GridCopyText(*dataSet, columns, {2}, {0}), "A1");
}

// The dialog opens at the mouse, at least 200 wide and, with a list, 200 high, and stays inside
// the work area. Width 350 at x 900 would pass the right edge, so x becomes 1000 - 350 = 650. At y
// 500 a long list is cut to the 300 left. At y 700 just 100 is left, so the 200 minimum holds and
// y moves up to 600.
TEST(CheckListGeometry, FilterDialogPlacement) {
    const QRect work(0, 0, 1000, 800);
    struct Case {
        int columnWidth;
        QPoint mouse;
        int values;
        bool list;
        QRect expected;
    };
    // Item height 20, strips 60.
    const std::vector<Case> cases = {
        {120, {100, 100}, 10, true, {100, 100, 200, 280}},
        {350, {900, 100}, 10, true, {650, 100, 350, 280}},
        {120, {100, 100}, 2, true, {100, 100, 200, 200}},
        {120, {100, 500}, 100, true, {100, 500, 200, 300}},
        {120, {100, 700}, 100, true, {100, 600, 200, 200}},
        {120, {100, 100}, 10, false, {100, 100, 200, 60}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FilterDialogRect(c.columnWidth, c.mouse, work, c.values, c.list, 20, 60), c.expected)
            << c.mouse.x() << "," << c.mouse.y() << " " << c.values;
    }
    // This dialog is centred: height 270 gives y = (800 - 270) / 2 = 265. With 100 columns the
    // height stops at 760, leaving 20 above and below.
    EXPECT_EQ(SelectColumnsDialogRect(work, 10, 20, 60), QRect(400, 265, 200, 270));
    EXPECT_EQ(SelectColumnsDialogRect(work, 100, 20, 60), QRect(400, 20, 200, 760));
}

TEST(CountLabelText, PrefixAndRows) {
    EXPECT_EQ(CountLabelText(1234), "count: 1234");
    EXPECT_EQ(CountLabelText(0, "Rows: "), "Rows: 0");
}

// Okay filters when some but not all values are ticked; ticking all or none changes nothing. The
// pick list then holds the ticked values in listed order, PGE before SDG. Reset switches the
// filter off and keeps the full list. Sort sets the keys and the mark but returns false.
TEST(ApplyColumnFilterChange, EachOutcomeOfTheFilterDialog) {
    auto dataSet = Rows({"PA", "Sector"}, {{"SCE", "Res"}, {"PGE", "Com"}, {"SDG", "Res"}});
    const QStringList listed{"PGE", "SCE", "SDG"};
    struct Case {
        FilterDialogButton button;
        QStringList ticked;
        bool changed;
        TitleState state;
        QStringList pickList;
        bool filteredAfter;
        QString sortKeys;
    };
    const std::vector<Case> cases = {
        {FilterDialogButton::Okay, {"SDG", "PGE"}, true, TitleState::Filtered, {"PGE", "SDG"}, true, ""},
        {FilterDialogButton::Okay, listed, false, TitleState::Normal, listed, true, ""},
        {FilterDialogButton::Okay, {}, false, TitleState::Normal, listed, true, ""},
        {FilterDialogButton::Cancel, {"PGE"}, false, TitleState::Normal, listed, true, ""},
        {FilterDialogButton::Reset, {"PGE"}, true, TitleState::Normal, listed, false, ""},
        {FilterDialogButton::Sort, {"PGE"}, false, TitleState::Sorted, listed, true, "PA"},
    };
    for (const Case& c : cases) {
        GridColumns columns = ColumnsForFields(*dataSet);
        columns[0].pickList = listed;
        dataSet->setIndexFieldNames("");
        // The cases share one data set, so keys and filter are set afresh each time. Starting with
        // a filter that passes all rows shows which outcomes leave filtering on and which switch
        // it off.
        dataSet->setFilter("all", [](const DataSet&, int) { return true; });
        dataSet->setFiltered(true);
        const ColumnFilterChange change = ColumnFilterOutcome(c.button, listed, c.ticked);
        EXPECT_EQ(ApplyColumnFilterChange(*dataSet, columns, 0, change), c.changed);
        EXPECT_EQ(columns[0].titleState, c.state);
        EXPECT_EQ(columns[0].pickList, c.pickList);
        EXPECT_EQ(dataSet->isFiltered(), c.filteredAfter);
        EXPECT_EQ(dataSet->indexFieldNames(), c.sortKeys);
    }
}
