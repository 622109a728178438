#include "DerivedMeasures.h"

#include "Rounding.h"

namespace {

// 1.115 turns a count of boundary pixels into an outline length; the perimeter's digits, and
// with them the label and log texts, depend on this exact value.
constexpr long double kPerimeterFactor = 1.115L;
// 12.56 is 4π to two decimals, so a filled disc, with perimeter² = 4π × area, scores 1; the
// log format's digits depend on this exact value.
constexpr long double kShapeDivisor = 12.56L;

}  // namespace

void ComputePerimeter(ShapeMeasures& measures) {
    measures.Perimeter =
        static_cast<std::int32_t>(RoundHalfEven(measures.BoundaryCount * kPerimeterFactor));
}

void ComputeRadialMetric(ShapeMeasures& measures) {
    measures.RadialMetric = PercentOutside(measures.ObjectCount, measures.RadialCount);
}

void ComputePointMetric(ShapeMeasures& measures) {
    measures.PointMetric = PercentOutside(measures.ObjectCount, measures.PointCount);
}

void ComputeShapeFactor(ShapeMeasures& measures) {
    const long double divisor = measures.ObjectCount * kShapeDivisor;
    // In 64 bits: a Perimeter above 46,340 would overflow a 32-bit square.
    const std::int64_t perimeterSquared = std::int64_t{measures.Perimeter} * measures.Perimeter;
    const double quotient = static_cast<double>(perimeterSquared / divisor);
    measures.ShapeFactor = RoundToDecimals(quotient, 2);
}

void ComputeDerivedMeasures(ShapeMeasures& measures) {
    ComputePerimeter(measures);
    ComputeRadialMetric(measures);
    ComputePointMetric(measures);
    ComputeShapeFactor(measures);
}
