// Shape descriptors on few-pixel planes with values worked by hand, invariances on seeded
// lesion-like shapes, and the fast steps against plain references on seeded random planes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ConvexHull.h"
#include "CroftonPerimeter.h"
#include "DerivedMeasures.h"
#include "Feret.h"
#include "FoldAsymmetry.h"
#include "Moments.h"
#include "PlanePictures.h"
#include "PlaneRuns.h"
#include "PlaneSweep.h"
#include "Rounding.h"
#include "RunTable.h"
#include "ShapeDescriptors.h"

namespace {

constexpr double kPi = std::numbers::pi;
const double kSqrt2 = std::sqrt(2.0);

double Degrees(double radians) {
    return radians * 180.0 / kPi;
}
// The Crofton perimeter from entry counts worked out by hand.
double Crofton(double straight, double diagonal) {
    return kPi / 4.0 * (straight + diagonal / kSqrt2);
}

void ExpectNear(double actual, double expected, const std::string& what) {
    EXPECT_NEAR(actual, expected, 1e-12 * std::max(1.0, std::abs(expected))) << what;
}

void ExpectDescriptors(const ShapeDescriptors& a, const ShapeDescriptors& e,
                       const std::string& name) {
    EXPECT_EQ(a.Area, e.Area) << name;
    ExpectNear(a.AxisMajor, e.AxisMajor, name + ": axis_major");
    ExpectNear(a.AxisMinor, e.AxisMinor, name + ": axis_minor");
    ExpectNear(a.Eccentricity, e.Eccentricity, name + ": eccentricity");
    EXPECT_EQ(a.Orientation, e.Orientation) << name << ": orientation";
    EXPECT_EQ(a.AsymmetryMajor, e.AsymmetryMajor) << name << ": asymmetry_major";
    EXPECT_EQ(a.AsymmetryMinor, e.AsymmetryMinor) << name << ": asymmetry_minor";
    ExpectNear(a.FeretMax, e.FeretMax, name + ": feret_max");
    ExpectNear(a.FeretMaxAngle, e.FeretMaxAngle, name + ": feret_max_angle");
    ExpectNear(a.FeretMin, e.FeretMin, name + ": feret_min");
    EXPECT_EQ(a.ConvexArea, e.ConvexArea) << name << ": convex_area";
    ExpectNear(a.Solidity, e.Solidity, name + ": solidity");
    ExpectNear(a.PerimeterCrofton, e.PerimeterCrofton, name + ": perimeter_crofton");
    ExpectNear(a.Circularity, e.Circularity, name + ": circularity");
    ExpectNear(a.EquivalentDiameter, e.EquivalentDiameter, name + ": equivalent_diameter");
    EXPECT_EQ(a.Pieces, e.Pieces) << name;
    EXPECT_EQ(a.Holes, e.Holes) << name;
    EXPECT_EQ(a.EulerNumber, e.EulerNumber) << name;
}

// The fields that follow from the others by their definitions.
ShapeDescriptors WithDerived(ShapeDescriptors d) {
    const auto area = static_cast<double>(d.Area);
    d.Solidity = area / d.ConvexArea;
    d.Circularity = 4.0 * kPi * area / (d.PerimeterCrofton * d.PerimeterCrofton);
    d.EquivalentDiameter = std::sqrt(4.0 * area / kPi);
    d.EulerNumber = d.Pieces - d.Holes;
    return d;
}

struct FixtureCase {
    const char* name;
    std::vector<std::string> picture;
    ShapeDescriptors expected;
};

// Worked by hand. Covariances are of the pixel centres; a bar of three has x = 0, 1, 2 about
// its mean, variance 2/3, so axis_major = 4·√(2/3). Entry counts for the Crofton perimeter are
// (rows' runs + columns' runs, runs along the two diagonals).
TEST(DescribeShape, FewPixelFixtures) {
    const FixtureCase cases[] = {
        {"single pixel",
         {"...", ".X.", "..."},
         // Both diagonals are √2 long: the larger angle, 45, is taken.
         WithDerived({.Area = 1,
                      .FeretMax = kSqrt2,
                      .FeretMaxAngle = 45.0,
                      .FeretMin = 1.0,
                      .ConvexArea = 1.0,
                      .PerimeterCrofton = Crofton(2, 2),
                      .Pieces = 1})},
        {"3 x 1 bar",
         {"XXX"},
         WithDerived({.Area = 3,
                      .AxisMajor = 4.0 * std::sqrt(2.0 / 3.0),
                      .Eccentricity = 1.0,
                      .FeretMax = std::sqrt(10.0),
                      .FeretMaxAngle = Degrees(std::atan(1.0 / 3.0)),
                      .FeretMin = 1.0,
                      .ConvexArea = 3.0,
                      .PerimeterCrofton = Crofton(4, 6),
                      .Pieces = 1})},
        {"the bar vertical",
         {"X", "X", "X"},
         WithDerived({.Area = 3,
                      .AxisMajor = 4.0 * std::sqrt(2.0 / 3.0),
                      .Eccentricity = 1.0,
                      .Orientation = 90.0,
                      .FeretMax = std::sqrt(10.0),
                      .FeretMaxAngle = Degrees(std::atan(3.0)),
                      .FeretMin = 1.0,
                      .ConvexArea = 3.0,
                      .PerimeterCrofton = Crofton(4, 6),
                      .Pieces = 1})},
        // Along the bar x and y both vary by 2/3 and together by 2/3: λ₁ = 4/3, λ₂ = 0. The hull
        // is the 3 × 3 square less two corner triangles of area 2; its narrowest width is
        // across the bar, between the lines x − y = ±1.
        {"diagonal bar down to the right",
         {"X..", ".X.", "..X"},
         WithDerived({.Area = 3,
                      .AxisMajor = 8.0 / std::sqrt(3.0),
                      .Eccentricity = 1.0,
                      .Orientation = -45.0,
                      .FeretMax = 3.0 * kSqrt2,
                      .FeretMaxAngle = -45.0,
                      .FeretMin = kSqrt2,
                      .ConvexArea = 5.0,
                      .PerimeterCrofton = Crofton(6, 4),
                      .Pieces = 1})},
        {"diagonal bar up to the right",
         {"..X", ".X.", "X.."},
         WithDerived({.Area = 3,
                      .AxisMajor = 8.0 / std::sqrt(3.0),
                      .Eccentricity = 1.0,
                      .Orientation = 45.0,
                      .FeretMax = 3.0 * kSqrt2,
                      .FeretMaxAngle = 45.0,
                      .FeretMin = kSqrt2,
                      .ConvexArea = 5.0,
                      .PerimeterCrofton = Crofton(6, 4),
                      .Pieces = 1})},
        // Centroid (1.1, 1.9); covariance [[0.64, 0.36], [0.36, 0.64]], λ = 1 and 0.28 along
        // (1, 1) and (1, −1). The L is its own mirror image across the minor axis (x + y = 3):
        // 0 %. Folded across the major axis (y = x + 0.8), (x, y) goes to (y − 0.8, x + 0.8):
        // the centres (0.5, 0.5), (0.5, 2.5), (2.5, 2.5) land in (−1, 1), (1, 1), (1, 3), not
        // object pixels; 3 of 5 is 60 %. The hull is the 3 × 3 square less the triangle
        // (1, 0), (3, 0), (3, 2); its narrowest width is across the cut, 4/√2.
        {"L shape",
         {"X..", "X..", "XXX"},
         WithDerived({.Area = 5,
                      .AxisMajor = 4.0,
                      .AxisMinor = 4.0 * std::sqrt(0.28),
                      .Eccentricity = std::sqrt(0.72),
                      .Orientation = -45.0,
                      .AsymmetryMajor = 60.0,
                      .AsymmetryMinor = 0.0,
                      .FeretMax = 3.0 * kSqrt2,
                      .FeretMaxAngle = -45.0,
                      .FeretMin = 2.0 * kSqrt2,
                      .ConvexArea = 7.0,
                      .PerimeterCrofton = Crofton(6, 9),
                      .Pieces = 1})},
        // Six of the eight pixels lie 1 off the mean in x: variance 0.75 both ways, no
        // direction.
        {"ring",
         {"XXX", "X.X", "XXX"},
         WithDerived({.Area = 8,
                      .AxisMajor = 4.0 * std::sqrt(0.75),
                      .AxisMinor = 4.0 * std::sqrt(0.75),
                      .FeretMax = 3.0 * kSqrt2,
                      .FeretMaxAngle = 45.0,
                      .FeretMin = 3.0,
                      .ConvexArea = 9.0,
                      .PerimeterCrofton = Crofton(8, 12),
                      .Pieces = 1,
                      .Holes = 1})},
        // Centres 0.5, 1.5, 2.5, 4.5 about a mean of 2.25: folded across x = 2.25 they land on
        // 4.0, 3.0, 2.0 and 0.0, all pixel edges, and go to the pixel right of the edge:
        // 4, 3, 2, 0; pixel 3 is background, so 1 of 4 is 25 %.
        {"fold landing on pixel edges goes right",
         {"XXX.X"},
         WithDerived({.Area = 4,
                      .AxisMajor = 4.0 * std::sqrt(2.1875),
                      .Eccentricity = 1.0,
                      .AsymmetryMinor = 25.0,
                      .FeretMax = std::sqrt(26.0),
                      .FeretMaxAngle = Degrees(std::atan(0.2)),
                      .FeretMin = 1.0,
                      .ConvexArea = 5.0,
                      .PerimeterCrofton = Crofton(6, 8),
                      .Pieces = 2})},
        // The same mirrored: mean 2.75, centres 0.5, 2.5, 3.5, 4.5 land on 5.0, 3.0, 2.0, 1.0;
        // pixels 5 and 1 are background: 50 %.
        {"the same mirrored",
         {"X.XXX"},
         WithDerived({.Area = 4,
                      .AxisMajor = 4.0 * std::sqrt(2.1875),
                      .Eccentricity = 1.0,
                      .AsymmetryMinor = 50.0,
                      .FeretMax = std::sqrt(26.0),
                      .FeretMaxAngle = Degrees(std::atan(0.2)),
                      .FeretMin = 1.0,
                      .ConvexArea = 5.0,
                      .PerimeterCrofton = Crofton(6, 8),
                      .Pieces = 2})},
    };
    for (const auto& c : cases) {
        // Placed away from the plane's edges and across a word boundary.
        const ObjectPlane plane = PlaneFromPicture(c.picture, 140, 20, 62, 8);
        ExpectDescriptors(DescribeShape(plane), c.expected, c.name);
    }
}

TEST(DescribeShape, EmptyPlaneGivesZeros) {
    EXPECT_EQ(DescribeShape(ObjectPlane(10, 10)), ShapeDescriptors{});
    EXPECT_EQ(DescribeShape(ObjectPlane()), ShapeDescriptors{});
}

// --- Rotation ---

ObjectPlane Square(int side, int left, int top, int planeSize) {
    ObjectPlane plane(planeSize, planeSize);
    for (int y = top; y < top + side; ++y) {
        for (int x = left; x < left + side; ++x) plane.Set(x, y);
    }
    return plane;
}

// The square turned 45°: pixels with |x − cx| + |y − cy| ≤ r, rows 1, 3, ..., 2r + 1 wide.
ObjectPlane Diamond(int r, int cx, int cy, int planeSize) {
    ObjectPlane plane(planeSize, planeSize);
    for (int y = cy - r; y <= cy + r; ++y) {
        for (int x = cx - r; x <= cx + r; ++x) {
            if (std::abs(x - cx) + std::abs(y - cy) <= r) plane.Set(x, y);
        }
    }
    return plane;
}

// Pixels whose centre lies in the ellipse of semi-axes a and b about (c, c), its a-axis at
// `degrees` from +x towards up on screen.
ObjectPlane Ellipse(double a, double b, double degrees, double c, int planeSize) {
    ObjectPlane plane(planeSize, planeSize);
    const double angle = degrees * kPi / 180.0;
    for (int y = 0; y < planeSize; ++y) {
        for (int x = 0; x < planeSize; ++x) {
            const double dx = x + 0.5 - c, up = c - (y + 0.5);
            const double u = dx * std::cos(angle) + up * std::sin(angle);
            const double v = -dx * std::sin(angle) + up * std::cos(angle);
            if (u * u / (a * a) + v * v / (b * b) <= 1.0) plane.Set(x, y);
        }
    }
    return plane;
}

// The five-measure shape factor halves when the square is turned (see the next test); the
// Crofton perimeter sees both outlines alike.
TEST(DescribeShape, SquareAndTheSquareTurned45Degrees) {
    const ShapeDescriptors square = DescribeShape(Square(100, 30, 40, 300));
    // Rows and columns 100 runs each; 199 lines per diagonal direction cross the square once.
    EXPECT_NEAR(square.PerimeterCrofton, Crofton(200, 398), 1e-12);
    EXPECT_EQ(square.ConvexArea, 10000.0);
    EXPECT_NEAR(square.FeretMax, 100.0 * kSqrt2, 1e-12);
    EXPECT_EQ(square.FeretMaxAngle, 45.0);
    EXPECT_EQ(square.FeretMin, 100.0);

    // Outlines along the pixel grid come out short: a 10 × 10 square gives 36.8, not 40.
    EXPECT_NEAR(DescribeShape(Square(10, 3, 3, 20)).PerimeterCrofton, Crofton(20, 38), 1e-12);
    EXPECT_NEAR(Crofton(20, 38), 36.81, 0.005);

    const int r = 70;  // 9,941 pixels, close to the square's 10,000
    const ShapeDescriptors diamond = DescribeShape(Diamond(r, 150, 150, 300));
    EXPECT_EQ(diamond.Area, 2 * r * r + 2 * r + 1);
    // 141 rows, 141 columns and 141 lines in each diagonal direction, each entered once.
    EXPECT_NEAR(diamond.PerimeterCrofton, Crofton(282, 282), 1e-12);
    // An octagon: the 141 × 141 box less four corner triangles with legs of 70.
    EXPECT_EQ(diamond.ConvexArea, 141.0 * 141.0 - 2.0 * r * r);
    // Four pairs tie at √(141² + 1); the steepest, from the top pixel to the bottom one, wins.
    EXPECT_NEAR(diamond.FeretMax, std::sqrt(141.0 * 141.0 + 1.0), 1e-12);
    EXPECT_NEAR(diamond.FeretMaxAngle, Degrees(std::atan(141.0)), 1e-12);
    // Across two opposite staircase sides, the lines x − y = ±71 about the centre pixel.
    EXPECT_NEAR(diamond.FeretMin, 71.0 * kSqrt2, 1e-12);
    EXPECT_EQ(diamond.Orientation, 0.0);
    EXPECT_EQ(square.Orientation, 0.0);

    // Both near 4π / (π/4 · (2 + 2√2))² = 0.874, the four-direction value for a large square;
    // a true square scores π/4 = 0.785.
    EXPECT_NEAR(diamond.Circularity / square.Circularity, 1.0, 0.01);
    EXPECT_NEAR(square.Circularity, 0.879, 0.001);
    EXPECT_NEAR(diamond.Circularity, 0.874, 0.001);
}

// Boundary pixels counted by hand: the square's rim, 4 × 100 − 4; the turned square's rim, the
// 4 × 70 pixels with |x − cx| + |y − cy| = 70 (the next ring in has all four edge neighbours).
TEST(ShapeFactor, OfTheSquareHalvesWhenItIsTurned45Degrees) {
    ShapeMeasures square;
    square.ObjectCount = 10000;
    square.BoundaryCount = 396;
    ComputePerimeter(square);
    ComputeShapeFactor(square);
    EXPECT_EQ(square.Perimeter, 442);     // 441.54
    EXPECT_EQ(square.ShapeFactor, 1.56);  // 442² / 125,600 = 1.5554…
    ShapeMeasures turned;
    turned.ObjectCount = 9941;
    turned.BoundaryCount = 280;
    ComputePerimeter(turned);
    ComputeShapeFactor(turned);
    EXPECT_EQ(turned.Perimeter, 312);     // 312.2
    EXPECT_EQ(turned.ShapeFactor, 0.78);  // 312² / 124,858.96 = 0.7796…
}

TEST(DescribeShape, DiscAndEllipseKeepTheirMeasuresWhenTurned) {
    const ShapeDescriptors disc = DescribeShape(Ellipse(60.0, 60.0, 0.0, 100.3, 220));
    EXPECT_NEAR(disc.Circularity, 1.0, 0.02);
    EXPECT_NEAR(disc.PerimeterCrofton, 2.0 * kPi * 60.0, 0.02 * 2.0 * kPi * 60.0);
    EXPECT_NEAR(disc.AxisMajor, 120.0, 0.5);
    EXPECT_NEAR(disc.Eccentricity, 0.0, 0.05);
    EXPECT_EQ(disc.Pieces, 1);
    EXPECT_EQ(disc.Holes, 0);

    const ShapeDescriptors flat = DescribeShape(Ellipse(60.0, 30.0, 0.0, 100.0, 220));
    const ShapeDescriptors turned = DescribeShape(Ellipse(60.0, 30.0, 45.0, 100.0, 220));
    // The same second moments as a continuous ellipse: axes 2a and 2b.
    for (const ShapeDescriptors& e : {flat, turned}) {
        EXPECT_NEAR(e.AxisMajor, 120.0, 1.0);
        EXPECT_NEAR(e.AxisMinor, 60.0, 1.0);
        EXPECT_NEAR(e.Eccentricity, std::sqrt(0.75), 0.01);
        EXPECT_NEAR(e.FeretMax, 120.0, 2.0);
    }
    EXPECT_EQ(flat.Orientation, 0.0);
    EXPECT_NEAR(turned.Orientation, 45.0, 0.5);
    EXPECT_NEAR(turned.Circularity / flat.Circularity, 1.0, 0.02);
    // The ellipse's own perimeter (Ramanujan): π·(3(a + b) − √((3a + b)(a + 3b))).
    const double perimeter = kPi * (270.0 - std::sqrt(210.0 * 150.0));
    EXPECT_NEAR(flat.PerimeterCrofton / perimeter, 1.0, 0.02);
    // An ellipse is its own mirror image across both axes.
    EXPECT_EQ(flat.AsymmetryMajor, 0.0);
    EXPECT_EQ(flat.AsymmetryMinor, 0.0);
}

// --- Invariances on seeded lesion-like shapes ---

// A lobed blob about a centre that falls between pixels.
ObjectPlane Lesion(std::uint32_t seed, int width, int height) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double cx = width * (0.4 + 0.2 * unit(random)), cy = height * (0.4 + 0.2 * unit(random));
    const double radius = 0.25 * std::min(width, height);
    double amplitude[4], phase[4];
    for (int k = 0; k < 4; ++k) {
        amplitude[k] = 0.12 * unit(random);
        phase[k] = 2.0 * kPi * unit(random);
    }
    const double stretch = 0.6 + 0.8 * unit(random);
    ObjectPlane plane(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double dx = (x + 0.5 - cx) * stretch, dy = y + 0.5 - cy;
            const double angle = std::atan2(dy, dx);
            double r = radius;
            for (int k = 0; k < 4; ++k)
                r += radius * amplitude[k] * std::sin((k + 2) * angle + phase[k]);
            if (dx * dx + dy * dy <= r * r) plane.Set(x, y);
        }
    }
    return plane;
}

