// The analysis on small masks drawn into the three panes, as a run draws them, by both engines:
// the bit-plane engine the run uses and the pixel passes kept as its reference. Expected values
// are worked out by hand from the mask.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

#include "DerivedMeasures.h"
#include "EngineRuns.h"
#include "MaskFixtures.h"
#include "PaneGeometry.h"
#include "ShapeAnalysis.h"

namespace {

using PixelSet = std::set<std::pair<int, int>>;

struct Analysed {
    DrawnPanes drawn;  // as the mask was drawn, before the analysis
    DrawnPanes panes;  // after it
    bool found = false;
    ShapeMeasures measures;
};

Analysed AnalyseWith(const Mask& mask, Engine engine) {
    Analysed result{DrawMask(mask), DrawMask(mask), false, {}};
    const EngineOutcome outcome = RunEngine(engine, result.panes.Pane1, result.panes.Pane2,
                                            result.panes.Pane3, mask.Width, mask.Height);
    result.found = outcome.Found;
    result.measures = outcome.Measures;
    return result;
}

PixelSet PixelsOfColour(const TCanvas& pane, TColor colour) {
    PixelSet found;
    for (int y = 0; y < pane.Height(); ++y) {
        for (int x = 0; x < pane.Width(); ++x) {
            if (pane.Pixel(x, y) == colour) found.emplace(x, y);
        }
    }
    return found;
}

// The pixels the analysis changed in a pane.
PixelSet ChangedPixels(const TCanvas& before, const TCanvas& after) {
    PixelSet changed;
    for (int y = 0; y < before.Height(); ++y) {
        for (int x = 0; x < before.Width(); ++x) {
            if (before.Pixel(x, y) != after.Pixel(x, y)) changed.emplace(x, y);
        }
    }
    return changed;
}

PixelSet Block(int left, int top, int width, int height) {
    PixelSet block;
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) block.emplace(x, y);
    }
    return block;
}

// The border pixels of a filled rectangle.
PixelSet Rim(int left, int top, int width, int height) {
    PixelSet rim = Block(left, top, width, height);
    for (const auto& inner : Block(left + 1, top + 1, width - 2, height - 2)) rim.erase(inner);
    return rim;
}

PixelSet Union(PixelSet a, const PixelSet& b) {
    a.insert(b.begin(), b.end());
    return a;
}

Mask MaskOf(const PixelSet& black, int width = kPaneWidth, int height = kPaneHeight) {
    return {width, height, Pixels(black.begin(), black.end())};
}

Mask RectangleLessStrip(int width, int height, int strip) {
    Mask mask = FilledRectangle(50, 50, width, height);
    const int firstCut = 50 + (height - strip) / 2;
    std::erase_if(mask.Black, [&](const std::pair<int, int>& p) {
        return p.first == 50 && p.second >= firstCut && p.second < firstCut + strip;
    });
    return mask;
}

// A 5 x 5 square at (10, 10) without its centre (12, 12).
PixelSet SquareWithoutCentre() {
    PixelSet ring = Block(10, 10, 5, 5);
    ring.erase({12, 12});
    return ring;
}

class EngineTest : public testing::TestWithParam<Engine> {
  protected:
    Analysed Analyse(const Mask& mask) const { return AnalyseWith(mask, GetParam()); }
};

std::string EngineName(const testing::TestParamInfo<Engine>& info) {
    return NameOf(info.param);
}

#define KORVANE_FOR_BOTH_ENGINES(Suite) \
    class Suite : public EngineTest {}; \
    INSTANTIATE_TEST_SUITE_P(, Suite, testing::Values(Engine::Reference, Engine::Plane), EngineName)

KORVANE_FOR_BOTH_ENGINES(ShapeAnalysis);
KORVANE_FOR_BOTH_ENGINES(ObjectCensus);
KORVANE_FOR_BOTH_ENGINES(Boundary);
KORVANE_FOR_BOTH_ENGINES(RadialAsymmetry);
KORVANE_FOR_BOTH_ENGINES(PointAsymmetry);
KORVANE_FOR_BOTH_ENGINES(PanePictures);
KORVANE_FOR_BOTH_ENGINES(ShapeProperties);

struct OutlineCase {
    const char* name;
    Mask mask;
    int objectCount;
    int boundaryCount;
    int perimeter;
    double shapeFactor;
};

