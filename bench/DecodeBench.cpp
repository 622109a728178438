// Decoding mask files into object planes: a 600 x 450 lesion as 8-bit grey PNG and as 1-bit BMP,
// and a 6000 x 4000 lesion as 8-bit and as 1-bit PNG, whole.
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

// The same ellipse as LesionGreyPng, stored at 1 bit per pixel (1 for the white background).
std::string OneBitPng(const TemporaryFolder& folder, int width, int height) {
    PngImage image{
        static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 0, 1, false, {}, {}};
    const std::size_t rowBytes = (static_cast<std::size_t>(width) + 7) / 8;
    image.Samples.assign(rowBytes * static_cast<std::size_t>(height), 0xFF);
    const double cx = width / 2.0, cy = height / 2.0, rx = width / 3.0, ry = height / 3.0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) {
                image.Samples[static_cast<std::size_t>(y) * rowBytes +
                              static_cast<std::size_t>(x) / 8] &=
                    static_cast<std::uint8_t>(~(0x80u >> (x % 8)));
            }
        }
    }
    return folder.Write("mask.png", PngFile(image));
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

// Read as bits straight into plane words: at most the time of the 8-bit file.
void BM_OneBitPng6000x4000(benchmark::State& state) {
    const TemporaryFolder folder;
    Decode(state, OneBitPng(folder, 6000, 4000), INT_MAX, INT_MAX);
}
BENCHMARK(BM_OneBitPng6000x4000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
