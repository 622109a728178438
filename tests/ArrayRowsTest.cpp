/*
 * Checks that ArrayRows turns a strided array in memory into rows of samples for a sink. A test
 * writes items into a byte buffer through Laid, which returns a view with steps in bytes;
 * Delivered streams that view into a SampleLog, whose samples are then compared with expected or
 * reference ones. The view points into the buffer, so the buffer must outlive the delivery, and
 * laying new items into it changes what an earlier view reads.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <stdexcept>
#include <vector>

#include "ArrayRows.h"

namespace {

// What a sink was handed: the format, and every pixel's sample by row.
class SampleLog : public RowSink {
  public:
    // Sized by the full width, not KeptWidth, and zeroed, so a pixel that no row delivers reads 0.
    // The cast comes first to make the product a size_t.
    void Begin(const ImageExtent& extent, const SampleFormat& format) override {
        Extent = extent;
        Format = format;
        Samples.assign(static_cast<std::size_t>(extent.Width) * extent.Height, 0);
    }
    // A row may carry just some columns: First, First + Step and so on, below KeptWidth. The
    // column x indexes both the row's samples and the log, whose rows are Width apart: with Width
    // 5 and KeptWidth 3, row 1 fills entries 5 to 7 and leaves 8 and 9 at 0.
    void Row(const SampleRow& row) override {
        for (int x = row.First; x < Extent.KeptWidth; x += row.Step) {
            Samples[static_cast<std::size_t>(row.Y * Extent.Width + x)] =
                SampleAt(row.Samples, Format.Bits, static_cast<std::size_t>(x));
        }
    }
    void End() override { Ended = true; }

    ImageExtent Extent;
    SampleFormat Format;
    std::vector<std::uint32_t> Samples;
    bool Ended = false;
};

// The items laid out in a buffer with the steps given (in items), from the element (0, 0) at
// `start` items in.
template <typename Item>
StridedArray Laid(std::vector<std::byte>& buffer, const std::vector<Item>& items, int width,
                  int height, std::ptrdiff_t rowStep, std::ptrdiff_t columnStep,
                  std::ptrdiff_t start, StridedArray::Element kind) {
    // Held signed: multiplying a negative offset by the unsigned sizeof would convert it to a huge
    // positive one.
    const std::ptrdiff_t size = sizeof(Item);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // With a width of 3, a column step of -2 and a start of 4, the items of row 0 land at
            // positions 4, 2 and 0.
            std::memcpy(buffer.data() + (start + y * rowStep + x * columnStep) * size,
                        &items[static_cast<std::size_t>(y * width + x)], sizeof(Item));
        }
    }
    return {buffer.data() + start * size, width, height, rowStep * size, columnStep * size, kind,
            static_cast<int>(size)};
}

SampleLog Delivered(const StridedArray& array, bool signedIntegers) {
    SampleLog log;
    ArrayRows(array, signedIntegers).Deliver(log);
    return log;
}

constexpr auto kInteger = StridedArray::Element::Integer;
constexpr auto kFloat = StridedArray::Element::Float;

TEST(ArrayRows, IntegersAreGreyOfTheirOwnSize) {
    std::vector<std::byte> buffer(64);
    const std::vector<std::int16_t> signedItems = {-32768, -1, 0, 32767};
    SampleLog log = Delivered(Laid(buffer, signedItems, 2, 2, 2, 1, 0, kInteger), true);
    // Samples are the item's own 16 bits, not sign-extended to 32: -1 arrives as 0xFFFF and -32768
    // as 0x8000.
    EXPECT_EQ((std::vector<std::uint32_t>{0x8000, 0xFFFF, 0, 0x7FFF}), log.Samples);
    EXPECT_EQ(16u, log.Format.Bits);
    EXPECT_TRUE(log.Format.Signed);
    EXPECT_FALSE(log.Format.FromFloat);
    EXPECT_EQ(SampleKind::Grey, log.Format.Kind);
    EXPECT_TRUE(log.Ended);
    EXPECT_TRUE(log.Extent.Whole());

    const std::vector<std::uint32_t> wide = {0, 70000, 4294967295u};
    log = Delivered(Laid(buffer, wide, 3, 1, 3, 1, 0, kInteger), false);
    EXPECT_EQ(wide, log.Samples);
    EXPECT_EQ(32u, log.Format.Bits);
    EXPECT_FALSE(log.Format.Signed);
}

TEST(ArrayRows, FloatsAreSixteenBitGreyOnTheRangeTheyUse) {
    // Levels are the position in the range times 65535: 0.25 gives 16383.75, so 16384, and 0.5
    // gives 32767.5, which goes to the even 32768. On 0 to 255, 1 gives 257; on -1 to 3, 0 lies a
    // quarter up and gives 16384.
    struct Case {
        std::vector<double> Items;
        std::vector<std::uint32_t> Levels;
    };
    // Within 0 to 1, 1 is white; within 0 to 255, 255; else lowest to highest (one value
    // beyond 255 alone is black). Halfway rounds
    // to even, as a floating-point TIFF's samples do.
    const std::vector<Case> cases = {
        {{0, 0.25, 0.5, 1}, {0, 16384, 32768, 65535}},
        {{0, 1, 127.5, 255}, {0, 257, 32768, 65535}},
        {{-1, 0, 1, 3}, {0, 16384, 32768, 65535}},
        {{300, 300, 300, 300}, {0, 0, 0, 0}},
    };
    std::vector<std::byte> buffer(64);
    for (const Case& c : cases) {
        SampleLog log = Delivered(Laid(buffer, c.Items, 4, 1, 4, 1, 0, kFloat), false);
        EXPECT_EQ(c.Levels, log.Samples) << c.Items[3];
        EXPECT_EQ(16u, log.Format.Bits);
        EXPECT_TRUE(log.Format.FromFloat);
        // These values are exact in single precision, so the levels must match. Laid as 2 x 2,
        // they also show that the range is the whole array's: row 0 of the second case, {0, 1},
        // would turn 1 into 65535 if scaled alone.
        const std::vector<float> single(c.Items.begin(), c.Items.end());
        EXPECT_EQ(c.Levels, Delivered(Laid(buffer, single, 2, 2, 2, 1, 0, kFloat), false).Samples);
    }
}

TEST(ArrayRows, OnlyFiniteFloatsHaveARange) {
    std::vector<std::byte> buffer(64);
    const std::vector<double> finite = {0.5, -3, 7};
    const std::optional<ElementRange> range =
        FiniteRange(Laid(buffer, finite, 3, 1, 3, 1, 0, kFloat));
    // Asserted, since the lines below dereference the optional.
    ASSERT_TRUE(range);
    EXPECT_EQ(-3, range->Lowest);
    EXPECT_EQ(7, range->Highest);
    for (const double bad : {INFINITY, -INFINITY, NAN}) {
        // One element that is not finite, after a good one, is enough to deny the range and make
        // the constructor throw.
        const std::vector<float> items = {0, static_cast<float>(bad)};
        const StridedArray array = Laid(buffer, items, 2, 1, 2, 1, 0, kFloat);
        EXPECT_FALSE(FiniteRange(array));
        EXPECT_THROW(ArrayRows(array, false), std::invalid_argument);
    }
    // Integers have no range either, so an empty result does not by itself mean a bad value.
    const std::vector<std::uint8_t> bytes = {1, 2};
    EXPECT_FALSE(FiniteRange(Laid(buffer, bytes, 2, 1, 2, 1, 0, kInteger)));
}

// Rows whose elements lie next to each other are handed on where they lie, others copied: both
// give the samples of a plain row-major copy, for every element size and any steps.
TEST(ArrayRows, AnyLayoutGivesThePlainCopysSamples) {
    // The fixed seed repeats the same layouts on every run; adding or reordering draws changes all
    // the later ones.
    std::mt19937 random(29);
    for (int round = 0; round < 200; ++round) {
        const int width = 1 + static_cast<int>(random() % 20);
        const int height = 1 + static_cast<int>(random() % 6);
        const int columnSpread = 1 + static_cast<int>(random() % 3);
        const bool flipColumns = random() % 2 == 0;
        const bool flipRows = random() % 2 == 0;
        // At least the span of a row's spread columns, plus 0 to 3 items of padding, so rows never
        // overlap.
        const std::ptrdiff_t rowItems = width * columnSpread + static_cast<int>(random() % 4);
        const std::ptrdiff_t columnStep = flipColumns ? -columnSpread : columnSpread;
        const std::ptrdiff_t rowStep = flipRows ? -rowItems : rowItems;
        // A negative step puts element (0, 0) at the far end of its axis. For 3 x 2 items, a
        // spread of 2 and 7 items a row, flipping both gives 7 + 4 = 11, and the last element
        // lands at 11 - 7 - 4 = 0.
        const std::ptrdiff_t start = (flipRows ? (height - 1) * rowItems : 0) +
                                     (flipColumns ? (width - 1) * columnSpread : 0);
        // Eight bytes an item is room enough for the widest type compared below, which takes four.
        std::vector<std::byte> laid(static_cast<std::size_t>(rowItems * height * 8));
        std::vector<std::byte> plain(static_cast<std::size_t>(width * height * 8));
        std::vector<std::uint16_t> items(static_cast<std::size_t>(width * height));
        for (std::uint16_t& item : items) item = static_cast<std::uint16_t>(random());
        const auto compare = [&](const auto& typed, StridedArray::Element kind, bool isSigned) {
            const SampleLog reference =
                Delivered(Laid(plain, typed, width, height, width, 1, 0, kind), isSigned);
            const SampleLog other = Delivered(
                Laid(laid, typed, width, height, rowStep, columnStep, start, kind), isSigned);
            EXPECT_EQ(reference.Samples, other.Samples) << round;
            EXPECT_EQ(width, other.Extent.Width);
            EXPECT_EQ(height, other.Extent.Height);
        };
        // Narrowing keeps the low byte of each item: 0x1234 becomes 0x34.
        compare(std::vector<std::uint8_t>(items.begin(), items.end()), kInteger, false);
        compare(items, kInteger, false);
        compare(std::vector<std::int32_t>(items.begin(), items.end()), kInteger, true);
        std::vector<float> floats;
        // Gives fractions from 0 to 65.535; once one exceeds 1 the scale is 0 to 255, where 51000
        // becomes 51 and then level 13107.
        for (const std::uint16_t item : items) floats.push_back(item / 1000.0f);
        compare(floats, kFloat, false);
    }
}

}  // namespace
