/*
 * Checks the conversions between the server's text forms and native values: dates as days since
 * 2000-01-01, timestamps as microseconds since that midnight, and numbers, booleans and query
 * parameters. The parsers return an empty optional for text they do not accept, so each group
 * pairs exact results with rejected spellings. Where a formatter exists, its output is checked
 * against the same values, since stored data must survive the way back.
 */
#include "db/pg_text.h"

#include <QDate>
#include <QDateTime>
#include <QTimeZone>
#include <cmath>
#include <gtest/gtest.h>

using namespace vanto;
using namespace vanto::pgtext;

// Day numbers as the server computes them: SELECT d - date '2000-01-01'.
TEST(DataSetPgText, DatesParseToDaysSince2000AndFormatBack) {
    struct Case {
        const char* text;
        std::int32_t days;
    };
    // 2000-03-01 is 31 + 29 = 60 because 2000 is a leap year. 2016-02-29 is 16 years with 4 leap
    // days, 5844, plus 59, giving 5903. There is no year zero: 0001-12-31 BC is the day just
    // before 0001-01-01.
    const Case cases[] = {
        {"2000-01-01", 0},
        {"2000-03-01", 60},
        {"1999-12-31", -1},
        {"2016-02-29", 5903},
        {"1970-01-01", -10957},
        {"0001-01-01", -730119},
        {"0001-12-31 BC", -730120},
        {"0044-03-15 BC", -746117},
        {"10000-01-01", 2921940},
        {"infinity", kDateInfinity},
        {"-infinity", kDateMinusInfinity},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseDate(c.text), c.days) << c.text;
        EXPECT_EQ(formatDate(c.days), c.text) << c.text;
    }
    EXPECT_EQ(toQDate(5903), QDate(2016, 2, 29));
    EXPECT_EQ(fromQDate(QDate(2016, 2, 29)), 5903);
    // A QDate has no infinity, so the special value becomes an invalid date.
    EXPECT_FALSE(toQDate(kDateInfinity).isValid());
}

TEST(DataSetPgText, MalformedDatesAreRejected) {
    // Covers days and months that do not exist, missing leading zeros, a short year, trailing
    // text, another order and year zero.
    for (const char* text : {"2015-02-29", "2016-13-01", "2016-00-10", "2016-1-01", "16-01-01", "2016-01-01x",
                             "01/02/2016", "", "0000-01-01", "2016-04-31"})
        EXPECT_FALSE(parseDate(text).has_value()) << text;
}

