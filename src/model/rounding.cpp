#include "model/rounding.h"

#include <cmath>

namespace vanto {

namespace {

// 10^n in extended precision; exact for the exponents rounding meets in practice.
long double PowerOfTen(int n) {
    return std::pow(10.0L, static_cast<long double>(n));
}

// The exponent of the decimal place x is rounded to. k is truncated toward zero, so for
// |x| < 1 it is one too large, which the "- digits" instead of "+ 1 - digits" makes up for.
int RoundingExponent(int digits, long double magnitude) {
    const int k = static_cast<int>(std::trunc(std::log10(magnitude)));
    return magnitude >= 1.0L ? k + 1 - digits : k - digits;
}

// Scales by multiplying or dividing with an exact power of ten rather than by 10^-p, which
// would itself be rounded. nearbyint rounds ties to even in the default rounding mode.
double RoundedInExtendedPrecision(int digits, double x) {
    const long double value = x;
    const int p = RoundingExponent(digits, std::fabs(value));
    if (p < 0) {
        const long double scale = PowerOfTen(-p);
        return static_cast<double>(std::nearbyint(value * scale) / scale);
    }
    const long double scale = PowerOfTen(p);
    return static_cast<double>(std::nearbyint(value / scale) * scale);
}

} // namespace

double RoundToSignificant(int digits, double x) {
    if (x == 0.0 || !std::isfinite(x) || digits < 1) {
        return x;
    }
    const double rounded = RoundedInExtendedPrecision(digits, x);
    // Near the top of the range the rounded value may not fit a double; keep x then.
    return std::isfinite(rounded) ? rounded : x;
}

} // namespace vanto
