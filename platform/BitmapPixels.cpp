/*
 * Turns stored BMP rows into colours for three layouts: table indices, blue-green-red bytes and
 * masked words. A factory function fixes the layout and prepares what decoding needs (a
 * full-length table, the colours of each half byte, or a shift and largest value per channel); the
 * const methods then only read that state. DecodePixel handles each layout, DecodeRow adds quicker
 * paths for 1 and 8 bits, and ReadBlackBitsOfOneBitRow works on the bits without producing
 * colours. Row lengths are not checked here, so the caller must pass a row that holds the pixels
 * asked for.
 */
#include "BitmapPixels.h"

#include <bit>
#include <cstring>

BitmapPixelFormat BitmapPixelFormat::Indexed(unsigned bitCount, std::vector<TColor> table) {
    BitmapPixelFormat format;
    format.kind_ = Kind::Indexed;
    format.bitCount_ = bitCount;
    format.table_ = std::move(table);
    // Leaves exactly one entry per possible index (16 for 4 bits), cutting a longer table, so the
    // decoders can look up an index without a range check.
    format.table_.resize(std::size_t{1} << bitCount, clBlack);
    if (bitCount == 1) {
        for (unsigned nibble = 0; nibble < 16; ++nibble) {
            // The highest bit of the half byte is its leftmost pixel: nibble 4 (binary 0100) gets
            // entries 0, 1, 0, 0.
            for (unsigned bit = 0; bit < 4; ++bit)
                format.nibbleColours_[nibble][bit] = format.table_[(nibble >> (3 - bit)) & 1];
        }
    }
    return format;
}

namespace {

// The bits of each of the word's eight bytes in the opposite order: a BMP row holds its first
// pixel in a byte's highest bit, an object plane in a word's lowest.
std::uint64_t ReverseBitsOfEachByte(std::uint64_t word) {
    // Swaps neighbouring bits, then pairs, then half bytes: 0x01 becomes 0x02, then 0x08, then
    // 0x80. The masks keep bits from crossing into the next byte.
    word = ((word >> 1) & 0x5555555555555555u) | ((word & 0x5555555555555555u) << 1);
    word = ((word >> 2) & 0x3333333333333333u) | ((word & 0x3333333333333333u) << 2);
    return ((word >> 4) & 0x0F0F0F0F0F0F0F0Fu) | ((word & 0x0F0F0F0F0F0F0F0Fu) << 4);
}

}  // namespace

bool BitmapPixelFormat::ReadBlackBitsOfOneBitRow(const std::uint8_t* row, std::uint64_t* words,
                                                 int count) const {
    if (kind_ != Kind::Indexed || bitCount_ != 1) return false;
    // A bit value is black or not through the table, the same for every pixel.
    const std::uint64_t blackWhereSet = table_[1] == clBlack ? ~std::uint64_t{0} : 0;
    const std::uint64_t blackWhereClear = table_[0] == clBlack ? ~std::uint64_t{0} : 0;
    // With only entry 1 black the stored bits pass as they are, with only entry 0 black they are
    // inverted, and with both black every bit comes out set.
    const auto black = [&](std::uint64_t stored) {
        return ReverseBitsOfEachByte((stored & blackWhereSet) | (~stored & blackWhereClear));
    };
    // Eight stored bytes are 64 pixels; little-endian, the first byte lands lowest. Whole words
    // are loaded with one fixed-size copy each; a last, partial word only from the bytes the row
    // has, as the stored row may end there: in fixed-size loads of 4, 2 and 1 bytes (each one
    // instruction, where a copy of a variable length is a loop).
    const std::size_t bytes = (static_cast<std::size_t>(count) + 7) / 8;
    const std::size_t wholeWords = bytes / 8;
    for (std::size_t i = 0; i < wholeWords; ++i) {
        std::uint64_t stored;
        std::memcpy(&stored, row + 8 * i, sizeof stored);
        words[i] = black(stored);
    }
    if (const std::size_t left = bytes % 8) {
        const std::uint8_t* tail = row + 8 * wholeWords;
        std::uint64_t stored = 0;
        unsigned shift = 0;
        // The binary digits of left (1 to 7) choose the loads: 7 takes 4 bytes at shift 0, 2 at
        // shift 32 and 1 at shift 48; 3 takes 2 bytes at shift 0 and 1 at shift 16.
        if (left & 4) {
            std::uint32_t four;
            std::memcpy(&four, tail, sizeof four);
            stored = four;
            tail += 4;
            shift = 32;
        }
        if (left & 2) {
            std::uint16_t two;
            std::memcpy(&two, tail, sizeof two);
            stored |= std::uint64_t{two} << shift;
            tail += 2;
            shift += 16;
        }
        if (left & 1) stored |= std::uint64_t{*tail} << shift;
        // The bytes not loaded are 0 and would count as black when entry 0 is black; the mask
        // below clears them. For a count of 10 it is 0x3FF.
        words[wholeWords] = black(stored);
    }
    // The stored row's padding bits are not pixels.
    if (count % 64) words[(count - 1) / 64] &= (std::uint64_t{1} << (count % 64)) - 1;
    return true;
}

