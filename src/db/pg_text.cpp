/*
 * Converts values between the server's text form, compact numbers and Qt types. Dates are counted
 * in days and timestamps in microseconds, both from 2000-01-01, with reserved values for the two
 * infinities. The read helpers share a cursor, pos, which each moves past what it has consumed;
 * the public date and timestamp parsers then accept a text only if the cursor reached its end.
 * Text that does not parse gives nullopt, not an exception. In calendar arithmetic year 0 stands
 * for 1 BC, and the BC suffix is dealt with only when reading and writing text.
 */
#include "db/pg_text.h"

#include <QTime>
#include <QTimeZone>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace vanto::pgtext {

namespace {

constexpr std::int64_t kMicrosPerSecond = 1'000'000;
constexpr std::int64_t kMicrosPerDay = 86'400 * kMicrosPerSecond;
// QDate counts in Julian days, so this links its day numbers to ours.
constexpr std::int64_t kJulianDayOf2000 = 2'451'545;
// Days from 0000-03-01 (proleptic Gregorian) to 2000-01-01, for the civil calendar arithmetic.
constexpr std::int64_t kEraShift = 730'425;

// Days since 2000-01-01 of a proleptic Gregorian date (year 0 is 1 BC).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day at the very end; January and February
    // therefore belong to the year before.
    y -= m <= 2;
    // Division truncates towards zero, so negative years are shifted first to round down: y = -1
    // gives era -1 and yoe 399, keeping yoe within 0 to 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Days since 1 March, with March as month 0. The 153 / 5 steps reproduce the 31 and 30 day
    // pattern: 1 April gives (153 + 2) / 5 = 31.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years have 146,097 days. For 2000-01-01, era is 4 and doe 146,037, so 584,388 + 146,037
    // - 730,425 = 0.
    return era * 146'097 + static_cast<std::int64_t>(doe) - kEraShift;
}

struct Civil {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

// The inverse of daysFromCivil, through the same 400-year eras and March-based years.
Civil civilFromDays(std::int64_t days) {
    const std::int64_t z = days + kEraShift;
    const std::int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
    const auto doe = static_cast<unsigned>(z - era * 146'097);
    // Takes out the leap days before dividing by 365. The last term matters on the final day of an
    // era: doe 146,096 becomes 145,999 and gives year 399, where 146,000 would give 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // January and February were counted with the previous March-based year, so they get their year
    // back here.
    return {static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2), m, d};
}

// The month must already be within 1 to 12, as it indexes the table. The year is the astronomical
// one, so 1 BC (0) is a leap year.
unsigned daysInMonth(std::int64_t year, unsigned month) {
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// Reads exactly `digits` decimal digits (or at least `digits` when atLeast) at pos.
std::optional<std::int64_t> readDigits(std::string_view text, std::size_t& pos, std::size_t digits,
                                       bool atLeast = false) {
    std::size_t end = pos;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9' && (atLeast || end - pos < digits))
        ++end;
    // On failure pos stays where it was; it moves only once the digits are accepted.
    if (end - pos < digits)
        return std::nullopt;
    std::int64_t value = 0;
    for (std::size_t i = pos; i < end; ++i)
        value = value * 10 + (text[i] - '0');
    pos = end;
    return value;
}

bool expect(std::string_view text, std::size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c)
        return false;
    ++pos;
    return true;
}

bool stripSuffix(std::string_view& text, std::string_view suffix) {
    if (!text.ends_with(suffix))
        return false;
    text.remove_suffix(suffix.size());
    return true;
}

std::optional<std::int64_t> readDate(std::string_view text, std::size_t& pos, bool bc) {
    // At least four digits, so that years after 9999 can be read too.
    const auto year = readDigits(text, pos, 4, true);
    if (!year || !expect(text, pos, '-'))
        return std::nullopt;
    const auto month = readDigits(text, pos, 2);
    if (!month || *month < 1 || *month > 12 || !expect(text, pos, '-'))
        return std::nullopt;
    const auto day = readDigits(text, pos, 2);
    // There is no year 0 in the text, hence the test below; 1 BC becomes 0 and 44 BC becomes -43.
    // The month length is checked against this converted year, since leap years depend on it.
    const std::int64_t y = bc ? 1 - *year : *year;
    if (!day || *day < 1 || *day > daysInMonth(y, static_cast<unsigned>(*month)) || *year == 0)
        return std::nullopt;
    return daysFromCivil(y, static_cast<unsigned>(*month), static_cast<unsigned>(*day));
}

std::optional<std::int64_t> readTimeOfDay(std::string_view text, std::size_t& pos) {
    const auto h = readDigits(text, pos, 2);
    // Hour 24 and second 60 are let through and simply carry over: 24:00:00 yields a full
    // kMicrosPerDay, the start of the next day.
    if (!h || *h > 24 || !expect(text, pos, ':'))
        return std::nullopt;
    const auto m = readDigits(text, pos, 2);
    if (!m || *m > 59 || !expect(text, pos, ':'))
        return std::nullopt;
    const auto s = readDigits(text, pos, 2);
    if (!s || *s > 60)
        return std::nullopt;
    std::int64_t micros = ((*h * 60 + *m) * 60 + *s) * kMicrosPerSecond;
    if (expect(text, pos, '.')) {
        const std::size_t start = pos;
        const auto fraction = readDigits(text, pos, 1, true);
        // The digit count, not the value, sets the scale: ".05" reads as 5 with two digits and
        // becomes 50,000 microseconds. More than six digits are refused rather than rounded.
        const std::size_t digits = pos - start;
        if (!fraction || digits > 6)
            return std::nullopt;
        std::int64_t scaled = *fraction;
        for (std::size_t i = digits; i < 6; ++i)
            scaled *= 10;
        micros += scaled;
    }
    return micros;
}

// "+01", "-05:30", "+00:53:28" -> seconds east of UTC.
std::optional<std::int64_t> readOffset(std::string_view text, std::size_t& pos) {
    // The caller has checked that pos is at a sign.
    const int sign = text[pos] == '-' ? -1 : 1;
    ++pos;
    const auto h = readDigits(text, pos, 2);
    if (!h)
        return std::nullopt;
    std::int64_t seconds = *h * 3600;
    // Minutes, then seconds, each optional. The sign is applied to the sum at the end, so "-05:30"
    // is -(18,000 + 1,800) = -19,800.
    for (int factor : {60, 1}) {
        if (!expect(text, pos, ':'))
            break;
        const auto part = readDigits(text, pos, 2);
        if (!part)
            return std::nullopt;
        seconds += *part * factor;
    }
    return sign * seconds;
}

// For values below 100 only.
std::string twoDigits(unsigned v) {
    return {static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)};
}

