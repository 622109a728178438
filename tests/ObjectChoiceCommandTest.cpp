// korvane-measure choosing the object of one image alone: a lesion that fills the frame, small
// JPEG masks told from photos, and 16-bit masks named and measured as the same pixels in 8 bits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <sstream>

#include "CommandRunner.h"
#include "DecodeFixtures.h"
#include "MaskFixtures.h"
#include "MaskSetFiles.h"

namespace {

// A lesion: an ellipse centred in a width × height frame whose half-axes are `scale` times the
// frame's half-sides. Past 1 it runs off all four sides and leaves the corners.
std::vector<bool> Ellipse(int width, int height, double scale) {
    std::vector<bool> inside;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double u = (x + 0.5 - width / 2.0) / (scale * width / 2.0);
            const double v = (y + 0.5 - height / 2.0) / (scale * height / 2.0);
            inside.push_back(u * u + v * v <= 1.0);
        }
    }
    return inside;
}

// A 1-bit BMP whose black pixels are the lesion's, or the others.
Bytes OneBitBmpOf(const std::vector<bool>& lesion, int width, bool lesionBlack) {
    Mask mask{width, static_cast<int>(lesion.size()) / width, {}};
    for (std::size_t i = 0; i < lesion.size(); ++i) {
        if (lesion[i] == lesionBlack) {
            mask.Black.emplace_back(static_cast<int>(i) % width, static_cast<int>(i) / width);
        }
    }
    return OneBitBmp(mask);
}

Bytes Levels(const std::vector<bool>& lesion, unsigned inside, unsigned outside) {
    Bytes samples;
    for (const bool in : lesion)
        samples.push_back(static_cast<std::uint8_t>(in ? inside : outside));
    return samples;
}

Bytes GreyPng(const Bytes& samples, int width, int height) {
    return PngFile({static_cast<std::uint32_t>(width),
                    static_cast<std::uint32_t>(height),
                    0,
                    8,
                    false,
                    {},
                    samples});
}

std::vector<std::string> Cells(const std::string& row) {
    std::vector<std::string> cells;
    std::stringstream stream(row);
    for (std::string cell; std::getline(stream, cell, ',');) cells.push_back(cell);
    if (!row.empty() && row.back() == ',') cells.emplace_back();
    return cells;
}

std::string SecondLine(const std::string& text) {
    const auto start = text.find('\n') + 1;
    return text.substr(start, text.find('\n', start) - start);
}

// A reference row given another file's name and object field.
std::string RowAs(const std::string& row, const std::string& name, const std::string& object) {
    std::vector<std::string> cells = Cells(row);
    cells.at(0) = name;
    cells.at(1) = name;
    cells.at(8) = object;
    std::string joined;
    for (std::size_t i = 0; i < cells.size(); ++i) joined += (i ? "," : "") + cells[i];
    return joined;
}

constexpr const char* kTouchesAllEdges =
    ": the object touches all four edges of the image (inverted mask? see --object)\n";
constexpr const char* kOneMeasured = "korvane-measure: 1 measured, 0 without measures, 0 errors\n";