ObjectPlane Shifted(const ObjectPlane& plane, int right, int down) {
    ObjectPlane out(plane.Width() + right, plane.Height() + down);
    for (int y = 0; y < plane.Height(); ++y) {
        for (int x = 0; x < plane.Width(); ++x) {
            if (plane.Test(x, y)) out.Set(x + right, y + down);
        }
    }
    return out;
}

ObjectPlane MirroredLeftRight(const ObjectPlane& plane) {
    ObjectPlane out(plane.Width(), plane.Height());
    for (int y = 0; y < plane.Height(); ++y) {
        for (int x = 0; x < plane.Width(); ++x) {
            if (plane.Test(x, y)) out.Set(plane.Width() - 1 - x, y);
        }
    }
    return out;
}

TEST(DescribeShape, ShiftingKeepsEveryField) {
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        const ObjectPlane plane = Lesion(seed, 90, 70);
        const ShapeDescriptors original = DescribeShape(plane);
        for (const auto& [right, down] : {std::pair{1, 0}, {0, 1}, {63, 5}, {64, 64}, {131, 7}}) {
            EXPECT_EQ(DescribeShape(Shifted(plane, right, down)), original)
                << "seed " << seed << " shifted by " << right << ", " << down;
        }
    }
}

TEST(DescribeShape, MirroringLeftRightNegatesTheOrientation) {
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        const ObjectPlane plane = Lesion(seed, 90, 70);
        const ShapeDescriptors original = DescribeShape(plane);
        const ShapeDescriptors mirrored = DescribeShape(MirroredLeftRight(plane));
        const std::string name = "seed " + std::to_string(seed);
        EXPECT_EQ(mirrored.Orientation, original.Orientation == 90.0 ? 90.0 : -original.Orientation)
            << name;
        // Mirroring negates one central moment and keeps the rest: the same ellipse.
        EXPECT_EQ(mirrored.AxisMajor, original.AxisMajor) << name;
        EXPECT_EQ(mirrored.AxisMinor, original.AxisMinor) << name;
        EXPECT_EQ(mirrored.Eccentricity, original.Eccentricity) << name;
        EXPECT_EQ(mirrored.FeretMax, original.FeretMax) << name;
        EXPECT_EQ(mirrored.FeretMin, original.FeretMin) << name;
        EXPECT_EQ(mirrored.ConvexArea, original.ConvexArea) << name;
        // Mirroring swaps the two diagonal directions, whose sum the perimeter takes.
        EXPECT_EQ(mirrored.PerimeterCrofton, original.PerimeterCrofton) << name;
    }
    // Of a vertical bar (90) the mirror image is itself.
    EXPECT_EQ(DescribeShape(MirroredLeftRight(PlaneFromPicture({"X..", "X..", "X.."}))).Orientation,
              90.0);
}