// A parameter travels as a NUL-terminated text: a NUL inside would silently cut it short.
std::string withoutNul(std::string text) {
    if (text.find('\0') != std::string::npos)
        throw std::invalid_argument("a parameter cannot carry the character U+0000");
    return text;
}

// Invalid dates and times are "no value": SQL NULL.
template <class T> std::optional<std::string> isoText(const T& value, Qt::DateFormat format) {
    if (!value.isValid())
        return std::nullopt;
    return value.toString(format).toStdString();
}

} // namespace

std::optional<std::int32_t> parseDate(std::string_view text) {
    // Neither infinity has ten characters and a BC date is longer, so this path can skip those
    // cases. Four-digit years also need no range check.
    if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
        // The common "YYYY-MM-DD" without the general parser's bookkeeping.
        std::size_t pos = 0;
        const auto days = readDate(text, pos, false);
        return days && pos == 10 ? std::optional<std::int32_t>(static_cast<std::int32_t>(*days))
                                 : std::nullopt;
    }
    if (text == "infinity")
        return kDateInfinity;
    if (text == "-infinity")
        return kDateMinusInfinity;
    const bool bc = stripSuffix(text, " BC");
    std::size_t pos = 0;
    const auto days = readDate(text, pos, bc);
    // The bounds themselves are excluded because they stand for the infinities; a finite date must
    // not turn into one.
    if (!days || pos != text.size() || *days <= kDateMinusInfinity || *days >= kDateInfinity)
        return std::nullopt;
    return static_cast<std::int32_t>(*days);
}

