#include <spng.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "DecodeLimits.h"
#include "Decoders.h"
#include "Exceptions.h"
#include "PlaneRow.h"
#include "SourceReader.h"

namespace {

// Chunks up to 16 MiB and 64 MiB of chunks kept in all: far above what the image data of a mask
// or its metadata need, far below what a hostile chunk length (up to 2^31) would claim.
constexpr std::size_t kMaxChunkBytes = std::size_t{16} << 20;
constexpr std::size_t kMaxChunkCacheBytes = std::size_t{64} << 20;

struct ContextDeleter {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};
using Context = std::unique_ptr<spng_ctx, ContextDeleter>;

void Check(int error) {
    if (error != 0) throw Exception(std::string("PNG: ") + spng_strerror(error));
}

int ReadFromSource(spng_ctx*, void* user, void* destination, std::size_t length) {
    auto* reader = static_cast<SourceReader*>(user);
    return reader->Read(destination, length) == length ? 0 : SPNG_IO_EOF;
}

// The image's own samples (SPNG_FMT_PNG: packed below 8 bits, 16-bit in the machine's byte
// order), with the palette and its transparency.
SampleFormat FormatOf(spng_ctx* context, const spng_ihdr& header) {
    SampleFormat format;
    format.Bits = header.bit_depth;
    switch (header.color_type) {
        case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA:
            format.Kind = SampleKind::GreyAlpha;
            break;
        case SPNG_COLOR_TYPE_TRUECOLOR:
            format.Kind = SampleKind::Rgb;
            break;
        case SPNG_COLOR_TYPE_TRUECOLOR_ALPHA:
            format.Kind = SampleKind::Rgba;
            break;
        case SPNG_COLOR_TYPE_INDEXED: {
            format.Kind = SampleKind::Palette;
            spng_plte palette{};
            Check(spng_get_plte(context, &palette));
            spng_trns transparency{};
            const bool hasAlpha = spng_get_trns(context, &transparency) == 0;
            for (std::uint32_t i = 0; i < palette.n_entries; ++i) {
                const spng_plte_entry& entry = palette.entries[i];
                const bool listed = hasAlpha && i < transparency.n_type3_entries;
                format.Palette.push_back(
                    {entry.red, entry.green, entry.blue,
                     static_cast<std::uint16_t>(listed ? transparency.type3_alpha[i] : 255)});
            }
            break;
        }
        default:
            format.Kind = SampleKind::Grey;
            break;
    }
    return format;
}

// An interlaced image's rows, each whole and in order as a plain image gives them, so that
// every sink sees the same rows whatever the interlacing. The first six passes fill only the
// even rows, a part of each: those are gathered (half the image's samples) and each is handed
// on when the seventh pass, which holds the odd rows whole, reaches the row after it.
void DeliverInterlacedRows(spng_ctx* context, RowSink& sink, int height, std::size_t rowBytes,
                           std::size_t rowWords) {
    const auto evenRows = static_cast<std::size_t>(height + 1) / 2;
    std::vector<std::uint64_t> even(evenRows * rowWords, 0);
    std::vector<std::uint64_t> odd(rowWords);
    const auto evenRow = [&](int y) {
        return reinterpret_cast<std::uint8_t*>(even.data() +
                                               static_cast<std::size_t>(y / 2) * rowWords);
    };
    int delivered = 0;  // rows handed on so far: rows 0 to delivered - 1
    const auto deliverUpTo = [&](int end) {
        for (; delivered < end; ++delivered) {
            if (delivered % 2 == 0) sink.Row({delivered, evenRow(delivered), 0, 1});
        }
    };
    for (;;) {
        spng_row_info info{};
        // libspng ends an image whose last pass is not the seventh (a single row, say) by
        // reporting the end here rather than from the last row's decoding.
        const int infoStatus = spng_get_row_info(context, &info);
        if (infoStatus == SPNG_EOI) break;
        Check(infoStatus);
        const int y = static_cast<int>(info.row_num);
        if (y >= height) Check(SPNG_EINTERNAL);
        // libspng lays a pass's pixels at their own columns of the row and leaves the others
        // (below 8 bits it merges them in with OR, into the zeros the row began with).
        const bool seventh = info.pass == 6;
        if (seventh) std::fill(odd.begin(), odd.end(), 0);
        auto* bytes = seventh ? reinterpret_cast<std::uint8_t*>(odd.data()) : evenRow(y);
        const int status = spng_decode_row(context, bytes, rowBytes);
        if (status != 0 && status != SPNG_EOI) Check(status);
        if (seventh) {
            deliverUpTo(y);
            sink.Row({y, bytes, 0, 1});
            delivered = y + 1;
        }
        if (status == SPNG_EOI) break;
    }
    deliverUpTo(height);
}

}  // namespace

void DecodePngImage(const ByteSource& source, RowSink& sink, int limitWidth, int limitHeight) {
    // Every chunk's CRC-32 is checked, and it covers every compressed byte, so the deflate
    // stream's own Adler-32 check (an eighth of the decoding time) adds nothing.
    const Context context(spng_ctx_new(SPNG_CTX_IGNORE_ADLER32));
    if (!context) throw Exception("PNG: cannot create a decoder");
    SourceReader reader(source);
    Check(spng_set_png_stream(context.get(), ReadFromSource, &reader));
    // The header is read with no limit below the format's own (2^31 - 1 a side) so that an image
    // beyond ours is told as too large by the check below, not as a damaged file; nothing is
    // decoded before that check.
    constexpr std::uint32_t kLargestPngSide = 0x7FFFFFFFu;
    Check(spng_set_image_limits(context.get(), kLargestPngSide, kLargestPngSide));
    Check(spng_set_chunk_limits(context.get(), kMaxChunkBytes, kMaxChunkCacheBytes));

    spng_ihdr header{};
    Check(spng_get_ihdr(context.get(), &header));
    CheckDecodedSize("PNG", header.width, header.height);
    const SampleFormat format = FormatOf(context.get(), header);
    Check(spng_decode_image(context.get(), nullptr, 0, SPNG_FMT_PNG, SPNG_DECODE_PROGRESSIVE));

    const int imageWidth = static_cast<int>(header.width);
    const int imageHeight = static_cast<int>(header.height);
    // Every row of an interlaced image is decoded before the last pass ends: all of it is kept.
    const bool interlaced = header.interlace_method != SPNG_INTERLACE_NONE;
    const int width = interlaced ? imageWidth : KeptSide(imageWidth, limitWidth);
    const int height = interlaced ? imageHeight : KeptSide(imageHeight, limitHeight);
    sink.Begin({imageWidth, imageHeight, width, height}, format);
    std::size_t rowBytes = 0;
    Check(spng_decoded_image_size(context.get(), SPNG_FMT_PNG, &rowBytes));
    rowBytes /= header.height;
    // Whole 64-bit words, so that 16-bit samples are aligned and 1-bit rows read in words.
    const std::size_t rowWords = (rowBytes + 7) / 8 + 1;
    if (interlaced) {
        DeliverInterlacedRows(context.get(), sink, imageHeight, rowBytes, rowWords);
        sink.End();
        return;
    }
    std::vector<std::uint64_t> row(rowWords);
    auto* bytes = reinterpret_cast<std::uint8_t*>(row.data());
    for (int y = 0; y < height; ++y) {
        const int status = spng_decode_row(context.get(), bytes, rowBytes);
        if (status != 0 && status != SPNG_EOI) Check(status);
        sink.Row({y, bytes, 0, 1});
        // Rows come in order, so reading can stop after the last one needed.
        if (status == SPNG_EOI) break;
    }
    sink.End();
}
