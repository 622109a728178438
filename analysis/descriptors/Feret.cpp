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

// The longest pair so far; ties go to the larger angle. An angle costs an arctangent in
// extended precision, so it is only taken where two pairs tie, and for the pair kept.
struct LongestPair {
    std::int64_t squared = -1;
    Corner from, to;
    double angle = 0.0;
    bool angleKnown = false;

    void Offer(Corner a, Corner b) {
        const std::int64_t d = SquaredDistance(a, b);
        if (d < squared) return;
        if (d > squared) {
            squared = d;
            from = a;
            to = b;
            angleKnown = false;
            return;
        }
        const double offered = SegmentAngleDegrees(a, b);
        if (offered > Angle()) {
            from = a;
            to = b;
            angle = offered;
        }
    }
    double Angle() {
        if (!angleKnown) {
            angle = SegmentAngleDegrees(from, to);
            angleKnown = true;
        }
        return angle;
    }
};

}  // namespace

double SegmentAngleDegrees(Corner a, Corner b) {
    std::int64_t dx = b.X - a.X;
    std::int64_t dy = b.Y - a.Y;
    // A segment has no sense of direction: take the one that points right, or straight up.
    if (dx < 0 || (dx == 0 && dy > 0)) {
        dx = -dx;
        dy = -dy;
    }
    const long double radians =
        std::atan2(static_cast<long double>(-dy), static_cast<long double>(dx));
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