TEST_P(ShapeAnalysis, OutlineMeasures) {
    const OutlineCase cases[] = {
        {"single pixel", MaskOf({{100, 100}}), 1, 1, 1, 0.08},
        {"2 x 2", FilledRectangle(100, 100, 2, 2), 4, 4, 4, 0.32},
        {"plus sign", MaskOf({{100, 99}, {99, 100}, {100, 100}, {101, 100}, {100, 101}}), 5, 4, 4,
         0.25},
        {"3 x 3", FilledRectangle(100, 100, 3, 3), 9, 8, 9, 0.72},
        {"10 x 10", FilledRectangle(100, 100, 10, 10), 100, 36, 40, 1.27},
        {"26 x 26 in the corner", FilledRectangle(0, 0, 26, 26), 676, 100, 112, 1.48},
        {"76 x 76", FilledRectangle(100, 100, 76, 76), 5776, 300, 334, 1.54},
        {"disc of radius 100", Disc(200, 224, 10000), 31417, 564, 629, 1.00},
        {"63 x 150 less a strip of 30", RectangleLessStrip(63, 150, 30), 9420, 422, 471, 1.88},
        {"45 x 168 less a strip of 60", RectangleLessStrip(45, 168, 60), 7500, 422, 471, 2.35},
        {"mask larger than a pane, cut to it", FilledRectangle(0, 0, 500, 500, 500, 500), 179600,
         1694, 1889, 1.58},
    };
    for (const auto& c : cases) {
        const Analysed result = Analyse(c.mask);
        ASSERT_TRUE(result.found) << c.name;
        EXPECT_EQ(result.measures.ObjectCount, c.objectCount) << c.name;
        EXPECT_EQ(result.measures.BoundaryCount, c.boundaryCount) << c.name;
        EXPECT_EQ(result.measures.Perimeter, c.perimeter) << c.name;
        EXPECT_EQ(result.measures.ShapeFactor, c.shapeFactor) << c.name;
    }
}

TEST_P(ShapeAnalysis, CheckerboardHasEveryObjectPixelOnTheBoundary) {
    const Analysed result = Analyse(Checkerboard(399, 448));
    EXPECT_EQ(result.measures.ObjectCount, 89376);
    EXPECT_EQ(result.measures.BoundaryCount, 89376);
    EXPECT_EQ(result.measures.Perimeter, 99654);
    EXPECT_GT(result.measures.ShapeFactor, 8846.0);
}

TEST_P(ShapeAnalysis, AllWhiteMaskHasNothingToMeasureAndMarksNothing) {
    for (const Mask& mask : {MaskOf({}, 20, 20), Mask{20, 20, {{5, 5}}, RGBColor(64, 64, 64)}}) {
        const Analysed result = Analyse(mask);
        EXPECT_FALSE(result.found);
        EXPECT_EQ(result.panes.Pane1.Pixels(), result.drawn.Pane1.Pixels());
        EXPECT_EQ(result.panes.Pane2.Pixels(), result.drawn.Pane2.Pixels());
        EXPECT_EQ(result.panes.Pane3.Pixels(), result.drawn.Pane3.Pixels());
    }
}

