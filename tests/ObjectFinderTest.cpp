// The object finder's quick counting of 8-bit grey rows in bands and of 1-bit grey rows by words
// against its plain count, level by level and pixel by pixel.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <random>

#include "DecodeFixtures.h"
#include "ObjectRuleSink.h"

#include "ObjectFinder.h"

namespace {

struct Finding {
    bool TwoColours;
    bool SplitBetween;
    int LighterSplit;
    double Share;
    ObjectPlane Light;
};

// Rows whole, or where `passes` each in two calls of every other pixel, as an interlaced file
// delivers them.
Finding Find(const std::vector<std::uint8_t>& pixels, int width, int height, bool quick,
             bool passes = false) {
    ObjectFinderSink finder(128, quick);
    SampleFormat format;
    finder.Begin({width, height, width, height}, format);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = pixels.data() + static_cast<std::size_t>(y * width);
        if (passes) {
            finder.Row({y, row, 1, 2});
            finder.Row({y, row, 0, 2});
        } else {
            finder.Row({y, row, 0, 1});
        }
    }
    finder.End();
    Finding finding{finder.TwoColours(), false, 0, 0.0, {}};
    if (finding.TwoColours) {
        finding.SplitBetween = finder.SplitLiesBetweenTwoLevels(128);
        finding.LighterSplit = finder.LighterOfTwoSplit();
    }
    const std::optional<double> share = quick ? finder.QuickShareNearExtremes() : std::nullopt;
    finding.Share = share ? *share : (quick ? -1.0 : finder.ShareNearExtremes());
    finding.Light = std::move(finder).TakeLightPlane();
    return finding;
}

// Seeded random images of the kinds masks come in (two levels anywhere on the scale, 0 and 255
// with soft edges, noise), whole rows or in passes; wherever the quick count answers, it answers
// as the plain one.
TEST(ObjectFinder, QuickCountsAgreeWithTheLevelByLevelCount) {
    std::mt19937 random(20261215);
    int answered = 0;
    for (int trial = 0; trial < 400; ++trial) {
        const int width = 1 + static_cast<int>(random() % 300);
        const int height = 1 + static_cast<int>(random() % 20);
        const int kind = trial % 4;
        const auto a = static_cast<std::uint8_t>(kind == 0 ? 0 : random() % 256);
        const auto b = static_cast<std::uint8_t>(kind == 0 ? 255 : random() % 256);
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height));
        for (std::uint8_t& pixel : pixels) {
            pixel = random() % 2 ? a : b;
            if (kind == 2 && random() % 50 == 0) pixel = static_cast<std::uint8_t>(random() % 256);
            if (kind == 3) pixel = static_cast<std::uint8_t>(random() % 256);
        }
        // Every other trial's quick finder gets its rows in passes.
        const Finding quick = Find(pixels, width, height, true, trial % 8 >= 4);
        const Finding plain = Find(pixels, width, height, false);
        EXPECT_EQ(quick.TwoColours, plain.TwoColours) << trial;
        EXPECT_EQ(quick.SplitBetween, plain.SplitBetween) << trial;
        EXPECT_EQ(quick.LighterSplit, plain.LighterSplit) << trial;
        EXPECT_EQ(quick.Light, plain.Light) << trial;
        if (quick.Share >= 0) {
            ++answered;
            if (!plain.TwoColours) {
                EXPECT_DOUBLE_EQ(quick.Share, plain.Share) << trial;
            }
        }
    }
    EXPECT_GT(answered, 150);
}

