#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BitmapPixels.h"
#include "Colors.h"
#include "MaskImage.h"

class ByteSource;
struct BitmapHeader;

// An image read from a Windows bitmap (BMP) file. Every valid header is recognised; the pixels
// are decoded for colour-table images of 1, 2, 4 and 8 bits per pixel (uncompressed, or run-length
// encoded at 4 and 8 bits), 16 and 32 bits with their default or given colour masks, and 24 bits.
class TBitmap : public MaskImage {
  public:
    // Loads the file; a 0-byte file leaves the bitmap empty. Raises EFOpenError,
    // EInvalidGraphic or EReadError with the texts the error report shows. Only the top
    // rowsUsed rows are read and decoded (Width() and Height() stay the image's), so a header's
    // claim costs no more than the rows a caller uses. Errors in the pixel data of an image that
    // is not 1 bit per pixel uncompressed are not raised but kept in DecodeError().
    // Run-length images, whose rows are expanded, also keep only their first columnsUsed
    // columns; pixels past those read as clNone.
    void LoadFromFile(const std::string& path, int rowsUsed = INT_MAX, int columnsUsed = INT_MAX);
    void LoadFromBytes(const std::uint8_t* data, std::size_t size, int rowsUsed = INT_MAX,
                       int columnsUsed = INT_MAX);
    void LoadFromSource(const ByteSource& source, int rowsUsed = INT_MAX,
                        int columnsUsed = INT_MAX);

    bool Empty() const { return width_ == 0; }
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    // True only for 1 bit per pixel stored without compression.
    bool HasOneBitPerPixel() const { return bitCount_ == 1 && !compressed_; }
    // Pixels are available for rows 0 to RowsDecoded() - 1.
    bool IsDecoded() const { return decoded_; }
    int RowsDecoded() const { return decoded_ ? rowsKept_ : 0; }
    // Why a valid image has no pixels: an unsupported kind or faulty pixel data; empty otherwise.
    const std::string& DecodeError() const { return decodeError_; }

    // The pixel's colour; clNone for a pixel not decoded.
    TColor Pixel(int x, int y) const;
    // The colours of pixels 0 to count - 1 of row y (count at most Width()), for drawing.
    void ReadRow(int y, TColor* colours, int count) const override;
    void ReadBlackBits(int y, std::uint64_t* words, int count) const override;
    std::optional<TColor> OtherColour() const override;

    // Row y (0 to RowsDecoded() - 1) as the file stores it, and how its pixels are coded; a
    // run-length image's rows hold ColumnsDecoded() indices.
    int ColumnsDecoded() const { return decoded_ ? columnsKept_ : 0; }
    const std::uint8_t* StoredRowBytes(int y) const { return StoredRow(y); }
    const BitmapPixelFormat& PixelFormat() const { return format_; }

  private:
    struct Layout;

    void LoadPixels(const ByteSource& source, const BitmapHeader& header);
    Layout ReadLayout(const ByteSource& source, const BitmapHeader& header);
    void ReadUncompressedRows(const ByteSource& source, std::uint64_t dataStart);
    void ExpandCompressedRows(const ByteSource& source, std::uint64_t dataStart);
    const std::uint8_t* StoredRow(int y) const;

    int width_ = 0;
    int height_ = 0;
    int bitCount_ = 0;
    bool compressed_ = false;
    bool topDown_ = false;
    bool decoded_ = false;
    std::string decodeError_;
    // The top rowsKept_ rows are held, in the order the file stores them.
    int rowsKept_ = 0;
    // Columns 0 to columnsKept_ - 1 of each held row: all of them unless run-length encoded.
    int columnsKept_ = 0;
    std::size_t stride_ = 0;
    BitmapPixelFormat format_;
    // The held rows: in the source's own bytes where it shares them (the first held row), else
    // copied into bits_.
    std::shared_ptr<const std::uint8_t> heldRows_;
    std::vector<std::uint8_t> bits_;
};