TEST(DataSetPgText, TimestampsKeepMicrosecondsAndApplyOffsets) {
    constexpr std::int64_t day = 86'400'000'000;
    struct Case {
        const char* text;
        std::int64_t micros;
    };
    // An offset is subtracted to reach UTC: 01:00 at +01 is 0, and 00:00 at -05:30 is 05:30, or
    // 19,800 seconds. Offsets may carry seconds. Times before 2000 count downwards, so one second
    // earlier is -1,000,000.
    const Case cases[] = {
        {"2000-01-01 00:00:00", 0},
        {"2000-01-02 00:00:00.5", day + 500'000},
        {"2000-01-01 13:45:10.123456", (13 * 3600 + 45 * 60 + 10) * 1'000'000LL + 123'456},
        {"1999-12-31 23:59:59", -1'000'000},
        {"2000-01-01 01:00:00+01", 0},
        {"2000-01-01 00:00:00-05:30", (5 * 3600 + 30 * 60) * 1'000'000LL},
        {"2000-01-01 00:53:28+00:53:28", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseTimestamp(c.text), c.micros) << c.text;
    // The fraction is written without trailing zeros, .5 and not .500000, and left out when it is
    // zero.
    EXPECT_EQ(formatTimestamp(day + 500'000), "2000-01-02 00:00:00.5");
    EXPECT_EQ(formatTimestamp(-1'000'000), "1999-12-31 23:59:59");
    // The time part is required, with seconds, a valid hour and at most six decimals.
    for (const char* text :
         {"2000-01-01", "2000-01-01 25:00:00", "2000-01-01 10:00", "2000-01-01 10:00:00.1234567"})
        EXPECT_FALSE(parseTimestamp(text).has_value()) << text;
    EXPECT_EQ(toQDateTime(0, true).toUTC(), QDateTime(QDate(2000, 1, 1), QTime(0, 0), QTimeZone::utc()));
    // With false the clock reading is kept: the expected QDateTime names no zone, which Qt takes
    // as local time.
    EXPECT_EQ(toQDateTime(day + 500'000, false), QDateTime(QDate(2000, 1, 2), QTime(0, 0, 0, 500)));
    EXPECT_EQ(fromQDateTime(QDateTime(QDate(2000, 1, 2), QTime(0, 0, 0, 500)), false), day + 500'000);
}

TEST(DataSetPgText, NumbersAndBooleansAcceptWhatTheServerPrints) {
    EXPECT_EQ(parseFloat("0.1"), 0.1);
    EXPECT_EQ(parseFloat("-1.5e-07"), -1.5e-07);
    EXPECT_EQ(parseFloat("1e+308"), 1e308);
    // NaN is unequal to itself, so EXPECT_EQ could not check it.
    EXPECT_TRUE(std::isnan(*parseFloat("NaN")));
    EXPECT_EQ(parseFloat("-Infinity"), -HUGE_VAL);
    for (const char* text : {"", "1,5", "0x10", " 1", "1 ", "abc"})
        EXPECT_FALSE(parseFloat(text).has_value()) << text;
    EXPECT_EQ(parseInteger("-9223372036854775808"), INT64_MIN);
    // One above the largest 64-bit integer must be refused, not wrapped or clamped.
    EXPECT_FALSE(parseInteger("9223372036854775808").has_value());
    EXPECT_FALSE(parseInteger("1.0").has_value());
    EXPECT_EQ(parseBoolean("t"), true);
    EXPECT_EQ(parseBoolean("FALSE"), false);
    EXPECT_EQ(parseBoolean("Yes"), true);
    EXPECT_FALSE(parseBoolean("maybe").has_value());
}

TEST(DataSetPgText, FloatsFormatInTheirShortestExactForm) {
    // Includes a value that needs 17 digits and the smallest positive double, where a fixed
    // shorter precision would lose the exact value.
    for (double v : {0.1, 0.30000000000000004, 1e-5, 123456789.125, -0.0, 1e300, 5e-324}) {
        const std::string text = formatFloat(v);
        EXPECT_EQ(*parseFloat(text), v) << text;
    }
    EXPECT_EQ(formatFloat(0.1), "0.1");
    EXPECT_EQ(formatFloat(HUGE_VAL), "Infinity");
    EXPECT_EQ(formatFloat(std::nan("")), "NaN");
}

TEST(DataSetPgText, NumericTextsCompareByExactValue) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    // Comparison goes by value, not by characters: "9.5" is below "10", and leading or trailing
    // zeros do not count. The 30-digit pair differs only after the point, beyond the precision of
    // a double. NaN equals itself and ranks above numbers.
    const Case cases[] = {
        {"9.5", "10", -1},   {"10.0000", "10", 0},
        {"-10", "-9.5", -1}, {"0.0001", "0.001", -1},
        {"-0.00", "0", 0},   {"NaN", "1e0", 1},
        {"NaN", "NaN", 0},   {"123456789012345678901234567890.1", "123456789012345678901234567890.01", 1},
        {"007", "7", 0},     {"-1", "1", -1},
    };
    for (const Case& c : cases) {
        const int r = compareNumeric(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
        // Swapping the arguments must flip the sign, or a sort built on the comparison would be
        // inconsistent.
        const int back = compareNumeric(c.b, c.a);
        EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.b << " vs " << c.a;
    }
}

TEST(DataSetPgText, ParameterTextsAreExactAndIsoDated) {
    struct Case {
        QVariant value;
        std::optional<std::string> text;
    };
    // A null variant and an invalid date give no text at all, while a null QString gives an empty
    // one. The long integer is one a double cannot hold, so it shows that no floating-point step
    // is involved.
    const Case cases[] = {
        {QVariant(), std::nullopt},
        {QVariant(QDate()), std::nullopt},
        {true, "true"},
        {QVariant::fromValue<qlonglong>(-9007199254740993LL), "-9007199254740993"},
        {0.1, "0.1"},
        {1.0 / 3, "0.3333333333333333"},
        {QDate(2016, 1, 31), "2016-01-31"},
        {QDateTime(QDate(2016, 1, 31), QTime(13, 45, 10, 250)), "2016-01-31T13:45:10.250"},
        {QString("O'Brien"), "O'Brien"},
        {QString::fromUtf8("Ünïcødé"), "Ünïcødé"},
        {QString(), ""},
        {QByteArray("12.50"), "12.50"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toParamText(c.value), c.text) << c.value.toString().toStdString();
    // A C string would end at the zero character and lose "here", so the value is refused.
    EXPECT_THROW(toParamText(QString("cut") + QChar(0) + "here"), std::invalid_argument);
}