// Seeded mask-like images as a JPEG decodes them: long runs of 0 and 255 (whole words of one
// level) with ringing beside each edge, rows up to 700 wide. The quick finder's whole rows,
// read a word of 64 samples at a time, answer as its rows in passes, pixel by pixel, and as the
// plain count wherever the quick one answers.
TEST(ObjectFinder, WholeGreyRowsAgreeWithPixelByPixelOnRingingMasks) {
    std::mt19937 random(20270102);
    for (int trial = 0; trial < 300; ++trial) {
        const int width = 1 + static_cast<int>(random() % 700);
        const int height = 1 + static_cast<int>(random() % 30);
        // The object's columns in each row, and how far the ringing reaches past its edges.
        const int ringing = static_cast<int>(random() % 4);
        int left = static_cast<int>(random() % static_cast<unsigned>(width));
        int right = left + static_cast<int>(random() % static_cast<unsigned>(width - left + 1));
        // Every other object on word bounds, so that its rows hold no word of both levels.
        if (trial % 2) {
            left = left / 64 * 64;
            right = right / 64 * 64;
        }
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                std::uint8_t level = x >= left && x < right && y % 7 != 3 ? 255 : 0;
                const bool nearEdge =
                    std::abs(x - left) <= ringing || std::abs(x - right) <= ringing;
                if (ringing > 0 && nearEdge && random() % 3 == 0) {
                    level = static_cast<std::uint8_t>(level == 255 ? 255 - random() % 60
                                                                   : random() % 60);
                }
                pixels[static_cast<std::size_t>(y * width + x)] = level;
            }
        }
        const Finding whole = Find(pixels, width, height, true);
        const Finding passes = Find(pixels, width, height, true, true);
        const Finding plain = Find(pixels, width, height, false);
        EXPECT_EQ(whole.TwoColours, passes.TwoColours) << trial;
        EXPECT_EQ(whole.SplitBetween, passes.SplitBetween) << trial;
        EXPECT_EQ(whole.LighterSplit, passes.LighterSplit) << trial;
        EXPECT_EQ(whole.Share, passes.Share) << trial;
        EXPECT_EQ(whole.Light, passes.Light) << trial;
        EXPECT_EQ(whole.Light, plain.Light) << trial;
        EXPECT_EQ(whole.TwoColours, plain.TwoColours) << trial;
        if (whole.Share >= 0 && !plain.TwoColours) {
            EXPECT_DOUBLE_EQ(whole.Share, plain.Share) << trial;
        }
    }
}

struct RowsFinding {
    bool TwoColours;
    int GreyLevels;
    bool SplitBetween[3];  // at splits 0, 128 and 255
    int LighterSplit;
    double Share;
    ObjectPlane Light;
    std::optional<ObjectPlane> Lighter;
    bool AlphaOnly;
    ObjectPlane Opaque;
};

SampleFormat OneBitGrey() {
    SampleFormat format;
    format.Bits = 1;
    return format;
}

// Rows of samples below 8 bits packed from each byte's high bit, or of bytes, whole or, where
// `passes`, each row in two calls of every other pixel, as an interlaced file delivers them.
RowsFinding FindInRows(const std::vector<std::uint8_t>& rows, int width, int height, bool quick,
                       bool passes, const SampleFormat& format = OneBitGrey()) {
    ObjectFinderSink finder(128, quick);
    finder.Begin({width, height, width, height}, format);
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * format.BitsPerPixel() + 7) / 8;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = rows.data() + static_cast<std::size_t>(y) * rowBytes;
        if (passes) {
            finder.Row({y, row, 1, 2});
            finder.Row({y, row, 0, 2});
        } else {
            finder.Row({y, row, 0, 1});
        }
    }
    finder.End();
    RowsFinding finding{finder.TwoColours(), finder.GreyLevels(), {}, 0, 0.0, {}, {}, false, {}};
    const int splits[] = {0, 128, 255};
    for (int i = 0; i < 3; ++i)
        finding.SplitBetween[i] = finder.SplitLiesBetweenTwoLevels(splits[i]);
    finding.LighterSplit = finder.LighterOfTwoSplit();
    const std::optional<double> share = finder.QuickShareNearExtremes();
    finding.Share = share ? *share : -1.0;
    if (!quick) {
        EXPECT_FALSE(share);
    }
    if (!share) finding.Share = finder.ShareNearExtremes();
    finding.AlphaOnly = finder.AlphaOnly();
    ObjectFinderSink forLighter = finder, forOpaque = finder;
    finding.Light = std::move(finder).TakeLightPlane();
    if (finding.TwoColours) finding.Lighter = std::move(forLighter).TakeLighterOfTwo();
    finding.Opaque = std::move(forOpaque).TakeOpaquePlane();
    return finding;
}

// The plane made again where the finder keeps none: the rows decoded by the rule at the lighter
// level's split.
ObjectPlane LighterMadeAgain(const std::vector<std::uint8_t>& rows, int width, int height,
                             int split) {
    ObjectRuleSink sink({ObjectColour::White, split}, width, height);
    SampleFormat format;
    format.Bits = 1;
    sink.Begin({width, height, width, height}, format);
    const std::size_t rowBytes = (static_cast<std::size_t>(width) + 7) / 8;
    for (int y = 0; y < height; ++y)
        sink.Row({y, rows.data() + static_cast<std::size_t>(y) * rowBytes, 0, 1});
    sink.End();
    return std::move(sink).Take().Plane;
}

