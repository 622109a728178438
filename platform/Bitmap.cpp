#include "Bitmap.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "ByteSource.h"
#include "Exceptions.h"

namespace {

constexpr std::uint64_t kFileHeaderSize = 14;

// BMP compression codes; the last two (JPEG, PNG) carry a bit count of 0.
enum Compression : std::uint32_t {
    kRgb = 0,
    kRle8,
    kRle4,
    kBitfields,
    kJpeg,
    kPng,
    kAlphaBitfields
};

std::uint16_t U16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
std::uint32_t U32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}
std::int32_t I32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(U32(p));
}

struct ImageHeader {
    std::uint32_t size = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    unsigned planes = 0;
    unsigned bitCount = 0;
    std::uint32_t compression = kRgb;
    std::uint32_t coloursUsed = 0;
    unsigned paletteEntrySize = 4;
};

// The header sizes in use: the OS/2 core header (12), the OS/2 2.x headers (16, 64) and the
// Windows info header with its later extensions (40, 52, 56, 108, 124).
ImageHeader ReadImageHeader(const ByteSource& source) {
    std::uint8_t sizeField[4];
    source.ReadAt(kFileHeaderSize, sizeField, sizeof sizeField);
    const std::uint32_t size = U32(sizeField);
    switch (size) {
        case 12:
        case 16:
        case 40:
        case 52:
        case 56:
        case 64:
        case 108:
        case 124:
            break;
        default:
            throw EInvalidGraphic();
    }
    std::uint8_t h[124];
    source.ReadAt(kFileHeaderSize, h, size);

    ImageHeader header;
    header.size = size;
    if (size == 12) {
        header.width = U16(h + 4);
        header.height = U16(h + 6);
        header.planes = U16(h + 8);
        header.bitCount = U16(h + 10);
        header.paletteEntrySize = 3;
        return header;
    }
    header.width = I32(h + 4);
    header.height = I32(h + 8);
    header.planes = U16(h + 12);
    header.bitCount = U16(h + 14);
    if (size >= 40) {
        header.compression = U32(h + 16);
        header.coloursUsed = U32(h + 32);
    }
    return header;
}

bool DescribesValidBitmap(const ImageHeader& header) {
    if (header.planes != 1 || header.width <= 0) return false;
    if (header.height == 0 || header.height == INT_MIN) return false;
    if (header.compression > kAlphaBitfields) return false;
    switch (header.bitCount) {
        case 0:
            return header.compression == kJpeg || header.compression == kPng;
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

}  // namespace

void TBitmap::LoadFromFile(const std::string& path) {
    Load(FileByteSource(path));
}

void TBitmap::LoadFromBytes(const std::uint8_t* data, std::size_t size) {
    Load(MemoryByteSource(data, size));
}

void TBitmap::Load(const ByteSource& source) {
    *this = TBitmap();
    if (source.Size() == 0) return;

    std::uint8_t fileHeader[kFileHeaderSize];
    source.ReadAt(0, fileHeader, sizeof fileHeader);
    if (fileHeader[0] != 'B' || fileHeader[1] != 'M') throw EInvalidGraphic();
    const std::uint32_t pixelOffset = U32(fileHeader + 10);

    const ImageHeader header = ReadImageHeader(source);
    if (!DescribesValidBitmap(header)) throw EInvalidGraphic();

    TBitmap image;
    image.width_ = static_cast<int>(header.width);
    image.height_ = static_cast<int>(header.height < 0 ? -header.height : header.height);
    image.topDown_ = header.height < 0;
    image.bitCount_ = static_cast<int>(header.bitCount);
    image.compressed_ = header.compression != kRgb;
    if (image.HasOneBitPerPixel()) {
        image.LoadPixelsOfOneBitImage(source, kFileHeaderSize + header.size,
                                      header.coloursUsed == 0 ? 2 : header.coloursUsed,
                                      header.paletteEntrySize, pixelOffset);
    }
    *this = std::move(image);
}

void TBitmap::LoadPixelsOfOneBitImage(const ByteSource& source, std::uint64_t paletteOffset,
                                      std::uint32_t paletteEntries, unsigned paletteEntrySize,
                                      std::uint32_t pixelOffset) {
    // Bit values without a table entry draw black, as the system's drawing does.
    const std::uint32_t entriesUsed = paletteEntries < 2 ? paletteEntries : 2;
    for (std::uint32_t i = 0; i < entriesUsed; ++i) {
        std::uint8_t bgr[4];
        source.ReadAt(paletteOffset + std::uint64_t{i} * paletteEntrySize, bgr, paletteEntrySize);
        palette_[i] = RGBColor(bgr[2], bgr[1], bgr[0]);
    }

    // A pixel offset pointing into the headers is taken as "directly after the colour table".
    const std::uint64_t tableEnd = paletteOffset + std::uint64_t{paletteEntries} * paletteEntrySize;
    const std::uint64_t dataStart =
        pixelOffset >= paletteOffset + std::uint64_t{entriesUsed} * paletteEntrySize ? pixelOffset
                                                                                     : tableEnd;
    stride_ = (static_cast<std::size_t>(width_) + 31) / 32 * 4;
    const std::uint64_t dataSize = std::uint64_t{stride_} * static_cast<std::uint64_t>(height_);
    // Checked before allocating, so a header cannot claim more memory than the file holds.
    if (dataStart > source.Size() || dataSize > source.Size() - dataStart) throw EReadError();
    bits_.resize(dataSize);
    source.ReadAt(dataStart, bits_.data(), bits_.size());

    byteColours_.resize(256);
    for (unsigned byte = 0; byte < 256; ++byte) {
        for (unsigned bit = 0; bit < 8; ++bit)
            byteColours_[byte][bit] = palette_[(byte >> (7 - bit)) & 1];
    }
}

TColor TBitmap::Pixel(int x, int y) const {
    if (bits_.empty() || x < 0 || y < 0 || x >= width_ || y >= height_) return clNone;
    const std::size_t row = static_cast<std::size_t>(topDown_ ? y : height_ - 1 - y);
    return byteColours_[bits_[row * stride_ + static_cast<std::size_t>(x) / 8]][x % 8];
}

void TBitmap::ReadRow(int y, TColor* colours, int count) const {
    if (bits_.empty()) {
        std::fill(colours, colours + count, clNone);
        return;
    }
    const std::size_t row = static_cast<std::size_t>(topDown_ ? y : height_ - 1 - y);
    const std::uint8_t* bytes = bits_.data() + row * stride_;
    const int wholeBytes = count / 8;
    for (int i = 0; i < wholeBytes; ++i) {
        std::memcpy(colours + 8 * i, byteColours_[bytes[i]].data(), 8 * sizeof(TColor));
    }
    for (int x = 8 * wholeBytes; x < count; ++x) colours[x] = byteColours_[bytes[x / 8]][x % 8];
}
