#pragma once

#include <cstdint>
#include <vector>

#include "ObjectPlane.h"
#include "RunTable.h"

// A pixel corner: pixel (x, y) is the square [x, x + 1] × [y, y + 1], so its corners are
// (x, y), (x + 1, y), (x, y + 1) and (x + 1, y + 1).
struct Corner {
    std::int64_t X = 0;
    std::int64_t Y = 0;

    bool operator==(const Corner&) const = default;
    auto operator<=>(const Corner&) const = default;
};

// The convex hull of the object pixels (the squares, not their centres): its corners in
// counter-clockwise order for x right and y up (clockwise as seen on screen, where y runs down),
// without corners in the middle of an edge, starting from the top-left one. Only the leftmost
// and the rightmost pixel corner on each horizontal grid line can be hull corners, so the hull
// is built from those, already in order (monotone chain with integer cross products): O(h)
// after one pass over the rows' words, for a plane of h rows. Empty for an empty plane; any
// object pixel gives at least a unit square, so a hull never has fewer than 4 corners.
std::vector<Corner> ConvexHullOfPixels(const ObjectPlane& plane);
// The same from the plane's object runs, kept by a pass that found them (runs.Kept()).
std::vector<Corner> ConvexHullOfPixels(const RunTable& runs);

// Twice the area of the polygon (shoelace formula, exact): the hull's area is a multiple of ½.
std::int64_t TwiceArea(const std::vector<Corner>& polygon);

// (b − a) × (c − a): positive when a, b, c turn counter-clockwise for x right and y up.
inline std::int64_t Cross(Corner a, Corner b, Corner c) {
    return (b.X - a.X) * (c.Y - a.Y) - (b.Y - a.Y) * (c.X - a.X);
}
