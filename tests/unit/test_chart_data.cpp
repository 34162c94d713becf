/*
 * Builds a chart from impact rows held in a local data set and checks the numbers, labels, choices
 * and texts that come out. Rows go into the data set first, then ConfigureChart turns them into
 * ten series, five for existing vintages and five for new ones. Choices and settings live in the
 * chart between calls, so a test can change them, configure again and see what is kept. The
 * remaining tests call free functions for column names, series definitions, zoom rectangles, label
 * positions and picture titles, without loading rows where none are needed.
 */
#include "impacts/chart_data.h"
#include "test_impacts_rows.h"

#include <gtest/gtest.h>

using namespace vanto;
using vanto::test::LocalImpactRow;

// gtest finds this overload by argument-dependent lookup in the global namespace, where QString
// lives. Moved into the unnamed namespace below it would no longer be found, and failed
// comparisons would lose their readable text.
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

class ChartData : public ::testing::Test {
protected:
    // Loading only replaces the rows. The chart keeps its old series and choices until one of the
    // three calls below runs.
    void load(const std::vector<LocalImpactRow>& rows) { test::openImpactRows(impacts, rows); }
    // The two flags select how much is recomputed. With both false the lists of choices and the
    // defaults are worked out again; false, true keeps the choices and refreshes series and texts;
    // true, true refreshes the series and leaves the texts.
    void reload() { chart.ConfigureChart(impacts, titles, false, false, axisMin, axisMax); }
    void update() { chart.ConfigureChart(impacts, titles, false, true, axisMin, axisMax); }
    void seriesUpdate() { chart.ConfigureChart(impacts, titles, true, true, axisMin, axisMax); }

    // Series numbers follow chartSeriesDefs(): 0 to 4 are the existing vintages and 5 to 9 the new
    // ones in the same order, so PGE is 1 for existing and 6 for new.
    std::vector<double> ys(int series) const {
        std::vector<double> values;
        for (const ChartPoint& p : chart.series[static_cast<std::size_t>(series)].points)
            values.push_back(p.y);
        return values;
    }
    QStringList labels(int series) const {
        QStringList values;
        for (const ChartPoint& p : chart.series[static_cast<std::size_t>(series)].points)
            values << p.label;
        return values;
    }

    // gtest constructs a new fixture for each test, so rows, choices and settings carry over
    // between calls inside one test but not from one test to the next.
    DataSet impacts;
    ImpactChart chart;
    ChartTitles titles{"M-1", "A measure", "Q1"};
    // These stand for the limits the axis shows at the moment of the call. They matter once fixY
    // is set; an unfixed range comes from the plotted values instead.
    double axisMin = 0;
    double axisMax = 1;
};

} // namespace

TEST(ChartColumns, YColumnFollowsBaselineSavingsAndUnit) {
    // Indexed as baseline, savings, unit. The casts below turn the loop counters into enumerators,
    // so this table also pins their numeric order: inserting or reordering an enumerator makes the
    // test fail.
    const char* expected[2][2][3] = {
        {{"APreWBkWh", "APreWBkW", "APreWBtherm"}, {"APreEUkWh", "APreEUkW", "APreEUtherm"}},
        {{"AStdWBkWh", "AStdWBkW", "AStdWBtherm"}, {"AStdEUkWh", "AStdEUkW", "AStdEUtherm"}}};
    for (int b = 0; b < 2; ++b)
        for (int s = 0; s < 2; ++s)
            for (int u = 0; u < 3; ++u) {
                ChartSettings settings;
                settings.baseline = static_cast<ChartBaseline>(b);
                settings.savings = static_cast<ChartSavings>(s);
                settings.unit = static_cast<ChartUnit>(u);
                EXPECT_EQ(chartYColumn(settings), expected[b][s][u]);
            }
}

