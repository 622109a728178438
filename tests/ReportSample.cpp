/*
 * Builds the rows and header of a sample report from synthetic masks, so that the report page can
 * be made without real images. VariedSampleMasks draws the masks with LesionMask and sets each
 * one's outcome and flags. SampleRows sends the drawn masks through the analysis, writes their
 * pictures to disk and returns one row per mask. SampleHeader then counts what those rows hold, so
 * it has to run after SampleRows. The random generators start from given seeds and nothing is
 * shared between calls except the files on disk.
 */
#include "ReportSample.h"

#include <cmath>
#include <filesystem>
#include <random>

#include "BoundingBox.h"
#include "Canvas.h"
#include "DerivedMeasures.h"
#include "NumberText.h"
#include "PngFile.h"
#include "ShapeAnalysis.h"
#include "Thumbnail.h"

// The outline is a radius that varies with the angle: three waves of 5 to 25 % and five waves of
// up to 10 %. At worst the edge is still 65 % of the radius, so a positive radius leaves no gap at
// the centre. The order of the four draws is part of what a seed means; reordering them changes
// every shape.
Mask LesionMask(int cx, int cy, double radius, unsigned seed, int width, int height) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> share(0.0, 1.0);
    const double lobes3 = 0.05 + 0.2 * share(random), lobes5 = 0.1 * share(random);
    const double phase = 6.3 * share(random), stretch = 0.75 + 0.5 * share(random);
    Mask mask{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The stretched dx serves both the angle and the distance, so the whole shape is
            // squeezed or widened sideways. At a stretch of 1.25 a radius of 100 without lobes
            // reaches only 80 pixels to the left and right.
            const double dx = (x - cx) * stretch, dy = y - cy, angle = std::atan2(dy, dx);
            const double edge = radius * (1 + lobes3 * std::sin(3 * angle + phase) +
                                          lobes5 * std::cos(5 * angle - phase));
            // Comparing squares saves a square root per pixel. The loops visit only pixels inside
            // the image, so a blob that reaches past it is simply cut off.
            if (dx * dx + dy * dy <= edge * edge) mask.Black.emplace_back(x, y);
        }
    }
    return mask;
}

namespace {

ReportValue Value(const std::string& column, double number, const std::string& text) {
    return {column, number, text};
}

// The object's points start at index 1, and 399 and 448 are the last column and row of the 400 x
// 449 pane. A record without points gives false.
bool TouchesPaneEdge(const ShapeRecord& record) {
    for (std::int32_t k = 1; k <= record.ObjectCount; ++k) {
        const int x = record.ObjectX[k], y = record.ObjectY[k];
        if (x == 0 || y == 0 || x == 399 || y == 448) return true;
    }
    return false;
}

}  // namespace

std::vector<ReportRow> SampleRows(const std::string& reportPath,
                                  const std::vector<SampleMask>& masks) {
    const std::string folder = ReportFilesFolderName(reportPath);
    const std::string folderOnDisk = ReportFileOnDisk(reportPath, folder);
    // The folder has to exist before the first picture is written; one left by an earlier run is
    // used again.
    std::filesystem::create_directories(folderOnDisk);
    // As a batch writes them: no wait for the disk per picture, one for all at the end.
    FileSystemSync pictures(folderOnDisk);
    std::vector<ReportRow> rows;
    for (const SampleMask& sample : masks) {
        ReportRow row;
        // Taken before the row is added, so numbers start at 1. Rows without a mask use a number
        // too: if row 5 has none, the picture names go from 4 to 6.
        row.Index = rows.size() + 1;
        row.Path = sample.Path;
        row.ImageName = std::filesystem::path(sample.Path).filename().string();
        row.Result = sample.Result;
        row.Message = sample.Message;
        row.CutToPane = sample.CutToPane;
        row.Pieces = sample.Pieces;
        row.Holes = sample.Holes;
        row.Kept = sample.Kept;
        // A row without a mask keeps its result and message but gets no values and no pictures.
        // For the others the order is fixed: the analysis fills the record from the panes, and the
        // derived measures are then computed from that record.
        if (sample.Drawn) {
            DrawnPanes panes = DrawMask(*sample.Drawn);
            ShapeRecord record;
            AnalyseDrawnMask(record, panes.Pane1, panes.Pane2, panes.Pane3, {400, 449});
            ComputeDerivedMeasures(record);
            row.TouchesEdge = TouchesPaneEdge(record);
            row.Values = {
                Value("Area", record.ObjectCount, IntegerText(record.ObjectCount, 0)),
                Value("Perimeter", record.Perimeter, IntegerText(record.Perimeter, 0)),
                Value(kRadialMetricColumn, record.RadialMetric,
                      RealText(record.RadialMetric, 0, 1)),
                Value(kPointMetricColumn, record.PointMetric, RealText(record.PointMetric, 0, 1)),
                Value("Shape factor", record.ShapeFactor, RealText(record.ShapeFactor, 0, 2)),
            };
            // Skips the unused element 0: with three points the span covers indexes 1 to 3. The
            // spans only view the record's arrays.
            const std::span<const std::int32_t> xs(record.ObjectX.data() + 1,
                                                   static_cast<std::size_t>(record.ObjectCount));
            const std::span<const std::int32_t> ys(record.ObjectY.data() + 1,
                                                   static_cast<std::size_t>(record.ObjectCount));
            const PixelBox box = BoundingBox(xs, ys);
            const ReportPicturePaths paths = ReportPicturePathsFor(folder, row.Index);
            // The position here selects the file name as well, so pane 1 must stay first for the
            // pictures to land under their own names.
            const TCanvas* panesInOrder[] = {&panes.Pane1, &panes.Pane2, &panes.Pane3};
            for (std::size_t pane = 0; pane < kReportPaneCount; ++pane) {
                const RgbPicture thumbnail = PaneThumbnail(*panesInOrder[pane], box);
                WritePng(*panesInOrder[pane], ReportFileOnDisk(reportPath, paths.Full[pane]),
                         FileSync::Later);
                WritePng(thumbnail, ReportFileOnDisk(reportPath, paths.Thumbnails[pane]),
                         FileSync::Later);
                row.Pictures[pane] = paths.Full[pane];
                row.Thumbnails[pane] = paths.Thumbnails[pane];
                row.ThumbnailPixels = {thumbnail.Width, thumbnail.Height};
            }
        }
        rows.push_back(std::move(row));
    }
    // Comes after the loop so that it covers the pictures of all rows, which were written without
    // waiting.
    pictures.Finish();
    return rows;
}

