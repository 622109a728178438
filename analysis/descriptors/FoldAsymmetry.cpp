#include "FoldAsymmetry.h"

#include <cmath>
#include <vector>

#include "PlaneRuns.h"
#include "Rounding.h"

namespace {

// Moves a mirrored centre that lands on a pixel edge, give or take rounding, onto the pixel
// right of or below that edge.
constexpr double kEdgeNudge = 1e-9;

}  // namespace

double PercentUnmatched(std::int64_t count, std::int64_t matched) {
    const std::int64_t unmatched = count - matched;
    const long double share = static_cast<long double>(unmatched) / static_cast<long double>(count);
    return RoundToDecimals(static_cast<double>(share * 100.0L), 1);
}

double FoldAsymmetry(const ObjectPlane& plane, double centreX, double centreY, double axisX,
                     double axisY) {
    const auto width = static_cast<double>(plane.Width());
    const auto height = static_cast<double>(plane.Height());
    std::int64_t count = 0, matched = 0;
    std::vector<PixelRun> runs;
    for (int y = 0; y < plane.Height(); ++y) {
        FindRowRuns(plane, y, true, runs);
        const double dy = (y + 0.5) - centreY;
        for (const PixelRun run : runs) {
            count += run.Length();
            for (int x = run.Begin; x < run.End; ++x) {
                const double dx = (x + 0.5) - centreX;
                const double t = dx * axisX + dy * axisY;
                const double mx = centreX + (2.0 * t * axisX - dx);
                const double my = centreY + (2.0 * t * axisY - dy);
                const double column = std::floor(mx + kEdgeNudge);
                const double row = std::floor(my + kEdgeNudge);
                // Off the plane is background; the tests in double also keep the casts in range.
                if (column < 0.0 || column >= width || row < 0.0 || row >= height) continue;
                matched += plane.Test(static_cast<int>(column), static_cast<int>(row));
            }
        }
    }
    if (count == 0) return 0.0;
    return PercentUnmatched(count, matched);
}
