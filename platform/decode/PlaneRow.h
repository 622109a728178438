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
