#include "MarkedPane.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "PanePainting.h"
#include "PlainNames.h"
#include "PlaneWords.h"

using namespace plane_words;

namespace {

// Eight pixels' bits (bit j: the j-th pixel from the left) spread to their places in a PNG row
// of `Bits`-bit indexes: a number of Bits bytes, most significant byte first, the leftmost
// pixel in the highest bits, each bit at the lowest bit of its pixel's field.
template <int Bits>
constexpr std::array<std::uint64_t, 256> SpreadTable() {
    std::array<std::uint64_t, 256> table{};
    for (unsigned value = 0; value < 256; ++value) {
        for (int j = 0; j < 8; ++j) {
            if (value >> j & 1u) table[value] |= std::uint64_t{1} << (8 * Bits - Bits * (j + 1));
        }
    }
    return table;
}

template <int Bits>
constexpr std::array<std::uint64_t, 256> kSpread = SpreadTable<Bits>();

// The row's pixels from their index bits: planes[b] holds bit b of each pixel's index, 64
// pixels to a word. Writes whole bytes only, and none past `rowBytes`.
template <int Bits>
void PackWord(const std::uint64_t* planes, int indexBits, std::size_t firstByte,
              std::size_t rowBytes, std::uint8_t* row) {
    for (int group = 0; group < 8; ++group) {
        std::uint64_t value = 0;
        for (int b = 0; b < indexBits; ++b) {
            value |= kSpread<Bits>[(planes[b] >> (8 * group)) & 0xFFu] << b;
        }
        const std::size_t at = firstByte + static_cast<std::size_t>(Bits * group);
        for (int k = 0; k < Bits && at + static_cast<std::size_t>(k) < rowBytes; ++k) {
            row[at + static_cast<std::size_t>(k)] =
                static_cast<std::uint8_t>(value >> (8 * (Bits - 1 - k)));
        }
    }
}

// A whole word of a row's pixels, 64 of 2-bit indexes (16 bytes): low and high hold bit 0 and
// bit 1 of each pixel's index. Each byte of the bits (8 pixels) becomes two bytes of the row.
void PackTwoBitWord(std::uint64_t low, std::uint64_t high, std::uint8_t* row) {
    for (int group = 0; group < 8; ++group, low >>= 8, high >>= 8) {
        const std::uint64_t value = kSpread<2>[low & 0xFFu] | kSpread<2>[high & 0xFFu] << 1;
        row[2 * group] = static_cast<std::uint8_t>(value >> 8);
        row[2 * group + 1] = static_cast<std::uint8_t>(value);
    }
}

// A whole word of 1-bit indexes (8 bytes): bit j of the word is the j-th pixel from the left,
// which goes to the high end of its byte.
void PackOneBitWord(std::uint64_t indexes, std::uint8_t* row) {
    const std::uint64_t bytes = __builtin_bswap64(ReverseBits(indexes));
    std::memcpy(row, &bytes, 8);
}

// A whole word of 8-bit indexes (64 bytes, one a pixel): planes[b] holds bit b of each pixel's
// index.
void PackByteWord(const std::uint64_t* planes, int indexBits, std::uint8_t* row) {
    for (int group = 0; group < 8; ++group) {
        std::uint64_t value = 0;
        for (int b = 0; b < indexBits; ++b) {
            value |= kSpread<8>[(planes[b] >> (8 * group)) & 0xFFu] << b;
        }
        // The leftmost pixel is in the highest byte.
        value = __builtin_bswap64(value);
        std::memcpy(row + 8 * group, &value, 8);
    }
}

bool RowIsEmpty(const ObjectPlane& plane, int y) {
    return std::all_of(plane.Row(y), plane.Row(y) + plane.WordsPerRow(),
                       [](std::uint64_t word) { return word == 0; });
}

}  // namespace

