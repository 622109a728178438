#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "ArrayPlane.h"

namespace {

// Elements written into a byte buffer at any layout, the way an array library lays them out.
struct Layout {
    int Width;
    int Height;
    int ItemSize;
    std::ptrdiff_t RowStep;
    std::ptrdiff_t ColumnStep;
    std::ptrdiff_t Start;  // the offset of element (0, 0), so that steps may be negative
};

template <typename Item>
StridedArray Write(std::vector<std::byte>& buffer, const Layout& layout,
                   const std::vector<Item>& items, StridedArray::Element kind) {
    for (int y = 0; y < layout.Height; ++y) {
        for (int x = 0; x < layout.Width; ++x) {
            std::memcpy(buffer.data() + layout.Start + y * layout.RowStep + x * layout.ColumnStep,
                        &items[static_cast<std::size_t>(y * layout.Width + x)], sizeof(Item));
        }
    }
    return {buffer.data() + layout.Start,
            layout.Width,
            layout.Height,
            layout.RowStep,
            layout.ColumnStep,
            kind,
            static_cast<int>(sizeof(Item))};
}

// A row-major array of the items, one row.
template <typename Item>
StridedArray Row(std::vector<std::byte>& buffer, const std::vector<Item>& items,
                 StridedArray::Element kind) {
    buffer.assign(items.size() * sizeof(Item), std::byte{0});
    const int width = static_cast<int>(items.size());
    return Write(buffer, {width, 1, sizeof(Item), 0, sizeof(Item), 0}, items, kind);
}

std::vector<bool> Bits(const ObjectPlane& plane) {
    std::vector<bool> bits;
    for (int y = 0; y < plane.Height(); ++y) {
        for (int x = 0; x < plane.Width(); ++x) bits.push_back(plane.Test(x, y));
    }
    return bits;
}

constexpr auto kInteger = StridedArray::Element::Integer;
constexpr auto kFloat = StridedArray::Element::Float;

TEST(ArrayPlane, WhatCountsAsZero) {
    std::vector<std::byte> buffer;
    // Integers: any set bit is the object, the sign bit alone included; floats: ±0 are zero.
    EXPECT_EQ(Bits(PlaneOfArray(Row<std::int16_t>(buffer, {0, 1, -1, INT16_MIN}, kInteger),
                                ObjectElements::NonZero)),
              (std::vector<bool>{false, true, true, true}));
    EXPECT_EQ(Bits(PlaneOfArray(Row<float>(buffer, {0.0f, -0.0f, 1e-45f, -2.5f}, kFloat),
                                ObjectElements::NonZero)),
              (std::vector<bool>{false, false, true, true}));
    EXPECT_EQ(
        Bits(PlaneOfArray(Row<double>(buffer, {-0.0, 0.5, 0.0}, kFloat), ObjectElements::Zero)),
        (std::vector<bool>{true, false, true}));
    // Half floats by their bits: 0x8000 is −0, 0x0001 the smallest subnormal.
    EXPECT_EQ(Bits(PlaneOfArray(Row<std::uint16_t>(buffer, {0x8000, 0x0001, 0x3c00}, kFloat),
                                ObjectElements::NonZero)),
              (std::vector<bool>{false, true, true}));
}

TEST(ArrayPlane, NaNIsFoundInEveryFloatSizeAndInfinityIsNot) {
    std::vector<std::byte> buffer;
    const float nanF = std::numeric_limits<float>::quiet_NaN();
    const double nanD = -std::numeric_limits<double>::signaling_NaN();
    EXPECT_TRUE(HasNaN(Row<float>(buffer, {0.0f, nanF}, kFloat)));
    EXPECT_TRUE(HasNaN(Row<double>(buffer, {nanD, 1.0}, kFloat)));
    EXPECT_TRUE(HasNaN(Row<std::uint16_t>(buffer, {0x7c01}, kFloat)));
    EXPECT_FALSE(HasNaN(Row<std::uint16_t>(buffer, {0x7c00, 0xfc00}, kFloat)));
    EXPECT_FALSE(
        HasNaN(Row<double>(buffer, {std::numeric_limits<double>::infinity(), -0.0}, kFloat)));
    // The same bits as integers are numbers.
    EXPECT_FALSE(HasNaN(Row<std::uint32_t>(buffer, {0x7fc00000}, kInteger)));
}

// Every layout an array library makes (packed, stepped, reversed, transposed) and every element
// size: the fast path gives what reading element by element gives.
TEST(ArrayPlane, AnyLayoutReadsAsElementByElement) {
    std::mt19937 random(20261215);
    for (int trial = 0; trial < 600; ++trial) {
        const int itemSize = 1 << (trial % 4);
        const StridedArray::Element kind = trial % 3 == 0 && itemSize > 1 ? kFloat : kInteger;
        const int width = static_cast<int>(random() % 200);
        const int height = static_cast<int>(random() % 7);
        const int gap = static_cast<int>(random() % 3);  // elements skipped between columns
        const std::ptrdiff_t column = itemSize * (1 + gap);
        const std::ptrdiff_t rowBytes = column * width + itemSize * static_cast<int>(random() % 5);
        Layout layout{width, height, itemSize, rowBytes, column, 0};
        const std::size_t bytes = static_cast<std::size_t>(rowBytes * height + 16);
        switch (random() % 3) {
            case 1:  // columns in reverse
                layout.ColumnStep = -column;
                layout.Start = column * (width - 1);
                break;
            case 2:  // transposed: rows next to each other
                layout.RowStep = itemSize;
                layout.ColumnStep = static_cast<std::ptrdiff_t>(itemSize) * height;
                break;
        }
        std::vector<std::byte> buffer(bytes + static_cast<std::size_t>(itemSize) * width * height);
        // Zeros, the sign bit alone, and other values, in runs as masks have them.
        std::vector<std::uint64_t> items(static_cast<std::size_t>(width * height));
        const std::uint64_t sign = std::uint64_t{1} << (8 * itemSize - 1);
        std::uint64_t value = 0;
        for (auto& item : items) {
            if (random() % 6 == 0)
                value = std::array<std::uint64_t, 4>{0, sign, 1, random()}[random() % 4];
            item = value;
        }
        for (auto& b : buffer) b = static_cast<std::byte>(random());
        StridedArray array;
        switch (itemSize) {
            case 1:
                array = Write(buffer, layout, std::vector<std::uint8_t>(items.begin(), items.end()),
                              kind);
                break;
            case 2:
                array = Write(buffer, layout,
                              std::vector<std::uint16_t>(items.begin(), items.end()), kind);
                break;
            case 4:
                array = Write(buffer, layout,
                              std::vector<std::uint32_t>(items.begin(), items.end()), kind);
                break;
            default:
                array = Write(buffer, layout, items, kind);
                break;
        }
        for (ObjectElements object : {ObjectElements::NonZero, ObjectElements::Zero}) {
            const ObjectPlane fast = PlaneOfArray(array, object);
            ASSERT_EQ(fast, PlaneOfArrayElementwise(array, object))
                << "trial " << trial << ": " << width << " x " << height << ", item " << itemSize;
        }
    }
}

}  // namespace
