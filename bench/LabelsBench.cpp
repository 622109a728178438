// The objects of a 2048 x 2048 16-bit label image of 3,600 cells, in memory: finding the
// labels, measuring every cell (one worker and two), and the photo test. The items counted
// are cells, so the rate shows the time per cell past decoding.
#include <benchmark/benchmark.h>

#include <vector>

#include "CellLabels.h"
#include "LabelObjects.h"

namespace {

constexpr int kSide = 2048;
constexpr int kCellsPerSide = 60;

const CellLabels& Cells() {
    static const CellLabels cells = MakeCellLabels(kSide, kSide, kCellsPerSide, kCellsPerSide);
    return cells;
}

LabelImageView View() {
    const CellLabels& cells = Cells();
    return {reinterpret_cast<const std::byte*>(cells.Values.data()),
            cells.Width,
            cells.Height,
            2 * cells.Width,
            2,
            LabelSample::U16};
}

void BM_FindLabels(benchmark::State& state) {
    const LabelImageView view = View();
    std::size_t labels = 0;
    for (auto _ : state) {
        labels = FindLabels(view).size();
        benchmark::DoNotOptimize(labels);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * labels));
}
BENCHMARK(BM_FindLabels)->Unit(benchmark::kMillisecond);

void BM_MeasureLabels(benchmark::State& state) {
    const LabelImageView view = View();
    ObjectOptions options;
    options.Descriptors = state.range(1) != 0;
    std::size_t objects = 0;
    for (auto _ : state) {
        objects = MeasureLabels(view, options, static_cast<int>(state.range(0))).size();
        benchmark::DoNotOptimize(objects);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * objects));
}
BENCHMARK(BM_MeasureLabels)
    ->ArgNames({"workers", "descriptors"})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// 2,000 labels of four pixels each, two in the top left corner and two in the bottom right of
// a 4096 x 4096 image: every box is nearly the whole image while the labels hold 8,000 pixels.
const std::vector<std::uint16_t>& SpreadLabels() {
    static const std::vector<std::uint16_t> values = [] {
        constexpr int kSpreadSide = 4096;
        std::vector<std::uint16_t> image(std::size_t{kSpreadSide} * kSpreadSide, 0);
        for (int i = 0; i < 2000; ++i) {
            const int x = (i % 40) * 3, y = (i / 40) * 3;
            const auto label = static_cast<std::uint16_t>(i + 1);
            const auto at = [&](int px, int py) -> std::uint16_t& {
                return image[static_cast<std::size_t>(py) * kSpreadSide +
                             static_cast<std::size_t>(px)];
            };
            at(x, y) = at(x + 1, y) = label;
            at(kSpreadSide - 1 - x, kSpreadSide - 1 - y) =
                at(kSpreadSide - 2 - x, kSpreadSide - 1 - y) = label;
        }
        return image;
    }();
    return values;
}

void BM_MeasureSpreadLabels(benchmark::State& state) {
    const LabelImageView view{reinterpret_cast<const std::byte*>(SpreadLabels().data()),
                              4096,
                              4096,
                              2 * 4096,
                              2,
                              LabelSample::U16};
    std::size_t objects = 0;
    for (auto _ : state) {
        objects = MeasureLabels(view, {}, 1).size();
        benchmark::DoNotOptimize(objects);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * objects));
}
BENCHMARK(BM_MeasureSpreadLabels)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NeighbourAgreement(benchmark::State& state) {
    const LabelImageView view = View();
    for (auto _ : state) benchmark::DoNotOptimize(MeasureNeighbourAgreement(view));
}
BENCHMARK(BM_NeighbourAgreement)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
