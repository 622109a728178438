/*
 * Computes the share of an image's pixels that are dark, light, or in between but close to solid
 * areas of both. Both planes are copied into packed rows, 64 pixels to a word, so neighbour tests
 * become shifts and bitwise operations on whole words. Each copy is eroded by one pixel and the
 * result grown into squares; where the two grown planes overlap, a middle level counts as an edge.
 */
#include "ObjectFinderTones.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

namespace {

using Words = std::vector<std::uint64_t>;

// A plane's rows as one run of words, bits past the last column 0.
struct BitRows {
    int Height = 0;
    std::size_t WordsPerRow = 0;
    std::uint64_t LastWordMask = 0;
    Words Bits;

    std::uint64_t* Row(int y) { return Bits.data() + static_cast<std::size_t>(y) * WordsPerRow; }
    const std::uint64_t* Row(int y) const {
        return Bits.data() + static_cast<std::size_t>(y) * WordsPerRow;
    }
};

BitRows RowsOf(const ObjectPlane& plane) {
    // The mask starts as all ones, which is right when the width is a multiple of 64. A width of
    // 70 leaves a tail of 6 and a mask of 0x3F.
    BitRows rows{plane.Height(), plane.WordsPerRow(), ~std::uint64_t{0}, {}};
    const int tail = plane.Width() % 64;
    if (tail != 0) rows.LastWordMask = (std::uint64_t{1} << tail) - 1;
    rows.Bits.reserve(rows.WordsPerRow * static_cast<std::size_t>(rows.Height));
    for (int y = 0; y < plane.Height(); ++y) {
        // Words are copied unmasked, so the zero bits past the last column must already hold in
        // the plane.
        rows.Bits.insert(rows.Bits.end(), plane.Row(y), plane.Row(y) + plane.WordsPerRow());
    }
    return rows;
}

// Each pixel's left and right neighbours, in one row (0 beyond the row's ends).
std::uint64_t LeftOf(const std::uint64_t* row, std::size_t w) {
    // Column x is bit x % 64, so the left neighbour moves up one bit; column 64 takes its
    // neighbour from bit 63 of the word before.
    return row[w] << 1 | (w > 0 ? row[w - 1] >> 63 : 0);
}
std::uint64_t RightOf(const std::uint64_t* row, std::size_t w, std::size_t words) {
    return row[w] >> 1 | (w + 1 < words ? row[w + 1] << 63 : 0);
}

// The pixels whose eight neighbours are all set too (beyond the plane nothing is).
BitRows Solid(const BitRows& in) {
    const std::size_t words = in.WordsPerRow;
    BitRows across = in;
    for (int y = 0; y < in.Height; ++y) {
        const std::uint64_t* row = in.Row(y);
        for (std::size_t w = 0; w < words; ++w) {
            across.Row(y)[w] = row[w] & LeftOf(row, w) & RightOf(row, w, words);
        }
    }
    BitRows out = in;
    for (int y = 0; y < in.Height; ++y) {
        for (std::size_t w = 0; w < words; ++w) {
            const std::uint64_t above = y > 0 ? across.Row(y - 1)[w] : 0;
            const std::uint64_t below = y + 1 < in.Height ? across.Row(y + 1)[w] : 0;
            out.Row(y)[w] = above & across.Row(y)[w] & below;
        }
    }
    return out;
}

// The pixels within `reach` of a set pixel, across a square.
BitRows Near(BitRows in, int reach) {
    const std::size_t words = in.WordsPerRow;
    // Holds the row as it was before the step; reading words already widened would spread pixels
    // further than one column.
    Words row(words);
    for (int step = 0; step < reach; ++step) {
        for (int y = 0; y < in.Height; ++y) {
            std::copy_n(in.Row(y), words, row.begin());
            for (std::size_t w = 0; w < words; ++w) {
                in.Row(y)[w] = row[w] | LeftOf(row.data(), w) | RightOf(row.data(), w, words);
            }
            // The left shift can set a bit past the last column, which the final popcount would
            // count as a pixel.
            if (words > 0) in.Row(y)[words - 1] &= in.LastWordMask;
        }
    }
    BitRows out = in;
    for (int y = 0; y < in.Height; ++y) {
        // With reach 6, row 2 gathers rows 0 to 8.
        const int first = std::max(0, y - reach);
        const int last = std::min(in.Height - 1, y + reach);
        for (std::size_t w = 0; w < words; ++w) {
            std::uint64_t any = 0;
            for (int other = first; other <= last; ++other) any |= in.Row(other)[w];
            out.Row(y)[w] = any;
        }
    }
    return out;
}

}  // namespace

double ShareInMaskTones(const ObjectPlane& dark, const ObjectPlane& light) {
    const auto pixels =
        static_cast<std::uint64_t>(dark.Width()) * static_cast<std::uint64_t>(dark.Height());
    if (pixels == 0) return 1.0;
    const BitRows darkRows = RowsOf(dark);
    const BitRows lightRows = RowsOf(light);
    const BitRows nearDark = Near(Solid(darkRows), kEdgeReach);
    const BitRows nearLight = Near(Solid(lightRows), kEdgeReach);
    std::uint64_t inTones = 0;
    // One index walks all four planes, so dark and light must be of equal size.
    for (std::size_t i = 0; i < darkRows.Bits.size(); ++i) {
        inTones += static_cast<std::uint64_t>(std::popcount(
            darkRows.Bits[i] | lightRows.Bits[i] | (nearDark.Bits[i] & nearLight.Bits[i])));
    }
    return static_cast<double>(inTones) / static_cast<double>(pixels);
}