TEST(InMillimetres, HalfMillimetrePixelsHalveEveryLengthAndQuarterTheArea) {
    const ShapeDescriptors d = DescribeShape(Lesion(3, 90, 70));
    const DescriptorsInMillimetres mm = InMillimetres(d, 123, {5, 1});
    EXPECT_EQ(mm.PixelSizeMm, 0.5);
    EXPECT_EQ(mm.AreaMm2, static_cast<double>(d.Area) / 4.0);
    EXPECT_EQ(mm.PerimeterMm, 61.5);
    EXPECT_EQ(mm.PerimeterCroftonMm, d.PerimeterCrofton / 2.0);
    EXPECT_EQ(mm.FeretMaxMm, d.FeretMax / 2.0);
    EXPECT_EQ(mm.FeretMinMm, d.FeretMin / 2.0);
    EXPECT_EQ(mm.AxisMajorMm, d.AxisMajor / 2.0);
    EXPECT_EQ(mm.AxisMinorMm, d.AxisMinor / 2.0);
    EXPECT_EQ(mm.EquivalentDiameterMm, d.EquivalentDiameter / 2.0);
}

TEST(InMillimetres, WholePixelQuantitiesGiveTheNearestDoubleToTheDecimal) {
    // 0.1 mm pixels: the bar of three is 0.03 mm², its perimeter of 3 pixels 0.3 mm; the same
    // products in double would be 0.030000000000000006 and 0.30000000000000004.
    const ShapeDescriptors bar = DescribeShape(PlaneFromPicture({"XXX"}));
    const DescriptorsInMillimetres mm = InMillimetres(bar, 3, {1, 1});
    EXPECT_EQ(mm.PixelSizeMm, 0.1);
    EXPECT_EQ(mm.AreaMm2, 0.03);
    EXPECT_EQ(mm.PerimeterMm, 0.3);
    // 0.0125 mm pixels: 24 million pixels are 3750 mm²; 1,000,001 pixels of a size with 15
    // digits no longer fit 2⁵³ exactly and still land within an ulp.
    EXPECT_EQ((PixelSize{125, 4}.Scale(24'000'000, 2)), 3750.0);
    EXPECT_NEAR((PixelSize{123456789012345, 15}.Scale(1'000'001, 2)),
                1'000'001 * 0.123456789012345 * 0.123456789012345, 1e-10);
}

