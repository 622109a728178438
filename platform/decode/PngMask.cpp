#include <spng.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "DecodeLimits.h"
#include "Decoders.h"
#include "PlaneRow.h"
#include "SourceReader.h"

namespace {

// Chunks up to 16 MiB and 64 MiB of chunks kept in all: far above what the image data of a mask
// or its metadata need, far below what a hostile chunk length (up to 2^31) would claim.
constexpr std::size_t kMaxChunkBytes = std::size_t{16} << 20;
constexpr std::size_t kMaxChunkCacheBytes = std::size_t{64} << 20;

// The Adam7 passes: first column and column step of each of the seven passes.
constexpr int kPassFirstColumn[7] = {0, 4, 0, 2, 0, 1, 0};
constexpr int kPassColumnStep[7] = {8, 8, 4, 4, 2, 2, 1};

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

// The rows come as 8-bit grey (grey images of 8 bits), 8-bit RGBA (every other image of up to
// 8 bits: low-depth grey scaled, palettes expanded) or 16-bit RGBA in the machine's byte order.
class RowTest {
  public:
    RowTest(const spng_ihdr& header, const ObjectRule& rule)
        : colourTest_(rule), greyTest_(rule, 255), channelTest_(rule, 65535) {
        if (header.bit_depth == 16) {
            format_ = SPNG_FMT_RGBA16;
            bytesPerPixel_ = 8;
        } else if (header.color_type == SPNG_COLOR_TYPE_GRAYSCALE && header.bit_depth == 8) {
            format_ = SPNG_FMT_G8;
            bytesPerPixel_ = 1;
        } else {
            format_ = SPNG_FMT_RGBA8;
            bytesPerPixel_ = 4;
        }
    }

    int Format() const { return format_; }
    std::size_t RowBytes(std::uint32_t width) const { return width * bytesPerPixel_; }

    bool IsObject(const std::uint8_t* row, int x) const {
        const std::uint8_t* pixel = row + static_cast<std::size_t>(x) * bytesPerPixel_;
        switch (format_) {
            case SPNG_FMT_G8:
                return colourTest_.Grey(pixel[0]);
            case SPNG_FMT_RGBA8:
                return colourTest_.Rgb(pixel[0], pixel[1], pixel[2]);
            default: {
                std::uint16_t rgb[3];
                std::memcpy(rgb, pixel, sizeof rgb);
                return channelTest_.Rgb(rgb[0], rgb[1], rgb[2]);
            }
        }
    }

    // A whole row, with the choice of format made once per row rather than per pixel; grey
    // rows, the common mask, are compared in a loop the compiler vectorises.
    void FillRow(ObjectPlane& plane, int y, const std::uint8_t* row, RowFlags& flags) const {
        if (format_ != SPNG_FMT_G8) {
            FillPlaneRow(plane, y, [&](int x) { return IsObject(row, x); });
            return;
        }
        std::uint8_t* flag = flags.Data();
        const int width = flags.Width();
        const auto limit = static_cast<std::uint8_t>(greyTest_.Limit());
        if (greyTest_.AtMost()) {
            for (int x = 0; x < width; ++x) flag[x] = row[x] <= limit;
        } else {
            for (int x = 0; x < width; ++x) flag[x] = row[x] >= limit;
        }
        flags.PackInto(plane, y);
    }

  private:
    ColourTest colourTest_;
    ChannelTest greyTest_;
    ChannelTest channelTest_;
    int format_ = SPNG_FMT_RGBA8;
    std::size_t bytesPerPixel_ = 4;
};

}  // namespace

DecodedMask DecodePngMask(const ByteSource& source, const ObjectRule& rule, int limitWidth,
                          int limitHeight) {
    // Every chunk's CRC-32 is checked, and it covers every compressed byte, so the deflate
    // stream's own Adler-32 check (an eighth of the decoding time) adds nothing.
    const Context context(spng_ctx_new(SPNG_CTX_IGNORE_ADLER32));
    if (!context) throw Exception("PNG: cannot create a decoder");
    SourceReader reader(source);
    Check(spng_set_png_stream(context.get(), ReadFromSource, &reader));
    Check(spng_set_image_limits(context.get(), kMaxDecodedSide, kMaxDecodedSide));
    Check(spng_set_chunk_limits(context.get(), kMaxChunkBytes, kMaxChunkCacheBytes));

    spng_ihdr header{};
    Check(spng_get_ihdr(context.get(), &header));
    CheckDecodedSize("PNG", header.width, header.height);
    const RowTest rowTest(header, rule);
    Check(spng_decode_image(context.get(), nullptr, 0, rowTest.Format(), SPNG_DECODE_PROGRESSIVE));

    const int width = std::min(static_cast<int>(header.width), std::max(limitWidth, 0));
    const int height = std::min(static_cast<int>(header.height), std::max(limitHeight, 0));
    DecodedMask mask{static_cast<int>(header.width), static_cast<int>(header.height),
                     ObjectPlane(width, height)};
    const bool interlaced = header.interlace_method != SPNG_INTERLACE_NONE;
    std::vector<std::uint8_t> row(rowTest.RowBytes(header.width));
    RowFlags flags(width);
    while (true) {
        spng_row_info info{};
        Check(spng_get_row_info(context.get(), &info));
        const int status = spng_decode_row(context.get(), row.data(), row.size());
        if (status != 0 && status != SPNG_EOI) Check(status);
        const int y = static_cast<int>(info.row_num);
        if (y < height && interlaced) {
            // A pass fills only its own columns of the row.
            for (int x = kPassFirstColumn[info.pass]; x < width; x += kPassColumnStep[info.pass]) {
                if (rowTest.IsObject(row.data(), x)) mask.Plane.Set(x, y);
            }
        } else if (y < height) {
            rowTest.FillRow(mask.Plane, y, row.data(), flags);
        }
        // Rows come in order unless interlaced, so reading can stop after the last one needed.
        if (status == SPNG_EOI || (!interlaced && y + 1 >= height)) break;
    }
    return mask;
}