TEST(ChartColumns, TheTenSeriesTitlesColoursAndVintages) {
    const auto& defs = chartSeriesDefs();
    QStringList titles;
    for (const ChartSeriesDef& d : defs)
        titles << d.title;
    EXPECT_EQ(titles, (QStringList{"Any: Existing", "PGE:Existing", "SCE:Existing", "SDG:Existing",
                                   "SCG:Existing", "All:New", "PGE:New", "SCE:New", "SDG:New", "SCG:New"}));
    EXPECT_EQ(defs[0].color, 0xFF000000u);
    EXPECT_EQ(defs[1].color, 0xFF0000FFu);
    // The top byte is the opacity, rounded from the percentage: 99 % of 255 is 252.45, giving 252
    // or 0xFC. Likewise 62 % gives 158 or 0x9E, and 69 % gives 176 or 0xB0.
    EXPECT_EQ(defs[2].color, 0xFCB5005Au) << "1 % transparent";
    EXPECT_EQ(defs[3].color, 0xFF60AE6Du);
    EXPECT_EQ(defs[5].color, 0x9E000000u) << "38 % transparent";
    EXPECT_EQ(defs[9].color, 0xB0F1915Cu) << "31 % transparent";
    EXPECT_EQ(defs[0].pas, (QStringList{"Any", "All"}));
    EXPECT_FALSE(defs[4].newVintage);
    EXPECT_TRUE(defs[5].newVintage);
}

TEST(ChartColumns, SeriesAreDrawnByThePAAndVintageBoxes) {
    ChartSettings s;
    EXPECT_TRUE(seriesTicked(s, 0));
    EXPECT_FALSE(seriesTicked(s, 5)) << "New starts unticked";
    s.newVintage = true;
    s.sce = false;
    s.existing = false;
    // A series needs both its PA box and its vintage box. Existing is off, so 0 to 4 drop out;
    // among the new ones only 7 goes, because sce is off.
    const bool expected[] = {false, false, false, false, false, true, true, false, true, true};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(seriesTicked(s, i), expected[i]) << i;
}

TEST_F(ChartData, FullReloadChoosesTheDefaultsAndPlotsByCategoryIndex) {
    // The last number in a row is a base value from which the impact columns are derived by fixed
    // offsets, so a wrong column shows up as a wrong number. A base of 10 gives 13 in APreWBkWh.
    load({{"PGE", "SFm", "Ex", "rDXGF", "IOU", 10},
          {"PGE", "MFm", "Ex", "rDXGF", "IOU", 20},
          {"PGE", "MFm", "Ex", "rDXGF", "CZ01", 30},
          {"All", "DMo", "Ex", "rDXGF", "IOU", 40},
          {"Any", "SFm", "Ex", "rDXGF", "IOU", 50},
          {"SCE", "SFm", "1985", "rDXGF", "IOU", 60}});
    reload();
    // Categories come from all the loaded rows, sorted, and not just from those plotted. That
    // fixes X for every series: DMo is 0, MFm is 1 and SFm is 2.
    EXPECT_EQ(chart.choices.categories, (QStringList{"DMo", "MFm", "SFm"}));
    EXPECT_EQ(chart.choices.steps, (QStringList{"CZ01", "IOU"}));
    EXPECT_EQ(chart.choices.step, QStringLiteral("IOU"));
    EXPECT_EQ(chart.choices.existingVintages, (QStringList{"1985", "Ex"}));
    EXPECT_EQ(chart.choices.existingVintage, QStringLiteral("Ex"));
    EXPECT_EQ(chart.choices.hvacTypes, QStringList{"rDXGF"});
    EXPECT_FALSE(chart.choices.newEnabled);
    EXPECT_EQ(chart.texts.cycleCaption, QStringLiteral("BldgLoc"));
    EXPECT_EQ(chart.texts.leftAxisTitle, QStringLiteral("kWh Energy impact"));

    // PGE: SFm (x 2) before MFm (x 1) in the rows, ascending X in the series.
    const std::vector<ChartPoint> pge{{1, 23, "MFm"}, {2, 13, "SFm"}};
    EXPECT_EQ(chart.series[1].points, pge) << "APreWBkWh is value + 3";
    // The All row supplies DMo and the Any row SFm. MFm has no row for either, so the series has a
    // gap at X 1 and no zero point.
    EXPECT_EQ(labels(0), (QStringList{"DMo", "SFm"})) << "rows of PA All join the Any series";
    EXPECT_TRUE(chart.series[2].points.empty()) << "SCE has only vintage 1985";
}

