#include "export/csv_format.h"
#include "model/rounding.h"

#include <QLocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace vanto;

namespace {

std::string rounded(double x, const QLocale& locale = QLocale::c()) {
    std::string out;
    CsvNumberFormat(locale).appendRounded(out, x);
    return out;
}

std::string general(double x, const QLocale& locale = QLocale::c()) {
    std::string out;
    CsvNumberFormat(locale).appendGeneral(out, x);
    return out;
}

// The general format as QLocale writes it, without group separators.
std::string qlocaleGeneral(double x, const char* name) {
    QLocale locale{QString::fromLatin1(name)};
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(x, 'g', 15).toStdString();
}

// Values of every magnitude the exports meet and beyond, both signs, with the neighbours of the
// powers of ten and exact decimal ties.
std::vector<double> numberSample() {
    std::vector<double> values;
    std::mt19937_64 random(20240503);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    for (int exponent = -30; exponent <= 32; ++exponent) {
        const double power = std::pow(10.0, exponent);
        values.push_back(power);
        values.push_back(std::nextafter(power, 0.0));
        values.push_back(std::nextafter(power, 1e308));
        for (const double tie : {1.235, 1.245, 9.995, 5.555, 1.0005, 9.9949999})
            values.push_back(tie * power);
        for (int i = 0; i < 300; ++i)
            values.push_back(mantissa(random) * power);
    }
    const std::size_t positives = values.size();
    for (std::size_t i = 0; i < positives; ++i)
        values.push_back(-values[i]);
    return values;
}

} // namespace

TEST(QuoteCSVField, QuotesEveryFieldDoublesQuotesAndAddsAComma) {
    struct Case {
        QString value;
        QString quoted;
    };
    const std::vector<Case> cases{
        {"", "\"\","},
        {"LED", "\"LED\","},
        {"He said \"hi\"", "\"He said \"\"hi\"\"\","},
        {"\"", "\"\"\"\","},
        {"a,b", "\"a,b\","},
        {"line 1\r\nline 2", "\"line 1\r\nline 2\","},
        {"Größe 5 °F", "\"Größe 5 °F\","},
        {"ends \"", "\"ends \"\"\","},
        {"\"\"", "\"\"\"\"\"\","},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QuoteCSVField(c.value), c.quoted) << c.value.toStdString();
        std::string bytes;
        appendQuotedField(bytes, c.value.toStdString());
        EXPECT_EQ(bytes, c.quoted.toStdString()) << c.value.toStdString();
    }
}

// Texts a spreadsheet would run as formulas get the apostrophe that makes them text; numbers and
// other texts stay as they are, and the local import takes the mark off again.
TEST(QuoteCSVField, MarksFormulaLikeTextsAndTheImportUnmarksThem) {
    struct Case {
        QString value;
        QString quoted;
    };
    const std::vector<Case> cases{
        {"=1+41", "\"'=1+41\","},
        {"+1", "\"'+1\","},
        {"@SUM(A1)", "\"'@SUM(A1)\","},
        {"\t=1", "\"'\t=1\","},
        {"\r=1", "\"'\r=1\","},
        {"-x", "\"'-x\","},
        {"-=1", "\"'-=1\","},
        {"=HYPERLINK(\"http://evil.example\")", "\"'=HYPERLINK(\"\"http://evil.example\"\")\","},
        {"-5", "\"-5\","},
        {"-12.5E+3", "\"-12.5E+3\","},
        {"-", "\"-\","},
        {"a=b", "\"a=b\","},
        {"'quoted'", "\"'quoted'\","},
        {" =1", "\" =1\","},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QuoteCSVField(c.value), c.quoted) << c.value.toStdString();
        std::string bytes;
        appendQuotedField(bytes, c.value.toStdString());
        EXPECT_EQ(bytes, c.quoted.toStdString()) << c.value.toStdString();
        // The field between its quotes, as the import reads it.
        const QString field = c.quoted.mid(1, c.quoted.size() - 3).replace("\"\"", "\"");
        EXPECT_EQ(withoutFormulaMark(field), c.value) << c.value.toStdString();
    }
}

