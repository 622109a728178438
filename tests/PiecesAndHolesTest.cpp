// Pieces, holes, edges, the largest piece and filled holes on few-pixel planes, and the
// run-based labelling checked against a plain flood fill on seeded random planes.
#include <gtest/gtest.h>

#include <array>
#include <deque>

#include "Holes.h"
#include "Pieces.h"
#include "PlaneEdges.h"
#include "PlanePictures.h"
#include "PlaneRuns.h"

namespace {

struct CountCase {
    const char* name;
    std::vector<std::string> picture;
    std::int64_t pieces;
    std::int64_t holes;
};

TEST(PiecesAndHoles, CountsOnFewPixelPlanes) {
    const CountCase cases[] = {
        {"empty plane", {"...", "..."}, 0, 0},
        {"single pixel", {"...", ".X.", "..."}, 1, 0},
        {"all object", {"XX", "XX"}, 1, 0},
        {"two pixels apart", {"X.X"}, 2, 0},
        {"touching at a corner: one piece", {"X.", ".X"}, 1, 0},
        {"ring", {"XXX", "X.X", "XXX"}, 1, 1},
        // The centre meets the outside only at its corners: under four-neighbour background it
        // is enclosed, since the four object pixels are one piece joined at their corners.
        {"diamond: centre enclosed by corner-joined pixels", {".X.", "X.X", ".X."}, 1, 1},
        {"hole whose corner touches the outside", {".XX", "X.X", "XXX"}, 1, 1},
        {"gap on the border is no hole", {"X.X", "XXX"}, 1, 0},
        {"gap open to the side", {"XXX", "X..", "XXX"}, 1, 0},
        {"two holes", {"XXXXX", "X.X.X", "XXXXX"}, 1, 2},
        {"two-pixel hole", {"XXXX", "X..X", "XXXX"}, 1, 1},
        {"holes joined only at a corner stay two", {"XXXX", "X.XX", "XX.X", "XXXX"}, 1, 2},
        {"island in a lake", {"XXXXX", "X...X", "X.X.X", "X...X", "XXXXX"}, 2, 1},
        {"4 x 4 checkerboard", {"X.X.", ".X.X", "X.X.", ".X.X"}, 1, 2},
        {"U whose arms join below", {"X.X.X", "X.X.X", "XXXXX"}, 1, 0},
    };
    for (const auto& c : cases) {
        const ObjectPlane plane = PlaneFromPicture(c.picture);
        EXPECT_EQ(CountPieces(plane), c.pieces) << c.name;
        EXPECT_EQ(CountHoles(plane), c.holes) << c.name;
        EXPECT_EQ(CountPiecesAndHoles(plane), (PiecesAndHoles{c.pieces, c.holes})) << c.name;
    }
}

TEST(PiecesAndHoles, RunsAcrossWordBoundaries) {
    // A ring 130 pixels wide: its rows span three words, its hole two.
    ObjectPlane plane(200, 5);
    for (int x = 3; x < 133; ++x) {
        plane.Set(x, 1);
        plane.Set(x, 3);
    }
    plane.Set(3, 2);
    plane.Set(132, 2);
    EXPECT_EQ(CountPieces(plane), 1);
    EXPECT_EQ(CountHoles(plane), 1);
    ObjectPlane filled = plane;
    for (int x = 4; x < 132; ++x) filled.Set(x, 2);
    EXPECT_EQ(FillHoles(plane), filled);
}

struct EdgeCase {
    const char* name;
    std::vector<std::string> picture;
    TouchedEdges edges;
};

TEST(TouchedEdges, NamesEveryOuterRowAndColumnWithObjectPixels) {
    const EdgeCase cases[] = {
        {"inside", {"...", ".X.", "..."}, {}},
        {"top-left corner", {"X..", "...", "..."}, {.Top = true, .Left = true}},
        {"bottom-right corner", {"...", "...", "..X"}, {.Bottom = true, .Right = true}},
        {"right column only", {"...", "..X", "..."}, {.Right = true}},
        {"frame: all four", {"XXX", "X.X", "XXX"}, {true, true, true, true}},
    };
    for (const auto& c : cases) {
        const TouchedEdges edges = FindTouchedEdges(PlaneFromPicture(c.picture));
        EXPECT_EQ(edges, c.edges) << c.name;
        EXPECT_EQ(TouchesEdge(PlaneFromPicture(c.picture)), c.edges.Any()) << c.name;
    }
    EXPECT_TRUE(FindTouchedEdges(PlaneFromPicture({"XXX", "X.X", "XXX"})).All());
    // The last column of a plane 64 and 65 pixels wide: the bit at a word's end and the first
    // bit of a word of its own.
    for (const int width : {64, 65}) {
        ObjectPlane plane(width, 3);
        plane.Set(width - 1, 1);
        EXPECT_EQ(FindTouchedEdges(plane), (TouchedEdges{.Right = true})) << width;
    }
}

struct PictureCase {
    const char* name;
    std::vector<std::string> picture;
    std::vector<std::string> expected;
};

TEST(KeepLargestPiece, KeepsTheMostPixelsAndOfEqualPiecesTheFirstInScanOrder) {
    const PictureCase cases[] = {
        {"empty stays empty", {"...", "..."}, {"...", "..."}},
        {"larger piece later in scan order",
         {"X....", ".....", "..XXX"},
         {".....", ".....", "..XXX"}},
        // The U's arms get labels of their own and are joined only in the last row.
        {"U joined late beats a bar met first",
         {"X.X.XXX", "X.X....", "XXX...."},
         {"X.X....", "X.X....", "XXX...."}},
        // Equal pieces: the one whose first pixel comes first, row 0 before row 1 whatever the
        // columns.
        {"tie: first pixel in an earlier row wins",
         {"....X", "X...X", "X...."},
         {"....X", "....X", "....."}},
        {"tie in one row: the left one", {"XX.XX"}, {"XX..."}},
        {"corner-joined pixels are one piece", {"X..X", ".X..", "...."}, {"X...", ".X..", "...."}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PictureOf(KeepLargestPiece(PlaneFromPicture(c.picture))), c.expected) << c.name;
    }
}

TEST(FillHoles, MakesEnclosedBackgroundObjectAndLeavesOpenGapsAlone) {
    const PictureCase cases[] = {
        {"ring", {"XXX", "X.X", "XXX"}, {"XXX", "XXX", "XXX"}},
        {"diamond", {".X.", "X.X", ".X."}, {".X.", "XXX", ".X."}},
        {"gap on the border", {"X.X", "XXX"}, {"X.X", "XXX"}},
        {"island in a lake",
         {"XXXXX", "X...X", "X.X.X", "X...X", "XXXXX"},
         {"XXXXX", "XXXXX", "XXXXX", "XXXXX", "XXXXX"}},
        {"no holes: unchanged", {"X..", ".X.", "..."}, {"X..", ".X.", "..."}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PictureOf(FillHoles(PlaneFromPicture(c.picture))), c.expected) << c.name;
    }
}

// --- The plain reference: a breadth-first flood fill with a label per pixel. ---

struct Regions {
    std::vector<int> label;  // per pixel, -1 for pixels of the other kind
    std::vector<std::int64_t> size;
    std::vector<bool> open;  // reaches the border
};

Regions FloodFill(const ObjectPlane& plane, bool object, bool corners) {
    const int w = plane.Width(), h = plane.Height();
    Regions r{std::vector<int>(static_cast<std::size_t>(w * h), -1), {}, {}};
    auto index = [w](int x, int y) { return static_cast<std::size_t>(y * w + x); };
    for (int y0 = 0; y0 < h; ++y0) {
        for (int x0 = 0; x0 < w; ++x0) {
            if (plane.Test(x0, y0) != object || r.label[index(x0, y0)] >= 0) continue;
            const int id = static_cast<int>(r.size.size());
            r.size.push_back(0);
            r.open.push_back(false);
            std::deque<std::pair<int, int>> queue{{x0, y0}};
            r.label[index(x0, y0)] = id;
            while (!queue.empty()) {
                const auto [x, y] = queue.front();
                queue.pop_front();
                ++r.size.back();
                if (x == 0 || y == 0 || x == w - 1 || y == h - 1) r.open.back() = true;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        if ((dx == 0 && dy == 0) || (!corners && dx != 0 && dy != 0)) continue;
                        const int nx = x + dx, ny = y + dy;
                        if (!plane.Contains(nx, ny) || plane.Test(nx, ny) != object ||
                            r.label[index(nx, ny)] >= 0) {
                            continue;
                        }
                        r.label[index(nx, ny)] = id;
                        queue.emplace_back(nx, ny);
                    }
                }
            }
        }
    }
    return r;
}

