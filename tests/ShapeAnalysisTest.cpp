// The passes on small masks drawn into the three panes, as a run draws them.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "DerivedMeasures.h"
#include "MaskFixtures.h"
#include "ShapeAnalysis.h"

namespace {

using PixelSet = std::set<std::pair<int, int>>;

struct Analysed {
    DrawnPanes panes;
    ShapeRecord record;
    bool found = false;
};

Analysed Analyse(const Mask& mask) {
    Analysed result{DrawMask(mask), {}};
    result.found = AnalyseDrawnMask(result.record, result.panes.Pane1, result.panes.Pane2,
                                    result.panes.Pane3, {mask.Width, mask.Height});
    ComputeDerivedMeasures(result.record);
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

Mask Pixels(const ::Pixels& black, int width = 400, int height = 449) {
    return {width, height, black};
}

Mask RectangleLessStrip(int width, int height, int strip) {
    Mask mask = FilledRectangle(50, 50, width, height);
    const int firstCut = 50 + (height - strip) / 2;
    std::erase_if(mask.Black, [&](const std::pair<int, int>& p) {
        return p.first == 50 && p.second >= firstCut && p.second < firstCut + strip;
    });
    return mask;
}

struct OutlineCase {
    const char* name;
    Mask mask;
    int objectCount;
    int boundaryCount;
    int perimeter;
    double shapeFactor;
};

TEST(ShapeAnalysis, OutlineMeasures) {
    const OutlineCase cases[] = {
        {"single pixel", Pixels({{100, 100}}), 1, 1, 1, 0.08},
        {"2 x 2", FilledRectangle(100, 100, 2, 2), 4, 4, 4, 0.32},
        {"plus sign", Pixels({{100, 99}, {99, 100}, {100, 100}, {101, 100}, {100, 101}}), 5, 4, 4,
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
        EXPECT_EQ(result.record.ObjectCount, c.objectCount) << c.name;
        EXPECT_EQ(result.record.BoundaryCount, c.boundaryCount) << c.name;
        EXPECT_EQ(result.record.Perimeter, c.perimeter) << c.name;
        EXPECT_EQ(result.record.ShapeFactor, c.shapeFactor) << c.name;
    }
}

TEST(ShapeAnalysis, CheckerboardGrowsTheBoundaryListsPastThreeThousand) {
    const Analysed result = Analyse(Checkerboard(399, 448));
    EXPECT_EQ(result.record.ObjectCount, 89376);
    EXPECT_EQ(result.record.BoundaryCount, 89376);
    EXPECT_EQ(result.record.Perimeter, 99654);
    EXPECT_GT(result.record.ShapeFactor, 8846.0);
}

TEST(ShapeAnalysis, AllWhiteMaskHasNothingToMeasureAndMarksNothing) {
    for (const Mask& mask : {Pixels({}, 20, 20), Mask{20, 20, {{5, 5}}, RGBColor(64, 64, 64)}}) {
        Analysed result = Analyse(mask);
        EXPECT_FALSE(result.found);
        EXPECT_TRUE(PixelsOfColour(result.panes.Pane1, clRed).empty());
        EXPECT_EQ(result.panes.Pane2.Pixels(), result.panes.Pane3.Pixels());
    }
}

struct CensusCase {
    const char* name;
    Mask mask;
    int sumX;
    int sumY;
    int centreX;
    int centreY;
};

TEST(ObjectCensus, CentroidRoundsHalvesToEven) {
    const CensusCase cases[] = {
        {"single pixel", Pixels({{5, 7}}), 5, 7, 5, 7},
        {"0.5 goes to 0", Pixels({{0, 0}, {1, 0}}), 1, 0, 0, 0},
        {"1.5 goes to 2", Pixels({{1, 0}, {2, 0}}), 3, 0, 2, 0},
        {"2.5 goes to 2", Pixels({{2, 0}, {3, 0}}), 5, 0, 2, 0},
        {"26 x 26: 12.5 goes to 12", FilledRectangle(0, 0, 26, 26), 8450, 8450, 12, 12},
        {"L: 10.6 and 11.4 go to 11", Pixels({{10, 10}, {10, 11}, {10, 12}, {11, 12}, {12, 12}}),
         53, 57, 11, 11},
    };
    for (const auto& c : cases) {
        const Analysed result = Analyse(c.mask);
        EXPECT_EQ(result.record.SumX, c.sumX) << c.name;
        EXPECT_EQ(result.record.SumY, c.sumY) << c.name;
        EXPECT_EQ(result.record.CentreX, c.centreX) << c.name;
        EXPECT_EQ(result.record.CentreY, c.centreY) << c.name;
    }
}

TEST(ObjectCensus, ListsObjectPixelsRowByRowLeftToRight) {
    const Analysed result = Analyse(Pixels({{3, 0}, {1, 1}, {0, 1}}));
    EXPECT_EQ(result.record.ObjectX, (std::vector<std::int32_t>{0, 3, 0, 1}));
    EXPECT_EQ(result.record.ObjectY, (std::vector<std::int32_t>{0, 0, 1, 1}));
}

TEST(Boundary, CornerSquareListsDistancesInScanOrderAndMarksAllRed) {
    const Analysed result = Analyse(FilledRectangle(0, 0, 3, 3, 20, 20));
    const double r2 = std::sqrt(2.0);
    EXPECT_EQ(result.record.CentreX, 1);
    EXPECT_EQ(result.record.CentreY, 1);
    EXPECT_EQ(std::vector<double>(result.record.BoundaryDistance.begin() + 1,
                                  result.record.BoundaryDistance.end()),
              (std::vector<double>{r2, 1, r2, 1, 1, r2, 1, r2}));
    EXPECT_EQ(PixelsOfColour(result.panes.Pane1, clRed).size(), 9u);
}

TEST(Boundary, RedMarksAreBoundaryAndCentroidOnly) {
    // Plus sign: the centre pixel is interior, but it is the centroid.
    const Analysed plus = Analyse(Pixels({{10, 9}, {9, 10}, {10, 10}, {11, 10}, {10, 11}}));
    EXPECT_EQ(PixelsOfColour(plus.panes.Pane1, clRed),
              (PixelSet{{10, 9}, {9, 10}, {10, 10}, {11, 10}, {10, 11}}));

    // Ring: a 5 x 5 square without its centre; the centroid in the hole is set red too.
    Mask ring = FilledRectangle(10, 10, 5, 5, 30, 30);
    std::erase(ring.Black, std::pair{12, 12});
    const Analysed hollow = Analyse(ring);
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

TEST(RadialAsymmetry, InnerCircleAndWhatStaysBlack) {
    Mask squareWithoutCentre = FilledRectangle(10, 10, 5, 5, 30, 30);
    std::erase(squareWithoutCentre.Black, std::pair{12, 12});
    const RadialCase cases[] = {
        {"single pixel", Pixels({{10, 20}}), 0.0, 1, 0.0, {}},
        {"row of four", Pixels({{10, 10}, {11, 10}, {12, 10}, {13, 10}}), 0.0, 3, 25.0, {{10, 10}}},
        {"4 x 4",
         FilledRectangle(10, 10, 4, 4),
         1.0,
         11,
         31.2,
         {{10, 10}, {11, 10}, {13, 10}, {10, 11}, {10, 13}}},
        {"diagonal pair at the corner", Pixels({{0, 0}, {1, 1}}), 0.0, 1, 50.0, {{1, 1}}},
        {"5 x 5", FilledRectangle(10, 10, 5, 5), 2.0, 25, 0.0, {}},
        {"5 x 5 less its centre",
         squareWithoutCentre,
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
        EXPECT_EQ(result.record.InnerRadius, c.innerRadius) << c.name;
        EXPECT_EQ(result.record.RadialCount, c.radialCount) << c.name;
        EXPECT_EQ(result.record.RadialMetric, c.radialMetric) << c.name;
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

TEST(PointAsymmetry, MirrorPartnersAndWhatStaysBlack) {
    const PointCase cases[] = {
        {"single pixel", Pixels({{10, 20}}), 1, 0.0, {}},
        {"row of four", Pixels({{10, 10}, {11, 10}, {12, 10}, {13, 10}}), 3, 25.0, {{10, 10}}},
        {"4 x 4",
         FilledRectangle(10, 10, 4, 4),
         9,
         43.8,
         {{10, 10}, {11, 10}, {12, 10}, {13, 10}, {10, 11}, {10, 12}, {10, 13}}},
        {"L",
         Pixels({{10, 10}, {10, 11}, {10, 12}, {11, 12}, {12, 12}}),
         2,
         60.0,
         {{10, 11}, {10, 12}, {11, 12}}},
        {"mirror outside the pane", Pixels({{0, 0}, {1, 1}}), 1, 50.0, {{1, 1}}},
        {"mirror beyond the image",
         Pixels({{12, 8}, {13, 8}, {14, 8}, {15, 8}}, 16, 16),
         3,
         25.0,
         {{12, 8}}},
    };
    for (const auto& c : cases) {
        const Analysed result = Analyse(c.mask);
        EXPECT_EQ(result.record.PointCount, c.pointCount) << c.name;
        EXPECT_EQ(result.record.PointMetric, c.pointMetric) << c.name;
        EXPECT_EQ(PixelsOfColour(result.panes.Pane3, clBlack), c.leftBlack) << c.name;
    }
}

}  // namespace
