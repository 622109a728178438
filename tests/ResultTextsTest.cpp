// Number texts, label texts and log lines, character for character.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

#include "NumberText.h"
#include "ResultTexts.h"

namespace {

struct IntegerCase {
    std::int64_t value;
    int width;
    std::string text;
};

// The width is a minimum: 1234 in 8 gets four leading blanks, while 12345678 in 6 keeps all its
// digits. The sign counts towards the width.
TEST(IntegerText, RightAlignsWithoutCutting) {
    const IntegerCase cases[] = {
        {1234, 8, "    1234"},     {1, 5, "    1"},   {179600, 6, "179600"},
        {12345678, 6, "12345678"}, {-42, 5, "  -42"}, {0, 1, "0"},
    };
    for (const auto& c : cases) EXPECT_EQ(IntegerText(c.value, c.width), c.text) << c.value;
}

struct RealCase {
    double value;
    int width;
    int decimals;
    std::string text;
};

// The halves here, such as 0.125, 2.5 and -3.25, are exact in binary, so they are true ties.
// Rounding to even would give 0.12, 2 and -3.2 instead. Negative zero loses its sign, and 1e20
// does not fit a 64-bit integer.
TEST(RealText, FixedPointWithHalvesAwayFromZero) {
    const RealCase cases[] = {
        {12.3, 2, 1, "12.3"},
        {0.5, 2, 1, "0.5"},
        {100.0, 2, 3, "100.000"},
        {0.0, 2, 3, "0.000"},
        {-0.0, 2, 1, "0.0"},
        {0.08, 2, 4, "0.0800"},
        {1.11, 1, 3, "1.110"},
        {31.2, 2, 3, "31.200"},
        {7.5, 8, 1, "     7.5"},
        {0.125, 1, 2, "0.13"},
        {-0.125, 1, 2, "-0.13"},
        {2.5, 1, 0, "3"},
        {1e20, 1, 1, "100000000000000000000.0"},
        {-3.25, 7, 1, "   -3.3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RealText(c.value, c.width, c.decimals), c.text) << c.value;
    }
}

// Values of every kind a double can hold, for comparing RealText with its printf reference.
double RandomValue(std::mt19937_64& random) {
    // The kind and the sign are drawn first for every value, even for the kind that takes its sign
    // from its own bits.
    const auto pick = random() % 6;
    const double sign = random() % 2 ? -1.0 : 1.0;
    switch (pick) {
        case 0:  // any bits: huge, tiny, subnormal, infinite, NaN
            return std::bit_cast<double>(random());
        case 1:  // an odd multiple of a small power of two: exact halves at some decimals
            // An odd number over 2^k is a tie at k - 1 decimals: 5 / 8 = 0.625 lies exactly
            // between 0.62 and 0.63.
            return sign * std::ldexp(static_cast<double>(2 * (random() % 100000) + 1),
                                     -static_cast<int>(random() % 12 + 1));
        case 2:  // a value as measures have: 0 to 10,000, 3 or 4 digits after the point
            return sign * static_cast<double>(random() % 100000000) / 10000.0;
        case 3: {  // next to an exact half, one step up or down
            // Odd eighths are ties at two decimals. One step below 0.125 has to give 0.12 and one
            // step above 0.13, which catches a scaling that rounds the difference away.
            const double half = std::ldexp(static_cast<double>(2 * (random() % 1000) + 1), -3);
            return sign * std::nextafter(half, random() % 2 ? 0.0 : 1e9);
        }
        case 4:  // around where the scaled digits pass 2^63
            // The exponents run from 50 to 63. With four decimals even 2^50 scales to about
            // 1.13e19, past 2^63 at about 9.22e18; with none, only exponent 63 gets there.
            return sign * std::ldexp(1.0 + std::ldexp(static_cast<double>(random() % 1024), -10),
                                     50 + static_cast<int>(random() % 14));
        default:  // any size, from far below one to far above 2^63
            return sign * std::ldexp(std::uniform_real_distribution<double>(1.0, 2.0)(random),
                                     static_cast<int>(random() % 240) - 120);
    }
}

// The seed is fixed, so a failure comes back on the next run. The assertion stops at the first
// difference, and the hexadecimal form shows the exact value, which a rounded decimal could hide.
TEST(RealText, DigitsMatchPrintfOnSeededValues) {
    std::mt19937_64 random(20260415);
    for (int i = 0; i < 400000; ++i) {
        const double value = RandomValue(random);
        const int decimals = static_cast<int>(random() % 5);
        const int width = static_cast<int>(random() % 12);
        ASSERT_EQ(RealText(value, width, decimals), RealTextByPrintf(value, width, decimals))
            << std::hexfloat << value << " decimals " << decimals << " width " << width;
    }
    // Chosen for the limits: 2^63 itself, its neighbour below, and values that reach it once
    // scaled by 10 or 10000. The smallest subnormals and negative zero test the sign of a result
    // that rounds to zero, and 9.99995 lies where a carry can run through all the digits.
    const double edges[] = {0.0,
                            -0.0,
                            0x1p63,
                            0x1p63 / 10000,
                            std::nextafter(0x1p63, 0.0),
                            -0x1p63 / 10,
                            5e-324,
                            -5e-324,
                            0.5,
                            -0.5,
                            0.05,
                            0.00005,
                            9.99995,
                            std::numeric_limits<double>::max(),
                            HUGE_VAL,
                            -HUGE_VAL,
                            std::numeric_limits<double>::quiet_NaN()};
    for (const double value : edges) {
        for (int decimals = 0; decimals <= 4; ++decimals) {
            EXPECT_EQ(RealText(value, 3, decimals), RealTextByPrintf(value, 3, decimals))
                << std::hexfloat << value << " decimals " << decimals;
        }
    }
}

// A text of 31 characters loses one and a shorter one is unchanged. As all the digits are alike,
// this fixes the length, not which end is cut.
TEST(NumberSlot, KeepsThirtyCharacters) {
    EXPECT_EQ(NumberSlot(std::string(31, '9')), std::string(30, '9'));
    EXPECT_EQ(NumberSlot("12.300"), "12.300");
}

// The area fills 8 places and the perimeter 6. The two percentages follow the equals sign directly
// with one decimal, and the shape factor has one blank and three decimals.
TEST(LabelTexts, PrefixesAndWidths) {
    const std::pair<std::string, std::string> cases[] = {
        {AreaText(1234), "Area =    1234"},
        {AreaText(1), "Area =       1"},
        {AreaText(179600), "Area =  179600"},
        {PerimeterText(131), "Perimeter =   131"},
        {PerimeterText(1), "Perimeter =     1"},
        {PerimeterText(1390), "Perimeter =  1390"},
        {RadialMetricText(12.3), "RA metric =12.3%"},
        {RadialMetricText(0.0), "RA metric =0.0%"},
        {RadialMetricText(100.0), "RA metric =100.0%"},
        {RadialMetricText(5.0), "RA metric =5.0%"},
        {RadialMetricText(0.5), "RA metric =0.5%"},
        {PointMetricText(7.5), "PA metric =7.5%"},
        {PointMetricText(33.3), "PA metric =33.3%"},
        {ShapeFactorText(1.11), "Shape Factor = 1.110"},
        {ShapeFactorText(0.08), "Shape Factor = 0.080"},
        {ShapeFactorText(12.5), "Shape Factor = 12.500"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(text, expected);
}

// The arguments come in the order of the log's columns. Neighbours share a type, so the compiler
// would not notice two that are swapped.
ShapeMeasures Measures(std::int32_t area, std::int32_t perimeter, double radialMetric,
                       double pointMetric, double shapeFactor) {
    ShapeMeasures measures;
    measures.ObjectCount = area;
    measures.Perimeter = perimeter;
    measures.RadialMetric = radialMetric;
    measures.PointMetric = pointMetric;
    measures.ShapeFactor = shapeFactor;
    return measures;
}

// Behind the three blanks the area is right-aligned in 6 places and the perimeter in 5, which is
// why 1234 follows five blanks and 179600 only three. The shape factor has four decimals here, one
// more than on its label. A blank in the file name is kept without quotes.
TEST(ResultsLogLine, FieldsSeparatedByThreeBlanks) {
    EXPECT_EQ(ResultsLogLine("mask01.bmp", Measures(1234, 131, 12.3, 7.5, 1.11)),
              "mask01.bmp     1234     131   12.300   7.500   1.1100\r\n");
    EXPECT_EQ(ResultsLogLine("full black.bmp", Measures(179600, 1889, 100.0, 0.0, 0.08)),
              "full black.bmp   179600    1889   100.000   0.000   0.0800\r\n");
}

}  // namespace