std::optional<MarkedPane> MarkedPane::Of(const ObjectPlane& plane, const ShapeMeasures& measures,
                                         std::size_t pane, int paneWidth, int paneHeight,
                                         int maskWidth, int maskHeight, Colour paper) {
    const int maskOnPaneWidth = std::min(maskWidth, paneWidth);
    const int maskOnPaneHeight = std::min(maskHeight, paneHeight);
    if (plane.Width() != maskOnPaneWidth || plane.Height() != maskOnPaneHeight) return {};
    return MarkedPane(plane, MarkedPixels(plane, measures, pane, paneWidth, paneHeight),
                      maskOnPaneWidth, maskOnPaneHeight,
                      {MarkColour(pane), kBlack, paper, kPaneBackground});
}

void MarkedPane::ReadRow(int y, Colour* colours) const {
    for (std::size_t index = 0; index < marks_.WordsPerRow(); ++index) {
        const auto kinds = KindsOfWord(y, index);
        Colour* out = colours + index * kBitsPerWord;
        for (std::size_t kind = 0; kind < kKindCount; ++kind) {
            if (kinds[kind] == kAllBits) {
                std::fill_n(out, kBitsPerWord, colours_[kind]);
                break;
            }
            for (std::uint64_t bits = kinds[kind]; bits != 0; bits &= bits - 1) {
                out[std::countr_zero(bits)] = colours_[kind];
            }
        }
    }
}

std::vector<Colour> MarkedPane::ColoursInOrder() const {
    // Where each kind first shows, as a place in reading order; nothing for a kind never shown.
    const std::int64_t width = Width();
    std::array<std::optional<std::int64_t>, kKindCount> first;
    // Beyond the mask: right of its first row, else below its last.
    if (maskWidth_ < Width() && Height() > 0) {
        first[kBeyond] = maskWidth_;
    } else if (maskHeight_ < Height() && Width() > 0) {
        first[kBeyond] = maskHeight_ * width;
    }
    for (int y = 0; y < Height(); ++y) {
        if (first[kMark] && first[kObject] && first[kPaper]) break;
        // A row without marks or object shows only paper and what lies beyond the mask: most
        // rows above an object, told from its words without sorting out each pixel.
        if (first[kPaper] && RowIsEmpty(marks_, y) &&
            (y >= plane_->Height() || RowIsEmpty(*plane_, y))) {
            continue;
        }
        for (std::size_t index = 0; index < marks_.WordsPerRow(); ++index) {
            const auto kinds = KindsOfWord(y, index);
            for (const Kind kind : {kMark, kObject, kPaper}) {
                if (first[kind] || kinds[kind] == 0) continue;
                first[kind] = y * width + static_cast<std::int64_t>(index) * kBitsPerWord +
                              std::countr_zero(kinds[kind]);
            }
        }
    }
    std::vector<std::pair<std::int64_t, Colour>> shown;
    for (std::size_t kind = 0; kind < kKindCount; ++kind) {
        if (first[kind]) shown.emplace_back(*first[kind], colours_[kind]);
    }
    std::sort(shown.begin(), shown.end());
    std::vector<Colour> colours;
    for (const auto& [place, colour] : shown) {
        if (std::find(colours.begin(), colours.end(), colour) == colours.end()) {
            colours.push_back(colour);
        }
    }
    return colours;
}

bool MarkedPane::SameAsRowAbove(int y) const {
    // A row's kinds follow from its marks, its object bits and whether it is on the mask (the
    // plane is as high as the mask's part on the pane).
    const bool onMask = y < maskHeight_;
    if (onMask != (y - 1 < maskHeight_)) return false;
    const auto same = [](const ObjectPlane& plane, int row) {
        return std::equal(plane.Row(row), plane.Row(row) + plane.WordsPerRow(), plane.Row(row - 1));
    };
    return same(marks_, y) && (!onMask || same(*plane_, y));
}

