/*
 * Turns the current cost row into the display texts of the detail panels. costPanelFor checks that
 * there is a row, then lets the fill helpers copy its fields; the values part also looks up the
 * labour rate and the location multipliers in the caches and computes the cost per installation.
 * Numbers are parsed in the C locale but shown in the user's default locale. Nothing is kept
 * between calls, so the panel must be built again after a row or cache change.
 */
#include "browse/cost_panel.h"

#include "model/hint_text.h"
#include "model/selection_options.h"

#include <QLocale>
#include <optional>

namespace vanto {

namespace {

constexpr int kCommentHintMinimum = 3;
// A double carries 15 decimal digits reliably; showing more would bring back rounding noise.
constexpr int kShownSignificantDigits = 15;

bool noCategory(const QString& category) {
    return category.isEmpty() || category.compare(QLatin1String("NONE"), Qt::CaseInsensitive) == 0 ||
           category.compare(QLatin1String("NA"), Qt::CaseInsensitive) == 0;
}

// Values are read as the data set writes them: C-locale decimals.
std::optional<double> number(const QString& text) {
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// Keeps the default locale's decimal sign but drops the grouping, so 1234.5 is not shown as
// 1,234.5.
QLocale plainLocale() {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

// A product such as 43.72 x 0.91 is shown as 39.7852, not with the binary residue.
QString plainDecimal(double value) {
    // Rounds through text and back: 0.1 + 0.2 is held as 0.30000000000000004, becomes "0.3" here
    // and is then shown with the fewest digits. Both conversions use the C locale, so the user's
    // decimal sign cannot disturb them.
    const double shown = QString::number(value, 'g', kShownSignificantDigits).toDouble();
    return plainLocale().toString(shown, 'f', QLocale::FloatingPointShortest);
}

QString shownDate(const RowReader& row, const char* field) {
    const QDate date = row.date(field);
    return date.isValid() ? formatShortDate(date) : QString();
}

// One term of the installation cost: nothing when it does not count, an error when it counts but
// a value is not a number.
struct Term {
    // Kept apart from value so that "left out" (false) and "counts but unreadable" (true without a
    // value) stay distinct; PerInstallCost treats the first as zero and blanks the result for the
    // second.
    bool counts = false;
    std::optional<double> value;
};

Term installTerm(const QString& constant, const QString& multiplier) {
    // An empty multiplier is not the miss marker, so the term still counts and fails to parse.
    // That happens to labour when a cache value has no comma.
    if (constant.isEmpty() || multiplier == kCostCacheMiss)
        return {};
    const auto c = number(constant);
    const auto m = number(multiplier);
    if (!c || !m)
        return {true, std::nullopt};
    return {true, *c * *m};
}

void fillKeys(CostPanel& panel, const RowReader& row) {
    const QString description = row.text("Description");
    panel.description = {description, WrapHintText(description, kCostHintLineLength), true};
    panel.measCostId = row.text("MeasCostID");
    panel.delivType = row.text("DelivType");
    panel.pa = row.text("PA");
    panel.startDate = shownDate(row, "StartDate");
    panel.location = row.text("BldgLoc");
    panel.bldgType = row.text("BldgType");
    panel.vintage = row.text("BldgVint");
    panel.qualifier = row.text("CostQualifier");
}

void fillDescription(CostPanel& panel, const RowReader& row) {
    panel.sector = row.text("Sector");
    panel.msrAppType = row.text("MeasAppType");
    panel.expiryDate = shownDate(row, "ExpiryDate");
    panel.sourceDesc = row.text("SourceDesc");
}

// Order matters: the categories are read before the rate and multipliers that depend on them, and
// perInstall comes last because it uses panel fields set above.
void fillValues(CostPanel& panel, const RowReader& row, const CostCaches& caches) {
    panel.costType = row.text("CostType");
    panel.normUnits = row.text("NormUnit");
    panel.minUnits = row.text("MinUnit");
    panel.maxUnits = row.text("MaxUnit");
    panel.general = row.text("GenCost");
    panel.labor = row.text("LaborCost");
    panel.material = row.text("MatlCost");
    panel.hours = row.text("InstallHrs");
    panel.laborCategory = row.text("LaborRate");
    panel.laborRate = LaborRateText(panel.laborCategory, caches.laborRates);
    panel.installLabor = row.text("LaborCostConst");
    panel.installMaterial = row.text("MatlCostConst");
    panel.adjustCategory = row.text("LocCostAdj");
    panel.multipliers = CostMultipliersFor(panel.adjustCategory, caches.adjustments);
    panel.perUnit = CostValueText(row.text("NomCostValue"));
    panel.perInstall = PerInstallCost(panel.installLabor, panel.installMaterial, panel.multipliers);
}

} // namespace

QString LaborRateText(const QString& laborCategory, const LaborRateCache& cache) {
    if (noCategory(laborCategory))
        return {};
    // The lookup is case-sensitive, although NONE and NA are recognised in either case.
    return cache.baseRate(laborCategory).value_or(kCostCacheMiss);
}

CostMultipliers CostMultipliersFor(const QString& adjustCategory, const CostAdjustmentCache& cache) {
    if (noCategory(adjustCategory))
        return {kNoCostMultiplier, kNoCostMultiplier};
    // The key has the form that CostAdjustmentCache::add builds, type followed directly by
    // location: "HVAC" gives "HVACIOU". The record's own BldgLoc plays no part.
    const std::optional<QString> value = cache.value(adjustCategory + QStringLiteral("IOU"));
    if (!value)
        return {kCostCacheMiss, kCostCacheMiss};
    const qsizetype comma = value->indexOf(QLatin1Char(','));
    if (comma < 0)
        return {*value, QString()};
    // "0.98,1.12" gives material 0.98 and labour 1.12, the order in which the cache joins them.
    return {value->left(comma), value->mid(comma + 1)};
}

// Labour 100 x 1.12 plus material 50 x 0.98 is 112 + 49, shown as "161"; with an empty labour
// constant it is "49". One unreadable counted term blanks the whole result, so a partial sum is
// not mistaken for the full cost.
QString PerInstallCost(const QString& laborConst, const QString& materialConst, const CostMultipliers& mult) {
    const Term labor = installTerm(laborConst, mult.labor);
    const Term material = installTerm(materialConst, mult.material);
    if ((labor.counts && !labor.value) || (material.counts && !material.value))
        return {};
    return plainDecimal(labor.value.value_or(0) + material.value.value_or(0));
}

QString CostValueText(const QString& value) {
    const auto parsed = number(value);
    // Two decimals are forced, so "12.5" becomes 12.50 where the locale uses a point.
    return parsed ? plainLocale().toString(*parsed, 'f', 2) : QString();
}

CostPanel costPanelFor(const DataSet& costs, const CostCaches& caches, bool reviewComment) {
    CostPanel panel;
    if (!costs.isOpen())
        return panel;
    const RowReader row(costs);
    // An open data set can still have no current row; the default panel then goes back with hasRow
    // false.
    if (!row.hasRow())
        return panel;
    panel.hasRow = true;
    fillKeys(panel, row);
    fillDescription(panel, row);
    panel.comment = costCommentFor(costs, reviewComment);
    fillValues(panel, row, caches);
    return panel;
}

DetailField costCommentFor(const DataSet& costs, bool reviewComment) {
    if (!costs.isOpen())
        return {};
    const RowReader row(costs);
    if (reviewComment)
        return {row.text("ReviewComment"), {}, true};
    const QString comment = row.text("Comment");
    const bool hinted = comment.size() > kCommentHintMinimum;
    return {comment, hinted ? WrapHintText(comment, kCostHintLineLength) : QString(), true};
}

// Brings back one panel per call. With both hidden, the first call shows the values and the second
// the description; with both shown, nothing changes.
void CostDetailSections::showMore() {
    if (!valuesShown)
        valuesShown = true;
    else
        descriptionShown = true;
}

} // namespace vanto
