// Thumbnails: which part of a pane they show, their size, and their pixels.
#include <gtest/gtest.h>

#include <map>

#include "BoundingBox.h"
#include "Canvas.h"
#include "Thumbnail.h"

namespace {

// Pictures written as one letter a pixel, a row a string, so expected pictures read as drawn.
const std::map<char, TColor> kColourOfLetter = {
    {'W', clWhite},    {'K', clBlack},    {'R', clRed},      {'A', 0xFF010203},
    {'B', 0xFF040506}, {'C', 0xFF070809}, {'D', 0xFF0A0B0C}, {'E', 0xFF0D0E0F},
    {'F', 0xFF101112}, {'G', 0xFF131415}, {'H', 0xFF161718}};

TCanvas CanvasOf(const std::vector<std::string>& rows) {
    TCanvas canvas(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), clWhite);
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < canvas.Width(); ++x)
            canvas.SetPixel(x, y, kColourOfLetter.at(rows[y][x]));
    }
    return canvas;
}

std::vector<std::string> LettersOf(const RgbPicture& picture) {
    std::vector<std::string> rows;
    for (int y = 0; y < picture.Height; ++y) {
        std::string row;
        for (int x = 0; x < picture.Width; ++x) {
            const std::uint8_t* pixel = picture.Row(y) + 3 * x;
            const TColor colour = RGBColor(pixel[0], pixel[1], pixel[2]);
            char letter = '?';
            for (const auto& [candidate, known] : kColourOfLetter) {
                if (known == colour) letter = candidate;
            }
            row += letter;
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(Thumbnail, BoundingBoxHoldsEveryListedPixel) {
    const std::vector<std::int32_t> xs = {3, 5, 4}, ys = {2, 2, 7};
    EXPECT_EQ(BoundingBox(xs, ys), (PixelBox{3, 2, 6, 8}));
    EXPECT_TRUE(BoundingBox({}, {}).Empty());
}

TEST(Thumbnail, CropIsTheBoxWithAMarginClippedToThePane) {
    struct Case {
        const char* name;
        PixelBox box;
        int paneSide;
        PixelBox crop;
    } const cases[] = {
        // Longer side 3: an eighth rounds up to 1, below the smallest margin of 2.
        {"small object", {8, 8, 11, 10}, 20, {6, 6, 13, 12}},
        // Longer side 40: a margin of 5.
        {"wide object", {10, 20, 50, 30}, 100, {5, 15, 55, 35}},
        // 41 rounds up to a margin of 6.
        {"eighth rounded up", {10, 10, 51, 12}, 100, {4, 4, 57, 18}},
        {"on the pane's corner", {0, 17, 4, 20}, 20, {0, 15, 6, 20}},
        {"no object", {}, 20, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ThumbnailCrop(c.box, c.paneSide, c.paneSide), c.crop) << c.name;
    }
}

TEST(Thumbnail, SizeFitsTheCellWholeFactorsUpAspectKeptDown) {
    struct Case {
        int width, height;
        ThumbnailSize size;
    } const cases[] = {
        {7, 6, {91, 78}},                            // 96 / 7 = 13 times
        {48, 20, {96, 40}},                          // twice
        {96, 10, {96, 10}},                          // fits as it is
        {200, 100, {96, 48}},                        // halved and more: 100 × 96 / 200 = 48
        {97, 97, {96, 96}},   {150, 100, {96, 64}},  // 100 × 96 / 150 = 64
        {1000, 3, {96, 1}},                          // 0.29 rounds to 0; a picture keeps one row
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ThumbnailSizeFor({0, 0, c.width, c.height}, 96), c.size)
            << c.width << " x " << c.height;
    }
    EXPECT_EQ(ThumbnailSizeFor({}, 96), ThumbnailSize{});
}

TEST(Thumbnail, ScalingSamplesThePixelUnderEachCentre) {
    const TCanvas canvas = CanvasOf({"ABCDEFGH", "HGFEDCBA", "KKKKWWWW", "RWRWRWRW"});
    struct Case {
        const char* name;
        PixelBox crop;
        ThumbnailSize size;
        std::vector<std::string> picture;
    } const cases[] = {
        {"twice: every pixel a 2 x 2 square",
         {1, 0, 3, 2},
         {4, 4},
         {"BBCC", "BBCC", "GGFF", "GGFF"}},
        // Centres of columns 1, 3, 5, 7 and rows 1, 3.
        {"halved", {0, 0, 8, 4}, {4, 2}, {"GECA", "WWWW"}},
        // (2x + 1) × 5 / 6: columns 0, 2, 4 of the crop, i.e. 2, 4, 6 of the pane.
        {"five to three", {2, 0, 7, 1}, {3, 1}, {"CEG"}},
        {"the same size", {0, 2, 4, 4}, {4, 2}, {"KKKK", "RWRW"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LettersOf(ScaledCrop(canvas, c.crop, c.size)), c.picture) << c.name;
}

TEST(Thumbnail, APaneThumbnailShowsTheMarkedObjectWithItsMarginPixelated) {
    TCanvas pane = CanvasOf({"WWWWWWWWWW", "WWWWWWWWWW", "WWWWWWWWWW", "WWWWWWWWWW", "WWWWRKWWWW",
                             "WWWWKKWWWW", "WWWWWWWWWW", "WWWWWWWWWW", "WWWWWWWWWW", "WWWWWWWWWW"});
    // The 2 × 2 object and its margin of 2: a 6 × 6 crop, each pixel twice as large in a
    // 12-pixel cell.
    const std::vector<std::string> expected = {"WWWWWWWWWWWW", "WWWWWWWWWWWW", "WWWWWWWWWWWW",
                                               "WWWWWWWWWWWW", "WWWWRRKKWWWW", "WWWWRRKKWWWW",
                                               "WWWWKKKKWWWW", "WWWWKKKKWWWW", "WWWWWWWWWWWW",
                                               "WWWWWWWWWWWW", "WWWWWWWWWWWW", "WWWWWWWWWWWW"};
    EXPECT_EQ(LettersOf(PaneThumbnail(pane, {4, 4, 6, 6}, 12)), expected);
}

}  // namespace
