// The loader and the measurement of each object sweep a plane's runs once for both the piece and
// hole checks and the descriptors. What they give must be what each step gives on its own plane:
// the checks of the plane as loaded, the descriptors of the plane measured, for every option
// that changes the plane between the two.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Holes.h"
#include "MaskRun.h"
#include "ObjectMeasurement.h"
#include "Pieces.h"
#include "PlanePictures.h"
#include "ShapeDescriptors.h"

namespace {

struct Case {
    const char* name;
    bool descriptors, pixelSize, largest, fillHoles, countPieces;
};

// Descriptors asked for directly or through a pixel size, with and without the options that
// change the plane, and with the checks off.
const Case kCases[] = {
    {"descriptors", true, false, false, false, true},
    {"pixel size", false, true, false, false, true},
    {"largest", true, false, true, false, true},
    {"holes filled", true, true, false, true, true},
    {"both", true, false, true, true, true},
    {"no checks", true, false, false, false, false},
};

// The plane the options leave to be measured.
ObjectPlane MeasuredPlane(const ObjectPlane& plane, const Case& c) {
    ObjectPlane measured = c.largest ? KeepLargestPiece(plane) : plane;
    return c.fillHoles ? FillHoles(measured) : measured;
}

ObjectOptions OptionsOf(const Case& c) {
    ObjectOptions options;
    options.Descriptors = c.descriptors;
    if (c.pixelSize) options.PixelSizeMm = ParsePixelSize("0.25");
    options.Largest = c.largest;
    options.FillHoles = c.fillHoles;
    options.CountPiecesAndHoles = c.countPieces;
    return options;
}

std::string CaseText(const Case& c, const ObjectPlane& plane) {
    return std::string(c.name) + " on " + std::to_string(plane.Width()) + "x" +
           std::to_string(plane.Height());
}

// Noise dense enough for several pieces with holes, sparse or full planes, odd widths.
std::vector<ObjectPlane> Planes() {
    std::vector<ObjectPlane> planes;
    const int sizes[][2] = {{1, 1}, {7, 5}, {63, 20}, {64, 9}, {65, 33}, {130, 41}};
    const double densities[] = {0.05, 0.55, 0.8, 0.97, 1.0};
    std::uint32_t seed = 1;
    for (const auto& size : sizes) {
        for (const double density : densities) {
            planes.push_back(RandomPlane(size[0], size[1], density, seed++));
        }
    }
    return planes;
}

TEST(SharedSweep, MaskPlaneGivesTheChecksAsLoadedAndTheDescriptorsAsMeasured) {
    for (const ObjectPlane& plane : Planes()) {
        const PiecesAndHoles loaded = CountPiecesAndHoles(plane);
        for (const Case& c : kCases) {
            BatchSettings settings;
            settings.Measure = OptionsOf(c);
            const MaskResult result = MeasureMaskPlane(plane, "black", settings, "empty");
            const std::string what = CaseText(c, plane);
            if (loaded.Pieces == 0) {
                EXPECT_FALSE(result.Descriptors) << what;
                continue;
            }
            ASSERT_TRUE(result.Descriptors) << what;
            EXPECT_EQ(*result.Descriptors, DescribeShape(MeasuredPlane(plane, c))) << what;
            const PiecesAndHoles expected = c.countPieces ? loaded : PiecesAndHoles{};
            EXPECT_EQ((PiecesAndHoles{result.Pieces, result.Holes}), expected) << what;
        }
    }
}

TEST(SharedSweep, ObjectRecordGivesTheChecksAsGivenAndTheDescriptorsAsMeasured) {
    for (const ObjectPlane& plane : Planes()) {
        const PiecesAndHoles given = CountPiecesAndHoles(plane);
        for (const Case& c : kCases) {
            const ObjectRecord record = MeasureObject(plane, OptionsOf(c));
            const std::string what = CaseText(c, plane);
            const PiecesAndHoles expected = c.countPieces ? given : PiecesAndHoles{};
            EXPECT_EQ((PiecesAndHoles{record.Pieces, record.Holes}), expected) << what;
            if (given.Pieces == 0) continue;
            ASSERT_TRUE(record.Descriptors) << what;
            EXPECT_EQ(*record.Descriptors, DescribeShape(MeasuredPlane(plane, c))) << what;
        }
    }
}

}  // namespace