// The lesion covers 95 % of the frame and two thirds of its outermost ring; the background is
// four corner pieces, the smaller share of the ring. Alone on the command line, as a 1-bit BMP
// (lesion white) and as an 8-bit PNG, it is measured as the lesion, with no doubt and no hint
// of an inverted mask: its pieces were what chose it. An ordinary lesion, light on dark or dark
// on light, still is measured as the lesion; its background asked for touches all four edges.
TEST(ObjectChoiceCommand, ALesionFillingTheFrameIsTheLesion) {
    constexpr int kWidth = 96, kHeight = 72;
    const std::vector<bool> filling = Ellipse(kWidth, kHeight, 1.2);
    const auto covered = static_cast<double>(std::count(filling.begin(), filling.end(), true));
    ASSERT_GT(covered / static_cast<double>(filling.size()), 0.94);
    ASSERT_LT(covered / static_cast<double>(filling.size()), 0.96);
    const std::vector<bool> ordinary = Ellipse(kWidth, kHeight, 0.6);

    TemporaryFolder folder;
    folder.Write("ordinary.bmp", OneBitBmpOf(ordinary, kWidth, true));
    const CommandOutcome background = RunMeasure(folder, "--object white ordinary.bmp");
    EXPECT_EQ(background.Status, 0);
    EXPECT_EQ(background.Err, "ordinary.bmp" + std::string(kTouchesAllEdges) + kOneMeasured);
    for (const std::vector<bool>& lesion : {filling, ordinary}) {
        folder.Write("reference.bmp", OneBitBmpOf(lesion, kWidth, true));
        const CommandOutcome reference = RunMeasure(folder, "--object black reference.bmp");
        ASSERT_EQ(reference.Status, 0) << reference.Err;
        const std::string referenceRow = SecondLine(reference.Out);
        const std::pair<std::string, Bytes> files[] = {
            {"lesion.bmp", OneBitBmpOf(lesion, kWidth, false)},
            {"lesion.png", GreyPng(Levels(lesion, 255, 0), kWidth, kHeight)},
            {"dark.png", GreyPng(Levels(lesion, 0, 255), kWidth, kHeight)},
        };
        for (const auto& [name, bytes] : files) {
            folder.Write(name, bytes);
            const CommandOutcome run = RunMeasure(folder, name);
            const std::string object = name == "dark.png" ? "black" : "white";
            EXPECT_EQ(run.Status, 0) << name;
            EXPECT_EQ(SecondLine(run.Out), RowAs(referenceRow, name, object)) << name;
            EXPECT_EQ(run.Err, kOneMeasured) << name;
        }
    }
}

// An 8-bit PNG drawn row by row, '#' white and '.' black.
Bytes PngOfRows(const std::vector<std::string>& rows) {
    Bytes samples;
    for (const std::string& row : rows) {
        for (const char c : row) samples.push_back(c == '#' ? 255 : 0);
    }
    return GreyPng(samples, static_cast<int>(rows.at(0).size()), static_cast<int>(rows.size()));
}

// Each rule's doubt is told in its own words, with the class measured, alone on the command line
// (exit 1) and where the other masks of its set, light lesions on dark, decide the class (exit
// 0). The class chosen by the pieces in the corners fills the frame, and is not taken for an
// inverted mask.
TEST(ObjectChoiceCommand, EachDoubtIsToldInItsOwnWords) {
    const std::string decides =
        " ones were measured as the object (--object black or white decides)";
    const struct {
        const char* Name;
        std::vector<std::string> Rows;
        const char* Doubt;
    } cases[] = {
        // The left half dark: half of the ring each.
        {"halves.png",
         {"....####", "....####", "....####", "....####"},
         "the light and dark pixels share the image's border almost evenly; the black"},
        // Dark pieces in two corners around one light piece: turned to the light one.
        {"corners.png",
         {".####", "#####", "#####", "####."},
         "one class lies only in two or three pieces in the image's corners, the other is one "
         "piece filling the frame: either could be the object; the white"},
        // One dark triangle in a corner, too thin for a round object cut by the frame.
        {"triangle.png",
         {"...#####", "..######", ".#######", "########", "########", "########"},
         "one class is a single thin piece holding a corner of the image, the other one piece "
         "around it: either could be the object; the black"},
    };
    TemporaryFolder folder;
    std::filesystem::create_directory(folder.File("set"));
    for (int i = 0; i < 5; ++i) {
        folder.Write("set/lesion" + std::to_string(i) + ".png",
                     PngOfRows({"........", ".##.....", ".###....", "..##....", "........"}));
    }
    for (const auto& c : cases) {
        const std::string name = c.Name;
        folder.Write(name, PngOfRows(c.Rows));
        const CommandOutcome alone = RunMeasure(folder, name);
        EXPECT_EQ(alone.Status, 1) << name;
        EXPECT_EQ(alone.Err, name + ": " + c.Doubt + decides + "\n" + kOneMeasured);

        folder.Write("set/" + name, PngOfRows(c.Rows));
        const CommandOutcome inSet = RunMeasure(folder, "set");
        std::filesystem::remove(folder.File("set/" + name));
        const std::string doubt = c.Doubt;
        const std::string white = doubt.substr(0, doubt.rfind("; the ")) + "; the white";
        EXPECT_EQ(inSet.Status, 0) << name;
        EXPECT_EQ(inSet.Err, "set/" + name + ": " + white +
                                 " ones were measured as the object, as in 5 of the 5 other "
                                 "masks of set that tell it by their border\n"
                                 "korvane-measure: 6 measured, 0 without measures, 0 errors\n");
    }
}

