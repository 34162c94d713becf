#pragma once

#include <QRectF>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace vanto {

class DataSet;

// rgXaxis: the X field; the other of the two is stepped through with "prev" and "next".
enum class ChartXAxis { Location, BldgType };
enum class ChartUnit { kWh, kWDemand, therm };          // rgUES
enum class ChartBaseline { PreExisting, CodeStandard }; // rgBase
enum class ChartSavings { WholeBuilding, EndUse };      // rgSavings

inline const QStringList kChartScaleFactors{QStringLiteral("0.001"), QStringLiteral("1"),
                                            QStringLiteral("1000")};

// The option controls of the chart window, as a new window starts.
struct ChartSettings {
    ChartXAxis xAxis = ChartXAxis::BldgType;
    ChartUnit unit = ChartUnit::kWh;
    ChartBaseline baseline = ChartBaseline::PreExisting;
    ChartSavings savings = ChartSavings::WholeBuilding;
    QString scaleBy = QStringLiteral("1"); // cbScaleBy
    // gbIOU
    bool all = true;
    bool pge = true;
    bool sce = true;
    bool sdge = true;
    bool scg = true;
    // gbVint
    bool existing = true;
    bool newVintage = false;
    bool fixY = false;  // chkFixY
    bool yZero = false; // cbYzero
};

// One of the ten point series.
struct ChartSeriesDef {
    QString name;  // Series1 .. Series10
    QString title; // "Any: Existing", "PGE:Existing" ...
    QStringList pas;
    bool newVintage = false; // triangles of vintage "New"; else squares of the existing vintage
    unsigned color = 0;      // 0xAARRGGBB, the alpha carrying the transparency
};
const std::array<ChartSeriesDef, 10>& chartSeriesDefs();
inline constexpr int kChartMarkerSize = 5;

// Whether the series is drawn with these check boxes.
bool seriesTicked(const ChartSettings& settings, int series);
// The impact column plotted: APre/AStd, WB/EU, kWh/kW/therm.
QString chartYColumn(const ChartSettings& settings);
QString chartXField(ChartXAxis axis);
QString chartSteppedField(ChartXAxis axis);

// The combo boxes and lists a full reload fills from the loaded impacts.
struct ChartChoices {
    QStringList steps; // cbXOptions: values of the stepped field
    QString step;
    bool newEnabled = false;      // cbNew: the impacts hold vintage "New"
    QStringList existingVintages; // cbExVint
    QString existingVintage;
    QStringList hvacTypes; // cbHVAC
    QString hvacType;
    QStringList buildingTypes;
    QStringList locations;
    QStringList categories; // X axis labels: a point's X is the index of its label here
};

struct ChartTexts {
    QString cycleCaption;   // panCycleGraph
    QString previous;       // lblPrev
    QString next;           // lblNext
    QString leftAxisTitle;  // "kWh Energy impact", followed by " X " and the factor unless it is "1"
    QString chartTitle;     // the measure description
    QString measureLabel;   // chtLabel
    QString qualifierLabel; // lblChartMsrQual
};

struct ChartPoint {
    double x = 0;
    double y = 0;
    QString label;
    bool operator==(const ChartPoint&) const = default;
};

struct ChartSeries {
    bool drawn = false;
    std::vector<ChartPoint> points; // ascending X
};

// The left axis: a fixed range, or automatic over the points shown (empty when there are none).
struct ChartRange {
    bool fixed = false;
    bool empty = true;
    double min = 0;
    double max = 0;
};

struct ChartTitles {
    QString measureID;
    QString description;
    QString qualifier;
};

// The impact chart without its window: the options, the choices of the last full reload, and the
// series, texts and Y range that ConfigureChart computes from the impact data set.
class ImpactChart {
public:
    ChartSettings settings;
    ChartChoices choices;
    ChartTexts texts;
    std::array<ChartSeries, 10> series;
    ChartRange yRange;

    // Full reload (false, false), quick update (false, true) or series update (true, true). Reads
    // every loaded impact row whatever the data set's filter, which is left as it was. axisMin and
    // axisMax are the left axis's range now, where a fixed range starts from.
    void ConfigureChart(DataSet& impacts, const ChartTitles& titles, bool SeriesOnly, bool UpdateOnly,
                        double axisMin = 0, double axisMax = 0);

    // "prev" and "next": the stepped value before or after the shown one, round the end; the
    // caller then runs a quick update.
    void stepPrevious();
    void stepNext();

private:
    struct Row;
    void fullReload(const std::vector<Row>& rows);
    void setStepLabels();
    void setTitles(const ChartTitles& titles);
    void fillSeries(const std::vector<Row>& rows, double axisMin, double axisMax);
    bool rowInSeries(const Row& row, const ChartSeriesDef& def) const;
    double scaled(double value) const;
};

// The zoom actions: the left or right half of the plot area at full height, or its upper-left
// quarter.
enum class ChartZoom { LeftHalf, RightHalf, UpperLeftQuarter };
QRectF chartZoomRect(ChartZoom zoom, const QRectF& plotArea);

// The X categories whose positions (0, 1, ...) lie in the axis range shown: after a zoom only these
// are labelled, the others would pile up at the edges.
std::vector<int> categoriesInRange(int count, double min, double max);

// The lines a saved picture of the chart carries above the plot, so that it says what it shows:
// the measure and qualifier, the value of the stepped field, and which impact values are plotted.
QStringList chartPictureTitles(const ImpactChart& chart);

} // namespace vanto
