// NaN in float arrays by its bits: every NaN is found, the signalling ones with the fewest
// mantissa bits included, and no infinity is.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "ArrayPlane.h"

namespace {

template <typename Bits>
bool HasNaNOfBits(std::vector<Bits> elements) {
    StridedArray array;
    array.Data = reinterpret_cast<const std::byte*>(elements.data());
    array.Width = static_cast<int>(elements.size());
    array.Height = 1;
    array.RowStep = static_cast<std::ptrdiff_t>(elements.size() * sizeof(Bits));
    array.ColumnStep = sizeof(Bits);
    array.Kind = StridedArray::Element::Float;
    array.ItemSize = sizeof(Bits);
    return HasNaN(array);
}

TEST(ArrayNaN, EveryNaNIsFoundAndNoInfinity) {
    struct Case {
        std::uint64_t Bits;
        bool NaN;
    };
    // Half, single and double: ± infinity, the signalling NaN with only the lowest mantissa
    // bit set, the quiet NaN, the largest NaN, and the largest finite number.
    const Case halves[] = {{0x7c00, false}, {0xfc00, false}, {0x7c01, true}, {0xfc01, true},
                           {0x7e00, true},  {0x7fff, true},  {0x7bff, false}};
    const Case singles[] = {{0x7f800000, false}, {0xff800000, false}, {0x7f800001, true},
                            {0xff800001, true},  {0x7fc00000, true},  {0x7fffffff, true},
                            {0x7f7fffff, false}};
    const Case doubles[] = {{0x7ff0000000000000, false}, {0xfff0000000000000, false},
                            {0x7ff0000000000001, true},  {0xfff0000000000001, true},
                            {0x7ff8000000000000, true},  {0x7fffffffffffffff, true},
                            {0x7fefffffffffffff, false}};
    for (const Case& c : halves) {
        EXPECT_EQ(HasNaNOfBits<std::uint16_t>({0, static_cast<std::uint16_t>(c.Bits)}), c.NaN)
            << std::hex << c.Bits;
    }
    for (const Case& c : singles) {
        EXPECT_EQ(HasNaNOfBits<std::uint32_t>({static_cast<std::uint32_t>(c.Bits), 0}), c.NaN)
            << std::hex << c.Bits;
    }
    for (const Case& c : doubles) {
        EXPECT_EQ(HasNaNOfBits<std::uint64_t>({c.Bits}), c.NaN) << std::hex << c.Bits;
    }
}

}  // namespace