// A lobed lesion drawn at four times the size, each 4 × 4 block averaged and smoothed over 5 × 5
// (a resize with its filter), saved at quality 75: 256 × 192, with many edge pixels and JPEG
// ringing around them, fewer than 98 % of its pixels within 32 levels of black or white. It is a
// mask, measured as with a threshold at mid-scale; a grey photo, a smooth gradient with noise, is
// still refused.
TEST(ObjectChoiceCommand, ASmallJpegMaskIsMeasuredAndAGreyPhotoRefused) {
    constexpr int kWidth = 256, kHeight = 192, kScale = 4, kBlur = 2;
    std::vector<int> sharp;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            int inside = 0;
            for (int sy = 0; sy < kScale; ++sy) {
                for (int sx = 0; sx < kScale; ++sx) {
                    const double u = (x * kScale + sx + 0.5) / kScale - kWidth / 2.0;
                    const double v = (y * kScale + sy + 0.5) / kScale - kHeight / 2.0;
                    const double radius = 50.0 * (1.0 + 0.35 * std::sin(9.0 * std::atan2(v, u)));
                    inside += u * u + v * v <= radius * radius;
                }
            }
            sharp.push_back(inside * 255 / (kScale * kScale));
        }
    }
    // The resize's filter: each pixel the mean of the 5 × 5 around it.
    Bytes grey;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            int sum = 0, count = 0;
            for (int dy = -kBlur; dy <= kBlur; ++dy) {
                for (int dx = -kBlur; dx <= kBlur; ++dx) {
                    const int nx = std::clamp(x + dx, 0, kWidth - 1);
                    const int ny = std::clamp(y + dy, 0, kHeight - 1);
                    sum += sharp[static_cast<std::size_t>(ny * kWidth + nx)];
                    ++count;
                }
            }
            grey.push_back(static_cast<std::uint8_t>(sum / count));
        }
    }
    TemporaryFolder folder;
    folder.Write("mask.jpg", GreyJpegFile(grey, kWidth, kHeight, 75));
    const CommandOutcome thresholded = RunMeasure(folder, "--threshold 128 mask.jpg");
    ASSERT_EQ(thresholded.Status, 0) << thresholded.Err;
    const CommandOutcome found = RunMeasure(folder, "mask.jpg");
    EXPECT_EQ(found.Status, 0);
    EXPECT_EQ(SecondLine(found.Out), SecondLine(thresholded.Out));
    EXPECT_EQ(Cells(SecondLine(found.Out)).at(8), "white");
    EXPECT_EQ(found.Err, "korvane-measure: 1 measured, 0 without measures, 0 errors\n");

    std::mt19937 random(20261231);
    Bytes photo;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const int noise = static_cast<int>(random() % 41) - 20;
            photo.push_back(static_cast<std::uint8_t>(std::clamp(x + noise, 0, 255)));
        }
    }
    folder.Write("photo.png", GreyPng(photo, kWidth, kHeight));
    const std::string reason = "not a mask: a photo-like image with " +
                               std::to_string(std::set(photo.begin(), photo.end()).size()) +
                               " grey levels; give --threshold to measure it anyway";
    const CommandOutcome refused = RunMeasure(folder, "photo.png");
    EXPECT_EQ(refused.Status, 1);
    EXPECT_EQ(SecondLine(refused.Out), "photo.png,,not_a_mask,,,,,,,,,,,,," + reason);
    EXPECT_EQ(refused.Err, "photo.png: " + reason +
                               "\nkorvane-measure: 0 measured, 1 without measures, 0 errors\n");
}

// The photo test's worked example: a 3 × 3 light block ringed by 16 pixels of 128 on black,
// 11 × 7. Only 79 % of its samples lie in the bands next to black and white, but every middle
// pixel lies between solid dark and solid light: a mask, its object the block with its ring.
TEST(ObjectChoiceCommand, MiddleLevelsBetweenSolidTonesAreEdges) {
    constexpr int kWidth = 11, kHeight = 7;
    Bytes samples;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool block = x >= 4 && x <= 6 && y >= 2 && y <= 4;
            const bool ring = x >= 3 && x <= 7 && y >= 1 && y <= 5;
            samples.push_back(block ? 255 : ring ? 128 : 0);
        }
    }
    TemporaryFolder folder;
    folder.Write("tones.png", GreyPng(samples, kWidth, kHeight));
    const CommandOutcome run = RunMeasure(folder, "tones.png");
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(
        SecondLine(run.Out),
        "tones.png,tones.png,measured,25,18,0.000,0.000,1.0300,white,false,false,false,1,0,false,");
    EXPECT_EQ(run.Err, "korvane-measure: 1 measured, 0 without measures, 0 errors\n");
}

