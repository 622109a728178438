// The object chosen by the image's outermost ring of pixels, on planes of a few pixels drawn
// row by row: where a tie goes, where a choice turns uncertain and for which doubt, planes one
// pixel wide, and where pieces in the corners turn the ring's choice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RingChoice.h"

namespace {

ObjectPlane PlaneFromRows(const std::vector<std::string>& rows) {
    ObjectPlane plane(static_cast<int>(rows.at(0).size()), static_cast<int>(rows.size()));
    for (int y = 0; y < plane.Height(); ++y) {
        for (int x = 0; x < plane.Width(); ++x) {
            if (rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#') {
                plane.Set(x, y);
            }
        }
    }
    return plane;
}

struct RingCase {
    const char* What;
    std::vector<std::string> Rows;
    bool MarkedAreDark;
    RingChoice Expected;
};

TEST(RingChoice, CountsTheRingOnceAndDecidesAtTheExactShares) {
    const RingCase cases[] = {
        // 8 ring pixels, 4 marked: a tie goes to the dark class. The marked piece is also thin
        // in its corner, but the even ring is the doubt told.
        {"tie, marked dark",
         {"##.", "#..", "#.."},
         true,
         {true, true, 4, 8, false, ObjectDoubt::EvenBorder}},
        {"tie, marked light",
         {"##.", "#..", "#.."},
         false,
         {false, true, 4, 8, false, ObjectDoubt::EvenBorder}},
        // 10 ring pixels: 4 of them is exactly 40 %, uncertain; 3 is not.
        {"40 % of the ring",
         {"####", "....", "...."},
         true,
         {true, true, 4, 10, false, ObjectDoubt::EvenBorder}},
        {"30 % of the ring", {"###.", "....", "...."}, true, {true, false, 3, 10}},
        // One column: its middle pixel is counted once, not as a first and a last column.
        {"one column", {".", "#", "."}, true, {true, false, 1, 3}},
        {"one row", {".#.."}, true, {true, false, 1, 4}},
        {"one pixel", {"#"}, true, {false, false, 1, 1}},
    };
    for (const RingCase& c : cases) {
        const RingChoice choice = ChooseByRing(PlaneFromRows(c.Rows), c.MarkedAreDark);
        EXPECT_EQ(choice.MarkedIsObject, c.Expected.MarkedIsObject) << c.What;
        EXPECT_EQ(choice.Uncertain, c.Expected.Uncertain) << c.What;
        EXPECT_EQ(choice.MarkedInRing, c.Expected.MarkedInRing) << c.What;
        EXPECT_EQ(choice.RingPixels, c.Expected.RingPixels) << c.What;
        EXPECT_EQ(choice.Doubt, c.Expected.Doubt) << c.What;
    }
}

// The marked pixels (#) are the light class. In every case the ring holds fewer of the others,
// all in the corners: the ring alone would choose them.
TEST(RingChoice, PiecesInTheCornersAroundOnePieceTurnTheChoice) {
    const RingCase cases[] = {
        // Four one-pixel pieces, one in each corner: an object cut off at every corner.
        {"four corners", {".###.", "#####", "#####", ".###."}, false, {true, false, 10, 14, true}},
        // Two could as well be two objects in the corners: turned, but uncertain.
        {"two corners",
         {".####", "#####", "#####", "####."},
         false,
         {true, true, 12, 14, true, ObjectDoubt::CornerPieces}},
        // One piece between its corner and a curve bulging into it (7 of its box's 16 pixels):
        // what a round object filling the frame leaves.
        {"one hollowed corner",
         {"....####", ".#######", ".#######", ".#######", "########", "########"},
         false,
         {true, false, 17, 24, true}},
        // A hole in the light class is its own when the corner piece is hollowed, but makes the
        // dark class objects inside the frame when the corner piece is round.
        {"hollowed corner and a hole",
         {"....####", ".#######", ".###.###", ".#######", "########", "########"},
         false,
         {true, false, 17, 24, true}},
        {"round corner and a hole",
         {"...#####", "...#####", "..######", "####.###", "########", "########"},
         false,
         {false, false, 19, 24, false}},
        // A round object cut by the corner (8 of 9) stays the object; a triangle (6 of 9), no
        // rounder than a straight cut, could be either.
        {"one round corner",
         {"...#####", "...#####", "..######", "########", "########", "########"},
         false,
         {false, false, 19, 24, false}},
        {"one triangle corner",
         {"...#####", "..######", ".#######", "########", "########", "########"},
         false,
         {false, true, 19, 24, false, ObjectDoubt::ThinCornerPiece}},
        // Two corner pieces around one piece are turned; with a speck of the light class in the
        // top-left piece's hole, the light class is two pieces and the ring's choice stands.
        {"two corner pieces",
         {"....###", "....###", "....###", "...####", "#######", ".######"},
         false,
         {true, true, 14, 22, true, ObjectDoubt::CornerPieces}},
        {"other class in two pieces",
         {"....###", ".#..###", "....###", "...####", "#######", ".######"},
         false,
         {false, false, 14, 22, false}},
        // One row has two corners, each counted once: two pieces there are uncertain.
        {"one row", {".###."}, false, {true, true, 3, 5, true, ObjectDoubt::CornerPieces}},
        // A piece off the corners (the middle column) leaves the ring's choice alone.
        {"a piece off the corners",
         {".##.##.", ".##.##.", ".##.##."},
         false,
         {false, true, 8, 16, false, ObjectDoubt::EvenBorder}},
    };
    for (const RingCase& c : cases) {
        EXPECT_EQ(ChooseByRing(PlaneFromRows(c.Rows), c.MarkedAreDark), c.Expected) << c.What;
        // The same image with the classes stored the other way round gives the same object.
        ObjectPlane inverted = PlaneFromRows(c.Rows);
        InvertPlane(inverted);
        const RingChoice other = ChooseByRing(inverted, !c.MarkedAreDark);
        EXPECT_EQ(other.MarkedIsObject, !c.Expected.MarkedIsObject) << c.What;
        EXPECT_EQ(other.Uncertain, c.Expected.Uncertain) << c.What;
        EXPECT_EQ(other.ByCorners, c.Expected.ByCorners) << c.What;
        EXPECT_EQ(other.Doubt, c.Expected.Doubt) << c.What;
    }
}

// Inverting and cropping keep the bits past the last column 0, whatever the width's remainder
// in 64: a plane compares equal only then.
TEST(RingChoice, InvertAndCropLeaveNoBitsPastTheLastColumn) {
    for (const int width : {1, 3, 63, 64, 65, 130}) {
        ObjectPlane plane(width, 2);
        plane.Set(0, 0);
        plane.Set(width - 1, 1);
        ObjectPlane inverted = plane;
        InvertPlane(inverted);
        ObjectPlane expected(width, 2);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < width; ++x) expected.Set(x, y, !plane.Test(x, y));
        }
        EXPECT_EQ(inverted, expected) << width;

        ObjectPlane full(width, 2);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < width; ++x) full.Set(x, y);
        }
        const int kept = (width + 1) / 2;
        ObjectPlane croppedExpected(kept, 1);
        for (int x = 0; x < kept; ++x) croppedExpected.Set(x, 0);
        EXPECT_EQ(CropPlane(full, kept, 1), croppedExpected) << width;
    }
}

}  // namespace
