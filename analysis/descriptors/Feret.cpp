#include "Feret.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace {

std::int64_t SquaredDistance(Corner a, Corner b) {
    const std::int64_t dx = b.X - a.X;
    const std::int64_t dy = b.Y - a.Y;
    return dx * dx + dy * dy;
}

// The direction of a segment as an angle would give it: pointing right, or straight up (−y).
Corner Direction(Corner a, Corner b) {
    std::int64_t dx = b.X - a.X;
    std::int64_t dy = b.Y - a.Y;
    if (dx < 0 || (dx == 0 && dy > 0)) {
        dx = -dx;
        dy = -dy;
    }
    return {dx, -dy};  // x right, y up
}

// Whether segment a → b has a larger angle than c → d (see SegmentAngleDegrees), exactly: both
// directions lie in (−90°, 90°], where the cross product orders them. Coordinates up to 50,000
// keep the products within 64 bits. Distinct angles of such segments differ by far more than
// the arctangent's error, so this orders them as their angles in double do.
bool LargerAngle(Corner a, Corner b, Corner c, Corner d) {
    const Corner u = Direction(a, b), v = Direction(c, d);
    return v.X * u.Y - v.Y * u.X > 0;
}

// The longest pair so far; ties go to the larger angle. An angle costs an arctangent in
// extended precision, so it is only taken for the pair kept; ties are told by integers.
struct LongestPair {
    std::int64_t squared = -1;
    Corner from, to;

    void Offer(Corner a, Corner b) {
        const std::int64_t d = SquaredDistance(a, b);
        if (d < squared) return;
        if (d > squared || LargerAngle(a, b, from, to)) {
            squared = d;
            from = a;
            to = b;
        }
    }
    double Angle() const { return SegmentAngleDegrees(from, to); }
};

}  // namespace

double SegmentAngleDegrees(Corner a, Corner b) {
    // A segment has no sense of direction: take the one that points right, or straight up.
    const Corner direction = Direction(a, b);
    const long double radians =
        std::atan2(static_cast<long double>(direction.Y), static_cast<long double>(direction.X));
    return static_cast<double>(radians * (180.0L / std::numbers::pi_v<long double>)+0.0L);
}

FeretDiameters MeasureFeret(const std::vector<Corner>& hull) {
    FeretDiameters feret;
    const std::size_t n = hull.size();
    if (n == 0) return feret;
    if (n < 3) {
        feret.Max = std::sqrt(static_cast<double>(SquaredDistance(hull.front(), hull.back())));
        feret.MaxAngle = SegmentAngleDegrees(hull.front(), hull.back());
        return feret;
    }
    auto next = [n](std::size_t i) { return (i + 1) % n; };
    LongestPair longest;
    long double narrowest = std::numeric_limits<long double>::infinity();
    std::size_t far = 1;  // the corner farthest from the current edge
    for (std::size_t i = 0; i < n; ++i) {
        const Corner a = hull[i], b = hull[next(i)];
        // Twice the triangle's area is the distance from the edge's line times the edge length;
        // on a convex polygon it rises to the farthest corner and falls after it.
        while (Cross(a, b, hull[next(far)]) > Cross(a, b, hull[far])) far = next(far);
        longest.Offer(a, hull[far]);
        longest.Offer(b, hull[far]);
        // An edge parallel to this one has two farthest corners; both are paired.
        if (Cross(a, b, hull[next(far)]) == Cross(a, b, hull[far])) {
            longest.Offer(a, hull[next(far)]);
            longest.Offer(b, hull[next(far)]);
        }
        const long double width = static_cast<long double>(Cross(a, b, hull[far])) /
                                  std::sqrt(static_cast<long double>(SquaredDistance(a, b)));
        if (width < narrowest) narrowest = width;
    }
    feret.Max = std::sqrt(static_cast<double>(longest.squared));
    feret.MaxAngle = longest.Angle();
    feret.Min = static_cast<double>(narrowest);
    return feret;
}