// Gray's count of 2 × 2 windows (the plane padded with background): for eight-neighbour
// objects, pieces − holes = (windows with one object pixel − windows with three − 2 × windows
// with two diagonal ones) / 4. Independent of any labelling.
std::int64_t EulerNumberFromWindows(const ObjectPlane& plane) {
    std::int64_t one = 0, three = 0, diagonal = 0;
    for (int y = -1; y < plane.Height(); ++y) {
        for (int x = -1; x < plane.Width(); ++x) {
            const bool a = plane.Test(x, y), b = plane.Test(x + 1, y);
            const bool c = plane.Test(x, y + 1), d = plane.Test(x + 1, y + 1);
            const int n = a + b + c + d;
            one += n == 1;
            three += n == 3;
            diagonal += n == 2 && a == d;
        }
    }
    return (one - three - 2 * diagonal) / 4;
}

TEST(PiecesAndHoles, AgreeWithAFloodFillOnRandomPlanes) {
    std::uint32_t seed = 1;
    for (const double density : {0.2, 0.3, 0.4, 0.45, 0.5, 0.55, 0.6, 0.7, 0.8}) {
        for (const std::array<int, 2> size :
             {std::array{1, 1}, {7, 5}, {64, 9}, {65, 12}, {130, 40}, {20, 70}}) {
            const ObjectPlane plane = RandomPlane(size[0], size[1], density, seed++);
            const Regions pieces = FloodFill(plane, true, true);
            const Regions background = FloodFill(plane, false, false);
            std::int64_t holes = 0;
            for (const bool open : background.open) holes += !open;
            const std::string name = "seed " + std::to_string(seed - 1);
            EXPECT_EQ(CountPieces(plane), static_cast<std::int64_t>(pieces.size.size())) << name;
            EXPECT_EQ(CountHoles(plane), holes) << name;
            EXPECT_EQ(CountPieces(plane) - CountHoles(plane), EulerNumberFromWindows(plane))
                << name;
            EXPECT_EQ(CountPiecesAndHoles(plane),
                      (PiecesAndHoles{static_cast<std::int64_t>(pieces.size.size()), holes}))
                << name;

            ObjectPlane largest(plane.Width(), plane.Height());
            ObjectPlane filled = plane;
            std::size_t kept = 0;  // labels follow the scan order, so the first of equals wins
            for (std::size_t i = 1; i < pieces.size.size(); ++i) {
                if (pieces.size[i] > pieces.size[kept]) kept = i;
            }
            for (int y = 0; y < plane.Height(); ++y) {
                for (int x = 0; x < plane.Width(); ++x) {
                    const auto at = static_cast<std::size_t>(y * plane.Width() + x);
                    if (!pieces.size.empty() && pieces.label[at] == static_cast<int>(kept)) {
                        largest.Set(x, y);
                    }
                    const int region = background.label[at];
                    if (region >= 0 && !background.open[static_cast<std::size_t>(region)]) {
                        filled.Set(x, y);
                    }
                }
            }
            EXPECT_EQ(KeepLargestPiece(plane), largest) << name;
            EXPECT_EQ(FillHoles(plane), filled) << name;
        }
    }
}

