#include "export/csv_format.h"

#include "model/rounding.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace vanto {

namespace {

constexpr int kSignificantDigits = 15;
constexpr int kRoundedDigits = 3;
constexpr int kTieDigits = 41;

// 10^0 .. 10^27 in extended precision, all exact (5^27 still fits the 64-bit mantissa): the
// scales of the rounding.
constexpr int kMaxExactPower = 27;
constexpr std::array<long double, kMaxExactPower + 1> kExactPowers = [] {
    std::array<long double, kMaxExactPower + 1> powers{};
    powers[0] = 1.0L;
    for (int i = 1; i <= kMaxExactPower; ++i)
        powers[i] = powers[i - 1] * 10.0L;
    return powers;
}();

// 10^0 .. 10^22, every one exact in a double.
constexpr int kMaxExactDoublePower = 22;
constexpr std::array<double, kMaxExactDoublePower + 1> kExactDoublePowers = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// How far from a half-way point a scaled value computed in double must lie for its rounding to be
// that of the extended-precision steps: its error is below 1000 x 2^-53 (about 1.1e-13), theirs
// far smaller still.
constexpr double kTieMargin = 1e-9;

// 10^-40 .. 10^40 as doubles, some a few ulps off: they only place the decimal exponent.
constexpr int kPowerRange = 40;
constexpr std::array<double, 2 * kPowerRange + 1> kDecimalPowers = [] {
    std::array<double, 2 * kPowerRange + 1> powers{};
    powers[kPowerRange] = 1.0;
    for (int i = 1; i <= kPowerRange; ++i) {
        powers[kPowerRange + i] = powers[kPowerRange + i - 1] * 10.0;
        powers[kPowerRange - i] = powers[kPowerRange - i + 1] / 10.0;
    }
    return powers;
}();

// floor(log10(magnitude)) for a normal positive double, from its binary exponent and one
// comparison. Near a power of ten either neighbour may come out: within 5e-4 of 10^j both give
// the three-digit value 10^j below, so a slightly inexact power does no harm.
int decimalExponent(double magnitude) {
    const auto biased = static_cast<int>(std::bit_cast<std::uint64_t>(magnitude) >> 52);
    const int e = static_cast<int>(std::floor((biased - 1023) * 0.30102999566398120));
    const int next = e + 1;
    if (next < -kPowerRange || next > kPowerRange)
        return e;
    return magnitude >= kDecimalPowers[static_cast<std::size_t>(next + kPowerRange)] ? next : e;
}

// The scaled value rounded in double (one exact power, one correctly rounded step) when it lies
// clearly off a half-way point: it then rounds to the integer the extended-precision steps give.
bool roundedInDouble(double magnitude, int p, int& m) {
    if (p < -kMaxExactDoublePower || p > kMaxExactDoublePower)
        return false;
    const double scaled = p < 0 ? magnitude * kExactDoublePowers[static_cast<std::size_t>(-p)]
                                : magnitude / kExactDoublePowers[static_cast<std::size_t>(p)];
    const double below = std::floor(scaled);
    const double fraction = scaled - below;
    if (std::fabs(fraction - 0.5) <= kTieMargin)
        return false;
    m = static_cast<int>(below) + (fraction > 0.5 ? 1 : 0);
    return true;
}

// Three significant digits as an integer m (100..1000) and the power p of the place they end
// at, so that m x 10^p is exactly the value RoundToSignificant returns: in double where that is
// safe, else with its own extended-precision steps (lrint rounds half to even like its nearbyint
// in the default rounding mode, without saving the floating-point environment). False for
// subnormal x and where 10^|p| is beyond the exact table.
bool roundToThreeDigits(double x, int& m, int& p) {
    if (!std::isnormal(x))
        return false;
    const double magnitude = std::fabs(x);
    p = decimalExponent(magnitude) + 1 - kRoundedDigits;
    if (roundedInDouble(magnitude, p, m))
        return true;
    if (p < -kMaxExactPower || p > kMaxExactPower)
        return false;
    const long double value = magnitude;
    const long double scaled = p < 0 ? value * kExactPowers[static_cast<std::size_t>(-p)]
                                     : value / kExactPowers[static_cast<std::size_t>(p)];
    m = static_cast<int>(std::lrint(scaled));
    return true;
}

// Adds one in the last of the 15 digits; true when that carried out of the first (all nines).
bool roundUp(char (&digits)[kSignificantDigits]) {
    for (int i = kSignificantDigits - 1; i >= 0; --i) {
        if (digits[i] != '9') {
            ++digits[i];
            return false;
        }
        digits[i] = '0';
    }
    digits[0] = '1';
    return true;
}

} // namespace

