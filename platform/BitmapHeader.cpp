/*
 * Turns the first bytes of a BMP file into a BitmapHeader and judges its values. ReadBitmapHeader
 * raises when the signature or the header size is wrong or the bytes run out; the values it
 * returns are not judged until DescribesValidBitmap is asked, which answers with false instead of
 * raising. Fields are put together byte by byte, so neither the machine's byte order nor alignment
 * matters.
 */
#include "BitmapHeader.h"

#include <climits>

#include "ByteSource.h"
#include "Exceptions.h"

std::uint16_t LittleEndian16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::uint32_t LittleEndian32(const std::uint8_t* p) {
    // Each byte is widened before its shift: as a plain int, a top byte of 0x80 or more shifted by
    // 24 would reach the sign bit.
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}

namespace {

std::int32_t SignedLittleEndian32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(LittleEndian32(p));
}

// The header sizes in use: the OS/2 core header (12), the OS/2 2.x headers (16, 64) and the
// Windows info header with its later extensions (40, 52, 56, 108, 124).
bool IsKnownHeaderSize(std::uint32_t size) {
    switch (size) {
        case 12:
        case 16:
        case 40:
        case 52:
        case 56:
        case 64:
        case 108:
        case 124:
            return true;
        default:
            return false;
    }
}

}  // namespace

BitmapHeader ReadBitmapHeader(const ByteSource& source) {
    std::uint8_t fileHeader[kBitmapFileHeaderSize];
    source.ReadAt(0, fileHeader, sizeof fileHeader);
    if (fileHeader[0] != 'B' || fileHeader[1] != 'M') throw EInvalidGraphic();

    std::uint8_t sizeField[4];
    source.ReadAt(kBitmapFileHeaderSize, sizeField, sizeof sizeField);
    const std::uint32_t size = LittleEndian32(sizeField);
    if (!IsKnownHeaderSize(size)) throw EInvalidGraphic();
    // Holds the largest size accepted above. Only the first size bytes are filled, so the fields
    // below are read only where size covers them.
    std::uint8_t h[124];
    source.ReadAt(kBitmapFileHeaderSize, h, size);

    BitmapHeader header;
    header.PixelOffset = LittleEndian32(fileHeader + 10);
    header.Size = size;
    // The core header has unsigned 16-bit sizes, so its height is never negative, and it ends
    // before the compression and colour count, which keep their defaults.
    if (size == 12) {
        header.Width = LittleEndian16(h + 4);
        header.Height = LittleEndian16(h + 6);
        header.Planes = LittleEndian16(h + 8);
        header.BitCount = LittleEndian16(h + 10);
        header.PaletteEntrySize = 3;
        return header;
    }
    header.Width = SignedLittleEndian32(h + 4);
    header.Height = SignedLittleEndian32(h + 8);
    header.Planes = LittleEndian16(h + 12);
    header.BitCount = LittleEndian16(h + 14);
    if (size >= 40) {
        header.Compression = LittleEndian32(h + 16);
        header.ColoursUsed = LittleEndian32(h + 32);
    }
    if (size >= 52 && !header.IsOs2()) {
        for (int channel = 0; channel < 3; ++channel)
            header.Masks[channel] = LittleEndian32(h + 40 + 4 * channel);
    }
    if (size >= 56 && !header.IsOs2()) header.Masks[3] = LittleEndian32(h + 52);
    return header;
}

bool DescribesValidBitmap(const BitmapHeader& header) {
    if (header.Planes != 1 || header.Width <= 0) return false;
    // INT_MIN has no positive counterpart in an int, so such a top-down height could not be
    // negated.
    if (header.Height == 0 || header.Height == INT_MIN) return false;
    if (header.Compression > kAlphaBitfields) return false;
    switch (header.BitCount) {
        case 0:
            return header.Compression == kJpeg || header.Compression == kPng;
        case 1:
        case 2:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
        case 64:
            return true;
        default:
            return false;
    }
}