TEST_F(ChartData, DefaultSteppedValueAndChoicesAfterAReload) {
    // Both defaults here differ from the first sorted entry: SFm wins over Asm and OfS, and cWtd
    // wins over cAV. Taking simply the first would fail.
    load({{"PGE", "OfS", "Ex", "cWtd", "CZ01", 1},
          {"PGE", "SFm", "Ex", "rWtd", "CZ01", 1},
          {"PGE", "Asm", "Ex", "cAV", "CZ02", 1}});
    chart.settings.xAxis = ChartXAxis::Location;
    reload();
    EXPECT_EQ(chart.choices.step, QStringLiteral("SFm"));
    EXPECT_EQ(chart.choices.hvacType, QStringLiteral("cWtd"));
    EXPECT_EQ(chart.texts.cycleCaption, QStringLiteral("BldgType"));

    load({{"PGE", "OfS", "Ex", "rWtd", "CZ01", 1}, {"PGE", "Asm", "Ex", "cAV", "CZ02", 1}});
    // A choice missing from the new lists must be replaced. Without SFm the step falls to OfS,
    // ahead of Asm, and without cWtd the HVAC type falls to rWtd, ahead of cAV.
    chart.choices.step = QStringLiteral("nothing");
    chart.choices.hvacType = QStringLiteral("nothing");
    reload();
    EXPECT_EQ(chart.choices.step, QStringLiteral("OfS"));
    EXPECT_EQ(chart.choices.hvacType, QStringLiteral("rWtd"));

    chart.choices.step = QStringLiteral("Asm");
    chart.choices.hvacType = QStringLiteral("cAV");
    reload();
    EXPECT_EQ(chart.choices.step, QStringLiteral("Asm")) << "the previous choice stays";
    EXPECT_EQ(chart.choices.hvacType, QStringLiteral("cAV"));

    // Changing the X axis swaps the kind of value stepped through. Asm is a building type and
    // cannot survive in a list of locations, so a default is chosen again.
    chart.settings.xAxis = ChartXAxis::BldgType;
    reload();
    EXPECT_EQ(chart.choices.step, QStringLiteral("CZ01")) << "no IOU location: the first";
}

TEST_F(ChartData, NewVintageEnablesItsBoxWhichStaysUnticked) {
    load({{"PGE", "SFm", "New", "rDXGF", "IOU", 1}, {"PGE", "SFm", "Ex", "rDXGF", "IOU", 2}});
    // Ticked before the reload on purpose: the reload has to clear it even though the rows do
    // contain New.
    chart.settings.newVintage = true;
    reload();
    EXPECT_TRUE(chart.choices.newEnabled);
    EXPECT_FALSE(chart.settings.newVintage);
    EXPECT_TRUE(chart.series[6].points.empty());
    EXPECT_EQ(chart.choices.existingVintages, QStringList{"Ex"});

    // Ticking after the reload works because a series update leaves the settings alone. The New
    // row then plots as 1 + 3 = 4.
    chart.settings.newVintage = true;
    seriesUpdate();
    EXPECT_EQ(ys(6), std::vector<double>{4});

    load({{"PGE", "SFm", "Ex", "rDXGF", "IOU", 2}});
    reload();
    EXPECT_FALSE(chart.choices.newEnabled);
}

