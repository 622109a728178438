// Images measured object by object at their edges, through korvane-measure: the smallest label
// images, more labels than the first table holds, and pieces that touch only at a corner.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CommandRunner.h"
#include "DecodeFixtures.h"
#include "PngDecode.h"

namespace {

const std::string kLabelHeader =
    "file,image_name,status,label,bbox_x,bbox_y,bbox_width,bbox_height,area,perimeter,"
    "ra_metric,pa_metric,shape_factor,object,object_uncertain,object_from_set,cut_to_pane,pieces,"
    "holes,"
    "touches_edge,reason\n";

Bytes Grey16Png(int width, int height, const std::vector<unsigned>& values) {
    return PngFile({static_cast<std::uint32_t>(width),
                    static_cast<std::uint32_t>(height),
                    0,
                    16,
                    false,
                    {},
                    Samples16(values)});
}

// An image of one label two pixels long, down or across: each pixel shares its value with its
// one neighbour, so the image is a label image of one object.
TEST(ObjectEdges, TwoPixelsOfOneLabelAgreeWithEachOther) {
    struct Case {
        int Width, Height;
        std::string Row;
    };
    const Case cases[] = {
        {1, 2, "0,0,1,2,2,2,0.000,50.000,0.1600,label,false,false,false,1,0,true,"},
        {2, 1, "0,0,2,1,2,2,0.000,50.000,0.1600,label,false,false,false,1,0,true,"},
    };
    for (const Case& c : cases) {
        TemporaryFolder folder;
        folder.Write("two.png", Grey16Png(c.Width, c.Height, {5, 5}));
        const CommandOutcome run = RunMeasure(folder, "--labels two.png");
        EXPECT_EQ(run.Status, 0) << c.Width << " x " << c.Height << ": " << run.Err;
        EXPECT_EQ(run.Out, kLabelHeader + "two.png,two.png,measured,5," + c.Row + "\n")
            << c.Width << " x " << c.Height;
        EXPECT_EQ(run.Err, "korvane-measure: 1 measured, 0 without measures, 0 errors\n");
    }
}

// 600 labels, more than the first table of labels holds, scattered in value and met out of
// order: each is found once with its own box and pixels. Each label is a column of two pixels,
// so that every label met before the table grows is met again after.
TEST(ObjectEdges, SixHundredLabelsAreEachFoundOnce) {
    constexpr int kLabels = 600, kWidth = 2 * kLabels + 1, kHeight = 4;
    std::vector<unsigned> values(kWidth * kHeight, 0);
    std::vector<std::pair<unsigned, int>> placed;  // the label and its column
    for (int k = 0; k < kLabels; ++k) {
        // 97 apart, in an order other than the scan's.
        const unsigned label = 97 * static_cast<unsigned>((k * 307) % kLabels + 1);
        const int x = 1 + 2 * k;
        for (const int y : {1, 2}) values[static_cast<std::size_t>(y * kWidth + x)] = label;
        placed.emplace_back(label, x);
    }
    std::sort(placed.begin(), placed.end());
    TemporaryFolder folder;
    folder.Write("many.png", Grey16Png(kWidth, kHeight, values));
    const CommandOutcome run = RunMeasure(folder, "--labels many.png");
    EXPECT_EQ(run.Status, 0) << run.Err;
    std::string expected = kLabelHeader;
    for (const auto& [label, x] : placed) {
        expected += "many.png,many.png,measured," + std::to_string(label) + "," +
                    std::to_string(x) +
                    ",1,1,2,2,2,0.000,50.000,0.1600,label,false,false,false,1,0,false,\n";
    }
    EXPECT_EQ(run.Out, expected);
    EXPECT_EQ(run.Err, "korvane-measure: 600 measured, 0 without measures, 0 errors\n");
}

constexpr std::uint8_t kWhite = 0xFF, kGrey = 0xB4, kBlack = 0x00;

// A crop as text: '.' background, '#' the object pictured, any other character another object.
RgbPicture Crop(const std::vector<std::string>& rows) {
    RgbPicture picture(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < picture.Height; ++y) {
        for (int x = 0; x < picture.Width; ++x) {
            const char c = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            const std::uint8_t grey = c == '.' ? kWhite : c == '#' ? kBlack : kGrey;
            std::uint8_t* pixel = picture.Row(y) + 3 * x;
            pixel[0] = pixel[1] = pixel[2] = grey;
        }
    }
    return picture;
}

// Two blocks that touch only at a corner are one piece, in the rows and in the pictures alike.
TEST(ObjectEdges, PiecesTouchingAtACornerAreOnePieceInRowsAndPictures) {
    const std::vector<std::string> mask = {
        ".......",  //
        ".##....",  //
        ".##....",  //
        "...##..",  //
        "...##..",  //
        ".......",  //
        "......#",  //
    };
    Bytes samples;
    for (const std::string& row : mask) {
        for (const char c : row) samples.push_back(c == '#' ? 255 : 0);
    }
    TemporaryFolder folder;
    folder.Write("mask.png", PngFile({7, 7, 0, 8, false, {}, samples}));
    const CommandOutcome run = RunMeasure(folder, "--each-piece --panes out mask.png");
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out,
              kLabelHeader +
                  "mask.png,mask.png,measured,1,1,1,4,4,8,9,62.500,62.500,0.8100,white,false,"
                  "false,false,1,0,false,\n"
                  "mask.png,mask.png,measured,2,6,6,1,1,1,1,0.000,0.000,0.0800,white,false,"
                  "false,false,1,0,true,\n");
    EXPECT_EQ(FolderListing(folder.File("out")),
              "mask.objects.png mask.piece-1.png mask.piece-2.png");
    // Piece 1's box with a margin of two is the whole image; piece 2's, columns and rows 4-6.
    EXPECT_EQ(DecodePngFile(folder.File("out/mask.piece-1.png")),
              Crop({".......", ".##....", ".##....", "...##..", "...##..", ".......", "......o"}));
    EXPECT_EQ(DecodePngFile(folder.File("out/mask.piece-2.png")), Crop({"o..", "...", "..#"}));
}

}  // namespace