void MarkedPane::PackRow(int y, std::span<const Colour> palette, int bits,
                         std::uint8_t* row) const {
    std::array<unsigned, kKindCount> indexes{};
    unsigned largest = 0;
    for (std::size_t kind = 0; kind < kKindCount; ++kind) {
        const auto found = std::find(palette.begin(), palette.end(), colours_[kind]);
        indexes[kind] = found == palette.end() ? 0 : static_cast<unsigned>(found - palette.begin());
        largest = std::max(largest, indexes[kind]);
    }
    const int indexBits = std::bit_width(largest);
    const std::size_t rowBytes =
        (static_cast<std::size_t>(Width()) * static_cast<std::size_t>(bits) + 7) / 8;
    const std::size_t wordBytes = static_cast<std::size_t>(bits) * 8;
    // An index repeated across a byte, e.g. 2-bit index 1 as 01010101, and across 8 bytes.
    const unsigned repeat = 0xFFu / ((1u << bits) - 1);
    std::array<std::uint64_t, kKindCount> fill{};
    for (std::size_t kind = 0; kind < kKindCount; ++kind) {
        fill[kind] = 0x0101010101010101u * (indexes[kind] * repeat);
    }
    // A word of one kind throughout is whole bytes of one index, stored 8 at a time (wordBytes
    // is 8 × bits).
    const auto fillWord = [&](std::size_t kind, std::size_t firstByte) {
        for (std::size_t at = 0; at < wordBytes; at += 8) {
            std::memcpy(row + firstByte + at, &fill[kind], 8);
        }
    };
    const auto packMixedWord = [&](const std::array<std::uint64_t, kKindCount>& kinds,
                                   std::size_t firstByte) {
        std::array<std::uint64_t, 8> planes{};
        for (int b = 0; b < indexBits; ++b) {
            for (std::size_t kind = 0; kind < kKindCount; ++kind) {
                if (indexes[kind] >> b & 1u) planes[static_cast<std::size_t>(b)] |= kinds[kind];
            }
        }
        // A pane has at most four colours: 1 or 2 bits a pixel. The row's last word is packed
        // whole and cut: its columns past the row are no kind, so their bits are 0.
        if (bits == 1 || bits == 2) {
            const bool whole = firstByte + wordBytes <= rowBytes;
            std::array<std::uint8_t, 16> cut;
            std::uint8_t* out = whole ? row + firstByte : cut.data();
            if (bits == 2) {
                PackTwoBitWord(planes[0], planes[1], out);
            } else {
                PackOneBitWord(planes[0], out);
            }
            if (!whole) std::memcpy(row + firstByte, cut.data(), rowBytes - firstByte);
            return;
        }
        // Pictures sampled pixel by pixel (report thumbnails) take a byte an index.
        if (bits == 8 && firstByte + wordBytes <= rowBytes) {
            return PackByteWord(planes.data(), indexBits, row + firstByte);
        }
        // The rest: 4-bit indexes, and the cut last word of 8-bit ones.
        if (bits == 4) return PackWord<4>(planes.data(), indexBits, firstByte, rowBytes, row);
        PackWord<8>(planes.data(), indexBits, firstByte, rowBytes, row);
    };

    const std::uint64_t* marks = marks_.Row(y);
    std::size_t index = 0;
    if (y < maskHeight_) {
        // The words wholly on the mask, most of a row: every pixel marked, object or paper,
        // told from two words. (The plane is the mask's part on the pane, so it has the row.)
        const std::uint64_t* object = plane_->Row(y);
        const std::size_t wholeWords = static_cast<std::size_t>(maskWidth_) / kBitsPerWord;
        for (; index < wholeWords; ++index) {
            const std::uint64_t marked = marks[index];
            const std::uint64_t inObject = object[index];
            const std::size_t firstByte = index * wordBytes;
            if (marked == kAllBits) {
                fillWord(kMark, firstByte);
            } else if ((marked | inObject) == 0) {
                fillWord(kPaper, firstByte);
            } else if (marked == 0 && inObject == kAllBits) {
                fillWord(kObject, firstByte);
            } else {
                packMixedWord({marked, inObject & ~marked, ~inObject & ~marked, 0}, firstByte);
            }
        }
    }
    for (; index < marks_.WordsPerRow(); ++index) {
        const auto kinds = KindsOfWord(y, index);
        const std::size_t firstByte = index * wordBytes;
        if (firstByte + wordBytes <= rowBytes) {
            std::size_t whole = 0;
            while (whole < kKindCount && kinds[whole] != kAllBits) ++whole;
            if (whole < kKindCount) {
                fillWord(whole, firstByte);
                continue;
            }
        }
        packMixedWord(kinds, firstByte);
    }
}