// Four 5 x 3 blocks, each touching one edge of the pane in rows of its own: left (rows 100 to
// 102), right (rows 200 to 202), top (rows 0 to 2) and bottom (rows 446 to 448). The middle
// pixel of each block's edge side is a boundary pixel only because the position beyond the
// pane's edge is background. 60 pixels; SumX 30 + 5955 + 3000 + 2250 = 11235, 187.25 rounds to
// 187; SumY 1515 + 3015 + 15 + 6705 = 11250, 187.5 rounds to the even 188. Each block has 12
// rim pixels. The nearest boundary pixel to (187, 188) is (198, 2), squared distance
// 11² + 186² = 34717; of the rest only (198, 1) at 35090 lies within √34717 + 1, since
// (35090 − 34718)² = 138384 ≤ 4 × 34717 = 138868. No mirror (374 − x, 376 − y) is an object
// pixel.
TEST_P(ShapeAnalysis, MaskTouchingEachPaneEdgeInItsOwnRow) {
    const PixelSet left = Block(0, 100, 5, 3), right = Block(395, 200, 5, 3);
    const PixelSet top = Block(198, 0, 5, 3), bottom = Block(148, 446, 5, 3);
    const Analysed result = Analyse(MaskOf(Union(Union(left, right), Union(top, bottom))));
    ASSERT_TRUE(result.found);
    const ShapeMeasures& m = result.measures;
    EXPECT_EQ(m.ObjectCount, 60);
    EXPECT_EQ(m.SumX, 11235);
    EXPECT_EQ(m.SumY, 11250);
    EXPECT_EQ(m.CentreX, 187);
    EXPECT_EQ(m.CentreY, 188);
    EXPECT_EQ(m.BoundaryCount, 48);
    EXPECT_EQ(m.InnerRadius, std::sqrt(34717.0));
    EXPECT_EQ(m.RadialCount, 6);
    EXPECT_EQ(m.PointCount, 0);
    EXPECT_EQ(m.Perimeter, 54);  // 48 × 1.115 = 53.52
    EXPECT_EQ(m.RadialMetric, 90.0);
    EXPECT_EQ(m.PointMetric, 100.0);
    EXPECT_EQ(m.ShapeFactor, 3.87);  // 54² / (60 × 12.56) = 3.869…

    const PixelSet rims = Union(Union(Rim(0, 100, 5, 3), Rim(395, 200, 5, 3)),
                                Union(Rim(198, 0, 5, 3), Rim(148, 446, 5, 3)));
    EXPECT_EQ(ChangedPixels(result.drawn.Pane1, result.panes.Pane1), Union(rims, {{187, 188}}));
    EXPECT_EQ(PixelsOfColour(result.panes.Pane1, clRed), Union(rims, {{187, 188}}));
    EXPECT_EQ(ChangedPixels(result.drawn.Pane2, result.panes.Pane2),
              (PixelSet{{198, 1}, {198, 2}, {199, 2}, {200, 2}, {201, 2}, {202, 2}}));
    EXPECT_EQ(ChangedPixels(result.drawn.Pane3, result.panes.Pane3), PixelSet{});
}

struct CensusCase {
    const char* name;
    Mask mask;
    int sumX;
    int sumY;
    int centreX;
    int centreY;
};

TEST_P(ObjectCensus, CentroidRoundsHalvesToEven) {
    const CensusCase cases[] = {
        {"single pixel", MaskOf({{5, 7}}), 5, 7, 5, 7},
        {"0.5 goes to 0", MaskOf({{0, 0}, {1, 0}}), 1, 0, 0, 0},
        {"1.5 goes to 2", MaskOf({{1, 0}, {2, 0}}), 3, 0, 2, 0},
        {"2.5 goes to 2", MaskOf({{2, 0}, {3, 0}}), 5, 0, 2, 0},
        {"26 x 26: 12.5 goes to 12", FilledRectangle(0, 0, 26, 26), 8450, 8450, 12, 12},
        {"L: 10.6 and 11.4 go to 11", MaskOf({{10, 10}, {10, 11}, {10, 12}, {11, 12}, {12, 12}}),
         53, 57, 11, 11},
    };
    for (const auto& c : cases) {
        const Analysed result = Analyse(c.mask);
        EXPECT_EQ(result.measures.SumX, c.sumX) << c.name;
        EXPECT_EQ(result.measures.SumY, c.sumY) << c.name;
        EXPECT_EQ(result.measures.CentreX, c.centreX) << c.name;
        EXPECT_EQ(result.measures.CentreY, c.centreY) << c.name;
    }
}

TEST_P(Boundary, RedMarksAreBoundaryAndCentroidOnly) {
    // Plus sign: the centre pixel is interior, but it is the centroid.
    const Analysed plus = Analyse(MaskOf({{10, 9}, {9, 10}, {10, 10}, {11, 10}, {10, 11}}));
    EXPECT_EQ(PixelsOfColour(plus.panes.Pane1, clRed),
              (PixelSet{{10, 9}, {9, 10}, {10, 10}, {11, 10}, {10, 11}}));

    // A filled 3 x 3 square in the corner: every pixel but the centre is on the rim, and the
    // centre (1, 1) is the centroid.
    const Analysed corner = Analyse(FilledRectangle(0, 0, 3, 3, 20, 20));
    EXPECT_EQ(PixelsOfColour(corner.panes.Pane1, clRed), Block(0, 0, 3, 3));

    // Ring: the centroid in the hole is set red on the white background too.
    const Analysed hollow = Analyse(MaskOf(SquareWithoutCentre(), 30, 30));
    const PixelSet red = PixelsOfColour(hollow.panes.Pane1, clRed);
    EXPECT_EQ(red.size(), 16u + 4u + 1u);  // the rim, the four around the hole, the centroid
    EXPECT_TRUE(red.count({12, 12}));
    EXPECT_FALSE(red.count({11, 11}));
    EXPECT_EQ(PixelsOfColour(hollow.panes.Pane1, clBlack),
              (PixelSet{{11, 11}, {13, 11}, {11, 13}, {13, 13}}));
}

