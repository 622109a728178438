// Fields of korvane-measure's rows that only some masks or names bring out, each checked in
// the whole row it reaches: the CSV guards of names, the edge flag, the report's thumbnails of
// an object at a word boundary of the plane, and empty output names.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "CommandRunner.h"
#include "MaskFixtures.h"
#include "MaskRun.h"
#include "Thumbnail.h"

namespace {

namespace fs = std::filesystem;

const Mask kSquare = FilledRectangle(10, 10, 4, 4, 20, 20);
// The 4 × 4 square's measures in a CSV row, after the two name cells.
// The row of the 4 x 4 square after its names, up to touches_edge.
const std::string kSquareCsvMeasures =
    ",measured,16,13,31.200,43.800,0.8400,black,false,false,false,1,0,";
const std::string kCsvHeader =
    "file,image_name,status,area,perimeter,ra_metric,pa_metric,shape_factor,object,"
    "object_uncertain,object_from_set,cut_to_pane,pieces,holes,touches_edge,reason\n";

// A path that begins with what a spreadsheet takes for a formula gets a leading "'", and one
// with a line end is quoted. The image name has its control characters shown as "?" already.
TEST(RowFields, CsvNameCellsAreNeitherFormulasNorBrokenLines) {
    TemporaryFolder folder;
    struct Name {
        std::string File;
        std::string Typed;  // as printf makes it in the shell
        std::string Cells;  // the row up to the measures
    };
    const Name names[] = {
        {"\ta.bmp", "\\ta.bmp", "'\ta.bmp,?a.bmp"},
        {"\ra.bmp", "\\ra.bmp", "\"'\ra.bmp\",?a.bmp"},
        {"\na.bmp", "\\na.bmp", "\"\na.bmp\",?a.bmp"},
        {"+a.bmp", "+a.bmp", "'+a.bmp,'+a.bmp"},
        {"-a.bmp", "\\055a.bmp", "'-a.bmp,'-a.bmp"},  // printf takes a leading - for an option
        {"=a.bmp", "=a.bmp", "'=a.bmp,'=a.bmp"},
        {"@a.bmp", "@a.bmp", "'@a.bmp,'@a.bmp"},
        {"a=@.bmp", "a=@.bmp", "a=@.bmp,a=@.bmp"},
        {"b\nc.bmp", "b\\nc.bmp", "\"b\nc.bmp\",b?c.bmp"},
    };
    std::string arguments = "--format csv --";
    std::string expected = kCsvHeader;
    for (const Name& name : names) {
        folder.Write(name.File, OneBitBmp(kSquare));
        arguments += " \"$(printf '" + name.Typed + "')\"";
        expected += name.Cells + kSquareCsvMeasures + "false,\n";
    }
    const CommandOutcome run = RunMeasure(folder, arguments);
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, expected);
}

// An object on the image's edge is flagged in the row; one inside it is not.
TEST(RowFields, TouchingTheEdgeReachesTheRow) {
    TemporaryFolder folder;
    folder.Write("corner.bmp", OneBitBmp(FilledRectangle(0, 0, 4, 4, 20, 20)));
    folder.Write("right.bmp", OneBitBmp(FilledRectangle(16, 10, 4, 4, 20, 20)));
    folder.Write("inside.bmp", OneBitBmp(kSquare));
    const CommandOutcome run = RunMeasure(folder, "--format csv corner.bmp right.bmp inside.bmp");
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, kCsvHeader + "corner.bmp,corner.bmp" + kSquareCsvMeasures +
                           "true,\n"
                           "right.bmp,right.bmp" +
                           kSquareCsvMeasures +
                           "true,\n"
                           "inside.bmp,inside.bmp" +
                           kSquareCsvMeasures + "false,\n");
}

// A PNG file's width and height, from its header.
ThumbnailSize PngSize(const std::string& bytes) {
    const auto at = [&](std::size_t offset) {
        int value = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            value = value * 256 + static_cast<unsigned char>(bytes.at(offset + k));
        }
        return value;
    };
    return {at(16), at(20)};
}

// The report's thumbnails frame the object's box. Planes keep 64 pixels to a word: columns 63
// and 64 are the last of one word and the first of the next.
TEST(RowFields, ThumbnailsFrameObjectsAcrossAWordBoundary) {
    const struct {
        int Left;
        int Width;
    } columns[] = {{63, 1}, {64, 1}, {63, 2}, {62, 4}, {0, 65}};
    for (const auto& [left, width] : columns) {
        TemporaryFolder folder;
        folder.Write("m.bmp", OneBitBmp(FilledRectangle(left, 10, width, 4, 200, 40)));
        PictureTargets targets;
        targets.Thumbnails = true;
        const MaskResult result = MeasureMaskFile(folder.File("m.bmp"), BatchSettings{}, targets);
        ASSERT_EQ(result.Status, MaskStatus::Measured) << result.Text << result.Reason;
        const PixelBox box{left, 10, left + width, 14};
        // Measured whole, the mask is its own pane.
        const ThumbnailSize expected =
            ThumbnailSizeFor(ThumbnailCrop(box, 200, 40), kThumbnailCellSide);
        for (std::size_t pane = 0; pane < kPaneCount; ++pane) {
            EXPECT_EQ(PngSize(result.Thumbnails[pane]), expected)
                << left << " " << width << " pane " << pane;
        }
    }
}

TEST(RowFields, EmptyOutputNamesAreWrongUsage) {
    TemporaryFolder folder;
    folder.Write("square.bmp", OneBitBmp(kSquare));
    const struct {
        const char* Option;
        const char* Wanted;
    } cases[] = {
        {"--log", "the name of a file to append the results lines to"},
        {"--panes", "the name of a folder for the pictures"},
        {"--report", "the name of the page to write, such as results.html"},
    };
    for (const auto& [option, wanted] : cases) {
        const CommandOutcome run = RunMeasure(folder, std::string(option).append(" '' square.bmp"));
        EXPECT_EQ(run.Status, 2) << option;
        EXPECT_EQ(run.Out, "") << option;
        // Appended piece by piece: GCC 12 at -O3 takes `"literal" + std::string` for an
        // overlapping copy (a false -Wrestrict).
        EXPECT_EQ(run.Err, std::string("korvane-measure: ")
                               .append(option)
                               .append(" takes ")
                               .append(wanted)
                               .append(" (try 'korvane-measure --help')\n"))
            << option;
    }
}

}  // namespace
