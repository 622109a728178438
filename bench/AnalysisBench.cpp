// The analysis of a mask drawn into the panes, by the bit-plane engine (building the plane,
// measuring, painting the marks, each on its own) and by the pixel passes it replaced; and
// whole runs from the file on.
#include <benchmark/benchmark.h>

#include <cmath>

#include "CanvasPlane.h"
#include "DerivedMeasures.h"
#include "HeadlessRunView.h"
#include "MaskFixtures.h"
#include "MaskRun.h"
#include "OrderedWorkers.h"
#include "PaneGeometry.h"
#include "PanePainting.h"
#include "PlaneMeasures.h"
#include "ResultTexts.h"
#include "Run.h"
#include "ShapeAnalysis.h"

namespace {

// A lesion-like blob: a lobed outline about (centreX, centreY), 29,218 pixels at scale 1 in the
// middle of a pane, about scale² times as many at a larger scale.
bool InLesion(int x, int y, double scale, double centreX, double centreY) {
    const double dx = x - centreX, dy = y - centreY, angle = std::atan2(dy, dx);
    const double radius = scale * (100 + 18 * std::sin(3 * angle) + 8 * std::cos(7 * angle));
    return dx * dx / 1.3 + dy * dy <= radius * radius * 0.8;
}

Mask Lesion() {
    Mask mask{kPaneWidth, kPaneHeight, {}};
    for (int y = 0; y < kPaneHeight; ++y) {
        for (int x = 0; x < kPaneWidth; ++x) {
            if (InLesion(x, y, 1.0, 200, 224)) mask.Black.emplace_back(x, y);
        }
    }
    return mask;
}

// The same outline 15 times larger (6,572,626 pixels) on a 6000 × 4000 plane, as a mask
// measured whole gives it.
ObjectPlane LargeLesionPlane() {
    ObjectPlane plane(6000, 4000);
    for (int y = 0; y < plane.Height(); ++y) {
        for (int x = 0; x < plane.Width(); ++x) {
            if (InLesion(x, y, 15.0, 3000, 2000)) plane.Set(x, y);
        }
    }
    return plane;
}

const Mask& MaskNamed(const std::string& name) {
    static const Mask lesion = Lesion();
    static const Mask checkerboard = Checkerboard(399, 448);
    static const Mask allBlack = FilledRectangle(0, 0, kPaneWidth, kPaneHeight);
    return name == "lesion" ? lesion : name == "checkerboard" ? checkerboard : allBlack;
}

std::string LabelTexts(const ShapeMeasures& measures) {
    return AreaText(measures.ObjectCount) + PerimeterText(measures.Perimeter) +
           RadialMetricText(measures.RadialMetric) + PointMetricText(measures.PointMetric) +
           ShapeFactorText(measures.ShapeFactor);
}

// The plane of pane 1's black pixels.
void BM_PlaneOfPane(benchmark::State& state, const std::string& name) {
    const Mask& mask = MaskNamed(name);
    const DrawnPanes drawn = DrawMask(mask);
    for (auto _ : state) {
        ObjectPlane plane = ObjectPlaneOfCanvas(drawn.Pane1, mask.Width, mask.Height);
        benchmark::DoNotOptimize(plane);
    }
}

// The measures from the plane, the derived ones and their label texts.
void BM_PlaneMeasures(benchmark::State& state, const std::string& name) {
    const Mask& mask = MaskNamed(name);
    const ObjectPlane plane = ObjectPlaneOfCanvas(DrawMask(mask).Pane1, mask.Width, mask.Height);
    for (auto _ : state) {
        ShapeMeasures measures = MeasureObjectPlane(plane);
        ComputeDerivedMeasures(measures);
        std::string texts = LabelTexts(measures);
        benchmark::DoNotOptimize(texts);
    }
}

// The marks on the three panes; restoring the drawn panes is not timed.
void BM_PlanePainting(benchmark::State& state, const std::string& name) {
    const Mask& mask = MaskNamed(name);
    const DrawnPanes drawn = DrawMask(mask);
    const ObjectPlane plane = ObjectPlaneOfCanvas(drawn.Pane1, mask.Width, mask.Height);
    const ShapeMeasures measures = MeasureObjectPlane(plane);
    DrawnPanes panes = drawn;
    for (auto _ : state) {
        state.PauseTiming();
        panes = drawn;
        state.ResumeTiming();
        PaintMarks(plane, measures, panes.Pane1, panes.Pane2, panes.Pane3);
        benchmark::ClobberMemory();
    }
}

void BM_PlaneMeasuresLargeLesion(benchmark::State& state) {
    static const ObjectPlane plane = LargeLesionPlane();
    for (auto _ : state) {
        ShapeMeasures measures = MeasureObjectPlane(plane);
        ComputeDerivedMeasures(measures);
        benchmark::DoNotOptimize(measures);
    }
}

// The pixel passes, which mark the panes as they go, with the derived measures and texts.
void BM_ReferencePasses(benchmark::State& state, const std::string& name) {
    const Mask& mask = MaskNamed(name);
    const DrawnPanes drawn = DrawMask(mask);
    DrawnPanes panes = drawn;
    for (auto _ : state) {
        state.PauseTiming();
        panes = drawn;
        ShapeRecord record;
        state.ResumeTiming();
        AnalyseDrawnMask(record, panes.Pane1, panes.Pane2, panes.Pane3, {mask.Width, mask.Height});
        ComputeDerivedMeasures(record);
        std::string texts = LabelTexts(record);
        benchmark::DoNotOptimize(texts);
    }
}

// Reading the file, measuring and the texts: what the batch tool does per mask with its default
// log output; with the intake checks (pieces and holes) that JSON, CSV and the report show.
void WholeRunLesion(benchmark::State& state, bool piecesAndHoles) {
    TemporaryFolder folder;
    const std::string path = folder.Write("lesion.bmp", OneBitBmp(Lesion()));
    BatchSettings settings;
    settings.Measure.CountPiecesAndHoles = piecesAndHoles;
    for (auto _ : state) {
        MaskResult result = MeasureMaskFile(path, settings, PictureTargets{});
        benchmark::DoNotOptimize(result);
    }
}
// The window's run from the click on: reading the 1-bit file, drawing the three panes, measuring,
// marking and the five label texts (the dialog and the log file left out).
void BM_WindowRunLesion(benchmark::State& state) {
    TemporaryFolder folder;
    HeadlessRunView view(folder.Write("lesion.bmp", OneBitBmp(Lesion())));
    for (auto _ : state) {
        RunRecord record;
        ExecuteRun(view, OneBitBmpLoader(), record);
        benchmark::DoNotOptimize(record);
    }
}

void BM_WholeRunLesion(benchmark::State& state) {
    WholeRunLesion(state, false);
}
void BM_WholeRunLesionWithPiecesAndHoles(benchmark::State& state) {
    WholeRunLesion(state, true);
}

}  // namespace

#define KORVANE_PER_MASK(benchmarkFunction)                                         \
    BENCHMARK_CAPTURE(benchmarkFunction, lesion, std::string("lesion"))             \
        ->Unit(benchmark::kMicrosecond);                                            \
    BENCHMARK_CAPTURE(benchmarkFunction, checkerboard, std::string("checkerboard")) \
        ->Unit(benchmark::kMicrosecond);                                            \
    BENCHMARK_CAPTURE(benchmarkFunction, all_black, std::string("all black"))       \
        ->Unit(benchmark::kMicrosecond)

KORVANE_PER_MASK(BM_PlaneOfPane);
KORVANE_PER_MASK(BM_PlaneMeasures);
KORVANE_PER_MASK(BM_PlanePainting);
KORVANE_PER_MASK(BM_ReferencePasses);
BENCHMARK(BM_PlaneMeasuresLargeLesion)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowRunLesion)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeRunLesion)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeRunLesionWithPiecesAndHoles)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