struct RadialCase {
    const char* name;
    Mask mask;
    double innerRadius;
    int radialCount;
    double radialMetric;
    PixelSet leftBlack;  // object pixels outside the circle, still black in pane 2
};

TEST_P(RadialAsymmetry, InnerCircleAndWhatStaysBlack) {
    const RadialCase cases[] = {
        {"single pixel", MaskOf({{10, 20}}), 0.0, 1, 0.0, {}},
        {"row of four", MaskOf({{10, 10}, {11, 10}, {12, 10}, {13, 10}}), 0.0, 3, 25.0, {{10, 10}}},
        {"4 x 4",
         FilledRectangle(10, 10, 4, 4),
         1.0,
         11,
         31.2,
         {{10, 10}, {11, 10}, {13, 10}, {10, 11}, {10, 13}}},
        {"diagonal pair at the corner", MaskOf({{0, 0}, {1, 1}}), 0.0, 1, 50.0, {{1, 1}}},
        {"5 x 5", FilledRectangle(10, 10, 5, 5), 2.0, 25, 0.0, {}},
        {"5 x 5 less its centre",
         MaskOf(SquareWithoutCentre(), 30, 30),
         1.0,
         12,
         50.0,
         {{10, 10},
          {11, 10},
          {13, 10},
          {14, 10},
          {10, 11},
          {14, 11},
          {10, 13},
          {14, 13},
          {10, 14},
          {11, 14},
          {13, 14},
          {14, 14}}},
    };
    for (const auto& c : cases) {
        const Analysed result = Analyse(c.mask);
        EXPECT_EQ(result.measures.InnerRadius, c.innerRadius) << c.name;
        EXPECT_EQ(result.measures.RadialCount, c.radialCount) << c.name;
        EXPECT_EQ(result.measures.RadialMetric, c.radialMetric) << c.name;
        EXPECT_EQ(PixelsOfColour(result.panes.Pane2, clBlack), c.leftBlack) << c.name;
    }
}

struct PointCase {
    const char* name;
    Mask mask;
    int pointCount;
    double pointMetric;
    PixelSet leftBlack;  // object pixels without a partner, still black in pane 3
};

TEST_P(PointAsymmetry, MirrorPartnersAndWhatStaysBlack) {
    const PointCase cases[] = {
        {"single pixel", MaskOf({{10, 20}}), 1, 0.0, {}},
        {"row of four", MaskOf({{10, 10}, {11, 10}, {12, 10}, {13, 10}}), 3, 25.0, {{10, 10}}},
        {"4 x 4",
         FilledRectangle(10, 10, 4, 4),
         9,
         43.8,
         {{10, 10}, {11, 10}, {12, 10}, {13, 10}, {10, 11}, {10, 12}, {10, 13}}},
        {"L",
         MaskOf({{10, 10}, {10, 11}, {10, 12}, {11, 12}, {12, 12}}),
         2,
         60.0,
         {{10, 11}, {10, 12}, {11, 12}}},
        {"mirror outside the pane", MaskOf({{0, 0}, {1, 1}}), 1, 50.0, {{1, 1}}},
        {"mirror beyond the image",
         MaskOf({{12, 8}, {13, 8}, {14, 8}, {15, 8}}, 16, 16),
         3,
         25.0,
         {{12, 8}}},
    };
    for (const auto& c : cases) {
        const Analysed result = Analyse(c.mask);
        EXPECT_EQ(result.measures.PointCount, c.pointCount) << c.name;
        EXPECT_EQ(result.measures.PointMetric, c.pointMetric) << c.name;
        EXPECT_EQ(PixelsOfColour(result.panes.Pane3, clBlack), c.leftBlack) << c.name;
    }
}

// Every pixel the analysis changed, per pane: red in pane 1, white in panes 2 and 3. Nothing
// else may change, not even outside the mask.
struct PictureCase {
    const char* name;
    Mask mask;
    PixelSet pane1;  // set red: the boundary and the centroid
    PixelSet pane2;  // whitened: the object pixels inside the circle
    PixelSet pane3;  // whitened: the object pixels with a partner
};