TEST(ParsePixelSize, TakesPositiveDecimalsOnly) {
    const std::pair<const char*, PixelSize> good[] = {
        {"0.5", {5, 1}}, {"0.0125", {125, 4}},
        {"2", {2, 0}},   {".5", {5, 1}},
        {"3.", {3, 0}},  {"0.50", {50, 2}},
        {"007", {7, 0}}, {"123456789012345", {123456789012345, 0}},
    };
    for (const auto& [text, size] : good) EXPECT_EQ(ParsePixelSize(text), size) << text;
    EXPECT_EQ(ParsePixelSize("0.0125")->Millimetres(), 0.0125);
    const char* bad[] = {"",
                         "0",
                         "0.000",
                         ".",
                         "-0.5",
                         "+0.5",
                         "1e-3",
                         "0,5",
                         " 0.5",
                         "0.5 ",
                         "1..2",
                         "0.5.",
                         "nan",
                         "inf",
                         "1234567890123456",
                         "0.0000000000000001"};
    for (const char* text : bad) EXPECT_FALSE(ParsePixelSize(text).has_value()) << text;
}

// The fold asymmetries round as the RA metric does, on counts beyond 32 bits too.
TEST(PercentOutside, RoundsToOneDecimalOn64BitCounts) {
    struct Row {
        std::int64_t count, matched;
        double percent;
    };
    // 31.25 and 43.75 are exact halves that go to the even neighbour; 49/80 in plain double
    // arithmetic would give 61.3, and 1/2000 rounded to double before scaling would give 0.0.
    const Row rows[] = {
        {5, 5, 0.0},       {2, 0, 100.0},          {3, 2, 33.3},
        {16, 11, 31.2},    {16, 9, 43.8},          {80, 31, 61.2},
        {2000, 1999, 0.1}, {24'000'000, 0, 100.0}, {3'000'000'000, 1'000'000'000, 66.7}};
    for (const Row& r : rows) {
        EXPECT_EQ(PercentOutside(r.count, r.matched), r.percent) << r.count << " " << r.matched;
    }
}