std::optional<std::int64_t> parseTimestamp(std::string_view text) {
    if (text == "infinity")
        return kTimestampInfinity;
    if (text == "-infinity")
        return kTimestampMinusInfinity;
    // The suffix comes at the very end, after time and offset, but the year is read first, so it
    // has to be removed beforehand.
    const bool bc = stripSuffix(text, " BC");
    std::size_t pos = 0;
    const auto days = readDate(text, pos, bc);
    if (!days || !expect(text, pos, ' '))
        return std::nullopt;
    const auto time = readTimeOfDay(text, pos);
    if (!time)
        return std::nullopt;
    // The time always counts forward from midnight, also before 2000: 1999-12-31 23:00:00 is -1
    // day plus 23 hours, one hour below zero.
    std::int64_t micros = *days * kMicrosPerDay + *time;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        const auto offset = readOffset(text, pos);
        if (!offset)
            return std::nullopt;
        // Local time minus the offset east of UTC is UTC: "2000-01-01 01:00:00+01" gives 0.
        // Without an offset the value stays the wall-clock time as written.
        micros -= *offset * kMicrosPerSecond;
    }
    if (pos != text.size())
        return std::nullopt;
    return micros;
}

// from_chars reads the server's "NaN", "Infinity" and "-Infinity" itself.
std::optional<double> parseFloat(std::string_view text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || stop != end || text.empty())
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> parseInteger(std::string_view text) {
    std::int64_t value = 0;
    // from_chars takes neither leading blanks nor a "+", and a number beyond 64 bits is reported
    // through ec, so all of these give nullopt.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

std::optional<bool> parseBoolean(std::string_view text) {
    std::string lower(text);
    // Only ASCII letters are folded, independent of the locale.
    for (char& c : lower)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (const char* word : {"t", "true", "y", "yes", "on", "1"})
        if (lower == word)
            return true;
    for (const char* word : {"f", "false", "n", "no", "off", "0"})
        if (lower == word)
            return false;
    return std::nullopt;
}

namespace {

// The digits are views into the text given to splitDecimal, which must outlive this value.
struct Decimal {
    bool nan = false;
    bool negative = false;
    std::string_view whole;    // without leading zeros
    std::string_view fraction; // without trailing zeros
};

Decimal splitDecimal(std::string_view text) {
    Decimal d;
    if (text == "NaN") {
        d.nan = true;
        return d;
    }
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        d.negative = text[0] == '-';
        text.remove_prefix(1);
    }
    const std::size_t dot = text.find('.');
    d.whole = text.substr(0, dot);
    d.fraction = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    // Dropping the padding gives equal numbers equal parts: "007.50" and "7.5" both become "7" and
    // "5". compareMagnitude relies on this.
    while (!d.whole.empty() && d.whole.front() == '0')
        d.whole.remove_prefix(1);
    while (!d.fraction.empty() && d.fraction.back() == '0')
        d.fraction.remove_suffix(1);
    if (d.whole.empty() && d.fraction.empty())
        d.negative = false; // -0 equals 0
    return d;
}

// Without leading zeros the longer whole part is the larger; at equal length, text order is number
// order. Fractions compare as text at any length: "5" is above "45", as 0.5 is above 0.45. Only
// the sign of the result has meaning.
int compareMagnitude(const Decimal& a, const Decimal& b) {
    if (a.whole.size() != b.whole.size())
        return a.whole.size() < b.whole.size() ? -1 : 1;
    if (const int c = a.whole.compare(b.whole); c != 0)
        return c;
    return a.fraction.compare(b.fraction);
}

} // namespace

// Works on the digits, so numerics too long for a double still compare exactly.
int compareNumeric(std::string_view a, std::string_view b) {
    const Decimal x = splitDecimal(a), y = splitDecimal(b);
    // NaN equals itself and sorts above every other number, as in PostgreSQL.
    if (x.nan || y.nan)
        return x.nan == y.nan ? 0 : (x.nan ? 1 : -1);
    if (x.negative != y.negative)
        return x.negative ? -1 : 1;
    const int c = compareMagnitude(x, y);
    // Between negatives the larger magnitude is the smaller number, so -10 comes before -2.
    return x.negative ? -c : c;
}

std::string formatDate(std::int32_t days) {
    if (days == kDateInfinity)
        return "infinity";
    if (days == kDateMinusInfinity)
        return "-infinity";
    const Civil c = civilFromDays(days);
    const bool bc = c.year <= 0;
    char buffer[32];
    // Undoes the shift made in readDate: year -43 is written as 0044 with " BC". Years above 9999
    // just take more digits.
    std::snprintf(buffer, sizeof buffer, "%04lld-%s-%s%s", static_cast<long long>(bc ? 1 - c.year : c.year),
                  twoDigits(c.month).c_str(), twoDigits(c.day).c_str(), bc ? " BC" : "");
    return buffer;
}

