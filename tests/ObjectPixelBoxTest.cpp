// The box of a plane's object pixels, which the report's thumbnails are cut around: every pixel
// on a word's edge, in the first and last rows and columns, and across several words.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "MaskPictures.h"

namespace {

struct BoxCase {
    const char* Name;
    int Width;
    int Height;
    std::vector<std::pair<int, int>> Pixels;
    PixelBox Box;
};

TEST(ObjectPixelBox, HoldsExactlyTheObjectPixels) {
    const BoxCase cases[] = {
        {"no object pixel", 70, 5, {}, {}},
        {"one pixel at the origin", 70, 5, {{0, 0}}, {0, 0, 1, 1}},
        {"column 63, the last of the first word", 70, 5, {{63, 2}}, {63, 2, 64, 3}},
        {"column 64, the first of the second word", 70, 5, {{64, 2}}, {64, 2, 65, 3}},
        {"columns 63 and 64, across the words", 70, 5, {{63, 1}, {64, 3}}, {63, 1, 65, 4}},
        {"the last column and row", 70, 5, {{69, 4}}, {69, 4, 70, 5}},
        {"leftmost and rightmost in different rows",
         200,
         9,
         {{130, 1}, {5, 7}, {199, 4}},
         {5, 1, 200, 8}},
        {"a full row of a one-word plane", 64, 3, {{0, 1}, {63, 1}}, {0, 1, 64, 2}},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ObjectPlane plane(c.Width, c.Height);
        for (const auto& [x, y] : c.Pixels) plane.Set(x, y);
        EXPECT_EQ(ObjectPixelBox(plane), c.Box);
    }
}

}  // namespace
