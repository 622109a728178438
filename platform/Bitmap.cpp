#include "Bitmap.h"

#include <algorithm>
#include <new>

#include "BitmapHeader.h"
#include "BitmapRle.h"
#include "ByteSource.h"
#include "Exceptions.h"
#include "Limits.h"

namespace {

// Run-length data are expanded into the rows and columns kept, whatever size the header claims,
// up to the pixels the decoders take (kMaxDecodedPixels). Reading the stream costs its length.

bool IsIndexed(unsigned bitCount) {
    return bitCount == 1 || bitCount == 2 || bitCount == 4 || bitCount == 8;
}

bool HasBitfields(const BitmapHeader& header) {
    return !header.IsOs2() &&
           (header.Compression == kBitfields || header.Compression == kAlphaBitfields);
}

bool CanDecode(const BitmapHeader& header) {
    const unsigned bits = header.BitCount;
    const std::uint32_t compression = header.Compression;
    if (IsIndexed(bits)) {
        return compression == kRgb || (bits == 8 && compression == kRle8) ||
               (bits == 4 && compression == kRle4);
    }
    if (bits == 24) return compression == kRgb;
    if (bits == 16 || bits == 32) return compression == kRgb || HasBitfields(header);
    return false;
}

std::string CompressionName(const BitmapHeader& header) {
    if (header.IsOs2() && header.Compression == 3) return "Huffman";
    if (header.IsOs2() && header.Compression == 4) return "RLE24";
    static const char* const kNames[] = {
        "none", "RLE8", "RLE4", "bit fields", "JPEG", "PNG", "alpha bit fields"};
    return kNames[header.Compression];
}

std::string UnsupportedText(const BitmapHeader& header) {
    return "Bitmap image not supported (bits per pixel: " + std::to_string(header.BitCount) +
           ", compression: " + CompressionName(header) + ")";
}

[[noreturn]] void ThrowTooLarge(int width, int height) {
    throw Exception("Bitmap image is too large to hold: " + std::to_string(width) + " x " +
                    std::to_string(height) + " pixels");
}

// The masks a 16 or 32-bit image uses: its own with bit fields, else 5-5-5 or 8-8-8.
std::array<std::uint32_t, 3> ColourMasks(const ByteSource& source, const BitmapHeader& header) {
    if (!HasBitfields(header))
        return header.BitCount == 16 ? std::array<std::uint32_t, 3>{0x7C00, 0x03E0, 0x001F}
                                     : std::array<std::uint32_t, 3>{0xFF0000, 0xFF00, 0xFF};
    if (header.Size >= 52) return {header.Masks[0], header.Masks[1], header.Masks[2]};
    // A 40-byte header is followed by the masks.
    std::uint8_t masks[12];
    source.ReadAt(header.PaletteOffset(), masks, sizeof masks);
    return {LittleEndian32(masks), LittleEndian32(masks + 4), LittleEndian32(masks + 8)};
}

// Masks that follow a 40-byte header: red, green, blue, and alpha with alpha bit fields.
std::uint64_t MasksAfterHeader(const BitmapHeader& header) {
    if (!HasBitfields(header) || header.Size != 40) return 0;
    return header.Compression == kAlphaBitfields ? 16 : 12;
}

}  // namespace

struct TBitmap::Layout {
    BitmapPixelFormat Format;
    std::uint64_t DataStart = 0;
};

void TBitmap::LoadFromFile(const std::string& path, int rowsUsed, int columnsUsed) {
    LoadFromSource(FileByteSource(path), rowsUsed, columnsUsed);
}

void TBitmap::LoadFromBytes(const std::uint8_t* data, std::size_t size, int rowsUsed,
                            int columnsUsed) {
    LoadFromSource(MemoryByteSource(data, size), rowsUsed, columnsUsed);
}

void TBitmap::LoadFromSource(const ByteSource& source, int rowsUsed, int columnsUsed) {
    *this = TBitmap();
    if (source.Size() == 0) return;

    const BitmapHeader header = ReadBitmapHeader(source);
    if (!DescribesValidBitmap(header)) throw EInvalidGraphic();

    TBitmap image;
    image.width_ = static_cast<int>(header.Width);
    image.height_ = static_cast<int>(header.Height < 0 ? -header.Height : header.Height);
    image.topDown_ = header.Height < 0;
    image.bitCount_ = static_cast<int>(header.BitCount);
    image.compressed_ = header.Compression != kRgb;
    image.rowsKept_ = std::clamp(rowsUsed, 0, image.height_);
    image.columnsKept_ = image.compressed_ && IsIndexed(header.BitCount)
                             ? std::clamp(columnsUsed, 0, image.width_)
                             : image.width_;
    if (image.HasOneBitPerPixel()) {
        image.LoadPixels(source, header);
    } else {
        // Other kinds are not drawn by the window, so their faults must not change its outcome.
        try {
            image.LoadPixels(source, header);
        } catch (const Exception& error) {
            image.bits_.clear();
            image.heldRows_.reset();
            image.decodeError_ = error.what();
        }
    }
    *this = std::move(image);
}

void TBitmap::LoadPixels(const ByteSource& source, const BitmapHeader& header) {
    if (!CanDecode(header)) throw Exception(UnsupportedText(header));
    Layout layout = ReadLayout(source, header);
    format_ = std::move(layout.Format);
    try {
        if (compressed_ && IsIndexed(header.BitCount)) {
            ExpandCompressedRows(source, layout.DataStart);
        } else {
            ReadUncompressedRows(source, layout.DataStart);
        }
    } catch (const std::bad_alloc&) {
        ThrowTooLarge(width_, height_);
    }
    decoded_ = true;
}