bool startsLikeFormula(std::string_view utf8) {
    if (utf8.empty())
        return false;
    switch (utf8.front()) {
    case '=':
    case '+':
    case '@':
    case '\t':
    case '\r':
        return true;
    case '-':
        return utf8.size() > 1 && (utf8[1] < '0' || utf8[1] > '9');
    default:
        return false;
    }
}

QString withoutFormulaMark(const QString& field) {
    if (field.startsWith(QLatin1Char('\'')) && startsLikeFormula(field.mid(1, 2).toStdString()))
        return field.mid(1);
    return field;
}

QString QuoteCSVField(const QString& value) {
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    if (startsLikeFormula(value.left(2).toStdString()))
        quoted.prepend(QLatin1Char('\''));
    return QLatin1Char('"') + quoted + QLatin1String("\",");
}

// One pass over the field: fields are short, so a plain loop beats a search call per quote.
void appendQuotedField(std::string& out, std::string_view utf8) {
    out += '"';
    if (startsLikeFormula(utf8))
        out += '\'';
    std::size_t from = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] != '"')
            continue;
        out.append(utf8.data() + from, i + 1 - from);
        out += '"';
        from = i + 1;
    }
    out.append(utf8.data() + from, utf8.size() - from);
    out += "\",";
}

QString csvTableLabel(const QString& label) {
    if (label.startsWith(QLatin1String("DBG_"), Qt::CaseInsensitive))
        return label.mid(4);
    if (label.startsWith(QLatin1String("DBG"), Qt::CaseInsensitive))
        return label.mid(3);
    return label;
}

CsvNumberFormat::CsvNumberFormat(const QLocale& locale)
    : m_decimalPoint(locale.decimalPoint().toStdString()) {}

void CsvNumberFormat::appendRounded(std::string& out, double x) const {
    int m = 0;
    int p = 0;
    if (x == 0.0 || !std::isfinite(x) || !roundToThreeDigits(x, m, p)) {
        appendGeneral(out, RoundToSignificant(kRoundedDigits, x));
        return;
    }
    char digits[4] = {};
    const auto end = std::to_chars(digits, digits + sizeof digits, m).ptr;
    const int count = static_cast<int>(end - digits);
    int kept = count;
    while (kept > 1 && digits[kept - 1] == '0')
        --kept;
    appendDecimal(out, x < 0, std::string_view(digits, static_cast<std::size_t>(kept)), count - 1 + p);
}

void CsvNumberFormat::appendGeneral(std::string& out, double x) const {
    if (x == 0.0) {
        out += '0';
        return;
    }
    if (!std::isfinite(x)) {
        out += std::isnan(x) ? "NAN" : (x < 0 ? "-INF" : "INF");
        return;
    }
    // 41 significant digits show whether the value lies on or above the half-way point after the
    // 15th digit; there the last digit is rounded up, as QLocale rounds an exact tie.
    char text[64];
    const auto end =
        std::to_chars(text, text + sizeof text, std::fabs(x), std::chars_format::scientific, kTieDigits - 1)
            .ptr;
    const char* e = static_cast<const char*>(std::memchr(text, 'e', static_cast<std::size_t>(end - text)));
    int exponent = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent);
    char digits[kSignificantDigits];
    digits[0] = text[0];
    std::memcpy(digits + 1, text + 2, kSignificantDigits - 1);
    if (text[kSignificantDigits + 1] >= '5' && roundUp(digits))
        ++exponent;
    int kept = kSignificantDigits;
    while (kept > 1 && digits[kept - 1] == '0')
        --kept;
    appendDecimal(out, x < 0, std::string_view(digits, static_cast<std::size_t>(kept)), exponent);
}

// digits: the significant digits without trailing zeros; exponent: the power of ten of the first.
void CsvNumberFormat::appendDecimal(std::string& out, bool negative, std::string_view digits,
                                    int exponent) const {
    if (negative)
        out += '-';
    if (exponent < -4 || exponent >= kSignificantDigits) {
        out += digits[0];
        if (digits.size() > 1) {
            out += m_decimalPoint;
            out.append(digits.substr(1));
        }
        out += exponent < 0 ? "E-" : "E+";
        const int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude < 10)
            out += '0';
        char text[4];
        out.append(text, std::to_chars(text, text + sizeof text, magnitude).ptr);
        return;
    }
    if (exponent < 0) {
        out += '0';
        out += m_decimalPoint;
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out.append(digits);
        return;
    }
    const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= integerDigits) {
        out.append(digits);
        out.append(integerDigits - digits.size(), '0');
        return;
    }
    out.append(digits.substr(0, integerDigits));
    out += m_decimalPoint;
    out.append(digits.substr(integerDigits));
}

} // namespace vanto
