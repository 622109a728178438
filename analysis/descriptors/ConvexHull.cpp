#include "ConvexHull.h"

#include <algorithm>
#include <bit>

namespace {

// The four corners of the first and the last object pixel of every row that has one.
std::vector<Corner> RowEndCorners(const ObjectPlane& plane) {
    std::vector<Corner> corners;
    const int words = static_cast<int>(plane.WordsPerRow());
    for (int y = 0; y < plane.Height(); ++y) {
        const std::uint64_t* row = plane.Row(y);
        int first = 0;
        while (first < words && row[first] == 0) ++first;
        if (first == words) continue;
        int last = words - 1;
        while (row[last] == 0) --last;
        const std::int64_t left = first * 64 + std::countr_zero(row[first]);
        const std::int64_t right = last * 64 + 63 - std::countl_zero(row[last]) + 1;
        for (const std::int64_t x : {left, right}) {
            corners.push_back({x, y});
            corners.push_back({x, y + 1});
        }
    }
    return corners;
}

// Andrew's monotone chain on corners sorted by x, then y. A corner that makes no left turn is
// dropped, so corners in the middle of an edge do not stay.
std::vector<Corner> MonotoneChain(std::vector<Corner> points) {
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (points.size() < 3) return points;
    std::vector<Corner> hull(2 * points.size());
    std::size_t k = 0;
    for (const Corner p : points) {  // lower chain, left to right
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
        hull[k++] = p;
    }
    const std::size_t lowerSize = k + 1;
    for (std::size_t i = points.size() - 1; i-- > 0;) {  // upper chain, right to left
        while (k >= lowerSize && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    hull.resize(k - 1);  // the last corner is the first again
    return hull;
}

}  // namespace

std::vector<Corner> ConvexHullOfPixels(const ObjectPlane& plane) {
    return MonotoneChain(RowEndCorners(plane));
}

std::int64_t TwiceArea(const std::vector<Corner>& polygon) {
    std::int64_t twice = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Corner a = polygon[i];
        const Corner b = polygon[(i + 1) % polygon.size()];
        twice += a.X * b.Y - b.X * a.Y;
    }
    return twice;
}
