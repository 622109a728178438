#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Colors.h"
#include "MaskImage.h"

class ByteSource;

// An image read from a Windows bitmap (BMP) file. Every valid header is recognised, but only an
// uncompressed image of 1 bit per pixel has its pixels decoded: that is the only kind a run draws.
class TBitmap : public MaskImage {
  public:
    // Loads the file; a 0-byte file leaves the bitmap empty. Raises EFOpenError,
    // EInvalidGraphic or EReadError with the texts the error report shows.
    void LoadFromFile(const std::string& path);
    void LoadFromBytes(const std::uint8_t* data, std::size_t size);

    bool Empty() const { return width_ == 0; }
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    // True only for 1 bit per pixel stored without compression.
    bool HasOneBitPerPixel() const { return bitCount_ == 1 && !compressed_; }

    // The colour the colour table gives the pixel's bit; clNone for an image not decoded.
    TColor Pixel(int x, int y) const;
    // The colours of pixels 0 to count - 1 of row y (count at most Width()), for drawing.
    void ReadRow(int y, TColor* colours, int count) const override;

  private:
    void Load(const ByteSource& source);
    void LoadPixelsOfOneBitImage(const ByteSource& source, std::uint64_t paletteOffset,
                                 std::uint32_t paletteEntries, unsigned paletteEntrySize,
                                 std::uint32_t pixelOffset);

    int width_ = 0;
    int height_ = 0;
    int bitCount_ = 0;
    bool compressed_ = false;
    bool topDown_ = false;
    std::size_t stride_ = 0;
    std::array<TColor, 2> palette_{clBlack, clBlack};
    std::vector<std::uint8_t> bits_;
    // The eight colours each byte of pixel data draws, for decoding rows a byte at a time.
    std::vector<std::array<TColor, 8>> byteColours_;
};
