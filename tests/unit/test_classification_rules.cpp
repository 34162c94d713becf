/*
 * Checks the rules that lead from a classification grid to the tables behind its counts. A grid
 * and a column position select a count; FindDataFor turns it, together with the row's class, into
 * a navigation request, a list of technologies, a hint or nothing. ApplyNavigationFilters then
 * narrows the columns of the target grid to that request, or returns a message and changes
 * nothing. Column layout, SQL text and these rules have to agree on field names and positions, so
 * the expectations are written out as literal tables.
 */
#include "classify/classification_navigation.h"
#include "classify/classification_sql.h"
#include "grid/column_navigation.h"

#include <gtest/gtest.h>
#include <map>
#include <tuple>

namespace vanto {
namespace {

// Positions count from 0 in the order the columns are shown. Later tests use the same numbers, so
// moving a column means revisiting the position tables below as well.
TEST(ClassificationColumns, CountColumnsSitWhereTheGridsShowThem) {
    struct Expected {
        ClassGrid grid;
        std::vector<int> positions;
        // The fields are joined with a bar so that one comparison covers names, order and number
        // of columns, and a failure prints the whole layout.
        QString fields;
    };
    const std::vector<Expected> cases = {
        {ClassGrid::TechGroup, {2, 3, 4}, "TechGroupDesc|TechGroup|NumImp|NumMeas|NumCost|Comment"},
        {ClassGrid::TechType,
         {3, 4, 5, 6},
         "TechGroupDesc|TechTypeDesc|TechType|NumImp|NumMeas|NumCost|NumTechs|NormUnit|defEULCode|State"},
        {ClassGrid::UseCategory, {2, 3, 4}, "UseCategoryDesc|UseCategory|NumImp|NumMeas|NumCost|Comment"},
        {ClassGrid::UseSubCategory,
         {3, 4, 5},
         "UseCategoryDesc|UseSubCategoryDesc|UseSubCategory|NumImp|NumMeas|NumCost|Comment|State"},
        {ClassGrid::Sector, {}, "SectorDesc|Sector|Comment"},
        {ClassGrid::SubSector, {}, "SectorDesc|BldgTypeDesc|BldgType|IsTARNBldg|State|Comment"},
    };
    for (const Expected& e : cases) {
        const ClassGridSpec& spec = GridSpec(e.grid);
        QStringList fields;
        for (const ClassColumn& c : spec.columns)
            fields << c.field;
        // Comparing std::string instead of QString lets gtest print readable text when a case
        // fails.
        EXPECT_EQ(fields.join('|').toStdString(), e.fields.toStdString()) << spec.objectName.toStdString();
        EXPECT_EQ(spec.countPositions(), e.positions) << spec.objectName.toStdString();
    }
    // Column 6 is NumTechs, whose caption differs from its field name, while the caption of
    // TechGroup equals its field.
    EXPECT_EQ(GridSpec(ClassGrid::TechType).columns[6].caption().toStdString(), "# Tech");
    EXPECT_EQ(GridSpec(ClassGrid::TechGroup).columns[1].caption().toStdString(), "TechGroup");
}

TEST(ClassificationColumns, TargetLabelFollowsTheMemberGridsColumn) {
    // The columns are those of the more detailed grid on the page. Both pages have counts at 3 to
    // 5, but only the technology page has one at 6, so the same number gives no table on the use
    // page.
    const std::vector<std::tuple<ClassPage, int, QString>> cases = {
        {ClassPage::Technology, 3, "Measure Catalog (Implementation)"},
        {ClassPage::Technology, 4, "Measure Table"},
        {ClassPage::Technology, 5, "Technology Cost Table"},
        {ClassPage::Technology, 6, "Technology Definitions"},
        {ClassPage::Technology, 1, "<none selected>"},
        {ClassPage::Use, 3, "Measure Catalog (Implementation)"},
        {ClassPage::Use, 5, "Technology Cost Table"},
        {ClassPage::Use, 6, "<none selected>"},
        {ClassPage::Use, 0, "<none selected>"},
    };
    for (const auto& [page, column, label] : cases)
        EXPECT_EQ(TargetTableLabel(page, column).toStdString(), label.toStdString()) << column;
}

TEST(NavigationTargets, NameTheirPages) {
    // The spaces around Measures belong to the caption and are compared exactly.
    const std::vector<std::tuple<NavTarget, QString, QString>> cases = {
        {NavTarget::Catalog, "TabMeasImp", "Measure Catalog"},
        {NavTarget::Measures, "TabMeasures", "   Measures   "},
        {NavTarget::Costs, "TabCosts", "Technology Costs"},
    };
    for (const auto& [target, name, caption] : cases) {
        EXPECT_EQ(TargetPageName(target).toStdString(), name.toStdString());
        EXPECT_EQ(TargetPageCaption(target).toStdString(), caption.toStdString());
    }
}

TEST(ClassificationColumns, StateColoursTheRowText) {
    EXPECT_EQ(StateTextColor("Proposed"), kProposedStateColor);
    EXPECT_EQ(StateTextColor("Legacy"), kLegacyStateColor);
    // A state without a colour of its own yields an empty result, not a default colour, which
    // leaves the choice to the caller.
    EXPECT_FALSE(StateTextColor("Available"));
    EXPECT_FALSE(StateTextColor("proposed")) << "the State values are compared exactly";
    EXPECT_FALSE(StateTextColor(""));
}

TEST(ClassificationStatement, TakesTheTARNCountsWithoutNonTARNData) {
    const QString withAll = ClassificationStatement(ClassGrid::TechType, true).sql();
    // The comma after the column name shows that the count is selected under its own name, without
    // an alias.
    EXPECT_TRUE(withAll.contains(R"(tech."TechType"."NumImp",)"));
    EXPECT_TRUE(withAll.contains(R"(tech."TechType"."NumMeas",)"));
    EXPECT_FALSE(withAll.contains("NumTARN"));

    const QString tarnOnly = ClassificationStatement(ClassGrid::TechType, false).sql();
    // The alternative columns are renamed to the usual fields, so the grid works with either
    // statement. The catalog count becomes a constant 0 here, and a zero count leads nowhere in
    // FindDataFor.
    EXPECT_TRUE(tarnOnly.contains(R"(0 AS "NumImp")"));
    EXPECT_TRUE(tarnOnly.contains(R"(tech."TechType"."NumTARNMeas" AS "NumMeas")"));
    EXPECT_TRUE(tarnOnly.contains(R"(tech."TechType"."NumTARNCost" AS "NumCost")"));
    EXPECT_TRUE(tarnOnly.endsWith(R"(ORDER BY tech."TechType"."TechGroup", tech."TechType"."TechType")"));

    const QString sectors = ClassificationStatement(ClassGrid::SubSector, false).sql();
    // The sector grids have no counts, so not even the flag may bring a count column into their
    // statement.
    EXPECT_FALSE(sectors.contains("Num"));
    EXPECT_TRUE(
        sectors.endsWith(R"(ORDER BY applic."Sector"."SectorDesc", applic."BldgType"."BldgTypeDesc")"));
    // The alias supplies the spelling that the grid's column list uses as its field name.
    EXPECT_TRUE(
        ClassificationStatement(ClassGrid::UseSubCategory, true).sql().contains(R"("comment" AS "Comment")"));
}

// Values are chosen to separate the outcomes: numCost is 0, so a double-click on costs finds
// nothing, while the other counts are positive. The type index of 42 shows up again in the
// technology request.
ClassRowValues sampleRow() {
    ClassRowValues row;
    row.useCategory = "Light";
    row.useSubCategory = "Indoor";
    row.techGroup = "ILtg";
    row.techType = "LED";
    row.typeIndex = 42;
    row.numImp = 3;
    row.numMeas = 5;
    row.numCost = 0;
    row.numTechs = 7;
    return row;
}

struct FindCase {
    ClassGrid grid;
    int position;
    FindOutcome::Kind kind;
    // Target and filters are compared only for Navigate. In the other cases the value given here
    // is just a filler.
    NavTarget target = NavTarget::Measures;
    QString filters; // field=value pairs of the request
};

// The order of columnFilters() is kept, so the expected strings also fix that the wider class
// comes before the narrower one. Fields not listed in a string must be absent from the request.
QString filterText(const NavigationRequest& request) {
    QStringList parts;
    for (const auto& [field, value] : request.columnFilters())
        parts << field + "=" + value;
    return parts.join(',');
}

TEST(FindDataFor, LeadsFromACountToItsTableFilteredByTheRowsClass) {
    using K = FindOutcome::Kind;
    // The column decides first, then the count. For TechType, position 5 is a count of 0 and gives
    // Nothing, while positions 1 and 9 are not counts and give Hint. SubSector has no counts at
    // all, so it gives Nothing instead of a hint.
    const std::vector<FindCase> cases = {
        {ClassGrid::TechType, 3, K::Navigate, NavTarget::Catalog, "TechGroup=ILtg,TechType=LED"},
        {ClassGrid::TechType, 4, K::Navigate, NavTarget::Measures, "TechGroup=ILtg,TechType=LED"},
        {ClassGrid::TechType, 5, K::Nothing, NavTarget::Measures, ""},
        {ClassGrid::TechType, 6, K::ShowTechnologies, NavTarget::Measures, ""},
        {ClassGrid::TechType, 1, K::Hint, NavTarget::Measures, ""},
        {ClassGrid::TechType, 9, K::Hint, NavTarget::Measures, ""},
        {ClassGrid::TechGroup, 2, K::Navigate, NavTarget::Catalog, "TechGroup=ILtg"},
        {ClassGrid::TechGroup, 3, K::Navigate, NavTarget::Measures, "TechGroup=ILtg"},
        {ClassGrid::TechGroup, 4, K::Nothing, NavTarget::Measures, ""},
        {ClassGrid::TechGroup, 5, K::Hint, NavTarget::Measures, ""},
        {ClassGrid::UseSubCategory, 4, K::Navigate, NavTarget::Measures,
         "UseCategory=Light,UseSubCategory=Indoor"},
        {ClassGrid::UseSubCategory, 3, K::Navigate, NavTarget::Catalog,
         "UseCategory=Light,UseSubCategory=Indoor"},
        {ClassGrid::UseSubCategory, 6, K::Hint, NavTarget::Measures, ""},
        {ClassGrid::UseCategory, 3, K::Navigate, NavTarget::Measures, "UseCategory=Light"},
        {ClassGrid::UseCategory, 0, K::Hint, NavTarget::Measures, ""},
        {ClassGrid::SubSector, 2, K::Nothing, NavTarget::Measures, ""},
    };
    for (const FindCase& c : cases) {
        const FindOutcome outcome = FindDataFor(c.grid, c.position, sampleRow());
        const std::string what = GridSpec(c.grid).objectName.toStdString() + " " + std::to_string(c.position);
        // An assertion, because the navigation is worth reading only when the kind is right. A
        // mismatch ends the whole test, and the cases after it are not run.
        ASSERT_EQ(outcome.kind, c.kind) << what;
        if (c.kind == K::Navigate) {
            EXPECT_EQ(outcome.navigation.target, c.target) << what;
            // The filters depend on the grid and not only on the row: the same sample row gives
            // TechGroup alone from the group grid, but TechGroup and TechType from the type grid.
            EXPECT_EQ(filterText(outcome.navigation).toStdString(), c.filters.toStdString()) << what;
        }
    }
}

TEST(FindDataFor, HintsDifferBetweenTechnologyAndUseGrids) {
    // The two texts differ by a single word, "the Ex Ante data" on the use grids, so they cannot
    // be merged into one constant.
    EXPECT_EQ(FindDataFor(ClassGrid::TechType, 0, sampleRow()).message.toStdString(),
              "To view Ex Ante data, double-click on a cell that is displaying the number of uses.");
    EXPECT_EQ(FindDataFor(ClassGrid::UseCategory, 0, sampleRow()).message.toStdString(),
              "To view the Ex Ante data, double-click on a cell that is displaying the number of uses.");
}

TEST(FindDataFor, ATechnologyCountShowsTheTypesTechnologies) {
    const FindOutcome outcome = FindDataFor(ClassGrid::TechType, 6, sampleRow());
    // Asserted first, since the technology request belongs to this kind of outcome only.
    ASSERT_EQ(outcome.kind, FindOutcome::Kind::ShowTechnologies);
    EXPECT_EQ(outcome.technology, (TechnologyRequest{TechnologyRequest::Kind::ShowType, "ILtg", "LED", 42}));
}

TEST(FindDataFor, WithoutNonTARNDataTheCatalogCountIsZeroAndLeadsNowhere) {
    ClassRowValues row = sampleRow();
    // Matches what the statement delivers without non-TARN data, where NumImp is 0. Even though
    // the column is a count, there must be no jump to an empty catalog.
    row.numImp = 0;
    EXPECT_EQ(FindDataFor(ClassGrid::TechType, 3, row).kind, FindOutcome::Kind::Nothing);
    EXPECT_EQ(FindDataFor(ClassGrid::UseCategory, 2, row).kind, FindOutcome::Kind::Nothing);
}

TEST(CountPosition, NamesTheColumnOfAFindCommand) {
    EXPECT_EQ(CountPosition(ClassGrid::TechType, CountKind::Catalog), 3);
    EXPECT_EQ(CountPosition(ClassGrid::TechType, CountKind::Costs), 5);
    EXPECT_EQ(CountPosition(ClassGrid::TechGroup, CountKind::Measures), 3);
    EXPECT_EQ(CountPosition(ClassGrid::UseSubCategory, CountKind::Measures), 4);
    // Only the TechType grid counts technologies. Other grids answer -1, which a caller has to
    // check before using the result as a column index.
    EXPECT_EQ(CountPosition(ClassGrid::UseCategory, CountKind::Technologies), -1);
}

GridColumn column(const QString& field, const QStringList& pickList) {
    GridColumn c;
    c.field = field;
    c.title = field;
    c.pickList = pickList;
    return c;
}

// The classification columns of a measure grid, between two others.
GridColumns measureGrid() {
    // The tests index this list directly: 1 and 2 are the use columns, 3 is TechGroup and 4 is
    // TechType. Keep the order when adding columns.
    return {column("MeasureID", {"M1", "M2"}),
            column("UseCategory", {"Light", "HVAC"}),
            column("UseSubCategory", {"Indoor", "Outdoor"}),
            column("TechGroup", {"ILtg", "Chlr"}),
            column("TechType", {"LED", "CFL", "Scrw"}),
            column("Description", {"a", "b"})};
}

TEST(ApplyNavigationFilters, NarrowsEachNamedColumnToItsValue) {
    GridColumns grid = measureGrid();
    NavigationRequest request;
    request.target = NavTarget::Measures;
    request.techGroup = "iltg"; // pick lists ignore letter case
    request.techType = "LED";
    // An empty result means success; a value is the message to show. The check therefore reads the
    // opposite way round from a function that returns true when it worked.
    EXPECT_FALSE(ApplyNavigationFilters(request, grid));
    // The column keeps the spelling of its own list entry: "iltg" was asked for, and "ILtg"
    // remains.
    EXPECT_EQ(grid[3].pickList, QStringList{"ILtg"});
    EXPECT_EQ(grid[3].titleState, TitleState::Filtered);
    EXPECT_EQ(grid[4].pickList, QStringList{"LED"});
    EXPECT_EQ(grid[4].titleState, TitleState::Filtered);
    EXPECT_EQ(grid[1].titleState, TitleState::Normal) << "Any leaves a column alone";
    EXPECT_EQ(grid[1].pickList.size(), 2);
}

TEST(ApplyNavigationFilters, AMissChangesNoColumnAndNamesTheOptions) {
    const std::vector<std::pair<NavTarget, QString>> cases = {
        {NavTarget::Measures, "With the existing Status Options, no records meet the criteria."},
        {NavTarget::Catalog, "With the existing Date & Status Options, no records meet the criteria."},
        {NavTarget::Costs, "With the existing Date & Status Options, no records meet the criteria."},
    };
    for (const auto& [target, message] : cases) {
        GridColumns grid = measureGrid();
        NavigationRequest request;
        // The group matches and the type does not, in that order. Narrowing while still checking
        // would already have changed column 3 before the miss on column 4 is found.
        request.target = target;
        request.techGroup = "ILtg";    // present
        request.techType = "Heatpump"; // absent
        const std::optional<QString> miss = ApplyNavigationFilters(request, grid);
        ASSERT_TRUE(miss);
        EXPECT_EQ(miss->toStdString(), message.toStdString());
        EXPECT_EQ(grid[3].titleState, TitleState::Normal) << "nothing is narrowed before the miss is known";
        EXPECT_EQ(grid[3].pickList.size(), 2);
    }
    GridColumns withoutColumn = measureGrid();
    // Removes TechType. A filter on a column the grid lacks counts as a miss and is not skipped,
    // as otherwise the user would see rows of other types.
    withoutColumn.erase(withoutColumn.begin() + 4);
    NavigationRequest request;
    request.techType = "LED";
    EXPECT_TRUE(ApplyNavigationFilters(request, withoutColumn));
}

} // namespace
} // namespace vanto

