// Number texts, label texts and log lines, character for character.
#include <gtest/gtest.h>

#include "NumberText.h"
#include "ResultTexts.h"

namespace {

struct IntegerCase {
    std::int64_t value;
    int width;
    std::string text;
};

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

TEST(NumberSlot, KeepsThirtyCharacters) {
    EXPECT_EQ(NumberSlot(std::string(31, '9')), std::string(30, '9'));
    EXPECT_EQ(NumberSlot("12.300"), "12.300");
}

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

TEST(ResultsLogLine, FieldsSeparatedByThreeBlanks) {
    EXPECT_EQ(ResultsLogLine("mask01.bmp", Measures(1234, 131, 12.3, 7.5, 1.11)),
              "mask01.bmp     1234     131   12.300   7.500   1.1100\r\n");
    EXPECT_EQ(ResultsLogLine("full black.bmp", Measures(179600, 1889, 100.0, 0.0, 0.08)),
              "full black.bmp   179600    1889   100.000   0.000   0.0800\r\n");
}

}  // namespace
