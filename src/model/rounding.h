#pragma once

namespace vanto {

// Rounds x to `digits` significant digits, ties to the even multiple; the rounding of impact
// displays, exports and cost-effectiveness values (three digits there). 0, infinities, NaN and
// a digit count below 1 return x unchanged, as does a result too large for a double.
double RoundToSignificant(int digits, double x);

} // namespace vanto