// Seeded random 1-bit images (noise, one value, one value with a few others) with widths across
// and off byte and word ends, and random bits past each row's last pixel: the quick count by words
// answers as the plain count pixel by pixel, and where it keeps no plane of the lighter colour,
// the plane made again is the plain finder's.
// The answers both counts give alike, and the light plane.
void ExpectSameAnswers(const RowsFinding& quick, const RowsFinding& plain, int trial) {
    EXPECT_EQ(quick.TwoColours, plain.TwoColours) << trial;
    EXPECT_EQ(quick.GreyLevels, plain.GreyLevels) << trial;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(quick.SplitBetween[i], plain.SplitBetween[i]) << trial;
    EXPECT_EQ(quick.LighterSplit, plain.LighterSplit) << trial;
    EXPECT_DOUBLE_EQ(quick.Share, plain.Share) << trial;
    EXPECT_EQ(quick.Light, plain.Light) << trial;
}

// Rows of 1-bit samples of one of four kinds: noise, all clear, all set, set with a few others.
std::vector<std::uint8_t> RandomOneBitRows(std::mt19937& random, int width, int height, int kind) {
    const std::size_t rowBytes = (static_cast<std::size_t>(width) + 7) / 8;
    std::vector<std::uint8_t> rows(rowBytes * static_cast<std::size_t>(height));
    for (std::uint8_t& byte : rows) {
        byte = static_cast<std::uint8_t>(random());
        if (kind == 1) byte = 0;
        if (kind == 2) byte = 0xFF;
        if (kind == 3) byte = random() % 40 == 0 ? static_cast<std::uint8_t>(random()) : 0xFF;
    }
    return rows;
}

TEST(ObjectFinder, OneBitCountsByWordsAgreeWithThePixelByPixelCount) {
    std::mt19937 random(20261216);
    for (int trial = 0; trial < 400; ++trial) {
        const int width = 1 + static_cast<int>(random() % 200);
        const int height = 1 + static_cast<int>(random() % 12);
        const std::vector<std::uint8_t> rows = RandomOneBitRows(random, width, height, trial % 4);
        const bool passes = trial % 3 == 0;
        const RowsFinding quick = FindInRows(rows, width, height, true, passes);
        const RowsFinding plain = FindInRows(rows, width, height, false, passes);
        ExpectSameAnswers(quick, plain, trial);
        if (plain.TwoColours) {
            ASSERT_TRUE(plain.Lighter) << trial;
            EXPECT_FALSE(quick.Lighter) << trial;
            EXPECT_EQ(LighterMadeAgain(rows, width, height, quick.LighterSplit), *plain.Lighter)
                << trial;
        }
    }
}

// Seeded random 1-bit palette images: palettes of none, one or two entries (an index past the
// last is opaque black), colours that repeat or add up alike, alphas that put one entry
// below half the scale, at 8 and 16 bits a channel, rows whole or in passes. Counted a row at a
// time from how many of each index it holds, every answer and every plane is the pixel-by-pixel
// count's.
TEST(ObjectFinder, OneBitPaletteRowsByWordsAgreeWithThePixelByPixelCount) {
    std::mt19937 random(20261218);
    // Greys, and red and blue: two colours whose channels add up alike, so which is lighter
    // is told by which came first.
    const std::array<std::uint16_t, 3> colours[] = {{0, 0, 0},       {40, 40, 40}, {128, 128, 128},
                                                    {255, 255, 255}, {255, 0, 0},  {0, 0, 255}};
    // From half the scale up is opaque: 128 of 255 is, 127 is not.
    const std::uint16_t alphas[] = {255, 128, 127, 0};
    for (int trial = 0; trial < 400; ++trial) {
        const int width = 1 + static_cast<int>(random() % 200);
        const int height = 1 + static_cast<int>(random() % 12);
        const std::vector<std::uint8_t> rows = RandomOneBitRows(random, width, height, trial % 4);
        SampleFormat format;
        format.Kind = SampleKind::Palette;
        format.Bits = 1;
        format.PaletteBits = trial % 5 == 0 ? 16 : 8;
        const std::uint16_t scale = format.PaletteBits == 16 ? 257 : 1;
        const std::size_t entries = random() % 3;
        for (std::size_t i = 0; i < entries; ++i) {
            const auto& colour = colours[random() % 6];
            PaletteEntry entry;
            entry.Red = static_cast<std::uint16_t>(colour[0] * scale);
            entry.Green = static_cast<std::uint16_t>(colour[1] * scale);
            entry.Blue = static_cast<std::uint16_t>(colour[2] * scale);
            entry.Alpha = static_cast<std::uint16_t>(
                (random() % 3 == 0 ? alphas[random() % 4] : alphas[0]) * scale);
            format.Palette.push_back(entry);
        }
        if (entries == 2 && random() % 4 == 0) {
            // The same colour twice, told apart only by alpha.
            format.Palette[1].Red = format.Palette[0].Red;
            format.Palette[1].Green = format.Palette[0].Green;
            format.Palette[1].Blue = format.Palette[0].Blue;
        }
        const bool passes = trial % 3 == 0;
        const RowsFinding quick = FindInRows(rows, width, height, true, passes, format);
        const RowsFinding plain = FindInRows(rows, width, height, false, passes, format);
        ExpectSameAnswers(quick, plain, trial);
        EXPECT_EQ(quick.Lighter, plain.Lighter) << trial;
        EXPECT_EQ(quick.AlphaOnly, plain.AlphaOnly) << trial;
        EXPECT_EQ(quick.Opaque, plain.Opaque) << trial;
    }
}

