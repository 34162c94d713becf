/*
 * Builds the data of an impact chart from the loaded impact rows: ten point series, the vertical
 * range, the available choices and the texts around the plot. ConfigureChart is the entry point;
 * it reads the rows, refreshes choices and texts as its flags ask, and fills the series last,
 * because they depend on the chosen step, vintage, HVAC type and categories. One of building type
 * and location lies on the x axis and the other is stepped through, one value at a time. The step
 * methods change just the choice, so the chart follows after another ConfigureChart call.
 */
#include "impacts/chart_data.h"

#include "db/dataset.h"
#include "db/dataset_guards.h"
#include "model/catalog_row.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vanto {

namespace {

constexpr unsigned kBlack = 0x000000;
constexpr unsigned kBlue = 0x0000FF;
constexpr unsigned kSCEColor = 0xB5005A;
constexpr unsigned kSDGColor = 0x60AE6D;
constexpr unsigned kSCGColor = 0xF1915C;

// An RGB colour with a transparency in percent as 0xAARRGGBB.
constexpr unsigned withTransparency(unsigned rgb, int percent) {
    // Adding 50 before dividing by 100 rounds to the nearest integer: 31 percent gives (17595 +
    // 50) / 100 = 176, where plain truncation would give 175.
    const unsigned alpha = static_cast<unsigned>((255 * (100 - percent) + 50) / 100);
    return alpha << 24 | rgb;
}

// Rows carrying either text belong to the same series, the first or the sixth.
const QStringList kAnyPAs{QStringLiteral("Any"), QStringLiteral("All")};
const QString kNewVintage = QStringLiteral("New");

bool caseInsensitiveLess(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

void addOnce(QStringList& list, const QString& value) {
    // The comparison is case-sensitive although the later sort is not, so "ex" and "Ex" would stay
    // two entries, in the order they were met.
    if (!list.contains(value))
        list << value;
}

void sortList(QStringList& list) {
    std::stable_sort(list.begin(), list.end(), caseInsensitiveLess);
}

// The previous choice when it is still there, else the first preferred value present, else the
// first entry; empty for an empty list.
QString choose(const QStringList& list, const QString& previous, const QStringList& preferred) {
    if (list.isEmpty())
        return {};
    if (list.contains(previous))
        return previous;
    for (const QString& p : preferred)
        if (list.contains(p))
            return p;
    return list.front();
}

} // namespace

// One loaded impact row as the chart reads it.
struct ImpactChart::Row {
    QString pa;
    QString bldgType;
    QString bldgVint;
    QString bldgLoc;
    QString bldgHVAC;
    double y = 0;