TEST_F(ChartData, HVACConditionAppliesOnlyWithTwoOrMoreTypes) {
    load({{"PGE", "SFm", "Ex", "rDXGF", "IOU", 1},
          {"PGE", "MFm", "Ex", "rDXGF", "IOU", 2},
          {"PGE", "DMo", "Ex", "NULL", "IOU", 3}});
    reload();
    EXPECT_EQ(chart.choices.hvacTypes, QStringList{"rDXGF"}) << "the text NULL is no HVAC type";
    // With a single type there is no HVAC condition, so the NULL row is plotted too. Applying the
    // condition anyway would leave two points.
    EXPECT_EQ(chart.series[1].points.size(), 3u);

    load({{"PGE", "SFm", "Ex", "rDXGF", "IOU", 1}, {"PGE", "MFm", "Ex", "rNCEH", "IOU", 2}});
    reload();
    // Neither weighted type is present, so the first sorted type is the default. Two types now
    // exist, and the condition leaves just the row of the chosen one.
    EXPECT_EQ(chart.choices.hvacType, QStringLiteral("rDXGF"));
    EXPECT_EQ(labels(1), QStringList{"SFm"});
    chart.choices.hvacType = QStringLiteral("rNCEH");
    update();
    EXPECT_EQ(labels(1), QStringList{"MFm"});
}

TEST_F(ChartData, ScaleFactorMultipliesEveryValueAndNamesTheAxis) {
    load({{"PGE", "SFm", "Ex", "rDXGF", "IOU", 2}});
    chart.settings.scaleBy = QStringLiteral("1000");
    reload();
    // The offset comes before the factor: (2 + 3) * 1000 = 5000. The factor is held as text, which
    // is also what the axis title repeats.
    EXPECT_EQ(ys(1), std::vector<double>{5000});
    EXPECT_EQ(chart.texts.leftAxisTitle, QStringLiteral("kWh Energy impact X 1000"));

    chart.settings.scaleBy = QStringLiteral("0.001");
    chart.settings.unit = ChartUnit::kWDemand;
    reload();
    EXPECT_DOUBLE_EQ(ys(1).front(), 0.006) << "APreWBkW is value + 4";
    EXPECT_EQ(chart.texts.leftAxisTitle, QStringLiteral("kW Demand impact X 0.001"));

    // A factor of 1 adds nothing to the axis title, so the X suffix must disappear again.
    chart.settings.scaleBy = QStringLiteral("1");
    chart.settings.unit = ChartUnit::therm;
    chart.settings.baseline = ChartBaseline::CodeStandard;
    chart.settings.savings = ChartSavings::EndUse;
    update();
    EXPECT_EQ(ys(1), std::vector<double>{10}) << "AStdEUtherm is value + 8";
    EXPECT_EQ(chart.texts.leftAxisTitle, QStringLiteral("therm Energy impact"));
}

TEST_F(ChartData, AFixedYRangeOnlyGrowsWhileStepping) {
    load({{"PGE", "SFm", "Ex", "rDXGF", "CZ01", 100},
          {"PGE", "MFm", "Ex", "rDXGF", "CZ01", 200},
          {"PGE", "SFm", "Ex", "rDXGF", "CZ02", 1},
          {"SCE", "SFm", "Ex", "rDXGF", "CZ02", 2}});
    reload();
    EXPECT_FALSE(chart.yRange.fixed);
    // CZ01 is the step, so only 100 + 3 and 200 + 3 count. The fixture's axis of 0 to 1 has no
    // influence while the range is not fixed.
    EXPECT_EQ(chart.yRange.min, 103);
    EXPECT_EQ(chart.yRange.max, 203);

    // Fixing takes the axis as it is now and the values shown; a smaller step keeps it.
    chart.settings.fixY = true;
    axisMin = 100;
    axisMax = 210;
    update();
    EXPECT_TRUE(chart.yRange.fixed);
    EXPECT_EQ(chart.yRange.min, 100);
    EXPECT_EQ(chart.yRange.max, 210);
    // CZ02 plots 1 + 3 = 4 and 2 + 3 = 5. The minimum drops from 100 to 4, while the maximum stays
    // at 210 although nothing plotted comes near it.
    chart.stepNext();
    update();
    EXPECT_EQ(chart.choices.step, QStringLiteral("CZ02"));
    EXPECT_EQ(chart.yRange.min, 4);
    EXPECT_EQ(chart.yRange.max, 210);

    // With Y-axis Zero a fixed range starts at 0.
    chart.settings.yZero = true;
    update();
    EXPECT_EQ(chart.yRange.min, 0);

    // Reset Y-Axis: unfixed, the axis follows the values shown; fixed again from there.
    chart.settings.fixY = chart.settings.yZero = false;
    update();
    EXPECT_EQ(chart.yRange.min, 4);
    EXPECT_EQ(chart.yRange.max, 5);
    // Fixing again starts from the axis of 4 to 5. A leftover 210 from the earlier fixed range
    // would show in the maximum.
    chart.settings.fixY = true;
    axisMin = 4;
    axisMax = 5;
    update();
    EXPECT_EQ(chart.yRange.min, 4);
    EXPECT_EQ(chart.yRange.max, 5);
}