// The quick count against the pixel-by-pixel count: every answer, and every plane that can be
// asked for (the lighter colour's of two colours, the opaque pixels' of one colour).
void ExpectCountedAsPixelByPixel(const std::vector<std::uint8_t>& rows, int width, int height,
                                 bool passes, const SampleFormat& format, int trial) {
    const RowsFinding quick = FindInRows(rows, width, height, true, passes, format);
    const RowsFinding plain = FindInRows(rows, width, height, false, passes, format);
    ExpectSameAnswers(quick, plain, trial);
    EXPECT_EQ(quick.AlphaOnly, plain.AlphaOnly) << trial;
    if (plain.TwoColours) {
        EXPECT_EQ(quick.Lighter, plain.Lighter) << trial;
    }
    if (plain.AlphaOnly) {
        EXPECT_EQ(quick.Opaque, plain.Opaque) << trial;
    }
}

// Seeded random palette images of 2, 4 and 8-bit indexes: a background and an object index (a
// stretch of each row), or three to five indexes; palettes shorter than the indexes used (the rest
// opaque black), with repeated colours and alphas either side of half the scale; rows whole or in
// passes. Counted by index, every answer is the pixel-by-pixel count's, and so is every plane that
// can be asked for: the lighter colour's of two colours, the opaque pixels' of one colour.
TEST(ObjectFinder, PaletteRowsCountedByIndexAgreeWithThePixelByPixelCount) {
    std::mt19937 random(20261219);
    const std::array<std::uint16_t, 3> colours[] = {{0, 0, 0},       {40, 40, 40}, {128, 128, 128},
                                                    {255, 255, 255}, {255, 0, 0},  {0, 0, 255}};
    const std::uint16_t alphas[] = {255, 128, 127, 0};
    const unsigned depths[] = {2, 4, 8};
    for (int trial = 0; trial < 300; ++trial) {
        SampleFormat format;
        format.Kind = SampleKind::Palette;
        format.Bits = depths[trial % 3];
        const unsigned indexCount = 1u << format.Bits;
        const int width = 1 + static_cast<int>(random() % 150);
        const int height = 1 + static_cast<int>(random() % 10);
        const std::size_t entries = random() % std::min(indexCount + 1, 7u);
        for (std::size_t i = 0; i < entries; ++i) {
            const auto& colour = colours[random() % 6];
            PaletteEntry entry;
            entry.Red = colour[0];
            entry.Green = colour[1];
            entry.Blue = colour[2];
            entry.Alpha = random() % 3 == 0 ? alphas[random() % 4] : alphas[0];
            format.Palette.push_back(entry);
        }
        // The indexes drawn from: two (a mask) or up to five, some past the palette.
        std::vector<unsigned> used(trial % 2 == 0 ? 2 : 3 + random() % 3);
        for (unsigned& index : used) index = static_cast<unsigned>(random() % indexCount);
        if (trial % 5 == 1 || trial % 5 == 3) {
            // Red and blue, whose channels add up alike: the one met first is the lighter. Or
            // one grey at two alphas, 128 of 255 (opaque) and 127: a mask drawn in alpha.
            const bool alpha = trial % 5 == 3;
            format.Palette.assign(2, {40, 40, 40, 128});
            if (alpha) {
                format.Palette[1].Alpha = 127;
            } else {
                format.Palette[0] = {255, 0, 0, 255};
                format.Palette[1] = {0, 0, 255, 255};
            }
            used = {0, 1};
        }
        std::vector<unsigned> values;
        const unsigned background = used[0];
        for (int y = 0; y < height; ++y) {
            // A mask's row: one stretch of the object, so runs end at every place in a word.
            const int first = static_cast<int>(random() % static_cast<unsigned>(width));
            const int last = first + static_cast<int>(random() % static_cast<unsigned>(width));
            for (int x = 0; x < width; ++x) {
                if (used.size() == 2) {
                    values.push_back(x >= first && x <= last ? used[1] : background);
                } else {
                    values.push_back(random() % 4 == 0 ? used[random() % used.size()] : background);
                }
            }
        }
        const std::vector<std::uint8_t> rows = PackRows(values, width, height, format.Bits);
        const bool passes = trial % 4 == 0;
        ExpectCountedAsPixelByPixel(rows, width, height, passes, format, trial);
    }
}