std::string formatTimestamp(std::int64_t micros) {
    if (micros == kTimestampInfinity)
        return "infinity";
    if (micros == kTimestampMinusInfinity)
        return "-infinity";
    std::int64_t days = micros / kMicrosPerDay;
    std::int64_t rest = micros % kMicrosPerDay;
    // Rounds the day down for moments before 2000: -1 microsecond becomes day -1 with
    // 86,399,999,999 left, that is 1999-12-31 23:59:59.999999.
    if (rest < 0) {
        rest += kMicrosPerDay;
        --days;
    }
    std::string date = formatDate(static_cast<std::int32_t>(days));
    // formatDate puts " BC" right after the date, but in a timestamp it belongs after the time, so
    // it is cut off here and added again at the end.
    const bool bc = date.ends_with(" BC");
    if (bc)
        date.resize(date.size() - 3);
    const std::int64_t seconds = rest / kMicrosPerSecond;
    std::string out = date + ' ' + twoDigits(static_cast<unsigned>(seconds / 3600)) + ':' +
                      twoDigits(static_cast<unsigned>(seconds / 60 % 60)) + ':' +
                      twoDigits(static_cast<unsigned>(seconds % 60));
    if (const std::int64_t fraction = rest % kMicrosPerSecond; fraction != 0) {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, ".%06lld", static_cast<long long>(fraction));
        std::string digits = buffer;
        // Stops at a non-zero digit, since a zero fraction never gets here: 250,000 is written as
        // ".25".
        while (digits.back() == '0')
            digits.pop_back();
        out += digits;
    }
    return bc ? out + " BC" : out;
}

std::string formatFloat(double value) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    char buffer[32];
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // which always fits the buffer.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
}

QDate toQDate(std::int32_t days) {
    // QDate has no infinity, so both become an invalid date.
    if (days == kDateInfinity || days == kDateMinusInfinity)
        return {};
    return QDate::fromJulianDay(days + kJulianDayOf2000);
}

QDateTime toQDateTime(std::int64_t micros, bool utc) {
    if (micros == kTimestampInfinity || micros == kTimestampMinusInfinity)
        return {};
    std::int64_t days = micros / kMicrosPerDay;
    std::int64_t rest = micros % kMicrosPerDay;
    if (rest < 0) {
        rest += kMicrosPerDay;
        --days;
    }
    const QDate date = QDate::fromJulianDay(days + kJulianDayOf2000);
    // QTime holds milliseconds; the microseconds below that are dropped. As rest is not negative
    // here, this always goes to the earlier millisecond.
    const QTime time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(rest / 1000));
    // With utc the count is a UTC moment and is shown in local time; otherwise date and time are
    // taken over as they stand.
    if (utc)
        return QDateTime(date, time, QTimeZone::utc()).toLocalTime();
    return QDateTime(date, time);
}

// The date must be valid; an invalid one has no usable Julian day.
std::int32_t fromQDate(QDate date) {
    return static_cast<std::int32_t>(date.toJulianDay() - kJulianDayOf2000);
}

std::int64_t fromQDateTime(const QDateTime& dateTime, bool utc) {
    // Converted before it is split, because the change of zone can move the date as well as the
    // time.
    const QDateTime moment = utc ? dateTime.toUTC() : dateTime;
    return std::int64_t{fromQDate(moment.date())} * kMicrosPerDay +
           std::int64_t{moment.time().msecsSinceStartOfDay()} * 1000;
}

std::optional<std::string> toParamText(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    // Chosen by the stored type, so that floating-point values go through formatFloat and keep
    // their exact value.
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? "true" : "false";
    case QMetaType::Double:
    case QMetaType::Float:
        return formatFloat(value.toDouble());
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::LongLong:
    case QMetaType::Long:
        return std::to_string(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        return std::to_string(value.toULongLong());
    case QMetaType::QDate:
        return isoText(value.toDate(), Qt::ISODate);
    case QMetaType::QTime:
        return isoText(value.toTime(), Qt::ISODateWithMs);
    case QMetaType::QDateTime:
        // ISO text from Qt carries a "Z" for a UTC value but no offset for a local one.
        return isoText(value.toDateTime(), Qt::ISODateWithMs);
    case QMetaType::QByteArray:
        return withoutNul(value.toByteArray().toStdString());
    default:
        return withoutNul(value.toString().toStdString());
    }
}

} // namespace vanto::pgtext
