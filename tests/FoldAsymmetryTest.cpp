// The fold by outline edges against the fold computed pixel by pixel as defined, on many seeded
// planes: blobs, thin lines, single pixels, shapes cut by the plane's edges, of odd and even
// sizes, folded about their own axes, about random lines, and about lines that send centres
// exactly onto pixel edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "FoldAsymmetry.h"
#include "Moments.h"
#include "PlanePictures.h"
#include "PlaneRuns.h"
#include "RunTable.h"

namespace {

constexpr double kPi = std::numbers::pi;

// Whether the centre of pixel (x, y), mirrored about the line through (cx, cy) along (c, s),
// lands on an object pixel: the definition's arithmetic, one pixel at a time.
bool MirrorIsObject(const ObjectPlane& plane, int x, int y, double cx, double cy, double c,
                    double s) {
    const double dx = (x + 0.5) - cx, dy = (y + 0.5) - cy;
    const double t = dx * c + dy * s;
    const double mx = cx + (2.0 * t * c - dx);
    const double my = cy + (2.0 * t * s - dy);
    const double column = std::floor(mx + 1e-9), row = std::floor(my + 1e-9);
    // Test says background off the plane; the casts are safe for centres near the plane.
    return plane.Test(static_cast<int>(column), static_cast<int>(row));
}

FoldMatches PlainFoldMatches(const ObjectPlane& plane, double cx, double cy, double c, double s) {
    FoldMatches m;
    for (int y = 0; y < plane.Height(); ++y) {
        for (int x = 0; x < plane.Width(); ++x) {
            if (!plane.Test(x, y)) continue;
            ++m.Pixels;
            m.AboutAxis += MirrorIsObject(plane, x, y, cx, cy, c, s);
            m.AboutPerpendicular += MirrorIsObject(plane, x, y, cx, cy, -s, c);
        }
    }
    return m;
}

RunTable RunsOf(const ObjectPlane& plane) {
    RunTable table;
    std::vector<PixelRun> runs;
    for (int y = 0; y < plane.Height(); ++y) {
        FindRowRuns(plane, y, true, runs);
        table.AddRow(runs);
    }
    return table;
}

// The parts written one after another: what a failing case names.
template <class... Parts>
std::string Text(const Parts&... parts) {
    std::ostringstream out;
    out.precision(17);
    (out << ... << parts);
    return out.str();
}

using Random = std::mt19937;

double Uniform(Random& random, double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
}

// A lobed blob of random size, stretch and place; a place near or past a border cuts it there.
void DrawBlob(ObjectPlane& plane, Random& random) {
    const double cx = Uniform(random, -0.1, 1.1) * plane.Width();
    const double cy = Uniform(random, -0.1, 1.1) * plane.Height();
    const double radius = Uniform(random, 0.5, 0.45 * std::max(plane.Width(), plane.Height()));
    const double stretch = Uniform(random, 0.4, 1.6), lobes = std::floor(Uniform(random, 2, 7));
    const double depth = Uniform(random, 0.0, 0.3), phase = Uniform(random, 0.0, 2 * kPi);
    for (int y = 0; y < plane.Height(); ++y) {
        for (int x = 0; x < plane.Width(); ++x) {
            const double dx = (x + 0.5 - cx) * stretch, dy = y + 0.5 - cy;
            const double r = radius * (1.0 + depth * std::sin(lobes * std::atan2(dy, dx) + phase));
            if (dx * dx + dy * dy <= r * r) plane.Set(x, y);
        }
    }
}

// A line one pixel thick at a random angle.
void DrawLine(ObjectPlane& plane, Random& random) {
    const double x0 = Uniform(random, 0, plane.Width()), y0 = Uniform(random, 0, plane.Height());
    const double angle = Uniform(random, 0, kPi);
    const double length = Uniform(random, 1, plane.Width() + plane.Height());
    for (double t = -length / 2; t <= length / 2; t += 0.25) {
        const int x = static_cast<int>(std::floor(x0 + t * std::cos(angle)));
        const int y = static_cast<int>(std::floor(y0 + t * std::sin(angle)));
        if (x >= 0 && x < plane.Width() && y >= 0 && y < plane.Height()) plane.Set(x, y);
    }
}

void DrawPixel(ObjectPlane& plane, Random& random) {
    plane.Set(static_cast<int>(Uniform(random, 0, plane.Width())),
              static_cast<int>(Uniform(random, 0, plane.Height())));
}

// A blob with a hole, lines and pixels, mixed by kind.
ObjectPlane RandomShape(int kind, int width, int height, Random& random) {
    ObjectPlane plane(width, height);
    switch (kind) {
        case 0:
            DrawBlob(plane, random);
            break;
        case 1:  // two blobs, one of them maybe off the plane but for a sliver
            DrawBlob(plane, random);
            DrawBlob(plane, random);
            break;
        case 2:
            for (int i = 0; i < 3; ++i) DrawLine(plane, random);
            break;
        case 3:
            for (int i = 0; i < 5; ++i) DrawPixel(plane, random);
            break;
        default:  // a blob with thin lines through it and single pixels about
            DrawBlob(plane, random);
            DrawLine(plane, random);
            DrawPixel(plane, random);
            DrawPixel(plane, random);
            break;
    }
    return plane;
}

struct FoldLine {
    double cx, cy, c, s;
};

// Fold lines of every kind for one plane: its own axes; axis-parallel lines through centres,
// through pixel corners and at quarter pixels, which send whole rows of centres exactly onto
// pixel edges; 45° lines; random lines through random points.
std::vector<FoldLine> FoldLines(const ObjectPlane& plane, Random& random) {
    std::vector<FoldLine> lines;
    const EquivalentEllipse own = FitEllipse(SumMoments(plane));
    lines.push_back({own.CentroidX, own.CentroidY, own.MajorX, own.MajorY});
    const double w = plane.Width(), h = plane.Height();
    const double quarterX = std::floor(w / 2) + 0.25, quarterY = std::floor(h / 2) + 0.75;
    lines.push_back({quarterX, quarterY, 1.0, 0.0});
    lines.push_back({std::floor(w / 2), std::floor(h / 2) + 0.5, 0.0, 1.0});
    lines.push_back({quarterX, quarterY, std::sqrt(0.5), std::sqrt(0.5)});
    lines.push_back({std::floor(w / 3), std::floor(h / 3), std::sqrt(0.5), -std::sqrt(0.5)});
    // Axes of rational slope mirror centres onto multiples of 1/25 or 1/169, many on pixel
    // edges; their doubles are not exact, so the images fall a rounding error to either side.
    lines.push_back({std::floor(w / 2) + 0.5, std::floor(h / 2), 0.6, 0.8});
    lines.push_back({std::floor(w / 2), std::floor(h / 2) + 0.5, 0.8, -0.6});
    lines.push_back({std::floor(w / 2) + 0.5, std::floor(h / 2) + 0.5, 5.0 / 13.0, 12.0 / 13.0});
    for (int i = 0; i < 2; ++i) {
        const double angle = Uniform(random, 0, 2 * kPi);
        lines.push_back(
            {Uniform(random, 0, w), Uniform(random, 0, h), std::cos(angle), std::sin(angle)});
    }
    return lines;
}

void ExpectFoldsEqualThePlainFold(const ObjectPlane& plane, const RunTable& runs,
                                  const std::vector<FoldLine>& lines, const std::string& name) {
    for (const FoldLine& f : lines) {
        const FoldMatches plain = PlainFoldMatches(plane, f.cx, f.cy, f.c, f.s);
        const std::string what =
            Text(name, " about (", f.cx, ", ", f.cy, ") along (", f.c, ", ", f.s, ")");
        EXPECT_EQ(CountFoldMatches(plane, runs, f.cx, f.cy, f.c, f.s), plain) << what;
        EXPECT_EQ(CountFoldMatchesPixelByPixel(plane, f.cx, f.cy, f.c, f.s), plain) << what;
    }
}

TEST(CountFoldMatches, EqualsThePlainFoldOnSeededShapes) {
    const int sizes[][2] = {{1, 1}, {2, 3}, {7, 5}, {63, 40}, {64, 64}, {65, 33}, {130, 97}};
    int kept = 0, planes = 0;
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        Random random(seed);
        for (const auto& size : sizes) {
            const int kind = static_cast<int>((seed + static_cast<std::uint32_t>(size[0])) % 5);
            const ObjectPlane plane = RandomShape(kind, size[0], size[1], random);
            const RunTable runs = RunsOf(plane);
            kept += runs.Kept();
            ++planes;
            ExpectFoldsEqualThePlainFold(
                plane, runs, FoldLines(plane, random),
                Text("seed ", seed, " kind ", kind, " ", size[0], "x", size[1]));
        }
    }
    EXPECT_EQ(kept, planes);  // such shapes have few runs: every one went by outline edges
}