ReportHeader SampleHeader(const std::vector<ReportRow>& rows, const std::string& commandLine) {
    ReportHeader header;
    header.CommandLine = commandLine;
    header.Version = "2.1";
    header.Created = "2026-12-15 12:00:00 UTC";
    for (const ReportRow& row : rows) {
        // Each row raises one of these three counters, so together they add up to the number of
        // rows. The cut below is counted on top of that.
        switch (row.Result) {
            case ReportRow::Outcome::Measured:
                ++header.Counts.Measured;
                break;
            case ReportRow::Outcome::NoObject:
                ++header.Counts.WithoutMeasures;
                break;
            case ReportRow::Outcome::Failed:
                ++header.Counts.Errors;
                break;
        }
        if (row.CutToPane) {
            ++header.Counts.CutToPane;
            // The sizes in this text are fixed. They fit the 600 x 450 masks that
            // VariedSampleMasks marks as cut.
            header.Warnings.push_back(row.Path +
                                      ": 600 x 450 mask measured as far as it lies on the 400 x "
                                      "449 pane; --whole measures all of it");
        }
    }
    return header;
}

// The position in the batch decides what a mask becomes. For a count of 40, three have no object
// (5, 22, 39), two fail (7, 30), four are cut (4, 13, 31, 40) and the other 31 are plain.
std::vector<SampleMask> VariedSampleMasks(int count) {
    std::vector<SampleMask> masks;
    // The seed is fixed, so a longer batch begins with the same masks as a shorter one.
    std::mt19937 random(20261215);
    std::uniform_real_distribution<double> share(0.0, 1.0);
    for (int i = 1; i <= count; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "study/ISIC_%07d_segmentation.bmp", 24000 + 37 * i);
        SampleMask sample;
        sample.Path = name;
        // The order of the tests matters where they overlap: 22 fits this one and the cut case,
        // and ends up without an object.
        if (i % 17 == 5) {
            sample.Result = ReportRow::Outcome::NoObject;
            sample.Message = "no pixel is the object colour (exactly black); see --object";
        } else if (i % 23 == 7) {
            sample.Result = ReportRow::Outcome::Failed;
            sample.Message = "Bitmap image is not valid.";
        } else if (i % 9 == 4) {
            // A large lesion off the pane's centre: cut to the pane at its right edge.
            sample.Drawn = LesionMask(330, 230, 110 + 30 * share(random),
                                      static_cast<unsigned>(random()), 600, 450);
            sample.CutToPane = true;
            sample.Pieces = 1;
            sample.Holes = 0;
        } else {
            // The centre stays within columns 130 to 269 and rows 140 to 309, away from the
            // borders, though a large blob can still reach one.
            const int cx = 130 + static_cast<int>(140 * share(random));
            const int cy = 140 + static_cast<int>(170 * share(random));
            sample.Drawn =
                LesionMask(cx, cy, 35 + 70 * share(random), static_cast<unsigned>(random()));
            // Pieces and holes follow from the position, not from the drawn pixels: 3, 14, 25 and
            // 36 report two pieces, 6, 19 and 32 one hole. The note on the kept piece goes with
            // two pieces only.
            sample.Pieces = i % 11 == 3 ? 2 : 1;
            sample.Holes = i % 13 == 6 ? 1 : 0;
            if (i % 11 == 3) sample.Kept = "largest piece";
        }
        masks.push_back(std::move(sample));
    }
    return masks;
}
