#pragma once

#include <array>
#include <cstdint>

class ByteSource;

// The size of a BMP file header: "BM", the file size, two reserved words, the pixel offset.
constexpr std::uint64_t kBitmapFileHeaderSize = 14;

// BMP compression codes; JPEG and PNG carry a bit count of 0.
enum BitmapCompression : std::uint32_t {
    kRgb = 0,
    kRle8,
    kRle4,
    kBitfields,
    kJpeg,
    kPng,
    kAlphaBitfields
};

// What the headers of a BMP file say about its image.
struct BitmapHeader {
    std::uint32_t PixelOffset = 0;
    std::uint32_t Size = 0;  // of the image header
    std::int64_t Width = 0;
    std::int64_t Height = 0;  // negative for rows stored top-down
    unsigned Planes = 0;
    unsigned BitCount = 0;
    std::uint32_t Compression = kRgb;
    std::uint32_t ColoursUsed = 0;
    unsigned PaletteEntrySize = 4;
    // Red, green, blue and alpha masks as the header holds them (headers of 52 bytes or more).
    std::array<std::uint32_t, 4> Masks{};

    std::uint64_t PaletteOffset() const { return kBitmapFileHeaderSize + Size; }
    // The OS/2 2.x headers (16 and 64 bytes) use codes 3 and 4 for Huffman and RLE24.
    bool IsOs2() const { return Size == 16 || Size == 64; }
};

// Reads the file header and the image header. Raises EReadError when the bytes end within them,
// EInvalidGraphic when they are not a bitmap's headers.
BitmapHeader ReadBitmapHeader(const ByteSource& source);

// Plane count, sizes, bit count and compression describe a bitmap.
bool DescribesValidBitmap(const BitmapHeader& header);

std::uint16_t LittleEndian16(const std::uint8_t* p);
std::uint32_t LittleEndian32(const std::uint8_t* p);