// Planes of many short runs keep no runs and fold pixel by pixel; odd axes do too. Both give
// the plain fold's counts all the same.
TEST(CountFoldMatches, EqualsThePlainFoldOnNoiseAndOddAxes) {
    Random random(5);
    for (const double density : {0.05, 0.5, 0.95}) {
        const ObjectPlane plane =
            RandomPlane(200, 150, density, 70 + static_cast<int>(density * 100));
        ExpectFoldsEqualThePlainFold(plane, RunsOf(plane), FoldLines(plane, random),
                                     Text("density ", density));
    }
    EXPECT_FALSE(RunsOf(RandomPlane(200, 150, 0.5, 1)).Kept());

    ObjectPlane blob(90, 70);
    DrawBlob(blob, random);
    // A unit axis is what the descriptors give; the arithmetic is defined for any.
    const std::vector<FoldLine> odd = {{45.2, 35.1, 0.6, 0.6}, {45.2, 35.1, 3.0, 4.0},
                                       {45.2, 35.1, 0.0, 0.0}, {1e7, 35.1, 1.0, 0.0},
                                       {4e8, -3e8, 0.6, 0.8},  {45.2, 35.1, 0.8000001, 0.6}};
    ExpectFoldsEqualThePlainFold(blob, RunsOf(blob), odd, "odd axes");
}

