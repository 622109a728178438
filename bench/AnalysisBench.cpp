// Steps 9 to 13 of a run (the passes, the measures and their label texts) on masks drawn into
// the panes, and whole runs from the file on.
#include <benchmark/benchmark.h>

#include <cmath>

#include "Batch.h"
#include "BatchRun.h"
#include "DerivedMeasures.h"
#include "MaskFixtures.h"
#include "ResultTexts.h"
#include "ShapeAnalysis.h"

namespace {

// A lesion-like blob: a lobed outline of some 30,000 pixels in the middle of the pane.
Mask Lesion() {
    Mask mask{400, 449, {}};
    for (int y = 0; y < 449; ++y) {
        for (int x = 0; x < 400; ++x) {
            const double dx = x - 200, dy = y - 224, angle = std::atan2(dy, dx);
            const double radius = 100 + 18 * std::sin(3 * angle) + 8 * std::cos(7 * angle);
            if (dx * dx / 1.3 + dy * dy <= radius * radius * 0.8) mask.Black.emplace_back(x, y);
        }
    }
    return mask;
}

void MeasureDrawn(benchmark::State& state, const Mask& mask) {
    const DrawnPanes drawn = DrawMask(mask);
    DrawnPanes panes = drawn;
    for (auto _ : state) {
        state.PauseTiming();
        panes = drawn;
        ShapeRecord record;
        state.ResumeTiming();
        AnalyseDrawnMask(record, panes.Pane1, panes.Pane2, panes.Pane3, {mask.Width, mask.Height});
        ComputePerimeter(record);
        ComputeRadialMetric(record);
        ComputePointMetric(record);
        ComputeShapeFactor(record);
        std::string texts = AreaText(record.ObjectCount) + PerimeterText(record.Perimeter) +
                            RadialMetricText(record.RadialMetric) +
                            PointMetricText(record.PointMetric) +
                            ShapeFactorText(record.ShapeFactor);
        benchmark::DoNotOptimize(texts);
    }
}

void BM_PassesAllBlack(benchmark::State& state) {
    MeasureDrawn(state, FilledRectangle(0, 0, 400, 449));
}
void BM_PassesLesion(benchmark::State& state) {
    MeasureDrawn(state, Lesion());
}
void BM_PassesCheckerboard(benchmark::State& state) {
    MeasureDrawn(state, Checkerboard(399, 448));
}

// Reading the file, drawing, measuring and the texts: what the batch tool does per mask.
void BM_WholeRunLesion(benchmark::State& state) {
    TemporaryFolder folder;
    const std::string path = folder.Write("lesion.bmp", OneBitBmp(Lesion()));
    for (auto _ : state) {
        MaskResult result = MeasureMaskFile(path, BatchSettings{}, PictureTargets{});
        benchmark::DoNotOptimize(result);
    }
}

}  // namespace

BENCHMARK(BM_PassesAllBlack)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PassesLesion)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PassesCheckerboard)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeRunLesion)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
