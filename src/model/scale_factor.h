#pragma once

#include <QString>

namespace vanto {

// A scale factor above a baseline technology from the technology scale values as the measure
// panel shows them (M the measure technology's, B the baseline's): "Delta" gives B - M,
// "BaseRatio" gives M x (B - 1), any other basis -1; for "Delta" and "BaseRatio" a value that
// is not a number gives 0.
double techScaleFactor(const QString& basis, const QString& measureValue, const QString& baselineValue);

// A scale value read from a measure record (StdScaleVal, PreScaleVal): 0 when not a number.
double scaleValueOrZero(const QString& value);

// A number as the measure panel's scale boxes hold it ("1.2", " 100 "); nothing for other text.
bool parseScaleNumber(const QString& text, double& value);

// What the measure panel knows of the current measure for its two scale factors.
struct MeasureScaleInputs {
    QString enImpCalcType;
    QString impScaleBasis;
    bool techBased = false;
    bool localMeasure = false;
    // Technology scale values on screen.
    QString msrScaleVal;
    QString stdScaleVal;
    QString preScaleVal;
    // The measure record's own factors, used when they are not computed from technologies.
    QString stdScaleValField;
    QString preScaleValField;
};

struct ScaleFactors {
    double codeStd = 0;     // "Above Code/Std Scale Value: "
    double preExisting = 0; // "Above Pre-existing Scale Value: "
};

// Both factors: 0 unless the calculation type contains "Scale"; from the technology values for
// a technology-based measure from the database; else the record's StdScaleVal and PreScaleVal.
ScaleFactors measureScaleFactors(const MeasureScaleInputs& inputs);

// A factor as shown, fixed-point with 2 decimals after rounding to 5 significant digits
// ("20.00"), and as its hint, 8 decimals after rounding to 12 significant digits. Period as
// decimal separator.
QString scaleFactorText(double factor);
QString scaleFactorHint(double factor);

} // namespace vanto
