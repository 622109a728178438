// Where an image's middle levels lie: the share of pixels in a mask's tones, word by word, against
// a plain pixel-by-pixel count, and on a few pixels drawn row by row.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ObjectFinderTones.h"

namespace {

// A pixel whose eight neighbours are all set too (nothing is beyond the plane).
bool SolidAt(const ObjectPlane& plane, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (!plane.Test(x + dx, y + dy)) return false;
        }
    }
    return true;
}

bool NearSolid(const ObjectPlane& plane, int x, int y) {
    for (int dy = -kEdgeReach; dy <= kEdgeReach; ++dy) {
        for (int dx = -kEdgeReach; dx <= kEdgeReach; ++dx) {
            if (plane.Contains(x + dx, y + dy) && SolidAt(plane, x + dx, y + dy)) return true;
        }
    }
    return false;
}

double PlainShareInMaskTones(const ObjectPlane& dark, const ObjectPlane& light) {
    const int width = dark.Width(), height = dark.Height();
    if (width == 0 || height == 0) return 1.0;
    long inTones = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            inTones += dark.Test(x, y) || light.Test(x, y) ||
                       (NearSolid(dark, x, y) && NearSolid(light, x, y));
        }
    }
    return static_cast<double>(inTones) / (static_cast<double>(width) * height);
}

// Seeded random images of blocks of each tone with middle levels between and scattered, across
// widths either side of whole words.
TEST(ObjectFinderTones, WordByWordAgreesWithPixelByPixel) {
    std::mt19937 random(20261231);
    for (int trial = 0; trial < 120; ++trial) {
        const int width = 1 + static_cast<int>(random() % 140);
        const int height = 1 + static_cast<int>(random() % 30);
        ObjectPlane dark(width, height), light(width, height);
        // Tones in vertical bands of random widths, with a random share of middle pixels.
        const int band = 1 + static_cast<int>(random() % 12);
        const auto middleOneIn = 2 + random() % 20;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (random() % middleOneIn == 0) continue;
                ((x / band) % 2 == 0 ? dark : light).Set(x, y);
            }
        }
        EXPECT_DOUBLE_EQ(ShareInMaskTones(dark, light), PlainShareInMaskTones(dark, light))
            << trial << ": " << width << " x " << height;
    }
}

ObjectPlane PlaneOf(const std::vector<std::string>& rows, char tone) {
    ObjectPlane plane(static_cast<int>(rows.at(0).size()), static_cast<int>(rows.size()));
    for (int y = 0; y < plane.Height(); ++y) {
        for (int x = 0; x < plane.Width(); ++x) {
            if (rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == tone) {
                plane.Set(x, y);
            }
        }
    }
    return plane;
}

double ShareOf(const std::vector<std::string>& rows) {
    return ShareInMaskTones(PlaneOf(rows, 'd'), PlaneOf(rows, 'l'));
}

// d dark, l light, . a middle level. A middle column between solid blocks of both tones is an
// edge; the same column beside one tone only, or between tones too thin to be solid, is not.
TEST(ObjectFinderTones, AMiddleLevelBetweenSolidTonesIsAnEdge) {
    EXPECT_EQ(ShareOf({"ddd.lll", "ddd.lll", "ddd.lll"}), 1.0);
    EXPECT_EQ(ShareOf({"ddd....", "ddd....", "ddd...."}), 9.0 / 21.0);
    EXPECT_EQ(ShareOf({"d.l.d.l", "l.d.l.d", "d.l.d.l"}), 12.0 / 21.0);
    // The solid pixels are the blocks' middle ones. Between them, every middle column lies
    // within kEdgeReach of both; one column more puts the first out of the light's reach and
    // the last out of the dark's.
    const std::string middle(static_cast<std::size_t>(kEdgeReach - 1), '.');
    const std::string row = "ddd" + middle + "lll";
    EXPECT_EQ(ShareOf({row, row, row}), 1.0);
    const std::string wider = "ddd" + middle + ".lll";
    EXPECT_EQ(ShareOf({wider, wider, wider}),
              static_cast<double>(wider.size() - 2) / static_cast<double>(wider.size()));
    EXPECT_EQ(ShareInMaskTones(ObjectPlane(), ObjectPlane()), 1.0);
}

}  // namespace