TEST_F(ChartData, StepsGoRoundTheEndsAndOneValueNamesItselfBothWays) {
    load({{"PGE", "SFm", "Ex", "rDXGF", "CZ01", 1},
          {"PGE", "SFm", "Ex", "rDXGF", "CZ02", 1},
          {"PGE", "SFm", "Ex", "rDXGF", "IOU", 1}});
    reload();
    // The sorted steps are CZ01, CZ02, IOU and the default is the last one, so the next step
    // already wraps round to the first.
    EXPECT_EQ(chart.texts.previous, QStringLiteral("CZ02"));
    EXPECT_EQ(chart.texts.next, QStringLiteral("CZ01"));
    chart.stepNext();
    update();
    EXPECT_EQ(chart.choices.step, QStringLiteral("CZ01"));
    // Two steps back from CZ01 go through IOU to CZ02, and a single update afterwards is enough.
    // The cycle caption then names the step itself, where a reload puts the kind of value.
    chart.stepPrevious();
    chart.stepPrevious();
    update();
    EXPECT_EQ(chart.choices.step, QStringLiteral("CZ02"));
    EXPECT_EQ(chart.texts.cycleCaption, QStringLiteral("CZ02"));

    load({{"PGE", "SFm", "Ex", "rDXGF", "CZ05", 1}});
    reload();
    chart.stepNext();
    update();
    EXPECT_EQ(chart.choices.step, QStringLiteral("CZ05"));
    EXPECT_EQ(chart.texts.previous, QStringLiteral("CZ05"));
    EXPECT_EQ(chart.texts.next, QStringLiteral("CZ05"));
}

TEST_F(ChartData, WithoutAnExistingVintageTheExistingSeriesStayEmpty) {
    // The New rows must not slip into the existing series when no existing vintage can be chosen.
    // Those series still count as drawn, because drawn follows the boxes and not the points.
    load({{"PGE", "SFm", "New", "rDXGF", "IOU", 1}, {"Any", "MFm", "New", "rDXGF", "IOU", 1}});
    reload();
    EXPECT_TRUE(chart.choices.existingVintages.isEmpty());
    for (int s = 0; s < 5; ++s) {
        EXPECT_TRUE(chart.series[static_cast<std::size_t>(s)].drawn);
        EXPECT_TRUE(chart.series[static_cast<std::size_t>(s)].points.empty()) << s;
    }
    EXPECT_TRUE(chart.yRange.empty);
}