TEST_P(PanePictures, ExactlyTheMarkedPixelsChange) {
    PixelSet aroundHole = {{11, 12}, {13, 12}, {12, 11}, {12, 13}};
    PixelSet ringInside = Union(Union(aroundHole, {{11, 11}, {13, 11}, {11, 13}, {13, 13}}),
                                {{10, 12}, {14, 12}, {12, 10}, {12, 14}});
    const PictureCase cases[] = {
        // Centroid (14, 8); the mirror of (12, 8) is (16, 8), just beyond the 16 x 16 mask,
        // which shows the window's colour and must stay so.
        {"row of four at the right edge of a 16 x 16 mask",
         MaskOf({{12, 8}, {13, 8}, {14, 8}, {15, 8}}, 16, 16),
         {{12, 8}, {13, 8}, {14, 8}, {15, 8}},
         {{13, 8}, {14, 8}, {15, 8}},
         {{13, 8}, {14, 8}, {15, 8}}},
        // Centroid (12, 12), interior; inner radius 1, so the circle reaches 2.
        {"4 x 4",
         FilledRectangle(10, 10, 4, 4),
         Union(Rim(10, 10, 4, 4), {{12, 12}}),
         {{12, 10},
          {11, 11},
          {12, 11},
          {13, 11},
          {11, 12},
          {12, 12},
          {13, 12},
          {10, 12},
          {11, 13},
          {12, 13},
          {13, 13}},
         Block(11, 11, 3, 3)},
        // Centroid (12, 12) in the hole, set red on white; every pixel has its partner.
        {"5 x 5 less its centre", MaskOf(SquareWithoutCentre(), 30, 30),
         Union(Union(Rim(10, 10, 5, 5), aroundHole), {{12, 12}}), ringInside,
         SquareWithoutCentre()},
        // Centroid (11, 11) on the background; all within 2 of it.
        {"L",
         MaskOf({{10, 10}, {10, 11}, {10, 12}, {11, 12}, {12, 12}}),
         {{10, 10}, {10, 11}, {10, 12}, {11, 12}, {12, 12}, {11, 11}},
         {{10, 10}, {10, 11}, {10, 12}, {11, 12}, {12, 12}},
         {{10, 10}, {12, 12}}},
        // Centroid (0, 0); the mirror of (1, 1) lies off the pane.
        {"diagonal pair at the corner",
         MaskOf({{0, 0}, {1, 1}}),
         {{0, 0}, {1, 1}},
         {{0, 0}},
         {{0, 0}}},
    };
    for (const auto& c : cases) {
        const Analysed result = Analyse(c.mask);
        EXPECT_EQ(ChangedPixels(result.drawn.Pane1, result.panes.Pane1), c.pane1) << c.name;
        EXPECT_EQ(PixelsOfColour(result.panes.Pane1, clRed), c.pane1) << c.name;
        EXPECT_EQ(ChangedPixels(result.drawn.Pane2, result.panes.Pane2), c.pane2) << c.name;
        EXPECT_EQ(ChangedPixels(result.drawn.Pane3, result.panes.Pane3), c.pane3) << c.name;
        for (const auto& [x, y] : c.pane2) EXPECT_EQ(result.panes.Pane2.Pixel(x, y), clWhite);
        for (const auto& [x, y] : c.pane3) EXPECT_EQ(result.panes.Pane3.Pixel(x, y), clWhite);
    }
}

// Random masks for the properties: a lobed blob with some noise, within a box.
PixelSet RandomShape(std::mt19937& random, int left, int top, int size) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double radius = size * (0.25 + 0.25 * unit(random));
    const double lobes = std::floor(6 * unit(random)), depth = 0.3 * unit(random);
    const double noise = 0.1 * unit(random);
    PixelSet shape;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double dx = x - size / 2.0, dy = y - size / 2.0;
            const double reach = radius * (1 + depth * std::sin(lobes * std::atan2(dy, dx)));
            if ((dx * dx + dy * dy <= reach * reach) != (unit(random) < noise)) {
                shape.emplace(left + x, top + y);
            }
        }
    }
    return shape;
}

PixelSet Shifted(const PixelSet& pixels, int dx, int dy) {
    PixelSet shifted;
    for (const auto& [x, y] : pixels) shifted.emplace(x + dx, y + dy);
    return shifted;
}

