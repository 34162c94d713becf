/*
 * Checks the text, columns and panels that impact data is turned into for display, and the column
 * filters that narrow the loaded rows. The display tests load rows into a plain DataSet with
 * openImpactRows and compare the formatted strings; the numbers they expect come from a row's base
 * value plus the fixed offset of each column. The filter tests share a fixture that loads five
 * rows and fills the pick lists first. Each of them then marks columns as filtered, which takes
 * effect when ImpactFilterChange runs, so checks on filtered rows have to follow that call.
 */
#include "impacts/energy_impacts.h"
#include "impacts/impact_grid.h"
#include "test_impacts_rows.h"

#include <gtest/gtest.h>

using namespace vanto;
using vanto::test::LocalImpactRow;

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to sit in the global namespace
// beside QString. A failed comparison then prints the quoted text, and static lets another test
// file have its own.
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

TEST(ImpactDisplay, ValuesShowThreeSignificantDigits) {
    // The digits count from the first nonzero one, so the number of decimals varies: 95.86 gives
    // 95.9 and 7.7096 gives 7.71. Larger numbers keep their size with zeros, as 1235000 becomes
    // 1240000, and a very small one changes to exponent form.
    const std::pair<double, const char*> cases[] = {
        {0.0012345, "0.00123"},
        {1234.5, "1230"},
        {0, "0"},
        {-0.012345, "-0.0123"},
        {95.86, "95.9"},
        {7.7096, "7.71"},
        {1235000, "1240000"},
        {0.000000123456, "1.23e-07"},
    };
    for (const auto& [value, shown] : cases)
        EXPECT_EQ(impactValueText(value), shown) << value;
}

TEST(ImpactDisplay, GridCellsTakeTheFormatOfTheirColumn) {
    DataSet impacts;
    test::openImpactRows(impacts, {{"PGE", "Com", "Ex", "rDXGF", "CZ01", 1234.56789}});
    // Here the decimals belong to the column, not to the size of the value: one for kWh, three for
    // kW, two for therm. APreEUkW is the base plus 1, so 1235.56789 shows as 1235.568; AStdWBtherm
    // is the base plus 11, so 1245.56789 shows as 1245.57. An unknown field gives empty text.
    const std::pair<const char*, const char*> cases[] = {
        {"NumUnit", "2.00"},        {"APreEUkWh", "1234.6"}, {"APreEUkW", "1235.568"},
        {"APreEUtherm", "1236.57"}, {"AStdWBkWh", "1243.6"}, {"AStdWBkW", "1244.568"},
        {"AStdWBtherm", "1245.57"}, {"MeasArea", "150"},     {"PA", "PGE"},
        {"Version", "V1"},          {"NoSuchField", ""},
    };
    for (const auto& [field, shown] : cases)
        EXPECT_EQ(impactCellText(impacts, 0, field), shown) << field;
    EXPECT_EQ(impactDisplayDecimals("APreWBkW"), 3);
    // Flag has no fixed number of decimals and answers -1, so a caller must test for that before
    // using the result as a precision.
    EXPECT_EQ(impactDisplayDecimals("Flag"), -1);
}

TEST(ImpactDisplay, RowDisplayFillsEveryDetailControl) {
    DataSet impacts;
    test::openImpactRows(impacts, {{"PGE", "Com", "Ex", "rDXGF", "CZ01", 0.0012345, "Lamp"},
                                   {"SCE", "Res", "New", "rNCEH", "CZ02", 1234.5, "Household"}});
    // Record numbers count from zero, so this selects the SCE row. impactRowDisplay reads the
    // current record, which therefore has to be set first.
    impacts.setRecNo(1);
    const ImpactRowDisplay d = impactRowDisplay(impacts);
    EXPECT_EQ(d.energyImpactID, QStringLiteral("EI-1"));
    // The base is 1234.5 and the twelve values step up by one. At three digits 1234.5 becomes 1230
    // but 1235.5 becomes 1240; 1237.5 to 1242.5 all give 1240, and the last value, 1245.5, gives
    // 1250.
    EXPECT_EQ(d.preEndUse, (std::array<QString, 3>{"1230", "1240", "1240"})) << "1234.5, 1235.5, 1236.5";
    EXPECT_EQ(d.preWholeBuilding, (std::array<QString, 3>{"1240", "1240", "1240"}));
    EXPECT_EQ(d.stdEndUse, (std::array<QString, 3>{"1240", "1240", "1240"}));
    EXPECT_EQ(d.stdWholeBuilding, (std::array<QString, 3>{"1240", "1240", "1250"})) << "1243.5 .. 1245.5";
    // Program administrator, type, vintage and location come from the description columns, while
    // the HVAC type is shown as its bare code.
    EXPECT_EQ(d.programAdmin, QStringLiteral("SCE name"));
    EXPECT_EQ(d.buildingType, QStringLiteral("Res desc"));
    EXPECT_EQ(d.buildingVintage, QStringLiteral("New desc"));
    EXPECT_EQ(d.location, QStringLiteral("CZ02 desc"));
    EXPECT_EQ(d.hvacType, QStringLiteral("rNCEH"));
    EXPECT_EQ(d.numberOfUnits, QStringLiteral("2.00"));
    EXPECT_EQ(d.measureArea, QStringLiteral("150"));
    EXPECT_EQ(d.scaleBasis, QStringLiteral("Each"));
    EXPECT_EQ(d.normUnit, QStringLiteral("Household"));
    EXPECT_EQ(d.perNorm, QStringLiteral("All impacts are \"per Household\""));

    impacts.setRecNo(0);
    EXPECT_EQ(impactRowDisplay(impacts).preEndUse[0], QStringLiteral("0.00123"));
    impacts.close();
    EXPECT_EQ(impactRowDisplay(impacts), ImpactRowDisplay{}) << "no row: empty controls";
}

