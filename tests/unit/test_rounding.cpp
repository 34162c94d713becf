#include "model/rounding.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace vanto {
namespace {

struct RoundingCase {
    int digits;
    double x;
    double expected;
};

void PrintTo(const RoundingCase& c, std::ostream* os) {
    *os << c.digits << " digits of " << c.x;
}

class RoundToSignificantTest : public ::testing::TestWithParam<RoundingCase> {};

TEST_P(RoundToSignificantTest, GivesTheNearestMultiple) {
    const RoundingCase& c = GetParam();
    EXPECT_DOUBLE_EQ(RoundToSignificant(c.digits, c.x), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, RoundToSignificantTest,
    ::testing::Values(
        // The documented examples.
        RoundingCase{3, 1234.5, 1230.0}, RoundingCase{3, 0.012345, 0.0123}, RoundingCase{3, 5.5, 5.5},
        RoundingCase{3, 0.5, 0.5}, RoundingCase{3, 0.0012345, 0.00123},
        // Zero and signs.
        RoundingCase{3, 0.0, 0.0}, RoundingCase{3, -1234.5, -1230.0}, RoundingCase{3, -0.012345, -0.0123},
        // Below 1: k truncates toward zero, yet three digits are kept.
        RoundingCase{3, 0.12345, 0.123}, RoundingCase{3, 0.98765, 0.988}, RoundingCase{3, 0.1, 0.1},
        RoundingCase{3, 0.01, 0.01}, RoundingCase{3, 0.000123456, 0.000123}, RoundingCase{2, 0.0456, 0.046},
        // Exact binary ties go to the even multiple.
        RoundingCase{3, 1235.0, 1240.0}, RoundingCase{3, 1225.0, 1220.0}, RoundingCase{3, -1225.0, -1220.0},
        RoundingCase{3, -1235.0, -1240.0}, RoundingCase{2, 0.125, 0.12}, RoundingCase{2, 0.375, 0.38},
        RoundingCase{1, 2.5, 2.0}, RoundingCase{1, 3.5, 4.0}, RoundingCase{3, 999.5, 1000.0},
        RoundingCase{3, 9995.0, 10000.0},
        // Decimal "ties" that are not ties in binary: the stored value decides. Plain double
        // arithmetic makes each of these an exact tie and rounds the other way.
        RoundingCase{3, 10.05, 10.1}, RoundingCase{3, 10.35, 10.3}, RoundingCase{3, 1.055, 1.05},
        RoundingCase{3, 0.1005, 0.101},
        // Powers of ten and values that need no rounding.
        RoundingCase{3, 1.0, 1.0}, RoundingCase{3, 1000.0, 1000.0}, RoundingCase{3, 12.0, 12.0},
        RoundingCase{3, 123.0, 123.0},
        // Other digit counts and magnitudes.
        RoundingCase{1, 0.0456, 0.05}, RoundingCase{4, 1234.5, 1234.0}, RoundingCase{4, 1234.51, 1235.0},
        RoundingCase{5, 3.14159265, 3.1416}, RoundingCase{3, 6.02214076e23, 6.02e23},
        RoundingCase{3, 1.602176634e-19, 1.6e-19}, RoundingCase{3, 987654321.0, 988000000.0}));

TEST(RoundToSignificant, LeavesValuesItCannotRoundUnchanged) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(RoundToSignificant(3, inf), inf);
    EXPECT_EQ(RoundToSignificant(3, -inf), -inf);
    EXPECT_TRUE(std::isnan(RoundToSignificant(3, std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(RoundToSignificant(0, 1234.5), 1234.5);
    EXPECT_EQ(RoundToSignificant(-2, 1234.5), 1234.5);
}

TEST(RoundToSignificant, HandlesTheExtremesOfTheDoubleRange) {
    EXPECT_DOUBLE_EQ(RoundToSignificant(3, 1.23456e308), 1.23e308);
    // 1.80e308 is beyond the largest double: the value is kept rather than becoming infinite.
    EXPECT_EQ(RoundToSignificant(3, std::numeric_limits<double>::max()), std::numeric_limits<double>::max());
    EXPECT_DOUBLE_EQ(RoundToSignificant(3, 1.23456e-300), 1.23e-300);
}

} // namespace
} // namespace vanto
