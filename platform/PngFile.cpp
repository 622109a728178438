#include "PngFile.h"

#include <spng.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "AtomicFile.h"
#include "Canvas.h"
#include "Colors.h"
#include "Exceptions.h"
#include "FileSystem.h"
#include "PalettePng.h"

namespace {

struct EncoderDeleter {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};
using Encoder = std::unique_ptr<spng_ctx, EncoderDeleter>;

// The encoder hands over each chunk in a few pieces; they are gathered up to this many bytes
// and written at once: one write for a whole pane picture instead of five.
constexpr std::size_t kWriteBytes = 64 * 1024;

// What the encoder's output callback knows: where the bytes go (a file, or nowhere while they
// are gathered in memory), the bytes not yet written, and the failure of a write, which the
// encoder itself reduces to "I/O error" and which is raised again once the encoder returns.
struct Output {
    AtomicFile* File;
    std::vector<std::uint8_t>* Pending;
    std::exception_ptr WriteFailure;

    void WritePending() {
        if (File == nullptr) return;
        File->Write(Pending->data(), Pending->size());
        Pending->clear();
    }
};

int WriteEncodedBytes(spng_ctx*, void* user, void* bytes, std::size_t length) {
    auto& output = *static_cast<Output*>(user);
    try {
        const auto* first = static_cast<const std::uint8_t*>(bytes);
        output.Pending->insert(output.Pending->end(), first, first + length);
        if (output.Pending->size() >= kWriteBytes) output.WritePending();
        return 0;
    } catch (...) {
        // An exception must not pass through the C encoder.
        output.WriteFailure = std::current_exception();
        return SPNG_IO_ERROR;
    }
}

// A picture's pixels a row at a time, as colours 0xFFRRGGBB.
using RowReader = std::function<const TColor*(int y)>;

// The picture's colours in order of first appearance, or none when there are more than a
// palette holds.
constexpr std::size_t kMostPaletteColours = 256;
// Pane pictures are long runs of one colour; runs are passed over a block of pixels at a time.
constexpr int kBlock = 8;

// Whether the kBlock pixels from `colours` on are all `colour`: one test for the block, which
// the compiler turns into a few wide instructions.
bool BlockIs(const TColor* colours, TColor colour) {
    TColor differences = 0;
    for (int i = 0; i < kBlock; ++i) differences |= colours[i] ^ colour;
    return differences == 0;
}

std::vector<TColor> PaletteOf(int width, int height, const RowReader& readRow) {
    std::vector<TColor> palette;
    for (int y = 0; y < height; ++y) {
        const TColor* row = readRow(y);
        TColor last = clNone;  // a colour no pixel has, so the first pixel is looked up
        for (int x = 0; x < width; ++x) {
            while (x + kBlock <= width && BlockIs(row + x, last)) x += kBlock;
            if (x == width) break;
            if (row[x] == last) continue;
            last = row[x];
            if (std::find(palette.begin(), palette.end(), last) != palette.end()) continue;
            if (palette.size() == kMostPaletteColours) return {};
            palette.push_back(last);
        }
    }
    return palette;
}

// The fewest bits a pixel that PNG allows (1, 2, 4 or 8) for a palette of `colours` entries.
int IndexBits(std::size_t colours) {
    int bits = 1;
    while ((std::size_t{1} << bits) < colours) bits *= 2;
    return bits;
}

// The colours as palette indexes packed Bits to a byte, leftmost pixel in the high bits. A
// template, so the shifts are constants; the index is looked up only where the colour changes,
// and a block of one colour starting on a byte is written as whole bytes.
template <int Bits>
void PackIndexesOf(const TColor* colours, int width, const std::vector<TColor>& palette,
                   std::uint8_t* row) {
    constexpr int kPerByte = 8 / Bits;
    TColor lastColour = palette[0];
    unsigned index = 0, packed = 0;
    int filled = 0;
    for (int x = 0; x < width;) {
        if (filled == 0 && x + kBlock <= width && BlockIs(colours + x, lastColour)) {
            // The index repeated across a byte, e.g. 2-bit index 1 as 01010101.
            unsigned repeated = 0;
            for (int i = 0; i < kPerByte; ++i) repeated = (repeated << Bits) | index;
            row = std::fill_n(row, kBlock / kPerByte, static_cast<std::uint8_t>(repeated));
            x += kBlock;
            continue;
        }
        if (colours[x] != lastColour) {
            lastColour = colours[x];
            index = static_cast<unsigned>(std::find(palette.begin(), palette.end(), lastColour) -
                                          palette.begin());
        }
        packed = (packed << Bits) | index;
        if (++filled == kPerByte) {
            *row++ = static_cast<std::uint8_t>(packed);
            packed = 0;
            filled = 0;
        }
        ++x;
    }
    if (filled > 0) *row = static_cast<std::uint8_t>(packed << (Bits * (kPerByte - filled)));
}

void PackIndexes(const TColor* colours, int width, const std::vector<TColor>& palette, int bits,
                 std::uint8_t* row) {
    switch (bits) {
        case 1:
            return PackIndexesOf<1>(colours, width, palette, row);
        case 2:
            return PackIndexesOf<2>(colours, width, palette, row);
        case 4:
            return PackIndexesOf<4>(colours, width, palette, row);
        default:
            return PackIndexesOf<8>(colours, width, palette, row);
    }
}

void RgbBytes(const TColor* colours, int width, std::uint8_t* row) {
    for (int x = 0; x < width; ++x, row += RgbPicture::kBytesPerPixel) {
        // 0xFFRRGGBB: red in bits 16-23, green in 8-15, blue in 0-7.
        row[0] = static_cast<std::uint8_t>(colours[x] >> 16);
        row[1] = static_cast<std::uint8_t>(colours[x] >> 8);
        row[2] = static_cast<std::uint8_t>(colours[x]);
    }
}

// Fills one row for the encoder: palette indexes of `bits` each when there is a palette, else
// 8-bit RGB.
using RowPacker = std::function<void(int y, int bits, std::uint8_t* row)>;
// Whether row y is surely the same as the row above, where a picture can tell without packing.
using RowRepeats = std::function<bool(int y)>;

// A picture of palette indexes, without a general compressor (see PalettePngWriter): the bytes
// go straight to the file, or to output.Pending when there is none.
void EncodePaletteRows(int width, int height, const std::vector<TColor>& palette, Output& output,
                       const RowPacker& packRow, const RowRepeats& repeats) {
    const int bits = IndexBits(palette.size());
    PalettePngWriter writer(width, height, bits, palette,
                            [&](const std::uint8_t* bytes, std::size_t count) {
                                if (output.File != nullptr) return output.File->Write(bytes, count);
                                output.Pending->insert(output.Pending->end(), bytes, bytes + count);
                            });
    // Kept by each thread from picture to picture.
    thread_local std::vector<std::uint8_t> row;
    row.resize(writer.RowBytes());
    for (int y = 0; y < height; ++y) {
        if (y > 0 && repeats && repeats(y)) {
            writer.AddRepeatedRow();
            continue;
        }
        packRow(y, bits, row.data());
        writer.AddRow(row.data());
    }
    writer.Finish();
}

// Encodes rows one at a time, so a large pane needs one row of bytes, not a second copy of the
// picture. A picture of at most 256 colours (every marked pane) is stored as palette indexes of
// 1, 2, 4 or 8 bits by EncodePaletteRows; any other as 8-bit RGB through libspng. `palette`: the
// picture's colours in order of first appearance, or empty for RGB.
// `fail(error)` raises the failure with a system error number. The bytes end in
// output.Pending, as far as they have not been written.
void EncodeRows(int width, int height, const std::vector<TColor>& palette, Output& output,
                const std::function<void(int error)>& fail, const RowPacker& packRow,
                const RowRepeats& repeats = nullptr) {
    if (!palette.empty()) {
        return EncodePaletteRows(width, height, palette, output, packRow, repeats);
    }
    Encoder encoder(spng_ctx_new(SPNG_CTX_ENCODER));
    // Out of memory is the only reason an encoder cannot be made.
    if (!encoder) fail(ENOMEM);
    // The encoder fails for memory (its own, or zlib's deflate state: every deflate setting
    // here is valid, so only memory can fail its start), or refuses the picture; EINVAL
    // ("Invalid argument") names a refusal best among the system's descriptions.
    const auto check = [&](int result) {
        if (output.WriteFailure) std::rethrow_exception(output.WriteFailure);
        // SPNG_EOI is the encoder's "last row done".
        if (result == 0 || result == SPNG_EOI) return;
        fail(result == SPNG_EMEM || result == SPNG_EZLIB_INIT ? ENOMEM : EINVAL);
    };
    check(spng_set_png_stream(encoder.get(), WriteEncodedBytes, &output));
    // Pictures are mostly flat colours in long runs: without row filters and with run-length
    // matching, deflate is about six times as fast as with its defaults (every filter tried on
    // every row) and the files come out smaller, not larger (measured on lesion panes).
    check(spng_set_option(encoder.get(), SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_NONE));
    check(spng_set_option(encoder.get(), SPNG_IMG_COMPRESSION_STRATEGY, Z_RLE));

    spng_ihdr header{};
    header.width = static_cast<std::uint32_t>(width);
    header.height = static_cast<std::uint32_t>(height);
    header.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
    header.bit_depth = 8;
    check(spng_set_ihdr(encoder.get(), &header));
    check(spng_encode_image(encoder.get(), nullptr, 0, SPNG_FMT_PNG,
                            SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE));
    std::vector<std::uint8_t> row(RgbPicture::kBytesPerPixel * static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y) {
        packRow(y, header.bit_depth, row.data());
        check(spng_encode_row(encoder.get(), row.data(), row.size()));
    }
}

// The encoded picture replaces the file at the path once it is whole.
void EncodeRowsToFile(int width, int height, const std::vector<TColor>& palette,
                      const std::string& path, FileSync sync, const RowPacker& packRow,
                      const RowRepeats& repeats = nullptr) {
    AtomicFile file(path, sync);
    // Kept by each thread from picture to picture.
    thread_local std::vector<std::uint8_t> pending;
    pending.clear();
    Output output{&file, &pending, nullptr};
    EncodeRows(
        width, height, palette, output, [&](int error) { file.Fail(error); }, packRow, repeats);
    output.WritePending();
    file.Commit();
}

// A picture read as rows of colours: its palette found here, its rows packed from the colours;
// encode(palette, packRow) makes the file.
template <typename Encode>
void EncodeColourRows(int width, int height, const RowReader& readRow, const Encode& encode) {
    const std::vector<TColor> palette =
        width > 0 ? PaletteOf(width, height, readRow) : std::vector<TColor>{};
    encode(palette, [&](int y, int bits, std::uint8_t* row) {
        if (palette.empty()) {
            RgbBytes(readRow(y), width, row);
        } else {
            PackIndexes(readRow(y), width, palette, bits, row);
        }
    });
}

void WriteColourRows(int width, int height, const std::string& path, FileSync sync,
                     const RowReader& readRow) {
    EncodeColourRows(width, height, readRow,
                     [&](const std::vector<TColor>& palette, const RowPacker& packRow) {
                         EncodeRowsToFile(width, height, palette, path, sync, packRow);
                     });
}

// Row y of an RGB picture as colours, in a buffer the caller keeps.
RowReader RgbRowReader(const RgbPicture& picture, std::vector<TColor>& colours) {
    colours.resize(static_cast<std::size_t>(picture.Width));
    return [&picture, &colours](int y) {
        const std::uint8_t* bytes = picture.Row(y);
        for (auto& colour : colours) {
            colour = RGBColor(bytes[0], bytes[1], bytes[2]);
            bytes += RgbPicture::kBytesPerPixel;
        }
        return colours.data();
    };
}

}  // namespace

