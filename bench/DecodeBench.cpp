// Decoding mask files into object planes: a 600 x 450 lesion as 8-bit grey PNG and as 1-bit BMP;
// a 6000 x 4000 lesion as 8-bit and 1-bit PNG and TIFF, whole, decoded by the rule and loaded as
// the batch tool loads it by default (the object found, measured whole), against libspng's bare
// decode of the same file.
#include <benchmark/benchmark.h>

#include <climits>

#include "AnyFormatMaskLoader.h"
#include "BareSpngDecode.h"
#include "DecodedMask.h"
#include "LesionFiles.h"
#include "MaskFixtures.h"
#include "PlaneMeasures.h"

namespace {

std::string GreyPng(const TemporaryFolder& folder, int width, int height) {
    return folder.Write("mask.png", LesionGreyPng(width, height));
}

std::string OneBitPngFile(const TemporaryFolder& folder, int width, int height) {
    return folder.Write("mask.png", LesionOneBitPng(width, height));
}

std::string OneBitBmpFile(const TemporaryFolder& folder, int width, int height) {
    return folder.Write("mask.bmp", LesionOneBitBmp(width, height));
}

std::string TiffFile(const TemporaryFolder& folder, int width, int height, int bits) {
    const std::string path = folder.File("mask.tif");
    WriteLesionTiff(path, width, height, bits);
    return path;
}

void Decode(benchmark::State& state, const std::string& path, int limitWidth, int limitHeight) {
    for (auto _ : state) {
        DecodedMask mask = DecodeMaskFile(path, {}, limitWidth, limitHeight);
        benchmark::DoNotOptimize(mask.Plane.Row(0));
    }
}

// What `korvane-measure --whole` does for one file, past starting and before printing: the
// object found (the default), pieces and edges checked, the measures.
void LoadAndMeasure(benchmark::State& state, const std::string& path) {
    const AnyFormatMaskLoader loader(BatchSettings{}, MaskInput{path, {}, 0});
    for (auto _ : state) {
        const LoadedMask mask = loader.Load(path);
        benchmark::DoNotOptimize(MeasureObjectPlane(mask.Plane));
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
    Decode(state, OneBitPngFile(folder, 6000, 4000), INT_MAX, INT_MAX);
}
BENCHMARK(BM_OneBitPng6000x4000)->Unit(benchmark::kMillisecond);

// The yardstick: libspng alone turning the 8-bit file into rows.
void BM_BareSpngPng6000x4000(benchmark::State& state) {
    const TemporaryFolder folder;
    const std::string path = GreyPng(folder, 6000, 4000);
    for (auto _ : state) benchmark::DoNotOptimize(DecodePngRowsOnly(path));
}
BENCHMARK(BM_BareSpngPng6000x4000)->Unit(benchmark::kMillisecond);

// The default load, found and measured whole: at most 1.25 times the bare decode for 8-bit, and
// the 1-bit file at most the 8-bit one.
void BM_WholePng6000x4000(benchmark::State& state) {
    const TemporaryFolder folder;
    LoadAndMeasure(state, GreyPng(folder, 6000, 4000));
}
BENCHMARK(BM_WholePng6000x4000)->Unit(benchmark::kMillisecond);

void BM_WholeOneBitPng6000x4000(benchmark::State& state) {
    const TemporaryFolder folder;
    LoadAndMeasure(state, OneBitPngFile(folder, 6000, 4000));
}
BENCHMARK(BM_WholeOneBitPng6000x4000)->Unit(benchmark::kMillisecond);

// Uncompressed strips: the decoding is little more than reading, so what is done with the
// samples shows.
void BM_WholeTiff6000x4000(benchmark::State& state) {
    const TemporaryFolder folder;
    LoadAndMeasure(state, TiffFile(folder, 6000, 4000, 8));
}
BENCHMARK(BM_WholeTiff6000x4000)->Unit(benchmark::kMillisecond);

void BM_WholeOneBitTiff6000x4000(benchmark::State& state) {
    const TemporaryFolder folder;
    LoadAndMeasure(state, TiffFile(folder, 6000, 4000, 1));
}
BENCHMARK(BM_WholeOneBitTiff6000x4000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