std::optional<TColor> BitmapPixelFormat::OtherColourOfOneBit() const {
    if (kind_ != Kind::Indexed || bitCount_ != 1) return std::nullopt;
    // Two different colours that are both not black leave no single answer; two equal ones do, and
    // either entry gives it.
    if (table_[0] != clBlack && table_[1] != clBlack && table_[0] != table_[1]) {
        return std::nullopt;
    }
    return table_[0] == clBlack ? table_[1] : table_[0];
}

BitmapPixelFormat BitmapPixelFormat::Bgr24() {
    BitmapPixelFormat format;
    format.kind_ = Kind::Bgr24;
    format.bitCount_ = 24;
    return format;
}

BitmapPixelFormat BitmapPixelFormat::Masked(unsigned bitCount,
                                            const std::array<std::uint32_t, 3>& masks) {
    BitmapPixelFormat format;
    format.kind_ = Kind::Masked;
    format.bitCount_ = bitCount;
    for (std::size_t i = 0; i < masks.size(); ++i) {
        Channel& channel = format.channels_[i];
        channel.Mask = masks[i];
        // countr_zero of 0 is 32, and shifting a 32-bit value by 32 is undefined, so an empty mask
        // gets shift 0 and Largest 0, which Scaled tests before dividing. The mask 0x07E0 gets
        // shift 5 and Largest 63.
        channel.Shift = masks[i] == 0 ? 0 : static_cast<unsigned>(std::countr_zero(masks[i]));
        channel.Largest = masks[i] >> channel.Shift;
    }
    return format;
}

std::uint8_t BitmapPixelFormat::Channel::Scaled(std::uint32_t pixel) const {
    if (Largest == 0) return 0;
    // Held in 64 bits because a channel can be up to 32 bits wide and is multiplied by 255. In a
    // 5-bit channel, 16 becomes (4080 + 15) / 31 = 132 and 31 becomes 255.
    const std::uint64_t value = (pixel & Mask) >> Shift;
    // Rounded to the nearest of 0-255; exact for 8-bit channels.
    return static_cast<std::uint8_t>((value * 255 + Largest / 2) / Largest);
}

std::uint32_t BitmapPixelFormat::MaskedValue(const std::uint8_t* row, int x) const {
    const std::uint8_t* p = row + static_cast<std::size_t>(x) * (bitCount_ / 8);
    if (bitCount_ == 16) return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8;
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}

TColor BitmapPixelFormat::DecodePixel(const std::uint8_t* row, int x) const {
    const auto column = static_cast<std::size_t>(x);
    switch (kind_) {
        case Kind::Indexed: {
            const std::size_t bit = column * bitCount_;
            // The leftmost pixel sits in a byte's highest bits: at 4 bits per pixel, x = 3 starts
            // at bit 12, so byte 1 is shifted by 0 and masked with 15.
            const unsigned shift = 8 - bitCount_ - static_cast<unsigned>(bit % 8);
            return table_[(row[bit / 8] >> shift) & ((1u << bitCount_) - 1)];
        }
        case Kind::Bgr24: {
            const std::uint8_t* p = row + 3 * column;
            return RGBColor(p[2], p[1], p[0]);
        }
        case Kind::Masked: {
            const std::uint32_t pixel = MaskedValue(row, x);
            return RGBColor(channels_[0].Scaled(pixel), channels_[1].Scaled(pixel),
                            channels_[2].Scaled(pixel));
        }
    }
    return clNone;
}

void BitmapPixelFormat::DecodeRow(const std::uint8_t* row, TColor* colours, int count) const {
    if (kind_ == Kind::Indexed && bitCount_ == 1) {
        // Each half byte copies four ready colours. The last count % 8 pixels are decoded singly,
        // so nothing is written past count.
        const int wholeBytes = count / 8;
        for (int i = 0; i < wholeBytes; ++i) {
            std::memcpy(colours + 8 * i, nibbleColours_[row[i] >> 4].data(), 4 * sizeof(TColor));
            std::memcpy(colours + 8 * i + 4, nibbleColours_[row[i] & 15].data(),
                        4 * sizeof(TColor));
        }
        for (int x = 8 * wholeBytes; x < count; ++x) colours[x] = DecodePixel(row, x);
        return;
    }
    if (kind_ == Kind::Indexed && bitCount_ == 8) {
        for (int x = 0; x < count; ++x) colours[x] = table_[row[x]];
        return;
    }
    for (int x = 0; x < count; ++x) colours[x] = DecodePixel(row, x);
}

void BitmapPixelFormat::RgbRow(const std::uint8_t* row, std::uint8_t* rgb, int count) const {
    for (int x = 0; x < count; ++x) {
        const TColor colour = DecodePixel(row, x);
        rgb[3 * x] = static_cast<std::uint8_t>(colour >> 16);
        rgb[3 * x + 1] = static_cast<std::uint8_t>(colour >> 8);
        rgb[3 * x + 2] = static_cast<std::uint8_t>(colour);
    }
}
