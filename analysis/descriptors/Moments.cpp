#include "Moments.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "PlaneRuns.h"

static_assert(sizeof(__int128) == 16, "the central moments need 128-bit products");

namespace {

// Σ k² for k = 0 .. n − 1.
std::int64_t SumOfSquaresBelow(std::int64_t n) {
    return (n - 1) * n * (2 * n - 1) / 6;
}

// Second central moments times Count², exact: Count·Σx² − (Σx)² and the like. The products
// need up to 94 bits on a 50,000-pixel-a-side plane.
struct ScaledCentralMoments {
    __int128 XX;
    __int128 YY;
    __int128 XY;
};

ScaledCentralMoments CentralMoments(const MomentSums& s) {
    const __int128 n = s.Count;
    return {n * s.SumXX - __int128{s.SumX} * s.SumX, n * s.SumYY - __int128{s.SumY} * s.SumY,
            n * s.SumXY - __int128{s.SumX} * s.SumY};
}

// Degrees from +x towards −y (up on screen) of the image-coordinate direction (x, y), folded
// into (−90, 90] since an axis has no sense of direction.
long double AxisAngleDegrees(long double x, long double y) {
    long double degrees = -std::atan2(y, x) * (180.0L / std::numbers::pi_v<long double>);
    if (degrees <= -90.0L) degrees += 180.0L;
    if (degrees > 90.0L) degrees -= 180.0L;
    return degrees + 0.0L;  // never −0
}

}  // namespace

void AddRowMoments(MomentSums& sums, int y, const std::vector<PixelRun>& runs) {
    std::int64_t count = 0, sumX = 0, sumXX = 0;
    for (const PixelRun run : runs) {
        const std::int64_t length = run.Length();
        count += length;
        sumX += (std::int64_t{run.Begin} + run.End - 1) * length / 2;
        sumXX += SumOfSquaresBelow(run.End) - SumOfSquaresBelow(run.Begin);
    }
    sums.Count += count;
    sums.SumX += sumX;
    sums.SumY += count * y;
    sums.SumXX += sumXX;
    sums.SumYY += count * y * y;
    sums.SumXY += sumX * y;
}

MomentSums SumMoments(const ObjectPlane& plane) {
    MomentSums sums;
    std::vector<PixelRun> runs;
    for (int y = 0; y < plane.Height(); ++y) {
        FindRowRuns(plane, y, true, runs);
        AddRowMoments(sums, y, runs);
    }
    return sums;
}

EquivalentEllipse FitEllipse(const MomentSums& sums) {
    EquivalentEllipse ellipse;
    if (sums.Count == 0) return ellipse;
    // The mean of x + ½ is (2·Σx + n) / 2n: one division of two integers that doubles hold
    // exactly, so the nearest double to the exact mean.
    const auto twiceCount = static_cast<double>(2 * sums.Count);
    ellipse.CentroidX = static_cast<double>(2 * sums.SumX + sums.Count) / twiceCount;
    ellipse.CentroidY = static_cast<double>(2 * sums.SumY + sums.Count) / twiceCount;

    const ScaledCentralMoments m = CentralMoments(sums);
    // The eigenvalues of [[XX, XY], [XY, YY]] are (sum ± root) / 2. Extended precision for the
    // sums of squares, whose range (up to 10⁵⁶) no integer type holds.
    const auto sum = static_cast<long double>(m.XX + m.YY);
    const auto difference = static_cast<long double>(m.XX - m.YY);
    const auto twiceMixed = static_cast<long double>(2 * m.XY);
    const long double root = std::sqrt(difference * difference + twiceMixed * twiceMixed);
    const long double scale =
        2.0L * static_cast<long double>(sums.Count) * static_cast<long double>(sums.Count);
    const long double major = (sum + root) / scale;
    // λ₂ ≥ 0 (the matrix is a covariance); rounding must not make it negative.
    const long double minor = std::fmax(sum - root, 0.0L) / scale;

    ellipse.AxisMajor = static_cast<double>(4.0L * std::sqrt(major));
    ellipse.AxisMinor = static_cast<double>(4.0L * std::sqrt(minor));
    if (major > 0.0L) ellipse.Eccentricity = static_cast<double>(std::sqrt(1.0L - minor / major));

    if (m.XY == 0 && m.XX == m.YY) return ellipse;  // a circle of moments: no direction
    // An eigenvector of the larger eigenvalue, from whichever form adds two non-negative terms,
    // so that no digits cancel: (λ₁ − YY, XY) or (XY, λ₁ − XX), each doubled.
    long double x = 0.0L, y = 0.0L;
    if (difference >= 0.0L) {
        x = difference + root;
        y = twiceMixed;
    } else {
        x = twiceMixed;
        y = root - difference;
    }
    const long double length = std::sqrt(x * x + y * y);
    ellipse.MajorX = static_cast<double>(x / length);
    ellipse.MajorY = static_cast<double>(y / length);
    ellipse.Orientation = static_cast<double>(AxisAngleDegrees(x, y));
    return ellipse;
}