TBitmap::Layout TBitmap::ReadLayout(const ByteSource& source, const BitmapHeader& header) {
    const unsigned bits = header.BitCount;
    const unsigned entrySize = header.PaletteEntrySize;
    const std::uint64_t tableStart = header.PaletteOffset() + MasksAfterHeader(header);
    Layout layout;
    std::uint32_t tableEntries = header.ColoursUsed;
    std::uint32_t entriesUsed = 0;
    if (IsIndexed(bits)) {
        // Colour values without a table entry draw black, as the system's drawing does.
        const std::uint32_t possible = 1u << bits;
        if (tableEntries == 0) tableEntries = possible;
        entriesUsed = std::min(tableEntries, possible);
        std::vector<TColor> table(entriesUsed);
        for (std::uint32_t i = 0; i < entriesUsed; ++i) {
            std::uint8_t bgr[4];
            source.ReadAt(tableStart + std::uint64_t{i} * entrySize, bgr, entrySize);
            table[i] = RGBColor(bgr[2], bgr[1], bgr[0]);
        }
        // Run-length data are expanded to one byte per pixel.
        layout.Format = BitmapPixelFormat::Indexed(compressed_ ? 8 : bits, std::move(table));
    } else if (bits == 24) {
        layout.Format = BitmapPixelFormat::Bgr24();
    } else {
        layout.Format = BitmapPixelFormat::Masked(bits, ColourMasks(source, header));
    }

    // A pixel offset pointing into the headers is taken as "directly after the colour table".
    const std::uint64_t tableEnd = tableStart + std::uint64_t{tableEntries} * entrySize;
    const std::uint64_t usedTableEnd = tableStart + std::uint64_t{entriesUsed} * entrySize;
    layout.DataStart = header.PixelOffset >= usedTableEnd ? header.PixelOffset : tableEnd;
    return layout;
}

void TBitmap::ReadUncompressedRows(const ByteSource& source, std::uint64_t dataStart) {
    const std::uint64_t rowBits = static_cast<std::uint64_t>(width_) * unsigned(bitCount_);
    stride_ = static_cast<std::size_t>((rowBits + 31) / 32 * 4);
    const std::uint64_t dataSize = std::uint64_t{stride_} * static_cast<std::uint64_t>(height_);
    // Checked before allocating, so a header cannot claim more memory than the file holds.
    if (dataStart > source.Size() || dataSize > source.Size() - dataStart) throw EReadError();
    const std::uint64_t heldSize = std::uint64_t{stride_} * static_cast<std::uint64_t>(rowsKept_);
    if (heldSize > kMaxBitmapBytes) ThrowTooLarge(width_, height_);

    // Bottom-up files store the top rows last.
    const int firstStoredRow = topDown_ ? 0 : height_ - rowsKept_;
    const std::uint64_t heldStart =
        dataStart + std::uint64_t{stride_} * static_cast<std::uint64_t>(firstStoredRow);
    // Bytes the source shares are kept where they are, rows as the file stores them.
    if (std::shared_ptr<const std::uint8_t> shared = source.SharedBytes()) {
        heldRows_ = std::shared_ptr<const std::uint8_t>(shared, shared.get() + heldStart);
        return;
    }
    bits_.resize(static_cast<std::size_t>(heldSize));
    source.ReadAt(heldStart, bits_.data(), bits_.size());
}

void TBitmap::ExpandCompressedRows(const ByteSource& source, std::uint64_t dataStart) {
    // Run-length rows are stored bottom-up by definition.
    if (topDown_) throw EInvalidGraphic();
    const std::uint64_t pixels =
        static_cast<std::uint64_t>(columnsKept_) * static_cast<std::uint64_t>(rowsKept_);
    if (pixels > kMaxDecodedPixels) ThrowTooLarge(width_, height_);
    stride_ = static_cast<std::size_t>(columnsKept_);
    // With no row used there is nothing to expand, and no reason to walk the stream.
    if (rowsKept_ == 0) return;
    bits_ = ExpandRunLengths(source, dataStart, static_cast<unsigned>(bitCount_), width_, height_,
                             rowsKept_, columnsKept_);
}

const std::uint8_t* TBitmap::StoredRow(int y) const {
    const std::size_t row = static_cast<std::size_t>(topDown_ ? y : rowsKept_ - 1 - y);
    return (heldRows_ ? heldRows_.get() : bits_.data()) + row * stride_;
}

TColor TBitmap::Pixel(int x, int y) const {
    if (!decoded_ || x < 0 || y < 0 || x >= columnsKept_ || y >= rowsKept_) return clNone;
    return format_.DecodePixel(StoredRow(y), x);
}

void TBitmap::ReadBlackBits(int y, std::uint64_t* words, int count) const {
    if (decoded_ && y >= 0 && y < rowsKept_ &&
        format_.ReadBlackBitsOfOneBitRow(StoredRow(y), words, count)) {
        return;
    }
    MaskImage::ReadBlackBits(y, words, count);
}

std::optional<TColor> TBitmap::OtherColour() const {
    if (!decoded_) return std::nullopt;
    return format_.OtherColourOfOneBit();
}

void TBitmap::ReadRow(int y, TColor* colours, int count) const {
    if (!decoded_ || y < 0 || y >= rowsKept_) {
        std::fill(colours, colours + count, clNone);
        return;
    }
    const int kept = std::min(count, columnsKept_);
    format_.DecodeRow(StoredRow(y), colours, kept);
    std::fill(colours + kept, colours + count, clNone);
}
