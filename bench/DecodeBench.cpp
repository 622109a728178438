// Decoding mask files into object planes: a 600 x 450 lesion as 8-bit grey PNG and as 1-bit BMP,
// and a 6000 x 4000 lesion as PNG, whole.
#include <benchmark/benchmark.h>

#include <climits>

#include "DecodedMask.h"
#include "LesionFiles.h"
#include "MaskFixtures.h"

namespace {

std::string GreyPng(const TemporaryFolder& folder, int width, int height) {
    return folder.Write("mask.png", LesionGreyPng(width, height));
}

std::string OneBitBmpFile(const TemporaryFolder& folder, int width, int height) {
    return folder.Write("mask.bmp", LesionOneBitBmp(width, height));
}

void Decode(benchmark::State& state, const std::string& path, int limitWidth, int limitHeight) {
    for (auto _ : state) {
        DecodedMask mask = DecodeMaskFile(path, {}, limitWidth, limitHeight);
        benchmark::DoNotOptimize(mask.Plane.Row(0));
    }
}

void BM_Png600x450(benchmark::State& state) {
    const TemporaryFolder folder;
    Decode(state, GreyPng(folder, 600, 450), INT_MAX, INT_MAX);
}
BENCHMARK(BM_Png600x450)->Unit(benchmark::kMicrosecond);

void BM_OneBitBmp600x450(benchmark::State& state) {
    const TemporaryFolder folder;
    Decode(state, OneBitBmpFile(folder, 600, 450), INT_MAX, INT_MAX);
}
BENCHMARK(BM_OneBitBmp600x450)->Unit(benchmark::kMicrosecond);

// As far as the mask lies on the 400 x 449 pane.
void BM_Png600x450OnPane(benchmark::State& state) {
    const TemporaryFolder folder;
    Decode(state, GreyPng(folder, 600, 450), 400, 449);
}
BENCHMARK(BM_Png600x450OnPane)->Unit(benchmark::kMicrosecond);

void BM_OneBitBmp600x450OnPane(benchmark::State& state) {
    const TemporaryFolder folder;
    Decode(state, OneBitBmpFile(folder, 600, 450), 400, 449);
}
BENCHMARK(BM_OneBitBmp600x450OnPane)->Unit(benchmark::kMicrosecond);

void BM_Png6000x4000(benchmark::State& state) {
    const TemporaryFolder folder;
    Decode(state, GreyPng(folder, 6000, 4000), INT_MAX, INT_MAX);
}
BENCHMARK(BM_Png6000x4000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