TEST(PlaneRuns, ObjectAndBackgroundRunsOfARowAcrossWords) {
    ObjectPlane plane(130, 1);
    for (int x = 60; x < 70; ++x) plane.Set(x, 0);    // across the first word boundary
    for (int x = 120; x < 130; ++x) plane.Set(x, 0);  // up to the last column
    plane.Set(0, 0);
    std::vector<PixelRun> runs;
    FindRowRuns(plane, 0, true, runs);
    EXPECT_EQ(runs, (std::vector<PixelRun>{{0, 1}, {60, 70}, {120, 130}}));
    FindRowRuns(plane, 0, false, runs);
    EXPECT_EQ(runs, (std::vector<PixelRun>{{1, 60}, {70, 120}}));
    ObjectPlane full(128, 1);
    SetRun(full, 0, {0, 128});
    FindRowRuns(full, 0, true, runs);
    EXPECT_EQ(runs, (std::vector<PixelRun>{{0, 128}}));  // a run that ends with the last word
}

// A serpentine of one piece through a 6000 × 4000 plane: a path of millions of pixels, deep
// enough to overflow the stack of any recursive fill, with one hole beside it.
TEST(PiecesAndHoles, LargePlaneWithALongWindingPiece) {
    ObjectPlane plane(6000, 4000);
    for (int y = 0; y < 4000; y += 2) {
        for (int x = 1; x < 5999; ++x) plane.Set(x, y);
        plane.Set((y / 2) % 2 == 0 ? 5998 : 1, y + 1);
    }
    EXPECT_EQ(CountPieces(plane), 1);
    EXPECT_EQ(CountHoles(plane), 0);
    EXPECT_EQ(KeepLargestPiece(plane), plane);
    const ObjectPlane frame = PlaneFromPicture({"XXX", "X.X", "XXX"}, 6000, 4000, 100, 3990);
    EXPECT_EQ(CountHoles(frame), 1);
    EXPECT_EQ(CountPieces(frame), 1);
}

}  // namespace