// --- The fast steps against plain references ---

// The fold as the definition reads, one pixel at a time.
double PlainFold(const ObjectPlane& plane, double cx, double cy, double c, double s) {
    std::int64_t count = 0, matched = 0;
    for (int y = 0; y < plane.Height(); ++y) {
        for (int x = 0; x < plane.Width(); ++x) {
            if (!plane.Test(x, y)) continue;
            ++count;
            const double dx = (x + 0.5) - cx, dy = (y + 0.5) - cy;
            const double t = dx * c + dy * s;
            const double mx = cx + (2.0 * t * c - dx);
            const double my = cy + (2.0 * t * s - dy);
            // A mirrored centre lies within a few plane sizes of the plane: the casts are safe,
            // and Test says background off the plane.
            const double column = std::floor(mx + 1e-9), row = std::floor(my + 1e-9);
            matched += plane.Test(static_cast<int>(column), static_cast<int>(row));
        }
    }
    return count == 0 ? 0.0 : PercentOutside(count, matched);
}

TEST(FoldAboutAxes, EqualsThePlainFoldOnRandomPlanes) {
    std::uint32_t seed = 400;
    std::mt19937 random(99);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (const double density : {0.1, 0.5, 0.9}) {
        for (const int width : {1, 7, 64, 70, 150}) {
            const ObjectPlane plane = RandomPlane(width, 31, density, seed++);
            // Centres and axes of all kinds: the plane's own, half-pixel ones, random ones.
            const EquivalentEllipse own = FitEllipse(SumMoments(plane));
            const double angle = 2.0 * kPi * unit(random);
            const double centres[][4] = {
                {own.CentroidX, own.CentroidY, own.MajorX, own.MajorY},
                {width / 2.0, 15.5, 1.0, 0.0},
                {width * unit(random), 31.0 * unit(random), std::cos(angle), std::sin(angle)},
            };
            for (const auto& f : centres) {
                const FoldAsymmetries folds = FoldAboutAxes(plane, f[0], f[1], f[2], f[3]);
                EXPECT_EQ(folds.AboutAxis, PlainFold(plane, f[0], f[1], f[2], f[3]))
                    << "seed " << seed - 1;
                EXPECT_EQ(folds.AboutPerpendicular, PlainFold(plane, f[0], f[1], -f[3], f[2]))
                    << "seed " << seed - 1;
            }
        }
    }
}