TEST_F(ChartData, SeriesUpdateLeavesChoicesAndTextsAndTheGridFilter) {
    load({{"PGE", "SFm", "Ex", "rDXGF", "IOU", 1}, {"SCE", "SFm", "Ex", "rDXGF", "IOU", 1}});
    // The filter hides the PGE row from the grid. The chart has to read past it and still leave
    // the filter, its text and the filtered count of 1 as they were.
    impacts.setFilter(QStringLiteral("PA = \"SCE\""), [](const DataSet& d, int record) {
        return d.asString(record, d.fieldIndex(QStringLiteral("PA"))) == QLatin1String("SCE");
    });
    impacts.setFiltered(true);
    reload();
    EXPECT_EQ(chart.series[1].points.size(), 1u) << "every loaded row is drawn";
    EXPECT_TRUE(impacts.isFiltered());
    EXPECT_EQ(impacts.recordCount(), 1);
    EXPECT_EQ(impacts.filterText(), QStringLiteral("PA = \"SCE\""));

    // The changed title and description act as markers: if a series update rebuilt the texts,
    // "kept" would be overwritten.
    chart.texts.chartTitle = QStringLiteral("kept");
    chart.settings.pge = false;
    titles.description = QStringLiteral("another");
    seriesUpdate();
    EXPECT_FALSE(chart.series[1].drawn);
    EXPECT_TRUE(chart.series[1].points.empty());
    EXPECT_EQ(chart.series[2].points.size(), 1u);
    EXPECT_EQ(chart.texts.chartTitle, QStringLiteral("kept"));
    EXPECT_EQ(impacts.recordCount(), 1);
}

TEST(ChartZoom, HalvesAndTheUpperLeftQuarterOfThePlotArea) {
    const QRectF plot(40, 20, 400, 300);
    // Half of the width 400 is 200, so the right half starts at 40 + 200 = 240. The plot's offset
    // of 40 and 20 must be carried into the result.
    EXPECT_EQ(chartZoomRect(ChartZoom::LeftHalf, plot), QRectF(40, 20, 200, 300));
    EXPECT_EQ(chartZoomRect(ChartZoom::RightHalf, plot), QRectF(240, 20, 200, 300));
    EXPECT_EQ(chartZoomRect(ChartZoom::UpperLeftQuarter, plot), QRectF(40, 20, 200, 150));
}

TEST(ChartZoom, OnlyCategoriesInTheRangeShownAreLabelled) {
    struct Case {
        int count;
        double min;
        double max;
        std::vector<int> shown;
    };
    // Categories sit on whole numbers from 0 to count - 1, with half a unit of margin at both
    // ends. Limits are inclusive, so category 2 is labelled in both halves when the split falls
    // exactly on 2.0.
    const Case cases[] = {
        {5, -0.5, 4.5, {0, 1, 2, 3, 4}}, // not zoomed
        {5, -0.5, 2.0, {0, 1, 2}},       // left half
        {5, 2.0, 4.5, {2, 3, 4}},        // right half
        {5, 1.2, 1.8, {}},               // between two categories
        {0, -0.5, 0.5, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(categoriesInRange(c.count, c.min, c.max), c.shown) << c.min << ".." << c.max;
}

TEST_F(ChartData, ThePictureTitlesSayWhichMeasureStepAndValuesAreShown) {
    // The default type is cWtd, yet its only row is at CZ01 and the step is IOU. The titles are
    // built from choices and settings, so they are complete even with no point plotted.
    load({{"PGE", "SFm", "Ex", "rDXGF", "IOU", 10},
          {"PGE", "MFm", "Ex", "rDXGF", "CZ01", 30},
          {"PGE", "MFm", "Ex", "cWtd", "CZ01", 30}});
    reload();
    EXPECT_EQ(chartPictureTitles(chart),
              (QStringList{"A measure", "Measure: M-1    Measure Qualifier: Q1",
                           "BldgLoc: IOU    values: APreWBkWh    existing vintage: Ex"
                           "    HVAC type: cWtd"}));
    // With locations on the X axis, the last line has to name a building type as the step, and a
    // factor other than 1 follows the column name.
    chart.settings.xAxis = ChartXAxis::Location;
    chart.settings.unit = ChartUnit::therm;
    chart.settings.baseline = ChartBaseline::CodeStandard;
    chart.settings.scaleBy = QStringLiteral("1000");
    reload();
    EXPECT_EQ(chartPictureTitles(chart).last(),
              QStringLiteral(
                  "BldgType: SFm    values: AStdWBtherm X 1000    existing vintage: Ex    HVAC type: cWtd"));
}
