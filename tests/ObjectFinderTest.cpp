// The object finder's quick counting of 8-bit grey rows against its plain level-by-level count.
#include <gtest/gtest.h>

#include <random>

#include "ObjectFinder.h"

namespace {

struct Finding {
    bool TwoColours;
    bool SplitBetween;
    int LighterSplit;
    double Share;
    ObjectPlane Light;
};

Finding Find(const std::vector<std::uint8_t>& pixels, int width, int height, bool quick) {
    ObjectFinderSink finder(128, quick);
    SampleFormat format;
    finder.Begin({width, height, width, height}, format);
    for (int y = 0; y < height; ++y) {
        finder.Row({y, pixels.data() + static_cast<std::size_t>(y * width), 0, 1});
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
// with soft edges, noise); wherever the quick count answers, it answers as the plain one.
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
        const Finding quick = Find(pixels, width, height, true);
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

}  // namespace
