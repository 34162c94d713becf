/*
 * Computes the two scale factors of a measure and formats them for display. measureScaleFactors
 * chooses between the technology values and the record's own fields, and both ways read their text
 * through parseScaleNumber.
 */
#include "model/scale_factor.h"

#include "model/rounding.h"

#include <cmath>

namespace vanto {

bool parseScaleNumber(const QString& text, double& value) {
    bool ok = false;
    const double parsed = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

double techScaleFactor(const QString& basis, const QString& measureValue, const QString& baselineValue) {
    const bool delta = basis == QLatin1String("Delta");
    if (!delta && basis != QLatin1String("BaseRatio"))
        return -1;
    double m = 0;
    double b = 0;
    if (!parseScaleNumber(measureValue, m) || !parseScaleNumber(baselineValue, b))
        return 0;
    // With M = 1.2 and B = 3, Delta gives 1.8 and BaseRatio gives 1.2 x 2 = 2.4.
    return delta ? b - m : m * (b - 1);
}

double scaleValueOrZero(const QString& value) {
    double v = 0;
    return parseScaleNumber(value, v) ? v : 0;
}

ScaleFactors measureScaleFactors(const MeasureScaleInputs& in) {
    if (!in.enImpCalcType.contains(QLatin1String("Scale")))
        return {};
    if (in.techBased && !in.localMeasure)
        return {techScaleFactor(in.impScaleBasis, in.msrScaleVal, in.stdScaleVal),
                techScaleFactor(in.impScaleBasis, in.msrScaleVal, in.preScaleVal)};
    return {scaleValueOrZero(in.stdScaleValField), scaleValueOrZero(in.preScaleValField)};
}

QString scaleFactorText(double factor) {
    // 1234.567 becomes 1234.6 and shows as "1234.60".
    return QString::number(RoundToSignificant(5, factor), 'f', 2);
}

QString scaleFactorHint(double factor) {
    return QString::number(RoundToSignificant(12, factor), 'f', 8);
}

} // namespace vanto
