// The pictures of images measured object by object, as korvane-measure writes them: each object's
// crop, the overview with every object's number at its centroid, and the report's object rows.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "CommandRunner.h"
#include "DecodeFixtures.h"
#include "PngDecode.h"

namespace {

// Object 5 (a), touching object 217 (b); '#' a mask's object pixel.
const std::vector<std::string> kCells = {
    "......",  //
    ".aab..",  //
    ".aab..",  //
    "...bb.",  //
    "......",  //
};

// The cells as an 8-bit grey PNG: a = 5, b = 217; any other character 255.
Bytes CellsPng(const std::vector<std::string>& rows) {
    Bytes samples;
    for (const std::string& row : rows) {
        for (const char c : row) {
            samples.push_back(c == '.' ? 0 : c == 'a' ? 5 : c == 'b' ? 217 : 255);
        }
    }
    PngImage png{static_cast<std::uint32_t>(rows[0].size()),
                 static_cast<std::uint32_t>(rows.size()),
                 0,
                 8,
                 false,
                 {},
                 samples};
    return PngFile(png);
}

constexpr std::uint8_t kWhite = 0xFF, kGrey = 0xB4, kBlack = 0x00;

// A picture of greys written as text: each character one pixel.
RgbPicture GreyPicture(const std::vector<std::string>& rows, char object) {
    RgbPicture picture(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < picture.Height; ++y) {
        for (int x = 0; x < picture.Width; ++x) {
            const char c = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            const std::uint8_t grey = c == '.' ? kWhite : c == object ? kBlack : kGrey;
            std::uint8_t* pixel = picture.Row(y) + 3 * x;
            pixel[0] = pixel[1] = pixel[2] = grey;
        }
    }
    return picture;
}

class ObjectPictures : public ::testing::Test {
  protected:
    TemporaryFolder folder_;
};

TEST_F(ObjectPictures, EachObjectIsCroppedToItsBoxWithAMarginOfTwo) {
    folder_.Write("cells.png", CellsPng(kCells));
    const CommandOutcome run = RunMeasure(folder_, "--labels --panes out cells.png");
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(FolderListing(folder_.File("out")),
              "cells.label-217.png cells.label-5.png cells.objects.png");
    // Object 5 spans columns 1-2, rows 1-2: two pixels more on every side, cut at the image's
    // edges (columns 0-4, rows 0-4). Object 217: columns 3-4, rows 1-3, so columns 1-5.
    EXPECT_EQ(DecodePngFile(folder_.File("out/cells.label-5.png")),
              GreyPicture({".....", ".aab.", ".aab.", "...bb", "....."}, 'a'));
    EXPECT_EQ(DecodePngFile(folder_.File("out/cells.label-217.png")),
              GreyPicture({".....", "aab..", "aab..", "..bb.", "....."}, 'b'));
}

TEST_F(ObjectPictures, EachPieceIsCroppedAsALabelIs) {
    folder_.Write("mask.png", CellsPng({"......", ".##...", ".##..#", ".....#", "##...."}));
    const CommandOutcome run = RunMeasure(folder_, "--each-piece --panes out mask.png");
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(FolderListing(folder_.File("out")),
              "mask.objects.png mask.piece-1.png mask.piece-2.png mask.piece-3.png");
    // Piece 2 (the right one, first met in row 2): columns 5, rows 2-3, so columns 3-5, rows 0-4.
    EXPECT_EQ(DecodePngFile(folder_.File("out/mask.piece-2.png")),
              GreyPicture({"...", "...", "..p", "..p", "..."}, 'p'));
}

// The plate of a number as the overview stamps it, one character per font pixel: '#' a dark
// pixel, anything else the plate's white.
void ExpectStamp(const RgbPicture& overview, int left, int top,
                 const std::vector<std::string>& plate) {
    constexpr int kFontPixel = 2;
    for (int y = 0; y < static_cast<int>(plate.size()) * kFontPixel; ++y) {
        for (int x = 0; x < static_cast<int>(plate[0].size()) * kFontPixel; ++x) {
            const char c = plate[static_cast<std::size_t>(y / kFontPixel)]
                                [static_cast<std::size_t>(x / kFontPixel)];
            const std::uint8_t* pixel = overview.Row(top + y) + 3 * (left + x);
            const std::uint8_t grey = c == '#' ? kBlack : kWhite;
            ASSERT_EQ(pixel[0], grey) << "x " << left + x << " y " << top + y;
            ASSERT_EQ(pixel[1], grey) << "x " << left + x << " y " << top + y;
            ASSERT_EQ(pixel[2], grey) << "x " << left + x << " y " << top + y;
        }
    }
}

TEST_F(ObjectPictures, TheOverviewStampsEachNumberAtItsCentroid) {
    folder_.Write("cells.png", CellsPng(kCells));
    const CommandOutcome run = RunMeasure(folder_, "--labels --panes out cells.png");
    ASSERT_EQ(run.Status, 0) << run.Err;
    const RgbPicture overview = DecodePngFile(folder_.File("out/cells.objects.png"));
    // 6 × 5 pixels scaled up 86 times, to 512 pixels or more along the longer side.
    ASSERT_EQ(overview.Width, 516);
    ASSERT_EQ(overview.Height, 430);
    // Object 5's centroid (1.5, 1.5) rounds to (2, 2): the middle of that pixel's block is
    // (215, 215), and the plate of 5 × 7 font pixels starts 5 and 7 pixels before it.
    ExpectStamp(overview, 210, 208,
                {".....", ".###.", ".#...", ".###.", "...#.", ".###.", "....."});
    // Object 217's centroid (3.25, 2.25) rounds to (3, 2): (301, 215).
    ExpectStamp(overview, 288, 208,
                {".............", ".###..#..###.", "...#.##....#.", ".###..#....#.",
                 ".#....#....#.", ".###.###...#.", "............."});
    // Outside the objects the overview is white; object 5's block at (1, 1) is outlined on its
    // outer side and filled inside.
    const auto colour = [&](int x, int y) {
        const std::uint8_t* pixel = overview.Row(y) + 3 * x;
        return (pixel[0] << 16) | (pixel[1] << 8) | pixel[2];
    };
    EXPECT_EQ(colour(85, 100), 0xFFFFFF);
    EXPECT_EQ(colour(86, 100), 0x2B5797);
    EXPECT_EQ(colour(87, 100), 0xD2DFF0);
    EXPECT_EQ(colour(3 * 86 - 1, 100), 0x2B5797);  // where 5 meets 217
    EXPECT_EQ(colour(3 * 86, 100), 0x2B5797);
}

TEST_F(ObjectPictures, TheReportHasARowPerObjectWithItsCrop) {
    folder_.Write("cells.png", CellsPng(kCells));
    const CommandOutcome run = RunMeasure(folder_, "--labels --report report.html cells.png");
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(FolderListing(folder_.File("report_files")),
              "000001-label-217.png 000001-label-5.png 000001-objects.png");
    const std::string page = ReadWholeFile(folder_.File("report.html"));
    std::vector<std::string> rows;
    const std::regex row("<tr id=\"row-[^\\n]*</tr>");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), row);
         it != std::sregex_iterator(); ++it) {
        // The thumbnails are checked as crops above; here only that they are PNG files.
        rows.push_back(
            std::regex_replace(it->str(), std::regex("data:image/png;base64,iVBOR[^\"]*"), "PNG"));
    }
    ASSERT_EQ(rows.size(), 2u);
    // Four pixels each: 5 a square, 217 an L, so fewer of its pixels mirror through its centroid.
    EXPECT_EQ(
        rows[0],
        "<tr id=\"row-1\"><td class=\"index number\">1</td><td class=\"name\"><div>cells.png</div>"
        "<div class=\"object\"><a href=\"report_files/000001-objects.png\" target=\"_blank\" "
        "title=\"the whole image, every object numbered\">label 5</a></div></td>"
        "<td class=\"pane\"><a href=\"report_files/000001-label-5.png\" target=\"_blank\" "
        "title=\"label 5, full size\"><img data-src=\"PNG\" width=\"95\" height=\"95\" "
        "alt=\"label 5\" loading=\"lazy\" decoding=\"async\"></a></td>"
        "<td class=\"number\">4</td><td class=\"number\">4</td><td class=\"number\">25.0</td>"
        "<td class=\"number\">75.0</td><td class=\"number\">0.32</td><td "
        "class=\"flags\"></td></tr>");
    EXPECT_EQ(
        rows[1],
        "<tr id=\"row-2\"><td class=\"index number\">2</td><td class=\"name\"><div>cells.png</div>"
        "<div class=\"object\"><a href=\"report_files/000001-objects.png\" target=\"_blank\" "
        "title=\"the whole image, every object numbered\">label 217</a></div></td>"
        "<td class=\"pane\"><a href=\"report_files/000001-label-217.png\" target=\"_blank\" "
        "title=\"label 217, full size\"><img data-src=\"PNG\" width=\"95\" height=\"95\" "
        "alt=\"label 217\" loading=\"lazy\" decoding=\"async\"></a></td>"
        "<td class=\"number\">4</td><td class=\"number\">4</td><td class=\"number\">25.0</td>"
        "<td class=\"number\">25.0</td><td class=\"number\">0.32</td><td "
        "class=\"flags\"></td></tr>");
    EXPECT_NE(page.find("<h2>Images</h2>"), std::string::npos);
}

}  // namespace
