// korvane-measure choosing the object of one image alone: 16-bit masks named and measured as the
// same pixels in 8 bits.
#include <gtest/gtest.h>

#include <sstream>

#include "CommandRunner.h"
#include "DecodeFixtures.h"
#include "MaskFixtures.h"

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

}  // namespace
