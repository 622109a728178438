#include "ArrayPlane.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr int kWordBits = 64;

// The element's bits that say "not zero": all of an integer's; all but a float's sign bit, so
// that −0.0 is zero.
std::uint64_t MagnitudeBits(const StridedArray& array) {
    const int bits = 8 * array.ItemSize;
    const std::uint64_t all =
        bits == kWordBits ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
    return array.Kind == StridedArray::Element::Float ? all >> 1 : all;
}

// The largest magnitude that is a number: the infinity (exponent all ones, no mantissa); any
// larger magnitude is a NaN.
std::uint64_t InfinityBits(int itemSize) {
    switch (itemSize) {
        case 2:
            return 0x7c00;
        case 4:
            return 0x7f800000;
        default:
            return 0x7ff0000000000000;
    }
}

template <typename Item>
std::uint64_t Load(const std::byte* at) {
    Item item;
    std::memcpy(&item, at, sizeof item);
    return item;
}

template <typename Item, typename Visit>
void ForEachElement(const StridedArray& array, Visit visit) {
    for (int y = 0; y < array.Height; ++y) {
        const std::byte* row = array.Data + y * array.RowStep;
        for (int x = 0; x < array.Width; ++x) visit(x, y, Load<Item>(row + x * array.ColumnStep));
    }
}

template <typename Visit>
void ForEachElementBySize(const StridedArray& array, Visit visit) {
    switch (array.ItemSize) {
        case 1:
            return ForEachElement<std::uint8_t>(array, visit);
        case 2:
            return ForEachElement<std::uint16_t>(array, visit);
        case 4:
            return ForEachElement<std::uint32_t>(array, visit);
        default:
            return ForEachElement<std::uint64_t>(array, visit);
    }
}

// Eight bytes, one bit each for those that are not zero: byte i gives bit i.
std::uint64_t NonZeroBytes(const std::byte* at) {
    constexpr std::uint64_t kLow7 = 0x7f7f7f7f7f7f7f7f;
    constexpr std::uint64_t kHigh = 0x8080808080808080;
    // Gathers bit 7 of byte i (moved to bit 0) into bit 56 + i of the product.
    constexpr std::uint64_t kGather = 0x0102040810204080;
    const std::uint64_t bytes = Load<std::uint64_t>(at);
    // Adding 0x7f to a byte's low seven bits sets its top bit unless they are all zero; no
    // byte carries into the next.
    const std::uint64_t nonZero = (((bytes & kLow7) + kLow7) | bytes) & kHigh;
    return ((nonZero >> 7) * kGather) >> 56;
}

// A row of one-byte elements next to each other.
void ReadPackedByteRow(const std::byte* row, int width, std::uint64_t* words) {
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        words[x / kWordBits] |= NonZeroBytes(row + x) << (x % kWordBits);
    }
    for (; x < width; ++x) {
        if (row[x] != std::byte{0}) words[x / kWordBits] |= std::uint64_t{1} << (x % kWordBits);
    }
}

// A row of any layout, 64 elements to a word.
template <typename Item>
void ReadRow(const std::byte* row, std::ptrdiff_t step, int width, std::uint64_t magnitude,
             std::uint64_t* words) {
    for (int start = 0; start < width; start += kWordBits) {
        const int count = std::min(kWordBits, width - start);
        std::uint64_t word = 0;
        for (int i = 0; i < count; ++i) {
            const bool nonZero = (Load<Item>(row + (start + i) * step) & magnitude) != 0;
            word |= std::uint64_t{nonZero} << i;
        }
        words[start / kWordBits] = word;
    }
}

template <typename Item>
void ReadRows(const StridedArray& array, std::uint64_t magnitude, ObjectPlane& plane) {
    for (int y = 0; y < plane.Height(); ++y) {
        ReadRow<Item>(array.Data + y * array.RowStep, array.ColumnStep, array.Width, magnitude,
                      plane.Row(y));
    }
}

// Turns the non-zero plane into the zero one: every bit flipped but those past the last column,
// which stay 0.
void Invert(ObjectPlane& plane) {
    const int tail = plane.Width() % kWordBits;
    const std::uint64_t lastWord = tail == 0 ? ~std::uint64_t{0} : (std::uint64_t{1} << tail) - 1;
    for (int y = 0; y < plane.Height(); ++y) {
        std::uint64_t* words = plane.Row(y);
        for (std::size_t w = 0; w < plane.WordsPerRow(); ++w) words[w] = ~words[w];
        if (plane.WordsPerRow() > 0) words[plane.WordsPerRow() - 1] &= lastWord;
    }
}

}  // namespace

bool HasNaN(const StridedArray& array) {
    if (array.Kind != StridedArray::Element::Float) return false;
    const std::uint64_t magnitude = MagnitudeBits(array);
    const std::uint64_t infinity = InfinityBits(array.ItemSize);
    bool found = false;
    ForEachElementBySize(array, [&](int, int, std::uint64_t bits) {
        found = found || (bits & magnitude) > infinity;
    });
    return found;
}

ObjectPlane PlaneOfArray(const StridedArray& array, ObjectElements object) {
    ObjectPlane plane(array.Width, array.Height);
    const std::uint64_t magnitude = MagnitudeBits(array);
    if (array.ItemSize == 1 && array.ColumnStep == 1 &&
        array.Kind == StridedArray::Element::Integer) {
        for (int y = 0; y < plane.Height(); ++y) {
            ReadPackedByteRow(array.Data + y * array.RowStep, array.Width, plane.Row(y));
        }
    } else {
        switch (array.ItemSize) {
            case 1:
                ReadRows<std::uint8_t>(array, magnitude, plane);
                break;
            case 2:
                ReadRows<std::uint16_t>(array, magnitude, plane);
                break;
            case 4:
                ReadRows<std::uint32_t>(array, magnitude, plane);
                break;
            default:
                ReadRows<std::uint64_t>(array, magnitude, plane);
                break;
        }
    }
    if (object == ObjectElements::Zero) Invert(plane);
    return plane;
}

ObjectPlane PlaneOfArrayElementwise(const StridedArray& array, ObjectElements object) {
    ObjectPlane plane(array.Width, array.Height);
    const std::uint64_t magnitude = MagnitudeBits(array);
    ForEachElementBySize(array, [&](int x, int y, std::uint64_t bits) {
        plane.Set(x, y, ((bits & magnitude) != 0) == (object == ObjectElements::NonZero));
    });
    return plane;
}