namespace vanto {
namespace {

TEST(ApplyNavigationFilters, WorksOverColumnsFoundByALookup) {
    // The same rules through a second form of the function, which reaches columns by name and
    // needs no GridColumns. The flag in each entry plays the part of the title state.
    std::map<QString, NavigationColumn> columns = {{"TechGroup", {{"ILtg", "Chlr"}, false}},
                                                   {"TechType", {{"LED", "CFL"}, false}}};
    // Returns a pointer into the map, since the filter has to change the stored column and not a
    // copy. A null pointer says that the column does not exist.
    const auto lookup = [&](const QString& field) -> NavigationColumn* {
        const auto it = columns.find(field);
        return it == columns.end() ? nullptr : &it->second;
    };
    NavigationRequest request;
    request.techGroup = "ILtg";
    request.techType = "T8";
    EXPECT_TRUE(ApplyNavigationFilters(request, lookup));
    // The group did match, so an unset flag proves that this form also checks all the columns
    // before it changes one.
    EXPECT_FALSE(columns["TechGroup"].filtered);
    request.techType = "led";
    EXPECT_FALSE(ApplyNavigationFilters(request, lookup));
    EXPECT_EQ(columns["TechType"].pickList, QStringList{"LED"});
    EXPECT_TRUE(columns["TechType"].filtered);
    // TechGroup and TechType are already narrowed to the requested values and still match, so this
    // miss can come only from the column that the lookup does not find.
    request.useCategory = "Light"; // no such column
    EXPECT_TRUE(ApplyNavigationFilters(request, lookup));
}

} // namespace
} // namespace vanto
