/*
 * Checks how scale factors are worked out from text values and then shown as text. techScaleFactor
 * is covered alone by a table of cases. measureScaleFactors is covered with one shared input that
 * each test alters, to show when the technology values count, when the measure's own fields do,
 * and when the result is zero. The last tests cover the text forms and their independence from
 * Qt's default locale.
 */
#include "model/scale_factor.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace vanto {
namespace {

struct FactorCase {
    QString basis;
    QString measure;
    QString baseline;
    double expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FactorCase; a failure then names the three inputs.
void PrintTo(const FactorCase& c, std::ostream* os) {
    *os << c.basis.toStdString() << " M=" << c.measure.toStdString() << " B=" << c.baseline.toStdString();
}

class TechScaleFactorTest : public ::testing::TestWithParam<FactorCase> {};

TEST_P(TechScaleFactorTest, FollowsTheScaleBasis) {
    const FactorCase& c = GetParam();
    EXPECT_DOUBLE_EQ(techScaleFactor(c.basis, c.measure, c.baseline), c.expected);
}

// Delta is baseline minus measure: 60 - 40 = 20. BaseRatio is measure times (baseline - 1): 100 *
// 0.2 = 20 and 50 * (0.5 - 1) = -25.
INSTANTIATE_TEST_SUITE_P(
    Bases, TechScaleFactorTest,
    ::testing::Values(FactorCase{"Delta", "40", "60", 20}, FactorCase{"Delta", "60", "40", -20},
                      FactorCase{"BaseRatio", "100", "1.2", 20}, FactorCase{"BaseRatio", "50", "0.5", -25},
                      FactorCase{"BaseRatio", " 100 ", "1.2", 20},
                      // Any other basis: -1, whatever the values.
                      FactorCase{"Ratio", "100", "1.2", -1}, FactorCase{"", "na", "na", -1},
                      FactorCase{"delta", "40", "60", -1},
                      // A value that is not a number: 0.
                      FactorCase{"Delta", "40", "na", 0}, FactorCase{"Delta", "unknown", "60", 0},
                      FactorCase{"BaseRatio", "", "1.2", 0}, FactorCase{"BaseRatio", "100", "1,2", 0},
                      FactorCase{"Delta", "nan", "60", 0}));

// The two sources give different results, so a test can tell which one was used: the technology
// values give 100 * (1.2 - 1) = 20 and 100 * (1.5 - 1) = 50, the own fields 7 and 8.
MeasureScaleInputs scaledTechMeasure() {
    MeasureScaleInputs in;
    in.enImpCalcType = "Scaled";
    in.impScaleBasis = "BaseRatio";
    in.techBased = true;
    in.msrScaleVal = "100";
    in.stdScaleVal = "1.2";
    in.preScaleVal = "1.5";
    in.stdScaleValField = "7";
    in.preScaleValField = "8";
    return in;
}

TEST(MeasureScaleFactors, TechnologyMeasuresFromTheDatabaseUseTheTechnologyValues) {
    const ScaleFactors f = measureScaleFactors(scaledTechMeasure());
    EXPECT_DOUBLE_EQ(f.codeStd, 20);
    EXPECT_DOUBLE_EQ(f.preExisting, 50);
}

TEST(MeasureScaleFactors, OtherMeasuresUseTheirOwnFieldsZeroWhenNotNumbers) {
    MeasureScaleInputs in = scaledTechMeasure();
    in.techBased = false;
    EXPECT_DOUBLE_EQ(measureScaleFactors(in).codeStd, 7);
    EXPECT_DOUBLE_EQ(measureScaleFactors(in).preExisting, 8);
    in.techBased = true;
    // localMeasure outweighs techBased: with both set, the own fields are still used.
    in.localMeasure = true;
    in.preScaleValField = "n/a";
    EXPECT_DOUBLE_EQ(measureScaleFactors(in).codeStd, 7);
    EXPECT_DOUBLE_EQ(measureScaleFactors(in).preExisting, 0);
}

TEST(MeasureScaleFactors, AreZeroUnlessTheCalculationTypeScales) {
    for (const char* type : {"Standard", "DirectIE", "CrossMeasWtd", ""}) {
        MeasureScaleInputs in = scaledTechMeasure();
        in.enImpCalcType = type;
        EXPECT_DOUBLE_EQ(measureScaleFactors(in).codeStd, 0) << type;
        EXPECT_DOUBLE_EQ(measureScaleFactors(in).preExisting, 0) << type;
    }
    MeasureScaleInputs in = scaledTechMeasure();
    in.enImpCalcType = "ScaledDirectIE";
    EXPECT_DOUBLE_EQ(measureScaleFactors(in).codeStd, 20);
}

TEST(ScaleFactorText, ShowsTwoDecimalsAndEightInTheHint) {
    EXPECT_EQ(scaleFactorText(20), "20.00");
    EXPECT_EQ(scaleFactorText(techScaleFactor("BaseRatio", "100", "1.2")), "20.00");
    EXPECT_EQ(scaleFactorText(-1), "-1.00");
    EXPECT_EQ(scaleFactorText(0.126), "0.13");
    EXPECT_EQ(scaleFactorText(1234.567), "1234.60"); // five significant digits first
    EXPECT_EQ(scaleFactorHint(1.0 / 3.0), "0.33333333");
    EXPECT_EQ(scaleFactorHint(20), "20.00000000");
}

TEST(ScaleFactorText, UsesAPeriodWhateverTheUserLocale) {
    // Holds the process-wide default so that it can be put back before the checks; otherwise later
    // tests would run with German settings, where 1.5 is written with a comma.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString shown = scaleFactorText(1.5);
    double parsed = 0;
    const bool ok = parseScaleNumber("1.5", parsed);
    QLocale::setDefault(saved);
    EXPECT_EQ(shown, "1.50");
    EXPECT_TRUE(ok);
    EXPECT_DOUBLE_EQ(parsed, 1.5);
}

} // namespace
} // namespace vanto
