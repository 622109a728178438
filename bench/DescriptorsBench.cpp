// The shape descriptors and the piece and hole checks on a pane-sized lesion-like plane and on
// 6000 x 4000 planes, and DescribeShape on growing planes to show its time is linear.
#include <benchmark/benchmark.h>

#include <cmath>

#include "FoldAsymmetry.h"
#include "Holes.h"
#include "Moments.h"
#include "ObjectPlane.h"
#include "Pieces.h"
#include "PlaneEdges.h"
#include "PlaneRuns.h"
#include "RunTable.h"
#include "ShapeDescriptors.h"

namespace {

// The lobed blob of the pass benchmarks (some 30,000 pixels on a 400 x 449 pane), scaled to
// the plane: its outline, moments and runs grow with the plane as a real lesion's do.
ObjectPlane LesionPlane(int width, int height) {
    ObjectPlane plane(width, height);
    const double scale = std::min(width / 400.0, height / 449.0);
    const double cx = width / 2.0, cy = height / 2.0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double dx = (x - cx) / scale, dy = (y - cy) / scale;
            const double angle = std::atan2(dy, dx);
            const double radius = 100 + 18 * std::sin(3 * angle) + 8 * std::cos(7 * angle);
            if (dx * dx / 1.3 + dy * dy <= radius * radius * 0.8) plane.Set(x, y);
        }
    }
    return plane;
}

// The most runs a plane can have: every row alternates object and background.
ObjectPlane CheckerboardPlane(int width, int height) {
    ObjectPlane plane(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = y % 2; x < width; x += 2) plane.Set(x, y);
    }
    return plane;
}

const ObjectPlane& PaneLesion() {
    static const ObjectPlane plane = LesionPlane(400, 449);
    return plane;
}
const ObjectPlane& LargeLesion() {
    static const ObjectPlane plane = LesionPlane(6000, 4000);
    return plane;
}
const ObjectPlane& LargeCheckerboard() {
    static const ObjectPlane plane = CheckerboardPlane(6000, 4000);
    return plane;
}

template <class Step>
void Measure(benchmark::State& state, const ObjectPlane& plane, Step step) {
    for (auto _ : state) {
        auto result = step(plane);
        benchmark::DoNotOptimize(result);
    }
}

// The descriptors of a plane alone, sweep included.
ShapeDescriptors DescribeAlone(const ObjectPlane& plane) {
    return DescribeShape(plane);
}

void BM_DescribeShapePaneLesion(benchmark::State& state) {
    Measure(state, PaneLesion(), DescribeAlone);
}
void BM_DescribeShapeLargeLesion(benchmark::State& state) {
    Measure(state, LargeLesion(), DescribeAlone);
}
// What the batch adds for the descriptors: its loader sweeps the plane for the piece and hole
// checks anyway.
void BM_DescribeShapeFromSweepPaneLesion(benchmark::State& state) {
    const PlaneSweep sweep = SweepPlane(PaneLesion());
    for (auto _ : state) {
        ShapeDescriptors d = DescribeShape(PaneLesion(), sweep);
        benchmark::DoNotOptimize(d);
    }
}
// The intake checks as the batch makes them: pieces and holes in one sweep, and edges.
auto IntakeChecks(const ObjectPlane& plane) {
    const PiecesAndHoles counts = CountPiecesAndHoles(plane);
    return counts.Pieces + counts.Holes + FindTouchedEdges(plane).Any();
}

// Both folds about the lesion's own axes: by outline edges (from the runs a pass keeps), and
// every pixel computed, as before.
template <bool kByEdges>
void MeasureFolds(benchmark::State& state, const ObjectPlane& plane) {
    const EquivalentEllipse e = FitEllipse(SumMoments(plane));
    RunTable runs;
    std::vector<PixelRun> row;
    for (int y = 0; y < plane.Height(); ++y) {
        FindRowRuns(plane, y, true, row);
        runs.AddRow(row);
    }
    for (auto _ : state) {
        const FoldMatches m =
            kByEdges
                ? CountFoldMatches(plane, runs, e.CentroidX, e.CentroidY, e.MajorX, e.MajorY)
                : CountFoldMatchesPixelByPixel(plane, e.CentroidX, e.CentroidY, e.MajorX, e.MajorY);
        benchmark::DoNotOptimize(m);
    }
}
void BM_FoldsPaneLesion(benchmark::State& state) {
    MeasureFolds<true>(state, PaneLesion());
}
void BM_FoldsPixelByPixelPaneLesion(benchmark::State& state) {
    MeasureFolds<false>(state, PaneLesion());
}
void BM_FoldsLargeLesion(benchmark::State& state) {
    MeasureFolds<true>(state, LargeLesion());
}
void BM_FoldsPixelByPixelLargeLesion(benchmark::State& state) {
    MeasureFolds<false>(state, LargeLesion());
}
void BM_IntakeChecksPaneLesion(benchmark::State& state) {
    Measure(state, PaneLesion(), IntakeChecks);
}
void BM_IntakeChecksLargeLesion(benchmark::State& state) {
    Measure(state, LargeLesion(), IntakeChecks);
}
void BM_IntakeChecksLargeCheckerboard(benchmark::State& state) {
    Measure(state, LargeCheckerboard(), IntakeChecks);
}
void BM_KeepLargestPieceLargeLesion(benchmark::State& state) {
    Measure(state, LargeLesion(), KeepLargestPiece);
}
void BM_KeepLargestPieceLargeCheckerboard(benchmark::State& state) {
    Measure(state, LargeCheckerboard(), KeepLargestPiece);
}
void BM_FillHolesLargeLesion(benchmark::State& state) {
    Measure(state, LargeLesion(), FillHoles);
}
void BM_FillHolesLargeCheckerboard(benchmark::State& state) {
    Measure(state, LargeCheckerboard(), FillHoles);
}

// The lesion on planes of 1000 x 667 up to 6000 x 4000 pixels: time per pixel stays flat.
void BM_DescribeShapeGrowing(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const ObjectPlane plane = LesionPlane(width, width * 2 / 3);
    Measure(state, plane, DescribeAlone);
    state.SetComplexityN(static_cast<std::int64_t>(width) * (width * 2 / 3));
}

}  // namespace

BENCHMARK(BM_DescribeShapePaneLesion)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DescribeShapeFromSweepPaneLesion)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IntakeChecksPaneLesion)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FoldsPaneLesion)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FoldsPixelByPixelPaneLesion)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FoldsLargeLesion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FoldsPixelByPixelLargeLesion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DescribeShapeLargeLesion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntakeChecksLargeLesion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeepLargestPieceLargeLesion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillHolesLargeLesion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntakeChecksLargeCheckerboard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeepLargestPieceLargeCheckerboard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillHolesLargeCheckerboard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DescribeShapeGrowing)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(6000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK_MAIN();