// Seeded random images of every layout of whole bytes a pixel the finder reads as runs (colour
// and grey of 8, 16 and 32 bits, with and without alpha, signed grey): two values (a stretch of
// each row), one value at two alphas either side of half the scale, or three to five values;
// rows whole or in passes. Read as runs of equal pixels, every answer is the pixel-by-pixel
// count's, and so is every plane that can be asked for.
TEST(ObjectFinder, RowsOfWholeBytesReadAsRunsAgreeWithThePixelByPixelCount) {
    struct Layout {
        SampleKind Kind;
        unsigned Bits;
        bool Signed;
    };
    const Layout layouts[] = {{SampleKind::Rgb, 8, false},       {SampleKind::Rgba, 8, false},
                              {SampleKind::Rgb, 16, false},      {SampleKind::Rgba, 16, false},
                              {SampleKind::Grey, 16, false},     {SampleKind::Grey, 32, false},
                              {SampleKind::GreyAlpha, 8, false}, {SampleKind::GreyAlpha, 16, false},
                              {SampleKind::Grey, 8, true},       {SampleKind::Grey, 16, true}};
    std::mt19937 random(20261221);
    // On the 8-bit scale: greys, and red and blue, whose channels add up alike.
    const std::array<std::uint32_t, 3> colours[] = {{0, 0, 0},       {40, 40, 40}, {128, 128, 128},
                                                    {255, 255, 255}, {255, 0, 0},  {0, 0, 255}};
    const std::uint32_t alphas[] = {255, 128, 127, 0};
    for (int trial = 0; trial < 600; ++trial) {
        const Layout& layout = layouts[static_cast<std::size_t>(trial) % std::size(layouts)];
        SampleFormat format;
        format.Kind = layout.Kind;
        format.Bits = layout.Bits;
        format.Signed = layout.Signed;
        // 0-255 stretched to the sample's scale.
        const std::uint32_t scale = layout.Bits == 8 ? 1u : layout.Bits == 16 ? 257u : 0x01010101u;
        const int width = 1 + static_cast<int>(random() % 150);
        const int height = 1 + static_cast<int>(random() % 10);
        // The pixels drawn from: channels on the 8-bit scale, then alpha.
        std::vector<std::array<std::uint32_t, 4>> used(trial % 3 == 2 ? 3 + random() % 3 : 2);
        for (auto& pixel : used) {
            const auto& colour = colours[random() % 6];
            pixel = {colour[0], colour[1], colour[2],
                     random() % 3 == 0 ? alphas[random() % 4] : alphas[0]};
        }
        if (trial % 3 == 1) {
            // One value at two alphas: a mask drawn in alpha.
            used[1] = used[0];
            used[0][3] = 128;
            used[1][3] = 127;
        }
        const bool alpha = layout.Kind == SampleKind::Rgba || layout.Kind == SampleKind::GreyAlpha;
        const unsigned colourChannels = format.Channels() - (alpha ? 1 : 0);
        std::vector<std::uint8_t> rows;
        const auto put = [&](std::uint32_t value) {
            const std::uint32_t sample = value * scale;
            std::uint8_t bytes[4];
            std::memcpy(bytes, &sample, 4);
            rows.insert(rows.end(), bytes, bytes + layout.Bits / 8);
        };
        for (int y = 0; y < height; ++y) {
            const int first = static_cast<int>(random() % static_cast<unsigned>(width));
            const int last = first + static_cast<int>(random() % static_cast<unsigned>(width));
            for (int x = 0; x < width; ++x) {
                const std::size_t which = used.size() == 2    ? (x >= first && x <= last ? 1 : 0)
                                          : random() % 4 == 0 ? random() % used.size()
                                                              : 0;
                for (unsigned c = 0; c < colourChannels; ++c) put(used[which][c]);
                if (alpha) put(used[which][3]);
            }
        }
        const bool passes = trial % 4 == 0;
        ExpectCountedAsPixelByPixel(rows, width, height, passes, format, trial);
    }
}

}  // namespace
