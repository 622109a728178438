#include "RadialAsymmetry.h"

#include <algorithm>

#include "Canvas.h"
#include "Distance.h"

void FindInnerRadius(ShapeRecord& record) {
    // Only the smallest distance is ever used, so one pass finds it; sorting the list would cost
    // count² / 2 comparisons on a ragged mask.
    const auto first = record.BoundaryDistance.begin() + 1;
    record.InnerRadius =
        record.BoundaryCount < 1 ? 0.0 : *std::min_element(first, first + record.BoundaryCount);
}

void MarkRadialPixels(ShapeRecord& record, TCanvas& pane2) {
    // Locals throughout: a pixel write could otherwise alias the record's fields and force
    // them to be reloaded for every pixel.
    const std::int64_t largestInside = LargestInsideSquaredDistance(record.InnerRadius);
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
