#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "Colors.h"

// How one stored row of a BMP file's pixel data turns into colours.
class BitmapPixelFormat {
  public:
    // Colour-table images of 1, 2, 4 or 8 bits per pixel; rows of run-length images are
    // expanded to 8-bit indices first. Indices without a table entry draw black, as the
    // system's drawing does.
    static BitmapPixelFormat Indexed(unsigned bitCount, std::vector<TColor> table);
    // Three bytes per pixel: blue, green, red.
    static BitmapPixelFormat Bgr24();
    // 16 or 32 bits per pixel, little-endian, with a mask for each of red, green and blue.
    static BitmapPixelFormat Masked(unsigned bitCount, const std::array<std::uint32_t, 3>& masks);

    void DecodeRow(const std::uint8_t* row, TColor* colours, int count) const;
    // The exactly black pixels of a stored 1-bit row, straight from its bits (see
    // MaskImage::ReadBlackBits); false, with nothing written, for any other format.
    bool ReadBlackBitsOfOneBitRow(const std::uint8_t* row, std::uint64_t* words, int count) const;
    TColor DecodePixel(const std::uint8_t* row, int x) const;
    // For 1 bit per pixel: the colour of the pixels that are not exactly black (black when both
    // table entries are black, as no pixel is then other); nothing for any other format.
    std::optional<TColor> OtherColourOfOneBit() const;

    // For decoders that hand on samples: colour-table rows are indices of BitCount() bits into
    // Table() (as many entries as the bit count allows, missing ones black); other rows become
    // 8-bit red, green and blue through RgbRow.
    bool IsIndexed() const { return kind_ == Kind::Indexed; }
    unsigned BitCount() const { return bitCount_; }
    const std::vector<TColor>& Table() const { return table_; }
    void RgbRow(const std::uint8_t* row, std::uint8_t* rgb, int count) const;

  private:
    enum class Kind { Indexed, Bgr24, Masked };

    // One colour channel of a masked pixel, scaled to 0-255 so that 0 stays 0 and the mask's
    // largest value becomes 255.
    struct Channel {
        std::uint32_t Mask = 0;
        unsigned Shift = 0;
        std::uint32_t Largest = 0;
        std::uint8_t Scaled(std::uint32_t pixel) const;
    };

    std::uint32_t MaskedValue(const std::uint8_t* row, int x) const;

    Kind kind_ = Kind::Indexed;
    unsigned bitCount_ = 0;
    std::vector<TColor> table_;
    // For 1 bit per pixel: the four colours each half byte draws, for decoding rows a byte at a
    // time. Every image read fills it, whether it is drawn or only measured from its bits, and
    // sixteen entries fill quickly: a table of whole bytes cost a batch of small masks 2-3 %.
    std::array<std::array<TColor, 4>, 16> nibbleColours_{};
    std::array<Channel, 3> channels_{};
};
