// Each size limit at its exact boundary, and the messages that name a limit as whole texts.
#include <gtest/gtest.h>

#include <cmath>

#include "DecodeLimits.h"
#include "ImageName.h"
#include "Limits.h"
#include "MaskFixtures.h"
#include "MaskLoader.h"
#include "NumberText.h"
#include "OutputFormats.h"

namespace {

TEST(Limits, MessagesNameTheLimitsInForce) {
    EXPECT_EQ(PaneSizeText(), "400 x 449");
    EXPECT_EQ(DecodedSizeLimitText(), "32768 a side, 2^28 pixels");
    EXPECT_EQ(ArraySideLimitText(), "at most 2147483647 rows and columns");
    try {
        CheckDecodedSize("PNG", 32769, 1);
        ADD_FAILURE() << "32769 a side was taken";
    } catch (const EImageTooLarge& error) {
        EXPECT_STREQ(error.what(),
                     "PNG: image of 32769 x 1 pixels is larger than the decoder takes (32768 a "
                     "side, 2^28 pixels)");
    }
}

// 32768 a side and 2^28 pixels in all: the largest sizes taken and the smallest refused.
TEST(Limits, DecodersTakeUpTo32768ASideAnd2To28Pixels) {
    const struct {
        std::uint64_t Width, Height;
        bool Taken;
    } cases[] = {
        {32768, 8192, true},   {8192, 32768, true}, {16384, 16384, true}, {32768, 8193, false},
        {16384, 16385, false}, {32769, 1, false},   {1, 32769, false},    {0, 0, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodersTake(c.Width, c.Height), c.Taken) << c.Width << " x " << c.Height;
        if (c.Taken) {
            EXPECT_NO_THROW(CheckDecodedSize("TIFF", c.Width, c.Height));
        } else {
            EXPECT_THROW(CheckDecodedSize("TIFF", c.Width, c.Height), EImageTooLarge);
        }
    }
}

TEST(Limits, ObjectPixelsAreCountedUpTo2To31Less1) {
    EXPECT_TRUE(CountableObjectPixels((std::int64_t{1} << 31) - 1));
    EXPECT_FALSE(CountableObjectPixels(std::int64_t{1} << 31));
}

// The log's 30-byte slot keeps a name or a number's text of 30 bytes whole and cuts a longer one.
TEST(Limits, LogSlotHolds30Bytes) {
    const std::string thirty(30, 'n');
    EXPECT_EQ(ImageNameOf("folder/" + thirty), thirty);
    EXPECT_EQ(ImageNameOf("folder/" + thirty + "x"), thirty);
    const std::string digits(30, '9');
    EXPECT_EQ(NumberSlot(digits), digits);
    EXPECT_EQ(NumberSlot(digits + "9"), digits);
}

// A mask of the pane's size is measured whole; one pixel more either way is cut to the pane.
TEST(Limits, MasksLargerThan400x449AreCutToThePane) {
    TemporaryFolder folder;
    const struct {
        int Width, Height;
        bool Cut;
    } cases[] = {{400, 449, false}, {401, 449, true}, {400, 450, true}};
    for (const auto& c : cases) {
        const std::string path =
            folder.Write("mask.bmp", OneBitBmp(FilledRectangle(10, 10, 4, 4, c.Width, c.Height)));
        const LoadedMask mask = OneBitBmpLoader().Load(path);
        EXPECT_EQ(mask.Intake.CutToPane, c.Cut) << c.Width << " x " << c.Height;
        EXPECT_EQ(mask.Plane.Width(), std::min(c.Width, kPaneWidth));
        EXPECT_EQ(mask.Plane.Height(), std::min(c.Height, kPaneHeight));
    }
}

// JSON writes a whole number below 2^53 as an integer; from 2^53 on, as a double.
TEST(Limits, JsonWritesWholeNumbersBelow2To53AsIntegers) {
    MaskResult r;
    r.Outcome = MaskResult::Kind::Measured;
    r.Descriptors = ShapeDescriptors{};
    const double below = std::ldexp(1.0, 53) - 1.0;
    r.Descriptors->AxisMajor = below;
    r.Descriptors->AxisMinor = below + 1.0;
    const std::string line = JsonLine(r);
    const std::size_t from = line.find("\"axis_major\"");
    EXPECT_EQ(line.substr(from, line.find(",\"eccentricity\"") - from),
              "\"axis_major\":9007199254740991,\"axis_minor\":9.007199254740992e+15");
}

}  // namespace
