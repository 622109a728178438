#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "ObjectPlane.h"

// Sets the object bits of one plane row from a test of each column, a word at a time.
template <typename IsObject>
void FillPlaneRow(ObjectPlane& plane, int y, IsObject isObject) {
    std::uint64_t* words = plane.Row(y);
    const int width = plane.Width();
    for (int start = 0; start < width; start += 64) {
        const int end = width - start < 64 ? width : start + 64;
        std::uint64_t word = 0;
        for (int x = start; x < end; ++x) word |= std::uint64_t{isObject(x)} << (x - start);
        words[start / 64] = word;
    }
}

// The bits of each of the word's eight bytes in the opposite order: files hold a row's first
// pixel in a byte's highest bit, an object plane in a word's lowest.
inline std::uint64_t ReverseBitsOfEachByte(std::uint64_t word) {
    word = ((word >> 1) & 0x5555555555555555u) | ((word & 0x5555555555555555u) << 1);
    word = ((word >> 2) & 0x3333333333333333u) | ((word & 0x3333333333333333u) << 2);
    return ((word >> 4) & 0x0F0F0F0F0F0F0F0Fu) | ((word & 0x0F0F0F0F0F0F0F0Fu) << 4);
}

// A row of 1-bit samples (first pixel in the first byte's high bit) as plane words, eight bytes
// at a time: a pixel is the object when its bit is set and setIsObject, or clear and
// clearIsObject. Reads (count + 7) / 8 bytes; writes the (count + 63) / 64 words of a plane row.
inline void PackMsbFirstBits(const std::uint8_t* row, std::uint64_t* words, int count,
                             bool setIsObject, bool clearIsObject) {
    const std::uint64_t whereSet = setIsObject ? ~std::uint64_t{0} : 0;
    const std::uint64_t whereClear = clearIsObject ? ~std::uint64_t{0} : 0;
    const std::size_t bytes = (static_cast<std::size_t>(count) + 7) / 8;
    for (std::size_t start = 0; start < bytes; start += 8) {
        // Eight stored bytes are 64 pixels; little-endian, the first byte lands lowest.
        std::uint64_t stored = 0;
        std::memcpy(&stored, row + start, bytes - start < 8 ? bytes - start : 8);
        words[start / 8] = ReverseBitsOfEachByte((stored & whereSet) | (~stored & whereClear));
    }
    // Bits past the last pixel are not pixels.
    if (count % 64) words[(count - 1) / 64] &= (std::uint64_t{1} << (count % 64)) - 1;
}

// Flags for one row: a byte (0 or 1) per column, padded with zeros to whole 64-bit words, so a
// test can fill them in a loop the compiler vectorises and the packing takes eight at a time.
class RowFlags {
  public:
    explicit RowFlags(int width)
        : flags_((static_cast<std::size_t>(width) + 63) / 64 * 64, 0), width_(width) {}

    std::uint8_t* Data() { return flags_.data(); }
    int Width() const { return width_; }

    void PackInto(ObjectPlane& plane, int y) const {
        std::uint64_t* words = plane.Row(y);
        for (std::size_t w = 0; w < plane.WordsPerRow(); ++w) {
            std::uint64_t word = 0;
            for (unsigned group = 0; group < 8; ++group) {
                std::uint64_t eight = 0;
                std::memcpy(&eight, &flags_[64 * w + 8 * group], 8);
                // Moves the low bit of byte i to bit 56 + i; no two products overlap, so the
                // top byte holds the eight flags in column order.
                word |= (eight * 0x0102040810204080u >> 56) << (8 * group);
            }
            words[w] = word;
        }
    }

  private:
    std::vector<std::uint8_t> flags_;
    int width_;
};
