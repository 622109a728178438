// The measures' arithmetic on given counts. The rows marked "precision" come out right only in
// extended precision with the ×10 and ×100 products never rounded to double first.
#include <gtest/gtest.h>

#include "DerivedMeasures.h"
#include "Distance.h"
#include "RadialAsymmetry.h"
#include "ShapeRecord.h"

namespace {

struct PerimeterCase {
    int boundaryCount;
    int perimeter;
};

TEST(ComputePerimeter, RoundsTheProductHalfToEven) {
    const PerimeterCase cases[] = {
        {0, 0},
        {1, 1},
        {4, 4},
        {8, 9},
        {36, 40},
        {422, 471},
        {564, 629},
        {100, 112} /* 111.5 */,
        {300, 334} /* 334.5 */,
        {500, 558} /* 557.5 */,
        {2700, 3010} /* 3010.5 */,
        {2900, 3234} /* 3233.5 */,
        {89376, 99654},
    };
    for (const auto& c : cases) {
        ShapeRecord record;
        record.BoundaryCount = c.boundaryCount;
        ComputePerimeter(record);
        EXPECT_EQ(record.Perimeter, c.perimeter) << "BoundaryCount " << c.boundaryCount;
    }
}

struct ShapeFactorCase {
    int objectCount;
    int perimeter;
    double shapeFactor;
};

TEST(ComputeShapeFactor, KeepsTwoDecimals) {
    const ShapeFactorCase cases[] = {
        {1, 1, 0.08},       {4, 4, 0.32},     {5, 4, 0.25},      {9, 9, 0.72},
        {100, 40, 1.27},    {676, 112, 1.48}, {5776, 334, 1.54}, {31417, 629, 1.00},
        {15700, 471, 1.12},  // the quotient is exactly 1.125: 112.5 goes to the even 112
        {9420, 471, 1.88},   // precision: in doubles the quotient falls below 1.875
        {7500, 471, 2.35},   // precision: 100 × quotient rounded to double would be 235.5
        {1, 0, 0.0},
    };
    for (const auto& c : cases) {
        ShapeRecord record;
        record.ObjectCount = c.objectCount;
        record.Perimeter = c.perimeter;
        ComputeShapeFactor(record);
        EXPECT_EQ(record.ShapeFactor, c.shapeFactor)
            << c.perimeter << "² / (" << c.objectCount << " × 12.56)";
    }
}

TEST(ComputeShapeFactor, SquaresPerimetersBeyondThirtyTwoBits) {
    ShapeRecord record;
    record.ObjectCount = 89376;  // a 399 × 448 checkerboard
    record.Perimeter = 99654;
    ComputeShapeFactor(record);
    EXPECT_NEAR(record.ShapeFactor, 99654.0 * 99654.0 / (89376 * 12.56), 0.005);
}

struct MetricCase {
    int objectCount;
    int partCount;
    double metric;
};

const MetricCase kMetricCases[] = {
    {5, 5, 0.0},       {2, 0, 100.0},  {4, 3, 25.0},
    {3, 2, 33.3},      {16, 11, 31.2},  // 31.25: 312.5 goes to the even 312
    {16, 9, 43.8},                      // 43.75: 437.5 goes to the even 438
    {80, 31, 61.2},                     // precision: in doubles one unit above 61.25, giving 61.3
    {2000, 1999, 0.1},  // precision: the stored 0.05 lies just above it; ×10 unrounded gives 1
};

TEST(ComputeRadialMetric, PercentOutsideToOneDecimal) {
    for (const auto& c : kMetricCases) {
        ShapeRecord record;
        record.ObjectCount = c.objectCount;
        record.RadialCount = c.partCount;
        ComputeRadialMetric(record);
        EXPECT_EQ(record.RadialMetric, c.metric) << c.objectCount << ", " << c.partCount;
    }
}

TEST(ComputePointMetric, PercentWithoutPartnerToOneDecimal) {
    for (const auto& c : kMetricCases) {
        ShapeRecord record;
        record.ObjectCount = c.objectCount;
        record.PointCount = c.partCount;
        ComputePointMetric(record);
        EXPECT_EQ(record.PointMetric, c.metric) << c.objectCount << ", " << c.partCount;
    }
}

// The first slot after sorting slots 1..n in ascending order by selection sort.
double SmallestAfterSelectionSort(std::vector<double> slots, int count) {
    for (int i = 1; i <= count; ++i) {
        int minimum = i;
        for (int j = i + 1; j <= count; ++j) {
            if (slots[minimum] > slots[j]) minimum = j;
        }
        std::swap(slots[i], slots[minimum]);
    }
    return slots.size() > 1 ? slots[1] : 0.0;
}

TEST(FindInnerRadius, EqualsTheFirstSlotOfTheSortedList) {
    struct Case {
        std::vector<double> slots;  // slot 0 unused, as in the record
        int boundaryCount;
    };
    const Case cases[] = {
        {{0.0, 2.0, 1.0, 0.0, 1.0}, 4},            // a row of four: the centroid pixel itself
        {{0.0, 1.5, 1.0, 1.0, 2.0, 1.0}, 5},       // equal minima
        {{0.0, 3.0}, 1},                           // one boundary pixel
        {{0.0, 2.0, 1.5, 1.5, 5.0, 0.0, 0.0}, 4},  // slots after the count stay 0.0, unread
        {{0.0, 0.0}, 0},                           // no boundary pixel: 0.0
    };
    for (const auto& c : cases) {
        ShapeRecord record;
        record.BoundaryDistance = c.slots;
        record.BoundaryCount = c.boundaryCount;
        FindInnerRadius(record);
        EXPECT_EQ(record.InnerRadius, SmallestAfterSelectionSort(c.slots, c.boundaryCount));
    }
}

TEST(LargestInsideSquaredDistance, IsTheThresholdOfTheDistanceTest) {
    for (double innerRadius :
         {0.0, 1.0, 1.4142135623730951, 2.0, 2.23606797749979, 99.0, 99.00505037623081, 448.0}) {
        const std::int64_t threshold = LargestInsideSquaredDistance(innerRadius);
        const long double limit = static_cast<long double>(innerRadius) + 1.0L;
        EXPECT_LE(DistanceOfSquaredDistance(threshold), limit) << innerRadius;
        EXPECT_GT(DistanceOfSquaredDistance(threshold + 1), limit) << innerRadius;
    }
}

}  // namespace
