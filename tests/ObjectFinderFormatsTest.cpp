// The object finder on rows of a few pixels in the layouts other than 8-bit grey: wider samples
// meet the 8-bit scale by their high byte, their levels are counted in full, and alpha from half
// the scale up is opaque.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "ObjectFinder.h"

namespace {

TEST(ObjectFinderFormats, SixteenBitGreyIsLevelledByItsHighByte) {
    // High bytes 0x20 and 0x40: levels 32 and 64 on the 8-bit scale.
    const std::vector<std::uint16_t> samples = {0x2000, 0x40FF, 0x2000};
    ObjectFinderSink finder(128, true);
    SampleFormat format;
    format.Bits = 16;
    finder.Begin({3, 1, 3, 1}, format);
    finder.Row({0, reinterpret_cast<const std::uint8_t*>(samples.data()), 0, 1});
    finder.End();
    EXPECT_TRUE(finder.TwoColours());
    EXPECT_EQ(finder.GreyLevels(), 2);
    EXPECT_EQ(finder.LighterOfTwoSplit(), 64);
    // The light class tells the two apart from just above the darker to the lighter itself,
    // each sample compared at its own size with the split x 257: 0x2000 is below 32 x 257.
    const std::pair<int, bool> splits[] = {{31, false}, {32, true},  {33, true},
                                           {64, true},  {65, false}, {128, false}};
    for (const auto& [split, between] : splits) {
        EXPECT_EQ(finder.SplitLiesBetweenTwoLevels(split), between) << split;
    }
}

// Two samples whose levels on the 8-bit scale round to the split's, though below it at their
// own size, are both dark: the light class does not tell them apart, so the lighter of the two
// is found instead. Halfway up 16-bit grey (a float mask of 0 and 0.5), and 0 and -1 as signed.
TEST(ObjectFinderFormats, TwoSamplesBelowTheSplitAtTheirOwnSizeAreNotToldApartByIt) {
    struct Case {
        std::uint16_t Dark, Light;
        bool Signed;
    };
    for (const Case& c : {Case{0, 0x8000, false}, Case{0, 32895, false}, Case{0xFFFF, 0, true}}) {
        const std::vector<std::uint16_t> samples = {c.Dark, c.Light, c.Dark};
        ObjectFinderSink finder(128, true);
        SampleFormat format;
        format.Bits = 16;
        format.Signed = c.Signed;
        finder.Begin({3, 1, 3, 1}, format);
        finder.Row({0, reinterpret_cast<const std::uint8_t*>(samples.data()), 0, 1});
        finder.End();
        ASSERT_TRUE(finder.TwoColours()) << c.Light;
        EXPECT_FALSE(finder.SplitLiesBetweenTwoLevels(128)) << c.Light;
        const std::optional<ObjectPlane> lighter = std::move(finder).TakeLighterOfTwo();
        ASSERT_TRUE(lighter);
        EXPECT_EQ(
            (std::vector<bool>{lighter->Test(0, 0), lighter->Test(1, 0), lighter->Test(2, 0)}),
            (std::vector<bool>{false, true, false}))
            << c.Light;
    }
}

// Every layout but 8-bit grey is counted in full by a quick finder too, so its share near the
// extremes is the plain finder's without a second reading, and so is its photo test where no
// tones are to be marked: seeded masks with soft edges and photo-like noise, as 16-bit grey and
// as RGB.
TEST(ObjectFinderFormats, FullCountsAnswerTheShareWithoutASecondReading) {
    std::mt19937 random(20261217);
    int withoutTones = 0;
    for (int trial = 0; trial < 40; ++trial) {
        const bool rgb = trial % 2 == 0;
        const bool photo = trial % 4 < 2;
        const int width = 1 + static_cast<int>(random() % 40), height = 8;
        SampleFormat format;
        format.Kind = rgb ? SampleKind::Rgb : SampleKind::Grey;
        format.Bits = rgb ? 8 : 16;
        const std::size_t samples = static_cast<std::size_t>(width) * (rgb ? 3 : 1);
        std::vector<std::uint16_t> row16(samples);
        std::vector<std::uint8_t> row8(samples);
        ObjectFinderSink quick(128, true), plain(128, false);
        quick.Begin({width, height, width, height}, format);
        plain.Begin({width, height, width, height}, format);
        for (int y = 0; y < height; ++y) {
            for (std::size_t i = 0; i < samples; ++i) {
                const unsigned level = photo                ? random() % 256
                                       : random() % 30 == 0 ? random() % 256
                                                            : (random() % 2) * 255;
                row8[i] = static_cast<std::uint8_t>(level);
                row16[i] = static_cast<std::uint16_t>(level * 257);
            }
            const auto* bytes =
                rgb ? row8.data() : reinterpret_cast<const std::uint8_t*>(row16.data());
            quick.Row({y, bytes, 0, 1});
            plain.Row({y, bytes, 0, 1});
        }
        quick.End();
        plain.End();
        ASSERT_TRUE(quick.QuickShareNearExtremes()) << trial;
        EXPECT_DOUBLE_EQ(*quick.QuickShareNearExtremes(), plain.ShareNearExtremes()) << trial;
        EXPECT_EQ(quick.GreyLevels(), plain.GreyLevels()) << trial;
        EXPECT_TRUE(quick.CountsEveryLevel()) << trial;
        if (!quick.BandsToMark()) {
            ++withoutTones;
            EXPECT_EQ(quick.PhotoLike(), plain.PhotoLike()) << trial;
        }
    }
    EXPECT_GE(withoutTones, 10);
    // 8-bit grey is counted in three bands by a quick finder: its photo test reads it again.
    ObjectFinderSink grey(128, true);
    SampleFormat format;
    format.Kind = SampleKind::Grey;
    format.Bits = 8;
    grey.Begin({1, 1, 1, 1}, format);
    EXPECT_FALSE(grey.CountsEveryLevel());
}

TEST(ObjectFinderFormats, AlphaFromHalfTheScaleUpIsOpaque) {
    // One colour, alphas 127, 128 and 255: a mask drawn in its alpha channel.
    const std::vector<std::uint8_t> samples = {0, 127, 0, 128, 0, 255};
    ObjectFinderSink finder(128, true);
    SampleFormat format;
    format.Kind = SampleKind::GreyAlpha;
    finder.Begin({3, 1, 3, 1}, format);
    finder.Row({0, samples.data(), 0, 1});
    finder.End();
    EXPECT_TRUE(finder.AlphaOnly());
    ObjectPlane opaque(3, 1);
    opaque.Set(1, 0);
    opaque.Set(2, 0);
    EXPECT_EQ(std::move(finder).TakeOpaquePlane(), opaque);
}

}  // namespace