TEST(ImpactDisplay, DefaultColumnsTitlesAndFilterColumns) {
    GridColumns columns = impactGridColumns();
    QStringList fields;
    QStringList hidden;
    for (const GridColumn& c : columns) {
        fields << c.field;
        // A hidden column stays in the set and keeps its index, so the six end-use columns appear
        // in both lists, by field name in one and by title in the other.
        if (!c.visible)
            hidden << c.title;
    }
    EXPECT_EQ(fields, (QStringList{"EnergyImpactID",
                                   "Version",
                                   "PA",
                                   "BldgType",
                                   "BldgVint",
                                   "BldgLoc",
                                   "BldgHVAC",
                                   "NormUnit",
                                   "NumUnit",
                                   "APreWBkWh",
                                   "APreWBkW",
                                   "APreWBtherm",
                                   "AStdWBkWh",
                                   "AStdWBkW",
                                   "AStdWBtherm",
                                   "APreEUkWh",
                                   "APreEUkW",
                                   "APreEUtherm",
                                   "AStdEUkWh",
                                   "AStdEUkW",
                                   "AStdEUtherm",
                                   "VersionSource",
                                   "ElecImpactProfileID",
                                   "GasImpactProfileID"}));
    EXPECT_EQ(hidden, (QStringList{"EU-Pre_kWh", "EU-Pre_kW", "EU-Pre_therm", "EU-Std_kWh", "EU-Std_kW",
                                   "EU-Std_therm"}));
    EXPECT_EQ(columns[3].title, QStringLiteral("Building Type"));
    EXPECT_EQ(columns[9].title, QStringLiteral("WB-Pre_kWh"));
    EXPECT_EQ(columns[21].title, QStringLiteral("Source"));
    // Counted from zero, 6 is BldgHVAC; NormUnit at 7 is already outside the filter columns.
    EXPECT_EQ(lastImpactFilterColumn(columns), 6);

    // Set to 90 so that the 220 below must come from prepareImpactColumns and not from the
    // default.
    columns.front().width = 90;
    prepareImpactColumns(columns, 0xFFFEFEE9);
    EXPECT_EQ(columns.front().width, 220);
    for (const GridColumn& c : columns) {
        const bool applicability =
            QStringList{"BldgType", "BldgVint", "BldgLoc", "BldgHVAC"}.contains(c.field);
        EXPECT_EQ(c.color, applicability ? 0xFFFEFEE9u : 0u) << c.field.toStdString();
    }
}

TEST(ImpactDisplay, DetailPanelsComeBackInOrderAndTheDownloadPanelToggles) {
    ImpactDetailPanels panels;
    // Two panels start hidden, so the first two calls each bring one back, the earlier one first.
    // The third call finds none hidden and must change nothing.
    panels.shown = {false, false, true};
    panels.showNext();
    EXPECT_EQ(panels.shown, (std::array<bool, 3>{true, false, true}));
    EXPECT_TRUE(panels.anyHidden());
    panels.showNext();
    EXPECT_FALSE(panels.anyHidden());
    panels.showNext();
    EXPECT_EQ(panels.shown, (std::array<bool, 3>{true, true, true}));

    // The width itself is the state: 99 still counts as closed and opens, 100 counts as open and
    // closes to 1. The second argument gives the open width where 145 is too narrow.
    EXPECT_EQ(toggledDownloadPanelWidth(1), 145);
    EXPECT_EQ(toggledDownloadPanelWidth(99), 145);
    EXPECT_EQ(toggledDownloadPanelWidth(100), 1);
    EXPECT_EQ(toggledDownloadPanelWidth(145), 1);
    EXPECT_EQ(toggledDownloadPanelWidth(1, 310), 310) << "wide enough for its controls";
    EXPECT_EQ(toggledDownloadPanelWidth(310, 310), 1);
}

// --- Column filters of the impact grid over loaded rows.

