#pragma once

#include <cstdint>

// Distances from the centroid. A distance is the square root of the integer squared distance,
// taken in extended precision and stored as double; it never decreases as the squared distance
// grows, so comparisons of distances can be made on squared distances.

// In 64 bits: on a mask measured whole, thousands of pixels a side, squares pass 32 bits.
inline std::int64_t SquaredDistance(int x, int y, int centreX, int centreY) {
    const std::int64_t dx = std::int64_t{x} - centreX;
    const std::int64_t dy = std::int64_t{y} - centreY;
    return dx * dx + dy * dy;
}

double DistanceOfSquaredDistance(std::int64_t squaredDistance);

// The largest squared distance whose distance is at most InnerRadius + 1.0: an object pixel is
// inside the circle exactly when its squared distance is no larger.
std::int64_t LargestInsideSquaredDistance(double innerRadius);
