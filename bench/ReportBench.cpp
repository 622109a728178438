// The report's costs: a mask's thumbnails and pictures as a worker writes them, and the page of
// a 10,000-mask batch.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>

#include "AtomicFile.h"
#include "BoundingBox.h"
#include "HtmlReport.h"
#include "MaskFixtures.h"
#include "PngFile.h"
#include "ReportSample.h"
#include "ShapeAnalysis.h"
#include "Thumbnail.h"

namespace {

struct MarkedLesion {
    DrawnPanes Panes;
    PixelBox Box;
};

// A lesion of some 17,000 pixels, marked by the passes as a worker has it after measuring.
MarkedLesion Marked() {
    MarkedLesion lesion{DrawMask(LesionMask(200, 224, 75, 7)), {}};
    ShapeRecord record;
    AnalyseDrawnMask(record, lesion.Panes.Pane1, lesion.Panes.Pane2, lesion.Panes.Pane3,
                     {400, 449});
    const std::size_t count = static_cast<std::size_t>(record.ObjectCount);
    lesion.Box =
        BoundingBox({record.ObjectX.data() + 1, count}, {record.ObjectY.data() + 1, count});
    return lesion;
}

// Writes the three panes' pictures that `write(pane, path, sync)` makes, as a worker does per
// mask. state.range(0): the FileSync, 0 before each rename, 1 once for the batch. Every
// iteration writes new files, as a batch does: replacing a file costs more on some file systems
// (ext4 starts writing the new data at once when a rename replaces a file).
void WriteThreePictures(
    benchmark::State& state,
    const std::function<void(const TCanvas&, const std::string&, FileSync)>& write) {
    static const MarkedLesion lesion = Marked();
    const TemporaryFolder folder;
    const auto sync = static_cast<FileSync>(state.range(0));
    const TCanvas* panes[] = {&lesion.Panes.Pane1, &lesion.Panes.Pane2, &lesion.Panes.Pane3};
    std::size_t mask = 0;
    for (auto _ : state) {
        ++mask;
        for (int pane = 0; pane < 3; ++pane) {
            const std::string name = std::to_string(state.thread_index()) + "-" +
                                     std::to_string(mask) + "-" + std::to_string(pane) + ".png";
            write(*panes[pane], folder.File(name), sync);
        }
    }
}

void BM_ThreeThumbnailsOfAMask(benchmark::State& state) {
    WriteThreePictures(state, [](const TCanvas& pane, const std::string& path, FileSync sync) {
        static const PixelBox box = Marked().Box;
        WritePng(PaneThumbnail(pane, box), path, sync);
    });
}

void BM_ThreeFullPicturesOfAMask(benchmark::State& state) {
    WriteThreePictures(state, [](const TCanvas& pane, const std::string& path, FileSync sync) {
        WritePng(pane, path, sync);
    });
}

// Rows as a batch of varied masks gives them: five measures, flags on some, pictures for all.
std::vector<ReportRow> SyntheticRows(std::size_t count) {
    std::vector<ReportRow> rows;
    for (std::size_t i = 1; i <= count; ++i) {
        ReportRow row;
        row.Index = i;
        char name[64];
        std::snprintf(name, sizeof name, "ISIC_%07zu_segmentation.bmp", 24000 + i);
        row.ImageName = name;
        row.Path = std::string("study/") + name;
        // Spread the numbers over plausible ranges with a fixed pattern.
        const double a = static_cast<double>((i * 7919) % 1000) / 1000.0;
        const double b = static_cast<double>((i * 104729) % 1000) / 1000.0;
        row.Values = {
            {"Area", 5000 + 40000 * a, std::to_string(5000 + static_cast<int>(40000 * a))},
            {"Perimeter", 250 + 700 * b, std::to_string(250 + static_cast<int>(700 * b))},
            {kRadialMetricColumn, 10 + 50 * b, "12.3"},
            {kPointMetricColumn, 5 + 30 * a, "7.5"},
            {"Shape factor", 1 + 0.4 * a * b, "1.11"}};
        row.CutToPane = i % 9 == 4;
        row.TouchesEdge = row.CutToPane;
        row.Pieces = i % 11 == 3 ? 2 : 1;
        row.Holes = 0;
        const ReportPicturePaths paths = ReportPicturePathsFor("results_files", i);
        row.Pictures = paths.Full;
        row.Thumbnails = paths.Thumbnails;
        row.ThumbnailPixels = {82, 96};
        rows.push_back(std::move(row));
    }
    return rows;
}

void BM_PageOfRows(benchmark::State& state) {
    const std::vector<ReportRow> rows = SyntheticRows(static_cast<std::size_t>(state.range(0)));
    const ReportHeader header = SampleHeader(rows, "korvane-measure --report results.html study/");
    TemporaryFolder folder;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string page = HtmlReportPage(header, rows);
        WriteFileAtomically(folder.File("results.html"), page);
        bytes = page.size();
    }
    state.counters["page_bytes"] = static_cast<double>(bytes);
    state.counters["bytes_per_mask"] =
        static_cast<double>(bytes) / static_cast<double>(rows.size());
}

}  // namespace

// Workers write their pictures side by side: with 2 threads the figures are per mask of a batch
// with -j 2 (real time, so the waits for the disk count).
BENCHMARK(BM_ThreeThumbnailsOfAMask)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->ArgName("sync_later")
    ->Args({0})
    ->Args({1})
    ->Threads(1)
    ->Threads(2);
BENCHMARK(BM_ThreeFullPicturesOfAMask)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->ArgName("sync_later")
    ->Args({0})
    ->Args({1})
    ->Threads(1)
    ->Threads(2);
BENCHMARK(BM_PageOfRows)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
