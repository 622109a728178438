#include "Distance.h"

#include <cmath>

double DistanceOfSquaredDistance(std::int64_t squaredDistance) {
    return static_cast<double>(std::sqrt(static_cast<long double>(squaredDistance)));
}

std::int64_t LargestInsideSquaredDistance(double innerRadius) {
    // The sum is exact in extended precision. Start from the square of the limit and step to
    // the last squared distance that passes the very test a pixel is put to.
    const long double limit = static_cast<long double>(innerRadius) + 1.0L;
    auto inside = [limit](std::int64_t square) {
        return DistanceOfSquaredDistance(square) <= limit;
    };
    auto square = static_cast<std::int64_t>(std::floor(limit * limit));
    while (inside(square + 1)) ++square;
    while (square > 0 && !inside(square)) --square;
    return square;
}
