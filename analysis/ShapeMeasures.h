#pragma once

#include <cstdint>

// The five measures of a mask and the values they are derived from. The passes fill the counts,
// sums and the centroid; ComputeDerivedMeasures fills the last four.
struct ShapeMeasures {
    std::int32_t ObjectCount = 0;  // the area, in pixels
    // 64-bit: a mask measured whole (thousands of pixels a side) overflows 32-bit sums.
    std::int64_t SumX = 0;
    std::int64_t SumY = 0;
    std::int32_t CentreX = 0;  // the centroid, rounded half to even
    std::int32_t CentreY = 0;
    std::int32_t BoundaryCount = 0;  // object pixels touching the background across an edge
    double InnerRadius = 0.0;        // the smallest distance of a boundary pixel from the centroid
    std::int32_t RadialCount = 0;    // object pixels at most InnerRadius + 1.0 from the centroid
    std::int32_t PointCount = 0;     // object pixels whose mirror through the centroid is one too

    std::int32_t Perimeter = 0;
    double RadialMetric = 0.0;  // percent, one decimal
    double PointMetric = 0.0;   // percent, one decimal
    double ShapeFactor = 0.0;   // two decimals

    bool operator==(const ShapeMeasures&) const = default;
};