namespace {

// GoogleTest builds a new fixture for each test, so filters set in one do not reach the next. The
// third row alone has PA Any and vintage New, so losing it shows in both columns.
class ImpactFilters : public ::testing::Test {
protected:
    void SetUp() override {
        test::openImpactRows(impacts.dataSet(), {{"SCE", "Res", "Ex", "rDXGF", "CZ02", 1},
                                                 {"PGE", "Com", "Ex", "rDXGF", "CZ01", 2},
                                                 {"Any", "Com", "New", "rDXGF", "CZ01", 3},
                                                 {"PGE", "Res", "Ex", "rNCEH", "CZ03", 4},
                                                 {"SCE", "Com", "Ex", "rNCEH", "CZ01", 5}});
        // Has to follow the loading, because the lists are drawn from the rows. The 6 is the index
        // of BldgHVAC, the last filter column.
        FillColumnPickLists(impacts.columns(), impacts.dataSet(), 1, true, 6);
    }

    // The field must name a grid column, because the index found goes straight into the subscript.
    GridColumn& column(const char* field) {
        GridColumns& columns = impacts.columns();
        return columns[static_cast<std::size_t>(FindColumnByField(columns, QString::fromLatin1(field)))];
    }

    // Both parts are needed: the state marks the column as filtered and the pick list holds the
    // accepted values. The rows stay as they are until ImpactFilterChange is called.
    void filter(const char* field, const QStringList& values) {
        column(field).titleState = TitleState::Filtered;
        column(field).pickList = values;
    }

    // Reads by position through recordAt, so the result follows the active filter and sort order.
    // It does not move the current record, which the recNo check after a reset relies on.
    QStringList values(const char* field) {
        QStringList v;
        const DataSet& data = impacts.dataSet();
        for (int row = 0; row < data.recordCount(); ++row)
            v << data.asString(data.recordAt(row), data.fieldIndex(QString::fromLatin1(field)));
        return v;
    }

    EnergyImpacts impacts{BrowseServices{}};
};

} // namespace

TEST_F(ImpactFilters, AFilterChangeKeepsTheAcceptedRowsAndRebuildsThePickLists) {
    filter("PA", {"PGE", "SCE"});
    EXPECT_EQ(impacts.ImpactFilterChange(), 4);
    EXPECT_EQ(values("PA"), (QStringList{"SCE", "PGE", "PGE", "SCE"}));
    EXPECT_EQ(impacts.countText(), QStringLiteral("count: 4"));
    EXPECT_EQ(column("BldgVint").pickList, QStringList{"Ex"}) << "rebuilt from the rows left";
    EXPECT_EQ(column("BldgLoc").pickList, (QStringList{"CZ01", "CZ02", "CZ03"}));

    // Leaves the fourth and fifth rows in load order, hence CZ03 before CZ01.
    filter("BldgHVAC", {"rNCEH"});
    EXPECT_EQ(impacts.ImpactFilterChange(), 2);
    EXPECT_EQ(values("BldgLoc"), (QStringList{"CZ03", "CZ01"}));
}

TEST_F(ImpactFilters, WhileScrollingIsOffOnlyTheFirstAcceptedValueCounts) {
    impacts.ImpactScrollEnabled = false;
    // Accepting both values would keep four rows; with CZ01 alone the second, third and fifth
    // remain.
    filter("BldgLoc", {"CZ01", "CZ02"});
    EXPECT_EQ(impacts.ImpactFilterChange(), 3);
    EXPECT_EQ(values("BldgLoc"), (QStringList{"CZ01", "CZ01", "CZ01"}));
    EXPECT_EQ(column("BldgLoc").pickList, (QStringList{"CZ01", "CZ02"})) << "pick lists are left alone";
    EXPECT_EQ(column("PA").pickList, (QStringList{"Any", "PGE", "SCE"}));
}

TEST_F(ImpactFilters, ResetShowsEveryRowInTheResetOrderWithPlainTitles) {
    filter("PA", {"SCE"});
    impacts.ImpactFilterChange();
    column("NormUnit").titleState = TitleState::Sorted;
    EXPECT_EQ(impacts.ResetImpactFilters(), 5);
    EXPECT_FALSE(impacts.dataSet().isFiltered());
    EXPECT_EQ(impacts.dataSet().indexFieldNames(),
              QStringLiteral("Version,PA,BldgType,BldgVint,BldgLoc,BldgHVAC"));
    // SCE was loaded first, so this order can only come from the index. Within PGE and within SCE,
    // Com then sorts before Res.
    EXPECT_EQ(values("PA"), (QStringList{"Any", "PGE", "PGE", "SCE", "SCE"}));
    EXPECT_EQ(values("BldgType"), (QStringList{"Com", "Com", "Res", "Com", "Res"}));
    EXPECT_EQ(impacts.dataSet().recNo(), 0);
    EXPECT_EQ(impacts.countText(), QStringLiteral("count: 5"));
    EXPECT_EQ(column("PA").titleState, TitleState::Normal);
    EXPECT_EQ(column("PA").pickList, (QStringList{"Any", "PGE", "SCE"}));
    EXPECT_EQ(column("NormUnit").titleState, TitleState::Sorted) << "not a filter column";
}