// Solid shapes, where whole blocks of centres mirror into the object's inside or into the
// background: lobed blobs folded about their own axes and about random lines, and a drawn
// ellipse, which mirrors many centres exactly onto pixel edges.
TEST(FoldAboutAxes, EqualsThePlainFoldOnSolidShapes) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<ObjectPlane> planes;
    for (std::uint32_t seed = 1; seed <= 8; ++seed) planes.push_back(Lesion(seed, 150, 110));
    planes.push_back(Ellipse(40.0, 20.0, 0.0, 60.0, 120));
    planes.push_back(Ellipse(40.0, 20.0, 30.0, 60.0, 120));
    for (const ObjectPlane& plane : planes) {
        const EquivalentEllipse own = FitEllipse(SumMoments(plane));
        const double angle = 2.0 * kPi * unit(random);
        const double folds[][4] = {
            {own.CentroidX, own.CentroidY, own.MajorX, own.MajorY},
            {own.CentroidX + unit(random), own.CentroidY, std::cos(angle), std::sin(angle)},
        };
        for (const auto& f : folds) {
            const FoldAsymmetries fast = FoldAboutAxes(plane, f[0], f[1], f[2], f[3]);
            EXPECT_EQ(fast.AboutAxis, PlainFold(plane, f[0], f[1], f[2], f[3]));
            EXPECT_EQ(fast.AboutPerpendicular, PlainFold(plane, f[0], f[1], -f[3], f[2]));
        }
    }
}
TEST(SumMoments, EqualPixelByPixelSums) {
    std::uint32_t seed = 100;
    for (const double density : {0.1, 0.5, 0.9}) {
        for (const int width : {1, 63, 64, 65, 150}) {
            const ObjectPlane plane = RandomPlane(width, 23, density, seed++);
            MomentSums plain;
            for (int y = 0; y < plane.Height(); ++y) {
                for (int x = 0; x < plane.Width(); ++x) {
                    if (!plane.Test(x, y)) continue;
                    plain.Count += 1;
                    plain.SumX += x;
                    plain.SumY += y;
                    plain.SumXX += std::int64_t{x} * x;
                    plain.SumYY += std::int64_t{y} * y;
                    plain.SumXY += std::int64_t{x} * y;
                }
            }
            EXPECT_EQ(SumMoments(plane), plain) << "seed " << seed - 1;
        }
    }
}

