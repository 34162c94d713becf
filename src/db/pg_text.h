#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QVariant>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Conversions between PostgreSQL's text forms (as the server sends them with DateStyle ISO)
// and the compact values a DataSet stores: days and microseconds since 2000-01-01, doubles
// and 64-bit integers. They accept exactly what the server prints and nothing looser.
namespace vanto::pgtext {

inline constexpr std::int32_t kDateInfinity = INT32_MAX;
inline constexpr std::int32_t kDateMinusInfinity = INT32_MIN;
inline constexpr std::int64_t kTimestampInfinity = INT64_MAX;
inline constexpr std::int64_t kTimestampMinusInfinity = INT64_MIN;

// "2016-01-31", "0044-03-15 BC", "infinity" -> days since 2000-01-01.
std::optional<std::int32_t> parseDate(std::string_view text);
// "2016-01-31 13:45:00.25" or, for timestamptz, with a trailing "+01", "-05:30" -> microseconds
// since 2000-01-01 00:00 (in UTC when an offset is present).
std::optional<std::int64_t> parseTimestamp(std::string_view text);
std::optional<double> parseFloat(std::string_view text); // also NaN, Infinity, -Infinity
std::optional<std::int64_t> parseInteger(std::string_view text);
// "t"/"f" as the server sends them; also true/false, yes/no, on/off, 1/0, y/n (any case).
std::optional<bool> parseBoolean(std::string_view text);

// Orders two numeric texts as the server prints them ("-12.50", "0.0001", "NaN") by their exact
// value, NaN after every number: negative, zero or positive like a three-way comparison.
int compareNumeric(std::string_view a, std::string_view b);

std::string formatDate(std::int32_t days);        // "2016-01-31"
std::string formatTimestamp(std::int64_t micros); // "2016-01-31 13:45:00", fraction when not 0
std::string formatFloat(double value);            // shortest exact form, "NaN", "Infinity"

QDate toQDate(std::int32_t days); // invalid for the infinities
QDateTime toQDateTime(std::int64_t micros, bool utc);
std::int32_t fromQDate(QDate date);
// utc: for timestamptz columns (the instant in UTC); else the wall-clock date and time as they are.
std::int64_t fromQDateTime(const QDateTime& dateTime, bool utc);

// The text a statement parameter carries for a value, or nothing for SQL NULL (a null or
// invalid QVariant, an invalid date or time): booleans "true"/"false", numbers in C locale
// with all digits, dates and times in ISO 8601, byte arrays as they are, everything else
// through QVariant::toString(). Throws std::invalid_argument for text holding U+0000, which
// a parameter cannot carry.
std::optional<std::string> toParamText(const QVariant& value);

} // namespace vanto::pgtext