void WritePng(const TCanvas& canvas, const std::string& path, FileSync sync) {
    WriteColourRows(canvas.Width(), canvas.Height(), path, sync,
                    [&](int y) { return canvas.Row(y); });
}

void WritePng(const RgbPicture& picture, const std::string& path, FileSync sync) {
    std::vector<TColor> colours;
    WriteColourRows(picture.Width, picture.Height, path, sync, RgbRowReader(picture, colours));
}

std::string PngFileBytes(const RgbPicture& picture) {
    std::vector<TColor> colours;
    std::vector<std::uint8_t> bytes;
    Output output{nullptr, &bytes, nullptr};
    const auto fail = [](int error) {
        throw Exception("Cannot encode a picture: " + SystemErrorText(error));
    };
    EncodeColourRows(picture.Width, picture.Height, RgbRowReader(picture, colours),
                     [&](const std::vector<TColor>& palette, const RowPacker& packRow) {
                         EncodeRows(picture.Width, picture.Height, palette, output, fail, packRow);
                     });
    return {bytes.begin(), bytes.end()};
}

void WritePng(const IndexedPicture& picture, const std::string& path, FileSync sync) {
    const int width = picture.Width();
    std::vector<TColor> palette = width > 0 ? picture.ColoursInOrder() : std::vector<TColor>{};
    if (palette.size() > kMostPaletteColours) palette.clear();
    std::vector<TColor> colours(palette.empty() ? static_cast<std::size_t>(width) : 0);
    EncodeRowsToFile(
        width, picture.Height(), palette, path, sync,
        [&](int y, int bits, std::uint8_t* row) {
            if (!palette.empty()) return picture.PackRow(y, palette, bits, row);
            picture.ReadRow(y, colours.data());
            RgbBytes(colours.data(), width, row);
        },
        [&](int y) { return picture.SameAsRowAbove(y); });
}
