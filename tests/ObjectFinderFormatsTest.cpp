// The object finder on rows of a few pixels in the layouts other than 8-bit grey: wider samples
// meet the 8-bit scale by their high byte, and alpha from half the scale up is opaque.
#include <gtest/gtest.h>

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
    // A split lies between the two levels from just above the darker to the lighter itself.
    const std::pair<int, bool> splits[] = {{32, false}, {33, true}, {64, true}, {65, false}};
    for (const auto& [split, between] : splits) {
        EXPECT_EQ(finder.SplitLiesBetweenTwoLevels(split), between) << split;
    }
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