// An even step: the centroid rounds exact halves to the even neighbour, so after an odd step a
// centroid at a half could land one pixel off the shifted one.
TEST_P(ShapeProperties, ShiftingByEvenStepsKeepsTheMeasuresAndMovesTheMarks) {
    std::mt19937 random(1115);
    const std::pair<int, int> steps[] = {{2, 0}, {0, 2}, {-4, 6}, {100, -50}, {-98, 200}};
    for (int k = 0; k < 4; ++k) {
        const PixelSet shape = RandomShape(random, 120, 100, 40);
        const Analysed original = Analyse(MaskOf(shape));
        for (const auto& [dx, dy] : steps) {
            const Analysed moved = Analyse(MaskOf(Shifted(shape, dx, dy)));
            ShapeMeasures expected = original.measures;
            expected.SumX += std::int64_t{expected.ObjectCount} * dx;
            expected.SumY += std::int64_t{expected.ObjectCount} * dy;
            expected.CentreX += dx;
            expected.CentreY += dy;
            EXPECT_EQ(moved.measures, expected) << "shape " << k << " by " << dx << ", " << dy;
            EXPECT_EQ(ChangedPixels(moved.drawn.Pane2, moved.panes.Pane2),
                      Shifted(ChangedPixels(original.drawn.Pane2, original.panes.Pane2), dx, dy));
            EXPECT_EQ(ChangedPixels(moved.drawn.Pane3, moved.panes.Pane3),
                      Shifted(ChangedPixels(original.drawn.Pane3, original.panes.Pane3), dx, dy));
        }
    }
}

// A shape united with its mirror through a pixel has that pixel as its exact centroid, and
// every object pixel's partner is there.
TEST_P(ShapeProperties, ShapeSymmetricAboutAPixelHasNoPointAsymmetry) {
    std::mt19937 random(180);
    const std::pair<int, int> centres[] = {{200, 224}, {30, 30}, {370, 420}, {25, 400}};
    for (const auto& [cx, cy] : centres) {
        PixelSet shape = RandomShape(random, cx - 25, cy - 10, 25);
        for (const auto& [x, y] : PixelSet(shape)) shape.emplace(2 * cx - x, 2 * cy - y);
        const Analysed result = Analyse(MaskOf(shape));
        EXPECT_EQ(result.measures.CentreX, cx);
        EXPECT_EQ(result.measures.CentreY, cy);
        EXPECT_EQ(result.measures.PointCount, result.measures.ObjectCount);
        EXPECT_EQ(result.measures.PointMetric, 0.0);
        EXPECT_EQ(ChangedPixels(result.drawn.Pane3, result.panes.Pane3), shape);
        EXPECT_EQ(PixelsOfColour(result.panes.Pane3, clBlack), PixelSet{});
    }
}

TEST_P(ShapeProperties, PanesTwoAndThreeOnlyLoseBlackPixels) {
    std::mt19937 random(449);
    for (int k = 0; k < 6; ++k) {
        const int size = 20 + 60 * k;
        const Analysed result = Analyse(MaskOf(RandomShape(random, 400 - size, 449 - size, size)));
        for (const auto& [before, after] : {std::pair{&result.drawn.Pane2, &result.panes.Pane2},
                                            std::pair{&result.drawn.Pane3, &result.panes.Pane3}}) {
            for (const auto& [x, y] : ChangedPixels(*before, *after)) {
                EXPECT_EQ(before->Pixel(x, y), clBlack) << x << ", " << y;
                EXPECT_EQ(after->Pixel(x, y), clWhite) << x << ", " << y;
            }
        }
    }
}

// The lists only the pixel passes keep.
TEST(ReferenceLists, ObjectPixelsRowByRowLeftToRight) {
    DrawnPanes panes = DrawMask(MaskOf({{3, 0}, {1, 1}, {0, 1}}));
    ShapeRecord record;
    ASSERT_TRUE(
        AnalyseDrawnMask(record, panes.Pane1, panes.Pane2, panes.Pane3, {kPaneWidth, kPaneHeight}));
    EXPECT_EQ(record.ObjectX, (std::vector<std::int32_t>{0, 3, 0, 1}));
    EXPECT_EQ(record.ObjectY, (std::vector<std::int32_t>{0, 0, 1, 1}));
}

TEST(ReferenceLists, CornerSquareBoundaryDistancesInScanOrder) {
    DrawnPanes panes = DrawMask(FilledRectangle(0, 0, 3, 3, 20, 20));
    ShapeRecord record;
    ASSERT_TRUE(AnalyseDrawnMask(record, panes.Pane1, panes.Pane2, panes.Pane3, {20, 20}));
    const double r2 = std::sqrt(2.0);
    EXPECT_EQ(record.CentreX, 1);
    EXPECT_EQ(record.CentreY, 1);
    EXPECT_EQ(
        std::vector<double>(record.BoundaryDistance.begin() + 1, record.BoundaryDistance.end()),
        (std::vector<double>{r2, 1, r2, 1, 1, r2, 1, r2}));
}

}  // namespace