TEST(CountLineEntries, EqualPixelByPixelCounts) {
    const int sizes[][2] = {{1, 17},   {2, 17},  {63, 17}, {64, 17}, {65, 17},
                            {130, 17}, {130, 1}, {7, 2},   {129, 40}};
    std::uint32_t seed = 200;
    for (const double density : {0.1, 0.5, 0.9}) {
        for (const auto& size : sizes) {
            const ObjectPlane plane = RandomPlane(size[0], size[1], density, seed++);
            LineEntries plain;
            for (int y = 0; y < plane.Height(); ++y) {
                for (int x = 0; x < plane.Width(); ++x) {
                    if (!plane.Test(x, y)) continue;
                    plain.Horizontal += !plane.Test(x - 1, y);
                    plain.Vertical += !plane.Test(x, y - 1);
                    plain.Rising += !plane.Test(x - 1, y + 1);
                    plain.Falling += !plane.Test(x - 1, y - 1);
                }
            }
            EXPECT_EQ(CountLineEntries(plane), plain) << "seed " << seed - 1;
            const RunTable runs = SweepPlane(plane).Runs;
            ASSERT_TRUE(runs.Kept());
            EXPECT_EQ(CountLineEntries(runs), plain) << "seed " << seed - 1 << ", from runs";
        }
    }
}

std::vector<Corner> AllPixelCorners(const ObjectPlane& plane) {
    std::vector<Corner> corners;
    for (int y = 0; y < plane.Height(); ++y) {
        for (int x = 0; x < plane.Width(); ++x) {
            if (!plane.Test(x, y)) continue;
            for (const int cy : {y, y + 1}) {
                for (const int cx : {x, x + 1}) corners.push_back({cx, cy});
            }
        }
    }
    std::sort(corners.begin(), corners.end());
    corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
    return corners;
}