// Larger lesion-like shapes, whose long runs are what the outline edges save work on.
TEST(CountFoldMatches, EqualsThePlainFoldOnLargeBlobs) {
    for (std::uint32_t seed = 100; seed < 108; ++seed) {
        Random random(seed);
        ObjectPlane plane(400 + static_cast<int>(seed % 2), 449);
        DrawBlob(plane, random);
        const RunTable runs = RunsOf(plane);
        EXPECT_TRUE(runs.Kept());
        ExpectFoldsEqualThePlainFold(plane, runs, FoldLines(plane, random), Text("seed ", seed));
    }
}

// Axes of rational slope through centres on quarter pixels, folding small blobs: the images
// that land on pixel edges and corners up to a rounding error, in great number.
TEST(CountFoldMatches, EqualsThePlainFoldWhereImagesLandOnEdges) {
    const double axes[][2] = {{0.6, 0.8},
                              {0.8, -0.6},
                              {5.0 / 13, 12.0 / 13},
                              {8.0 / 17, 15.0 / 17},
                              {0.28, 0.96},
                              {20.0 / 29, 21.0 / 29},
                              {std::sqrt(0.5), std::sqrt(0.5)}};
    for (std::uint32_t seed = 1; seed <= 150; ++seed) {
        Random random(seed);
        ObjectPlane plane(40 + static_cast<int>(seed % 7), 37 + static_cast<int>(seed % 5));
        DrawBlob(plane, random);
        if (seed % 3 == 0) DrawLine(plane, random);
        std::vector<FoldLine> lines;
        for (const auto& axis : axes) {
            const double quarterX = std::floor(Uniform(random, 0, 4)) / 4;
            const double quarterY = std::floor(Uniform(random, 0, 4)) / 4;
            lines.push_back({std::floor(Uniform(random, 5, 35)) + quarterX,
                             std::floor(Uniform(random, 5, 30)) + quarterY, axis[0], axis[1]});
        }
        ExpectFoldsEqualThePlainFold(plane, RunsOf(plane), lines, Text("seed ", seed));
    }
}

// Fold lines placed so that one centre's image lands 10⁻⁹ short of the left or right side of a
// square: the nudge then puts it on that side up to a rounding error, and the defined arithmetic
// sends it to one pixel or the other as its roundings fall, not as the exact image lies. Such a
// pixel in the middle of a stretch is only counted right when it is computed on its own; a
// fold that left the outline's edges unwidened would count it with its neighbours.
TEST(CountFoldMatches, EqualsThePlainFoldWhereNudgedImagesLandOnEdges) {
    ObjectPlane plane(40, 40);
    for (int y = 5; y < 35; ++y) {
        for (int x = 5; x < 35; ++x) plane.Set(x, y);
    }
    const RunTable runs = RunsOf(plane);
    const double axes[][2] = {{0.6, 0.8}, {5.0 / 13, 12.0 / 13}};
    for (const auto& axis : axes) {
        const double c = axis[0], s = axis[1];
        const double along = 2 * c * c - 1, across = 2 * c * s;
        for (const int side : {5, 35}) {
            for (int y = 10; y < 14; ++y) {
                for (int x = 10; x < 30; x += 3) {
                    // The image of (x, y)'s centre is cx·2s² + along·(x + ½) + across·(y + ½ − cy)
                    // in exact arithmetic: solved for cx.
                    const double cy = 17.25;
                    const double cx =
                        (side - 1e-9 - along * (x + 0.5) - across * (y + 0.5 - cy)) / (2 * s * s);
                    EXPECT_EQ(CountFoldMatches(plane, runs, cx, cy, c, s),
                              PlainFoldMatches(plane, cx, cy, c, s))
                        << Text("pixel ", x, ", ", y, " onto column ", side, " about (", cx, ", ",
                                cy, ") along (", c, ", ", s, ")");
                }
            }
        }
    }
}

TEST(CountFoldMatches, EmptyPlaneCountsNothing) {
    const ObjectPlane plane(10, 10);
    EXPECT_EQ(CountFoldMatches(plane, RunsOf(plane), 5.0, 5.0, 1.0, 0.0), FoldMatches{});
    EXPECT_EQ(FoldAboutAxes(plane, 5.0, 5.0, 1.0, 0.0).AboutAxis, 0.0);
}

}  // namespace