TEST(CsvTableLabel, RemovesTheGridPrefix) {
    struct Case {
        QString label;
        QString shown;
    };
    const std::vector<Case> cases{
        {"dbG_XMWts", "XMWts"},
        {"dbG_IMWts", "IMWts"},
        {"DBG_IMWtGrp", "IMWtGrp"},
        {"dbgSectors", "Sectors"},
        {"DBGroup", "roup"},
        {"dbg", ""},
        {"Technology: Lighting: LED lamps", "Technology: Lighting: LED lamps"},
        {"EnImpact", "EnImpact"},
        {"DB_Table", "DB_Table"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(csvTableLabel(c.label), c.shown) << c.label.toStdString();
}

TEST(CsvNumberFormat, RoundsToThreeSignificantDigitsInTheGeneralFormat) {
    struct Case {
        double value;
        const char* text;
    };
    const std::vector<Case> cases{
        {0.0004567, "0.000457"},
        {123456.0, "123000"},
        {999999.0, "1000000"},
        {1234.5, "1230"},
        {0.012345, "0.0123"},
        {0.0012345, "0.00123"},
        {5.5, "5.5"},
        {0.5, "0.5"},
        {0.0, "0"},
        {-0.0, "0"},
        {-1234.5, "-1230"},
        {999.6, "1000"},
        {1235.0, "1240"}, // ties to the even multiple
        {1225.0, "1220"},
        {100.0, "100"},
        {0.1, "0.1"},
        {0.00012345, "0.000123"},
        {0.000012345, "1.23E-05"},
        {1.23456e14, "123000000000000"},
        {1.23456e15, "1.23E+15"},
        {1e300, "1E+300"},
        {1.2345e-30, "1.23E-30"},
        // No double lies nearer 4.94E-324 than the smallest one.
        {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rounded(c.value), c.text) << c.value;
}

// Half-way points in the fourth digit, exact in binary (ties to even) or just off them (the binary
// value decides, however close the decimal text looks to a tie), negatives, and magnitudes beyond
// the range a double scales exactly in; the expectations are the decimal values rounded by hand.
TEST(CsvNumberFormat, RoundsHalfWayPointsAndExtremeMagnitudesAsWrittenOut) {
    struct Case {
        double value;
        const char* text;
    };
    const std::vector<Case> cases{
        {1.125, "1.12"},     // exact tie: to even
        {1.375, "1.38"},     // exact tie: to even
        {100.5, "100"},      // exact tie
        {101.5, "102"},      // exact tie
        {-100.5, "-100"},    // exact tie, negative
        {0.3125, "0.312"},   // exact tie below one
        {-0.3125, "-0.312"}, // exact tie below one, negative
        {0.6875, "0.688"},   // exact tie below one
        {998.5, "998"},      // exact tie
        {999.5, "1000"},     // exact tie that carries into a fourth digit
        {9995.0, "10000"},   // exact tie that carries
        {12.25, "12.2"},     // exact tie
        {2.675, "2.67"},     // stored as 2.67499999999999982...
        {-2.675, "-2.67"},   // stored as -2.67499999999999982...
        {1.005, "1"},        // stored as 1.00499999999999989...
        {1.015, "1.01"},     // stored as 1.01499999999999990...
        {1.025, "1.02"},     // stored as 1.02499999999999991...
        {12.35, "12.3"},     // stored as 12.3499999999999996...
        {0.9995, "1"},       // stored as 0.99950000000000005...
        {0.00099951, "0.001"},
        {-0.000012345, "-1.23E-05"},
        {1.005e20, "1E+20"},    // exact tie beyond the exact double powers
        {1.015e20, "1.02E+20"}, // exact tie beyond the exact double powers
        {123456789012345678.0, "1.23E+17"},
        {6.02214076e23, "6.02E+23"},
        {-4.4449e30, "-4.44E+30"},
        {1.6e-19, "1.6E-19"},
        {9.995e-10, "9.99E-10"}, // stored just below the tie
    };
    for (const Case& c : cases)
        EXPECT_EQ(rounded(c.value), c.text) << std::hexfloat << c.value;
}

TEST(CsvNumberFormat, UsesTheLocaleDecimalSeparator) {
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(rounded(0.0004567, german), "0,000457");
    EXPECT_EQ(rounded(-12.34, german), "-12,3");
    EXPECT_EQ(rounded(123456.0, german), "123000");
    EXPECT_EQ(rounded(0.000012345, german), "1,23E-05");
    EXPECT_EQ(general(0.1234567890123, german), "0,1234567890123");
}

TEST(CsvNumberFormat, RoundedTextIsTheGeneralFormOfRoundToSignificant) {
    for (const double x : numberSample())
        ASSERT_EQ(rounded(x), general(RoundToSignificant(3, x))) << std::hexfloat << x;
}

TEST(CsvNumberFormat, GeneralFormatMatchesQLocaleWithoutGroupSeparators) {
    for (const char* locale : {"en_US", "de_DE", "fr_FR"}) {
        const QLocale l{QString::fromLatin1(locale)};
        for (const double x : numberSample()) {
            ASSERT_EQ(general(x, l), qlocaleGeneral(x, locale)) << locale << " " << x;
            const double r = RoundToSignificant(3, x);
            ASSERT_EQ(rounded(x, l), qlocaleGeneral(r, locale)) << locale << " " << x;
        }
    }
}

TEST(CsvNumberFormat, WritesUnroundedValuesWithFifteenDigits) {
    EXPECT_EQ(general(0.0004567123), "0.0004567123");
    EXPECT_EQ(general(123456.789), "123456.789");
    EXPECT_EQ(general(0.1 + 0.2), "0.3");
    EXPECT_EQ(general(1.0 / 3.0), "0.333333333333333");
    EXPECT_EQ(general(-2.5e-7), "-2.5E-07");
    EXPECT_EQ(general(584231714712136.5), "584231714712137"); // an exact tie rounds up
    EXPECT_EQ(general(9.999999999999999e22), "1E+23");
    EXPECT_EQ(general(std::numeric_limits<double>::infinity()), "INF");
}
