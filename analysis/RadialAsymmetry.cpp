#include "RadialAsymmetry.h"

#include <algorithm>
#include <cmath>

#include "Boundary.h"
#include "Canvas.h"
#include "Rounding.h"

void FindInnerRadius(ShapeRecord& record) {
    // Only the smallest distance is ever used, so one pass finds it; sorting the list would cost
    // count² / 2 comparisons on a ragged mask.
    const auto first = record.BoundaryDistance.begin() + 1;
    record.InnerRadius =
        record.BoundaryCount < 1 ? 0.0 : *std::min_element(first, first + record.BoundaryCount);
}

std::int64_t LargestInsideSquare(double innerRadius) {
    // The sum is exact in extended precision; the distance grows with the squared distance, so
    // the inside test reduces to one threshold on it, with the same outcome for every pixel.
    const long double limit = static_cast<long double>(innerRadius) + 1.0L;
    auto inside = [limit](std::int64_t square) { return DistanceOfSquare(square) <= limit; };
    auto square = static_cast<std::int64_t>(std::floor(limit * limit));
    while (inside(square + 1)) ++square;
    while (square > 0 && !inside(square)) --square;
    return square;
}

void MarkRadialPixels(ShapeRecord& record, TCanvas& pane2) {
    // Locals throughout: a pixel write could otherwise alias the record's fields and force
    // them to be reloaded for every pixel.
    const std::int64_t largestInside = LargestInsideSquare(record.InnerRadius);
    const int centreX = record.CentreX;
    const int centreY = record.CentreY;
    const std::int32_t* objectX = record.ObjectX.data();
    const std::int32_t* objectY = record.ObjectY.data();
    const std::int32_t count = record.ObjectCount;
    std::int32_t inside = 0;
    for (std::int32_t k = 1; k <= count; ++k) {
        if (SquaredDistance(objectX[k], objectY[k], centreX, centreY) > largestInside) continue;
        ++inside;
        if (pane2.Contains(objectX[k], objectY[k])) pane2.PixelAt(objectX[k], objectY[k]) = clWhite;
    }
    record.RadialCount = inside;
}

void ComputeRadialMetric(ShapeMeasures& record) {
    record.RadialMetric = PercentOutside(record.ObjectCount, record.RadialCount);
}
