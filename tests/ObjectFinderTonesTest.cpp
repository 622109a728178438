// Where an image's middle levels lie: the share of pixels in a mask's tones, word by word, against
// a plain pixel-by-pixel count, and on a few pixels drawn row by row; and the object finder's
// two readings telling a mask's edges from a photo's middle levels in every layout.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "ObjectFinder.h"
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

// An image of levels 0, 1 (middle) and 2 (light) in a layout: 8-bit grey, 16-bit grey using
// values 0 to 4000 only, or RGB of equal channels.
enum class Layout { Grey8, LowRange16, Rgb };

std::vector<std::uint8_t> RowBytes(const std::vector<int>& levels, Layout layout) {
    std::vector<std::uint8_t> bytes;
    for (const int level : levels) {
        if (layout == Layout::LowRange16) {
            const auto value = static_cast<std::uint16_t>(level * 2000);
            std::uint8_t pair[2];
            std::memcpy(pair, &value, 2);
            bytes.insert(bytes.end(), pair, pair + 2);
        } else {
            const auto value = static_cast<std::uint8_t>(level == 0 ? 0 : level == 1 ? 128 : 255);
            bytes.insert(bytes.end(), layout == Layout::Rgb ? 3 : 1, value);
        }
    }
    return bytes;
}

// The loader's two readings: a quick one, then one given its bands; each row whole, or in two
// passes of every other pixel.
bool PhotoLike(const std::vector<std::string>& rows, Layout layout, bool passes) {
    const int width = static_cast<int>(rows.at(0).size());
    const int height = static_cast<int>(rows.size());
    SampleFormat format;
    format.Kind = layout == Layout::Rgb ? SampleKind::Rgb : SampleKind::Grey;
    format.Bits = layout == Layout::LowRange16 ? 16 : 8;
    std::vector<std::vector<std::uint8_t>> samples;
    for (const std::string& row : rows) {
        std::vector<int> levels;
        for (const char c : row) levels.push_back(c == 'l' ? 2 : c == '.' ? 1 : 0);
        samples.push_back(RowBytes(levels, layout));
    }
    const auto read = [&](ObjectFinderSink& finder) {
        finder.Begin({width, height, width, height}, format);
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* row = samples[static_cast<std::size_t>(y)].data();
            if (passes) {
                finder.Row({y, row, 1, 2});
                finder.Row({y, row, 0, 2});
            } else {
                finder.Row({y, row, 0, 1});
            }
        }
        finder.End();
    };
    ObjectFinderSink quick(128, true);
    read(quick);
    ObjectFinderSink counted(128, false, quick.BandsToMark());
    read(counted);
    return counted.PhotoLike();
}

// The worked example of the docs, a light block ringed by middle levels on dark (79 % of the
// samples in the bands), is a mask; with its block middle too and one light pixel in a corner,
// the middle levels lie beside dark only, and it is refused: in every layout, rows whole or in
// passes.
TEST(ObjectFinderTones, EdgesMakeAMaskInEveryLayout) {
    const std::vector<std::string> ringed = {"ddddddddddd", "ddd.....ddd", "ddd.lll.ddd",
                                             "ddd.lll.ddd", "ddd.lll.ddd", "ddd.....ddd",
                                             "ddddddddddd"};
    const std::vector<std::string> middle = {"ddddddddddl", "ddd.....ddd", "ddd.....ddd",
                                             "ddd.....ddd", "ddd.....ddd", "ddd.....ddd",
                                             "ddddddddddd"};
    for (const Layout layout : {Layout::Grey8, Layout::LowRange16, Layout::Rgb}) {
        for (const bool passes : {false, true}) {
            EXPECT_FALSE(PhotoLike(ringed, layout, passes)) << static_cast<int>(layout) << passes;
            EXPECT_TRUE(PhotoLike(middle, layout, passes)) << static_cast<int>(layout) << passes;
        }
    }
}

// Where tones are to be marked in a layout whose levels a quick finder counts in full, the second
// reading counts the quick way: the same photo test, share and grey levels as a pixel-by-pixel
// count, on seeded images of tone blocks with middle levels between and scattered, as 16-bit grey
// on its whole scale and on a low range, and as RGB, rows whole or in passes.
TEST(ObjectFinderTones, AQuickSecondReadingJudgesAsAPlainOne) {
    std::mt19937 random(20270101);
    int photos = 0, masks = 0;
    for (int trial = 0; trial < 150; ++trial) {
        const int layout = trial % 3;  // 16-bit grey, low-range 16-bit grey, RGB
        const bool passes = trial % 6 >= 3;
        const int width = 1 + static_cast<int>(random() % 80);
        const int height = 1 + static_cast<int>(random() % 20);
        SampleFormat format;
        format.Kind = layout == 2 ? SampleKind::Rgb : SampleKind::Grey;
        format.Bits = layout == 2 ? 8 : 16;
        const unsigned top = layout == 0 ? 65535u : layout == 1 ? 4000u : 255u;
        const unsigned channels = layout == 2 ? 3u : 1u;
        const int block = 1 + static_cast<int>(random() % 10);
        const auto middleOneIn = 2 + random() % 12;
        std::vector<std::vector<std::uint8_t>> rows;
        for (int y = 0; y < height; ++y) {
            std::vector<std::uint8_t> row;
            for (int x = 0; x < width; ++x) {
                const bool light = (x / block + y / block) % 2 == 1;
                const bool middle = random() % middleOneIn == 0;
                for (unsigned c = 0; c < channels; ++c) {
                    const unsigned value = middle  ? static_cast<unsigned>(random() % (top + 1))
                                           : light ? top
                                                   : 0u;
                    if (format.Bits == 16) {
                        const auto sample = static_cast<std::uint16_t>(value);
                        std::uint8_t bytes[2];
                        std::memcpy(bytes, &sample, 2);
                        row.insert(row.end(), bytes, bytes + 2);
                    } else {
                        row.push_back(static_cast<std::uint8_t>(value));
                    }
                }
            }
            rows.push_back(std::move(row));
        }
        const auto read = [&](ObjectFinderSink& finder) {
            finder.Begin({width, height, width, height}, format);
            for (int y = 0; y < height; ++y) {
                const std::uint8_t* row = rows[static_cast<std::size_t>(y)].data();
                if (passes) {
                    finder.Row({y, row, 1, 2});
                    finder.Row({y, row, 0, 2});
                } else {
                    finder.Row({y, row, 0, 1});
                }
            }
            finder.End();
        };
        ObjectFinderSink first(128, true);
        read(first);
        ASSERT_TRUE(first.CountsEveryLevel()) << trial;
        const std::optional<ToneBands> bands = first.BandsToMark();
        if (!bands) continue;
        ObjectFinderSink quick(128, true, bands), plain(128, false, bands);
        read(quick);
        read(plain);
        EXPECT_EQ(quick.PhotoLike(), plain.PhotoLike()) << trial;
        EXPECT_EQ(quick.GreyLevels(), plain.GreyLevels()) << trial;
        EXPECT_DOUBLE_EQ(quick.ShareNearExtremes(), plain.ShareNearExtremes()) << trial;
        ++(plain.PhotoLike() ? photos : masks);
    }
    EXPECT_GE(photos, 10);
    EXPECT_GE(masks, 10);
}

}  // namespace