// The hull holds every corner of every object pixel, its corners are pixel corners, and it
// turns the same way at every corner; Feret diameters by trying every pair of corners.
TEST(ConvexHullAndFeret, AgreeWithBruteForceOnRandomPlanes) {
    std::uint32_t seed = 300;
    for (const double density : {0.03, 0.1, 0.3, 0.7}) {
        for (int round = 0; round < 12; ++round) {
            const ObjectPlane plane = RandomPlane(9 + round % 4, 11, density, seed++);
            const std::vector<Corner> corners = AllPixelCorners(plane);
            const std::vector<Corner> hull = ConvexHullOfPixels(plane);
            const std::string name = "seed " + std::to_string(seed - 1);
            RunTable runs;
            std::vector<PixelRun> row;
            for (int y = 0; y < plane.Height(); ++y) {
                FindRowRuns(plane, y, true, row);
                runs.AddRow(row);
            }
            EXPECT_EQ(ConvexHullOfPixels(runs), hull) << name;
            if (corners.empty()) {
                EXPECT_TRUE(hull.empty()) << name;
                continue;
            }
            ASSERT_GE(hull.size(), 4u) << name;
            for (std::size_t i = 0; i < hull.size(); ++i) {
                const Corner a = hull[i], b = hull[(i + 1) % hull.size()];
                EXPECT_GT(Cross(a, b, hull[(i + 2) % hull.size()]), 0) << name;
                EXPECT_TRUE(std::binary_search(corners.begin(), corners.end(), a)) << name;
                for (const Corner p : corners) ASSERT_GE(Cross(a, b, p), 0) << name;
            }

            std::int64_t longest = -1;
            double angle = 0.0;
            long double narrowest = 1e300L;
            for (const Corner p : corners) {
                for (const Corner q : corners) {
                    const std::int64_t d = (q.X - p.X) * (q.X - p.X) + (q.Y - p.Y) * (q.Y - p.Y);
                    if (d == 0) continue;
                    if (d > longest || (d == longest && SegmentAngleDegrees(p, q) > angle)) {
                        longest = d;
                        angle = SegmentAngleDegrees(p, q);
                    }
                    // The width across the direction p → q: the spread of all corners'
                    // distances from that line.
                    if (!(p < q)) continue;
                    std::int64_t low = 0, high = 0;
                    for (const Corner r : corners) {
                        low = std::min(low, Cross(p, q, r));
                        high = std::max(high, Cross(p, q, r));
                    }
                    narrowest =
                        std::min(narrowest, (high - low) / std::sqrt(static_cast<long double>(d)));
                }
            }
            const FeretDiameters feret = MeasureFeret(hull);
            EXPECT_EQ(feret.Max, std::sqrt(static_cast<double>(longest))) << name;
            EXPECT_EQ(feret.MaxAngle, angle) << name;
            EXPECT_NEAR(feret.Min, static_cast<double>(narrowest), 1e-12) << name;
        }
    }
}

// The hull from the row ends of kept runs against the hull from the row ends found in the
// plane's words, on lesions, ellipses at many angles (long straight and staircase sides, where
// corners lie on hull edges) and noise.
TEST(ConvexHull, FromRunsEqualsFromWordsOnSeededShapes) {
    std::vector<ObjectPlane> planes;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        planes.push_back(Lesion(seed, 40 + static_cast<int>(seed % 7) * 15,
                                31 + static_cast<int>(seed % 5) * 20));
        planes.push_back(Ellipse(5.0 + seed, 3.0 + seed % 9, 9.0 * seed, 45.3, 91));
        planes.push_back(RandomPlane(20 + static_cast<int>(seed), 17, 0.02 * seed, seed));
    }
    planes.push_back(Square(7, 3, 3, 20));
    planes.push_back(Diamond(9, 15, 15, 31));
    for (std::size_t i = 0; i < planes.size(); ++i) {
        EXPECT_EQ(ConvexHullOfPixels(SweepPlane(planes[i]).Runs), ConvexHullOfPixels(planes[i]))
            << "plane " << i;
    }
}

TEST(ConvexHull, TwiceAreaByShoelace) {
    // The L's hull: the 3 × 3 square less the triangle (1, 0), (3, 0), (3, 2).
    const std::vector<Corner> hull = ConvexHullOfPixels(PlaneFromPicture({"X..", "X..", "XXX"}));
    EXPECT_EQ(hull, (std::vector<Corner>{{0, 0}, {1, 0}, {3, 2}, {3, 3}, {0, 3}}));
    EXPECT_EQ(TwiceArea(hull), 14);
}

}  // namespace

// A segment has no sense of direction: either way round it gets one angle in (−90, 90], a
// vertical one 90 (up), never −90.
TEST(SegmentAngleDegrees, EitherWayRoundOneAngleAndVerticalIsNinety) {
    struct Case {
        Corner From;
        Corner To;
        double Angle;
    };
    const Case cases[] = {
        {{0, 0}, {0, 3}, 90.0},  {{0, 3}, {0, 0}, 90.0},  {{0, 0}, {4, 0}, 0.0},
        {{4, 0}, {0, 0}, 0.0},   {{0, 2}, {2, 0}, 45.0},  {{2, 0}, {0, 2}, 45.0},
        {{0, 0}, {2, 2}, -45.0}, {{2, 2}, {0, 0}, -45.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SegmentAngleDegrees(c.From, c.To), c.Angle)
            << c.From.X << "," << c.From.Y << " to " << c.To.X << "," << c.To.Y;
    }
}
