#pragma once

// Word-at-a-time operations on the rows of an object plane, shared by the measures and the
// painting so that both see exactly the same boundary, circle and partners.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ObjectPlane.h"

// Loops that count bits are built twice, with and without the processor's popcount
// instruction, and the loader picks the one the processor has: the baseline x86-64 that Debian
// builds for lacks the instruction, and without it each count is a library call. Clang before
// 15 emits the chooser only where the function is called in its own file, so a call from
// another file fails to link: there (the fuzz build) the loops are built once.
#if defined(__x86_64__) && !(defined(__clang__) && __clang_major__ < 15)
#define KORVANE_POPCOUNT_LOOP __attribute__((target_clones("popcnt", "default")))
#else
#define KORVANE_POPCOUNT_LOOP
#endif

namespace plane_words {

// A plane row is 64 columns to a word.
constexpr int kBitsPerWord = 64;
constexpr std::uint64_t kAllBits = ~std::uint64_t{0};

inline int PopCount(std::uint64_t word) {
    return std::popcount(word);
}

// The sum of the bit numbers (0 to 63) of the set bits: bit k of a bit number weighs 2^k, and
// the masks pick the bits whose number has bit k set.
inline std::int64_t SumOfBitNumbers(std::uint64_t word) {
    return PopCount(word & 0xAAAAAAAAAAAAAAAAu) + 2 * PopCount(word & 0xCCCCCCCCCCCCCCCCu) +
           4 * PopCount(word & 0xF0F0F0F0F0F0F0F0u) + 8 * PopCount(word & 0xFF00FF00FF00FF00u) +
           16 * PopCount(word & 0xFFFF0000FFFF0000u) + 32 * PopCount(word & 0xFFFFFFFF00000000u);
}

// Bit 63 - k of the result is bit k of the word.
inline std::uint64_t ReverseBits(std::uint64_t word) {
    word = __builtin_bswap64(word);
    word = ((word >> 4) & 0x0F0F0F0F0F0F0F0Fu) | ((word & 0x0F0F0F0F0F0F0F0Fu) << 4);
    word = ((word >> 2) & 0x3333333333333333u) | ((word & 0x3333333333333333u) << 2);
    word = ((word >> 1) & 0x5555555555555555u) | ((word & 0x5555555555555555u) << 1);
    return word;
}

// The bits of columns first to last (inclusive) that fall into word `index`.
inline std::uint64_t ColumnsOfWord(std::size_t index, std::int64_t first, std::int64_t last) {
    const std::int64_t start = static_cast<std::int64_t>(index) * kBitsPerWord;
    const std::int64_t from = std::max(first - start, std::int64_t{0});
    const std::int64_t to = std::min(last - start, std::int64_t{kBitsPerWord - 1});
    if (from > to) return 0;
    const std::uint64_t upToTo = kAllBits >> (kBitsPerWord - 1 - to);
    return upToTo & (kAllBits << from);
}

// The 64 bits of a row starting at column `first`, which may lie left of column 0; columns off
// the row read as 0.
inline std::uint64_t BitsFromColumn(const std::uint64_t* row, std::size_t words,
                                    std::int64_t first) {
    const std::int64_t index = first >> 6;  // rounds towards minus infinity
    const unsigned shift = static_cast<unsigned>(first & (kBitsPerWord - 1));
    auto wordAt = [&](std::int64_t i) {
        return i >= 0 && i < static_cast<std::int64_t>(words) ? row[i] : 0;
    };
    const std::uint64_t low = wordAt(index) >> shift;
    const std::uint64_t high = shift == 0 ? 0 : wordAt(index + 1) << (kBitsPerWord - shift);
    return low | high;
}

// The mirror of column x through the centre column is 2 × CentreX − x. Word `index` of the
// result holds, for each of its columns x, the bit of `row` at column 2 × CentreX − x: the
// mirror images, in `row`, of the columns of word `index`.
inline std::uint64_t MirroredWord(const std::uint64_t* row, std::size_t words,
                                  std::int64_t doubleCentreX, std::size_t index) {
    // Columns x = 64 × index + k (k from 0 to 63) mirror to doubleCentreX − 64 × index − k,
    // which run downwards from the window's top column: reversing the window puts them in
    // place.
    const std::int64_t top = doubleCentreX - static_cast<std::int64_t>(index) * kBitsPerWord;
    return ReverseBits(BitsFromColumn(row, words, top - (kBitsPerWord - 1)));
}

// The boundary pixels of a row: object pixels with at least one of the four edge neighbours in
// the background. `above` and `below` are the neighbouring rows, all zero off the plane; left of
// column 0 and right of the last column is background too (bits past the width are 0).
inline void BoundaryOfRow(const std::uint64_t* above, const std::uint64_t* row,
                          const std::uint64_t* below, std::size_t words, std::uint64_t* boundary) {
    for (std::size_t i = 0; i < words; ++i) {
        const std::uint64_t object = row[i];
        if (object == 0) {
            boundary[i] = 0;
            continue;
        }
        const std::uint64_t left = (object << 1) | (i > 0 ? row[i - 1] >> 63 : 0);
        const std::uint64_t right = (object >> 1) | (i + 1 < words ? row[i + 1] << 63 : 0);
        boundary[i] = object & ~(above[i] & below[i] & left & right);
    }
}

// Walks a plane's rows with the rows above and below, an all-zero row standing in for those
// off the plane.
class RowWalker {
  public:
    explicit RowWalker(const ObjectPlane& plane)
        : plane_(plane), background_(plane.WordsPerRow(), 0) {}

    const std::uint64_t* Above(int y) const {
        return y > 0 ? plane_.Row(y - 1) : background_.data();
    }
    const std::uint64_t* Below(int y) const {
        return y + 1 < plane_.Height() ? plane_.Row(y + 1) : background_.data();
    }
    void Boundary(int y, std::uint64_t* boundary) const {
        BoundaryOfRow(Above(y), plane_.Row(y), Below(y), plane_.WordsPerRow(), boundary);
    }

  private:
    const ObjectPlane& plane_;
    std::vector<std::uint64_t> background_;
};

// The largest h with h² ≤ value (value ≥ 0), exact: the floating-point root is only a start.
inline std::int64_t IntegerSquareRoot(std::int64_t value) {
    auto root = static_cast<std::int64_t>(std::sqrt(static_cast<double>(value)));
    while (root > 0 && root * root > value) --root;
    while ((root + 1) * (root + 1) <= value) ++root;
    return root;
}

// The columns of row y that lie inside the circle: (x − CentreX)² + (y − CentreY)² ≤
// largestInside. Empty (first > last) when the row misses the circle.
struct Chord {
    std::int64_t First = 0;
    std::int64_t Last = -1;
};
inline Chord ChordOfRow(int y, int centreX, int centreY, std::int64_t largestInside, int width) {
    const std::int64_t dy = std::int64_t{y} - centreY;
    const std::int64_t room = largestInside - dy * dy;
    if (room < 0) return {};
    const std::int64_t halfWidth = IntegerSquareRoot(room);
    return {std::max<std::int64_t>(centreX - halfWidth, 0),
            std::min<std::int64_t>(centreX + halfWidth, width - 1)};
}

}  // namespace plane_words