// A mask stored as 0 and 1 names its object, value 1, white at 16 bits as at 8, in a PNG and in
// a TIFF; --object white measures those pixels, --object black the others, at every depth.
TEST(ObjectChoiceCommand, ZeroOneMasksOfEveryDepthNameAndMeasureTheSameClasses) {
    constexpr int kWidth = 40, kHeight = 30;
    const std::vector<bool> lesion = Ellipse(kWidth, kHeight, 0.6);
    std::vector<unsigned> values;
    for (const bool in : lesion) values.push_back(in ? 1 : 0);
    TemporaryFolder folder;
    folder.Write("eight.png", GreyPng(Levels(lesion, 1, 0), kWidth, kHeight));
    folder.Write("sixteen.png", PngFile({kWidth, kHeight, 0, 16, false, {}, Samples16(values)}));
    WriteTiffFile(folder.File("sixteen.tif"),
                  {kWidth, kHeight, 16, 1, 1, 1, 0, {}, Samples16(values), 1});
    for (const auto& [options, object] :
         {std::pair{"", "white"}, std::pair{"--object white ", "white"},
          std::pair{"--object black ", "black"}}) {
        const CommandOutcome eight = RunMeasure(folder, std::string(options) + "eight.png");
        ASSERT_EQ(eight.Status, 0) << options << eight.Err;
        const std::string row = SecondLine(eight.Out);
        EXPECT_EQ(Cells(row).at(8), object) << options;
        for (const std::string name : {"sixteen.png", "sixteen.tif"}) {
            const CommandOutcome run = RunMeasure(folder, options + name);
            EXPECT_EQ(run.Status, 0) << options << name;
            EXPECT_EQ(SecondLine(run.Out), RowAs(row, name, object)) << options << name;
        }
    }
    // The light class is the lesion: 1 on 0 measures as the lesion in black in a 1-bit BMP.
    folder.Write("reference.bmp", OneBitBmpOf(lesion, kWidth, true));
    const CommandOutcome reference = RunMeasure(folder, "--object black reference.bmp");
    EXPECT_EQ(SecondLine(RunMeasure(folder, "sixteen.tif").Out),
              RowAs(SecondLine(reference.Out), "sixteen.tif", "white"));
}

// A 16-bit photo using values 0 to 4000 of 65535 is judged on that range: a photo, not an image
// of one colour below mid-scale. Its grey levels are counted on that range too.
TEST(ObjectChoiceCommand, ALowRangeSixteenBitPhotoIsAPhoto) {
    constexpr int kWidth = 64, kHeight = 48;
    std::mt19937 random(20261231);
    std::vector<unsigned> values;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const int noise = static_cast<int>(random() % 601) - 300;
            values.push_back(static_cast<unsigned>(std::clamp(x * 4000 / kWidth + noise, 0, 4000)));
        }
    }
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    std::set<unsigned> levels;
    for (const unsigned value : values) levels.insert((value - *low) * 255 / (*high - *low));
    TemporaryFolder folder;
    folder.Write("photo.png", PngFile({kWidth, kHeight, 0, 16, false, {}, Samples16(values)}));
    const std::string reason = "not a mask: a photo-like image with " +
                               std::to_string(levels.size()) +
                               " grey levels; give --threshold to measure it anyway";
    const CommandOutcome refused = RunMeasure(folder, "photo.png");
    EXPECT_EQ(refused.Status, 1);
    EXPECT_EQ(SecondLine(refused.Out), "photo.png,,not_a_mask,,,,,,,,,,,,," + reason);
    EXPECT_EQ(refused.Err, "photo.png: " + reason +
                               "\nkorvane-measure: 0 measured, 1 without measures, 0 errors\n");
}

}  // namespace