    // Any name other than "BldgType" yields the location, so callers pass names that come from
    // chartXField or chartSteppedField.
    const QString& field(const QString& name) const {
        return name == QLatin1String("BldgType") ? bldgType : bldgLoc;
    }
};

namespace {

// Every loaded row: the filter is off while they are read, with the grid's controls held so that
// it is not redrawn in between; both come back however the read ends.
template <typename Row> std::vector<Row> readRows(DataSet& impacts, const QString& yColumn) {
    std::vector<Row> rows;
    if (!impacts.isOpen())
        return rows;
    // Declared before the filter guard and therefore destroyed after it: the filter is back on
    // before the controls are released.
    const ControlsDisabled disabled(impacts);
    const FilterOff unfiltered(impacts);
    // Named so that the bytes behind constData outlive the loop; a pointer into a temporary would
    // dangle.
    const QByteArray y = yColumn.toLatin1();
    // The count is read with the filter off and so covers the filtered-out rows too.
    for (int i = 0; i < impacts.recordCount(); ++i) {
        const RowReader row(impacts, impacts.recordAt(i));
        rows.push_back({row.text("PA"), row.text("BldgType"), row.text("BldgVint"), row.text("BldgLoc"),
                        row.text("BldgHVAC"), row.number(y.constData())});
    }
    return rows;
}

} // namespace

const std::array<ChartSeriesDef, 10>& chartSeriesDefs() {
    // The order is relied on by index: five existing-vintage series, then five new ones, each
    // group in the order of the tick boxes in seriesTicked.
    static const std::array<ChartSeriesDef, 10> defs{{
        {"Series1", "Any: Existing", kAnyPAs, false, withTransparency(kBlack, 0)},
        {"Series2", "PGE:Existing", {"PGE"}, false, withTransparency(kBlue, 0)},
        {"Series3", "SCE:Existing", {"SCE"}, false, withTransparency(kSCEColor, 1)},
        {"Series4", "SDG:Existing", {"SDG"}, false, withTransparency(kSDGColor, 0)},
        {"Series5", "SCG:Existing", {"SCG"}, false, withTransparency(kSCGColor, 0)},
        {"Series6", "All:New", kAnyPAs, true, withTransparency(kBlack, 38)},
        {"Series7", "PGE:New", {"PGE"}, true, withTransparency(kBlue, 32)},
        {"Series8", "SCE:New", {"SCE"}, true, withTransparency(kSCEColor, 33)},
        {"Series9", "SDG:New", {"SDG"}, true, withTransparency(kSDGColor, 33)},
        {"Series10", "SCG:New", {"SCG"}, true, withTransparency(kSCGColor, 31)},
    }};
    return defs;
}

bool seriesTicked(const ChartSettings& s, int series) {
    // Series 7, for example, is not below 5, so it needs newVintage, and 7 % 5 = 2 selects sce.
    const bool vintage = series < 5 ? s.existing : s.newVintage;
    const bool pa[] = {s.all, s.pge, s.sce, s.sdge, s.scg};
    return vintage && pa[series % 5];
}

QString chartYColumn(const ChartSettings& s) {
    const char* base = s.baseline == ChartBaseline::PreExisting ? "APre" : "AStd";
    const char* savings = s.savings == ChartSavings::WholeBuilding ? "WB" : "EU";
    // Indexed by the numeric value of the unit, so the order must follow the enumeration.
    // PreExisting with WholeBuilding and unit value 0 gives "APreWBkWh".
    const char* units[] = {"kWh", "kW", "therm"};
    return QLatin1String(base) + QLatin1String(savings) + QLatin1String(units[static_cast<int>(s.unit)]);
}

QString chartXField(ChartXAxis axis) {
    return axis == ChartXAxis::BldgType ? QStringLiteral("BldgType") : QStringLiteral("BldgLoc");
}

QString chartSteppedField(ChartXAxis axis) {
    return chartXField(axis == ChartXAxis::BldgType ? ChartXAxis::Location : ChartXAxis::BldgType);
}

void ImpactChart::ConfigureChart(DataSet& impacts, const ChartTitles& titles, bool SeriesOnly,
                                 bool UpdateOnly, double axisMin, double axisMax) {
    const std::vector<Row> rows = readRows<Row>(impacts, chartYColumn(settings));
    // With SeriesOnly the choices and texts stay as they are. UpdateOnly keeps the choices but
    // shows the current step as the caption, where a full reload shows the stepped field's name.
    // The step labels come after the reload because they look up the new step list.
    if (!SeriesOnly) {
        if (UpdateOnly)
            texts.cycleCaption = choices.step;
        else
            fullReload(rows);
        setStepLabels();
        setTitles(titles);
    }
    fillSeries(rows, axisMin, axisMax);
}

void ImpactChart::fullReload(const std::vector<Row>& rows) {
    // Saved before the reset below clears them, so that choose can keep each one that still occurs
    // in the new rows.
    const QString previousStep = choices.step;
    const QString previousVintage = choices.existingVintage;
    const QString previousHVAC = choices.hvacType;
    choices = {};
    // The new-vintage series are switched off by each full reload and stay undrawn until the
    // setting is turned on again.
    settings.newVintage = false;
    const QString stepped = chartSteppedField(settings.xAxis);
    for (const Row& row : rows) {
        addOnce(choices.steps, row.field(stepped));
        addOnce(choices.buildingTypes, row.bldgType);
        addOnce(choices.locations, row.bldgLoc);
        // New construction has its own series, so it just enables that option and is not offered
        // among the existing vintages.
        if (row.bldgVint == kNewVintage)
            choices.newEnabled = true;
        else
            addOnce(choices.existingVintages, row.bldgVint);
        if (row.bldgHVAC != QLatin1String("NULL"))
            addOnce(choices.hvacTypes, row.bldgHVAC);
    }
    for (QStringList* list : {&choices.steps, &choices.existingVintages, &choices.hvacTypes,
                              &choices.buildingTypes, &choices.locations})
        sortList(*list);
    const bool byType = settings.xAxis == ChartXAxis::BldgType;
    // The sorted list fixes the x positions: a point's x is its label's index here.
    choices.categories = byType ? choices.buildingTypes : choices.locations;
    choices.step =
        choose(choices.steps, previousStep, byType ? QStringList{"IOU"} : QStringList{"SFm", "OfS"});
    choices.existingVintage = choose(choices.existingVintages, previousVintage, {"Ex"});
    choices.hvacType = choose(choices.hvacTypes, previousHVAC, {"cWtd", "rWtd"});
    texts.cycleCaption = stepped;
}

void ImpactChart::setStepLabels() {
    const qsizetype n = choices.steps.size();
    const qsizetype at = choices.steps.indexOf(choices.step);
    if (n == 0 || at < 0) {
        texts.previous.clear();
        texts.next.clear();
        return;
    }
    // Both neighbours wrap around. With three steps and the first one current, next is index 1 and
    // previous is (0 + 3 - 1) % 3 = 2; a single step is its own neighbour.
    texts.next = choices.steps[(at + 1) % n];
    texts.previous = choices.steps[(at + n - 1) % n];
}

void ImpactChart::setTitles(const ChartTitles& titles) {
    const char* units[] = {"kWh Energy impact", "kW Demand impact", "therm Energy impact"};
    texts.leftAxisTitle = QLatin1String(units[static_cast<int>(settings.unit)]);
    if (settings.scaleBy != QLatin1String("1"))
        texts.leftAxisTitle += " X " + settings.scaleBy;
    texts.measureLabel = "Measure: " + titles.measureID;
    texts.qualifierLabel = "Measure Qualifier: " + titles.qualifier;
    texts.chartTitle = titles.description;
}

bool ImpactChart::rowInSeries(const Row& row, const ChartSeriesDef& def) const {
    if (row.field(chartSteppedField(settings.xAxis)) != choices.step || !def.pas.contains(row.pa))
        return false;
    if (row.bldgVint != (def.newVintage ? kNewVintage : choices.existingVintage))
        return false;
    // The HVAC type matters only when there are at least two to choose from. With one or none,
    // rows marked "NULL" pass as well.
    return choices.hvacTypes.size() <= 1 || row.bldgHVAC == choices.hvacType;
}

double ImpactChart::scaled(double value) const {
    // The scale is compared as text, and a text other than these two leaves the value unchanged.
    // With "0.001", 2500 becomes 2.5.
    if (settings.scaleBy == QLatin1String("0.001"))
        return value / 1000;
    if (settings.scaleBy == QLatin1String("1000"))
        return value * 1000;
    return value;
}

void ImpactChart::fillSeries(const std::vector<Row>& rows, double axisMin, double axisMax) {
    double low = settings.fixY ? axisMin : 1000;
    double high = settings.fixY ? axisMax : -1000;
    if (settings.yZero && low > 0)
        low = 0;
    // Starting from reversed infinities lets the first point set both limits; if no point is
    // added, low stays above high, which marks the data as empty.
    double dataLow = std::numeric_limits<double>::infinity();
    double dataHigh = -std::numeric_limits<double>::infinity();
    const QString xField = chartXField(settings.xAxis);
    for (std::size_t i = 0; i < series.size(); ++i) {
        ChartSeries& s = series[i];
        // Cleared before the tick test, so an unticked series keeps no old points; it does not
        // widen the range either.
        s.points.clear();
        s.drawn = seriesTicked(settings, static_cast<int>(i));
        if (!s.drawn)
            continue;
        for (const Row& row : rows) {
            if (!rowInSeries(row, chartSeriesDefs()[i]))
                continue;
            const QString& label = row.field(xField);
            const double y = scaled(row.y);
            s.points.push_back({static_cast<double>(choices.categories.indexOf(label)), y, label});
            dataLow = std::min(dataLow, y);
            dataHigh = std::max(dataHigh, y);
        }
        // Stable, so points of the same category keep the order of their rows.
        std::stable_sort(s.points.begin(), s.points.end(),
                         [](const ChartPoint& a, const ChartPoint& b) { return a.x < b.x; });
    }
    const bool empty = dataLow > dataHigh;
    yRange.fixed = settings.fixY;
    yRange.empty = empty && !settings.fixY;
    // A fixed range can be widened by the data but not narrowed: 0 to 10 with values from 2 to 14
    // becomes 0 to 14. Without points the given limits stand, and the range does not count as
    // empty.
    if (settings.fixY) {
        yRange.min = empty ? low : std::min(low, dataLow);
        yRange.max = empty ? high : std::max(high, dataHigh);
    } else {
        yRange.min = empty ? 0 : dataLow;
        yRange.max = empty ? 0 : dataHigh;
    }
}

void ImpactChart::stepPrevious() {
    const qsizetype n = choices.steps.size();
    // A step missing from the list counts as the first, so stepping back lands on the last entry;
    // in stepNext its index -1 plus 1 leads to the first.
    if (n > 0)
        choices.step =
            choices.steps[(std::max<qsizetype>(choices.steps.indexOf(choices.step), 0) + n - 1) % n];
}

void ImpactChart::stepNext() {
    const qsizetype n = choices.steps.size();
    if (n > 0)
        choices.step = choices.steps[(choices.steps.indexOf(choices.step) + 1) % n];
}

QRectF chartZoomRect(ChartZoom zoom, const QRectF& plot) {
    const double halfWidth = plot.width() / 2;
    switch (zoom) {
    case ChartZoom::LeftHalf:
        return {plot.left(), plot.top(), halfWidth, plot.height()};
    case ChartZoom::RightHalf:
        return {plot.left() + halfWidth, plot.top(), halfWidth, plot.height()};
    case ChartZoom::UpperLeftQuarter:
        return {plot.left(), plot.top(), halfWidth, plot.height() / 2};
    }
    return plot;
}

std::vector<int> categoriesInRange(int count, double min, double max) {
    std::vector<int> shown;
    // Rounding up skips a category cut off at the left edge, and the clamp handles a negative
    // minimum: 0.4 to 3.2 with ten categories gives 1, 2 and 3.
    for (int i = std::max(0, static_cast<int>(std::ceil(min))); i < count && i <= max; ++i)
        shown.push_back(i);
    return shown;
}

QStringList chartPictureTitles(const ImpactChart& chart) {
    const ChartTexts& t = chart.texts;
    const ChartSettings& s = chart.settings;
    QStringList lines;
    if (!t.chartTitle.isEmpty())
        lines << t.chartTitle;
    lines << t.measureLabel + QStringLiteral("    ") + t.qualifierLabel;
    QString shown = chartSteppedField(s.xAxis) + QStringLiteral(": ") + chart.choices.step +
                    QStringLiteral("    values: ") + chartYColumn(s);
    if (s.scaleBy != QLatin1String("1"))
        shown += QStringLiteral(" X ") + s.scaleBy;
    if (!chart.choices.existingVintage.isEmpty() && s.existing)
        shown += QStringLiteral("    existing vintage: ") + chart.choices.existingVintage;
    // The same condition under which rowInSeries filters by HVAC type, so the picture names the
    // type just when it restricts the points.
    if (chart.choices.hvacTypes.size() > 1)
        shown += QStringLiteral("    HVAC type: ") + chart.choices.hvacType;
    lines << shown;
    return lines;
}

} // namespace vanto
