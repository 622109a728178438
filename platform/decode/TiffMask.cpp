#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "DecodeLimits.h"
#include "Decoders.h"
#include "Exceptions.h"
#include "PlaneRow.h"
#include "SourceReader.h"

namespace {

// The largest single allocation libtiff may make for one file (a strip or tile buffer): above
// the largest strip a mask within the decoder's limits needs, below what a hostile strip size
// (up to 2^64) would claim.
constexpr tmsize_t kMaxTiffAllocation = tmsize_t{256} << 20;

// Rows read per call on the RGBA path: a buffer of at most 32,768 x 64 x 4 bytes (8 MiB).
constexpr std::uint32_t kRgbaRowsPerRead = 64;

// The first error libtiff reports for one file; warnings are dropped. Nothing goes to stderr.
struct TiffMessages {
    std::string Error;
};

int CollectError(TIFF*, void* user, const char* module, const char* format, va_list arguments) {
    auto* messages = static_cast<TiffMessages*>(user);
    if (!messages->Error.empty()) return 1;
    // Long enough for any of libtiff's messages with a file name in it.
    char text[512];
    std::vsnprintf(text, sizeof text, format, arguments);
    messages->Error = text;
    if (module && *module) messages->Error = std::string(module) + ": " + messages->Error;
    return 1;
}

int IgnoreWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

// libtiff reports a few things before a file's own handlers exist or without a file; those must
// not print either.
void SilenceGlobalHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
    });
}

tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t size) {
    return static_cast<tmsize_t>(
        static_cast<SourceReader*>(handle)->Read(buffer, static_cast<std::size_t>(size)));
}
tmsize_t WriteProc(thandle_t, void*, tmsize_t) {
    return -1;
}
toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
    auto* reader = static_cast<SourceReader*>(handle);
    std::uint64_t base = 0;
    if (whence == SEEK_CUR) base = reader->Position();
    if (whence == SEEK_END) base = reader->Size();
    reader->Seek(base + offset);
    return reader->Position();
}
int CloseProc(thandle_t) {
    return 0;
}
toff_t SizeProc(thandle_t handle) {
    return static_cast<SourceReader*>(handle)->Size();
}
// A file held in memory is offered to libtiff as mapped: it then reads strips and tiles in
// place, and its RGBA reading of uncompressed one-sample tiles works (read through the procedures
// above, libtiff 4.5 refuses them with "Invalid tile byte count").
int MapProc(thandle_t handle, void** base, toff_t* size) {
    const auto* reader = static_cast<SourceReader*>(handle);
    const std::uint8_t* bytes = reader->InMemory();
    if (!bytes) return 0;
    *base = const_cast<std::uint8_t*>(bytes);
    *size = reader->Size();
    return 1;
}
void UnmapProc(thandle_t, void*, toff_t) {}

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffFile = std::unique_ptr<TIFF, TiffCloser>;

struct OptionsDeleter {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

class Tiff {
  public:
    explicit Tiff(const ByteSource& source) : reader_(source) {
        SilenceGlobalHandlers();
        const std::unique_ptr<TIFFOpenOptions, OptionsDeleter> options(TIFFOpenOptionsAlloc());
        TIFFOpenOptionsSetErrorHandlerExtR(options.get(), CollectError, &messages_);
        TIFFOpenOptionsSetWarningHandlerExtR(options.get(), IgnoreWarning, nullptr);
        TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kMaxTiffAllocation);
        file_.reset(TIFFClientOpenExt("mask", "r", &reader_, ReadProc, WriteProc, SeekProc,
                                      CloseProc, SizeProc, MapProc, UnmapProc, options.get()));
        if (!file_) Fail("not a readable TIFF file");
    }

    TIFF* Get() const { return file_.get(); }

    [[noreturn]] void Fail(const std::string& fallback) const {
        throw Exception("TIFF: " + (messages_.Error.empty() ? fallback : messages_.Error));
    }

    std::uint32_t Field32(ttag_t tag) const {
        std::uint32_t value = 0;
        TIFFGetField(file_.get(), tag, &value);
        return value;
    }
    std::uint16_t Field16(ttag_t tag) const {
        std::uint16_t value = 0;
        TIFFGetFieldDefaulted(file_.get(), tag, &value);
        return value;
    }

  private:
    SourceReader reader_;
    TiffMessages messages_;
    TiffFile file_;
};

// What an image's rows hold, for the kinds read natively, sample for sample, so that
// 16-bit samples meet the rule at full precision.
struct NativeLayout {
    std::uint16_t Bits = 0;
    std::uint16_t Samples = 0;
    std::uint16_t Photometric = 0;
    // Palette colours, 16 bits per channel (or 8 where every entry is below 256, as some
    // writers store them).
    std::uint16_t* Red = nullptr;
    std::uint16_t* Green = nullptr;
    std::uint16_t* Blue = nullptr;
    bool EightBitPalette = false;
};

bool ReadNativeLayout(const Tiff& tiff, NativeLayout& layout) {
    TIFF* file = tiff.Get();
    std::uint16_t photometric = 0;
    if (!TIFFGetField(file, TIFFTAG_PHOTOMETRIC, &photometric)) return false;
    if (tiff.Field16(TIFFTAG_PLANARCONFIG) != PLANARCONFIG_CONTIG ||
        tiff.Field16(TIFFTAG_SAMPLEFORMAT) != SAMPLEFORMAT_UINT)
        return false;
    layout.Bits = tiff.Field16(TIFFTAG_BITSPERSAMPLE);
    layout.Samples = tiff.Field16(TIFFTAG_SAMPLESPERPIXEL);
    layout.Photometric = photometric;
    switch (photometric) {
        case PHOTOMETRIC_MINISWHITE:
        case PHOTOMETRIC_MINISBLACK:
            return layout.Samples >= 1 &&
                   (layout.Bits == 1 || layout.Bits == 8 || layout.Bits == 16);
        case PHOTOMETRIC_RGB:
            return layout.Samples >= 3 && (layout.Bits == 8 || layout.Bits == 16);
        case PHOTOMETRIC_PALETTE: {
            if (layout.Samples != 1 || layout.Bits > 8 ||
                !TIFFGetField(file, TIFFTAG_COLORMAP, &layout.Red, &layout.Green, &layout.Blue))
                return false;
            const std::size_t entries = std::size_t{1} << layout.Bits;
            layout.EightBitPalette = true;
            for (std::size_t i = 0; i < entries; ++i) {
                if (layout.Red[i] > 255 || layout.Green[i] > 255 || layout.Blue[i] > 255)
                    layout.EightBitPalette = false;
            }
            return true;
        }
        default:
            return false;
    }
}

// The stored samples of a line as the format hands them on.
class LineSamples {
  public:
    LineSamples(const NativeLayout& layout, const SampleFormat& format, int width)
        : format_(format),
          stored_(layout.Samples),
          invert_(layout.Photometric == PHOTOMETRIC_MINISWHITE ? format.Largest() : 0),
          width_(width) {
        if (stored_ != format.Channels() || invert_ != 0)
            row_.resize(
                (std::size_t{format.BitsPerPixel()} * static_cast<std::size_t>(width) + 63) / 64);
    }

    const std::uint8_t* From(const std::uint8_t* line) {
        if (row_.empty()) return line;
        auto* out = reinterpret_cast<std::uint8_t*>(row_.data());
        const unsigned channels = format_.Channels();
        for (std::size_t x = 0; x < static_cast<std::size_t>(width_); ++x) {
            for (unsigned c = 0; c < channels; ++c) {
                const std::uint32_t value = SampleAt(line, format_.Bits, x * stored_ + c);
                PutSample(out, format_.Bits, x * channels + c, value ^ invert_);
            }
        }
        return out;
    }

  private:
    const SampleFormat& format_;
    unsigned stored_;
    std::uint32_t invert_;
    int width_;
    std::vector<std::uint64_t> row_;
};

SampleFormat NativeFormat(const NativeLayout& layout) {
    SampleFormat format;
    format.Bits = layout.Bits;
    switch (layout.Photometric) {
        case PHOTOMETRIC_PALETTE: {
            format.Kind = SampleKind::Palette;
            format.PaletteBits = layout.EightBitPalette ? 8 : 16;
            const std::uint16_t opaque = layout.EightBitPalette ? 255 : 65535;
            const std::size_t entries = std::size_t{1} << layout.Bits;
            for (std::size_t i = 0; i < entries; ++i)
                format.Palette.push_back({layout.Red[i], layout.Green[i], layout.Blue[i], opaque});
            break;
        }
        case PHOTOMETRIC_RGB:
            format.Kind = SampleKind::Rgb;
            break;
        default:
            format.Kind = SampleKind::Grey;
            break;
    }
    return format;
}

// Rows of a strip image, one scanline at a time.
template <typename UseRow>
void ReadStripRows(const Tiff& tiff, int height, UseRow useRow) {
    const tmsize_t lineSize = TIFFScanlineSize(tiff.Get());
    if (lineSize <= 0) tiff.Fail("no scanline size");
    std::vector<std::uint8_t> line(static_cast<std::size_t>(lineSize));
    for (int y = 0; y < height; ++y) {
        if (TIFFReadScanline(tiff.Get(), line.data(), static_cast<std::uint32_t>(y), 0) < 0)
            tiff.Fail("cannot read row " + std::to_string(y));
        useRow(y, line.data());
    }
}

// Rows of a tiled image: each band of tiles is read and laid out as whole scanlines. Tile
// widths are multiples of 16 pixels, so every tile starts on a whole byte.
template <typename UseRow>
void ReadTileRows(const Tiff& tiff, std::uint32_t imageWidth, int height, UseRow useRow) {
    TIFF* file = tiff.Get();
    const std::uint32_t tileWidth = tiff.Field32(TIFFTAG_TILEWIDTH);
    const std::uint32_t tileHeight = tiff.Field32(TIFFTAG_TILELENGTH);
    const tmsize_t tileSize = TIFFTileSize(file);
    const tmsize_t tileRowSize = TIFFTileRowSize(file);
    const tmsize_t lineSize = TIFFScanlineSize(file);
    if (tileWidth == 0 || tileHeight == 0 || tileSize <= 0 || tileRowSize <= 0 || lineSize <= 0 ||
        tileSize > kMaxTiffAllocation ||
        std::uint64_t{tileHeight} * static_cast<std::uint64_t>(lineSize) >
            static_cast<std::uint64_t>(kMaxTiffAllocation))
        tiff.Fail("unusable tile size");
    const auto line = static_cast<std::size_t>(lineSize);
    const auto tileRow = static_cast<std::size_t>(tileRowSize);
    std::vector<std::uint8_t> tile(static_cast<std::size_t>(tileSize));
    std::vector<std::uint8_t> band(std::size_t{tileHeight} * line);
    for (std::uint32_t top = 0; top < static_cast<std::uint32_t>(height); top += tileHeight) {
        for (std::uint32_t left = 0; left < imageWidth; left += tileWidth) {
            if (TIFFReadTile(file, tile.data(), left, top, 0, 0) < 0)
                tiff.Fail("cannot read the tile at " + std::to_string(left) + ", " +
                          std::to_string(top));
            // The byte where this tile's part of a scanline starts, and how much of it fits.
            const std::size_t start = tileRow * (left / tileWidth);
            const std::size_t length = std::min(tileRow, line - start);
            for (std::uint32_t r = 0; r < tileHeight; ++r)
                std::memcpy(&band[r * line + start], &tile[r * tileRow], length);
        }
        const std::uint32_t rows = std::min(tileHeight, static_cast<std::uint32_t>(height) - top);
        for (std::uint32_t r = 0; r < rows; ++r) useRow(static_cast<int>(top + r), &band[r * line]);
    }
}

void ReadNatively(const Tiff& tiff, const NativeLayout& layout, RowSink& sink,
                  const ImageExtent& extent) {
    const SampleFormat format = NativeFormat(layout);
    sink.Begin(extent, format);
    LineSamples samples(layout, format, extent.KeptWidth);
    auto useRow = [&](int y, const std::uint8_t* line) { sink.Row({y, samples.From(line), 0, 1}); };
    if (TIFFIsTiled(tiff.Get())) {
        ReadTileRows(tiff, static_cast<std::uint32_t>(extent.Width), extent.KeptHeight, useRow);
    } else {
        ReadStripRows(tiff, extent.KeptHeight, useRow);
    }
}

// Every other kind (separate planes, YCbCr, CMYK, 2 and 4-bit grey, ...) goes through
// libtiff's RGBA conversion, as 8-bit red, green, blue and alpha: 16-bit samples are cut to
// their high byte.
void ReadThroughRgba(const Tiff& tiff, RowSink& sink, const ImageExtent& extent) {
    // 1024 bytes: the size libtiff's RGBA functions require for their message.
    char message[1024] = "";
    if (!TIFFRGBAImageOK(tiff.Get(), message)) tiff.Fail(message);
    TIFFRGBAImage image{};
    if (!TIFFRGBAImageBegin(&image, tiff.Get(), 0, message)) tiff.Fail(message);
    const std::unique_ptr<TIFFRGBAImage, void (*)(TIFFRGBAImage*)> end(&image, TIFFRGBAImageEnd);
    image.req_orientation = ORIENTATION_TOPLEFT;

    SampleFormat format;
    format.Kind = SampleKind::Rgba;
    format.Bits = 8;
    sink.Begin(extent, format);
    const auto imageWidth = static_cast<std::uint32_t>(extent.Width);
    std::vector<std::uint32_t> raster(std::size_t{imageWidth} * kRgbaRowsPerRead);
    std::vector<std::uint8_t> row(std::size_t{4} * imageWidth);
    const auto height = static_cast<std::uint32_t>(extent.KeptHeight);
    for (std::uint32_t top = 0; top < height; top += kRgbaRowsPerRead) {
        const std::uint32_t rows = std::min(kRgbaRowsPerRead, height - top);
        image.row_offset = static_cast<int>(top);
        image.col_offset = 0;
        if (!TIFFRGBAImageGet(&image, raster.data(), imageWidth, rows))
            tiff.Fail("cannot read rows from " + std::to_string(top));
        for (std::uint32_t r = 0; r < rows; ++r) {
            const std::uint32_t* pixels = raster.data() + std::size_t{r} * imageWidth;
            for (std::size_t x = 0; x < imageWidth; ++x) {
                row[4 * x] = static_cast<std::uint8_t>(TIFFGetR(pixels[x]));
                row[4 * x + 1] = static_cast<std::uint8_t>(TIFFGetG(pixels[x]));
                row[4 * x + 2] = static_cast<std::uint8_t>(TIFFGetB(pixels[x]));
                row[4 * x + 3] = static_cast<std::uint8_t>(TIFFGetA(pixels[x]));
            }
            sink.Row({static_cast<int>(top + r), row.data(), 0, 1});
        }
    }
}

}  // namespace

// The first image of the file; its rows are taken as stored, top row first.
void DecodeTiffImage(const ByteSource& source, RowSink& sink, int limitWidth, int limitHeight) {
    const Tiff tiff(source);
    std::uint32_t imageWidth = 0, imageHeight = 0;
    if (!TIFFGetField(tiff.Get(), TIFFTAG_IMAGEWIDTH, &imageWidth) ||
        !TIFFGetField(tiff.Get(), TIFFTAG_IMAGELENGTH, &imageHeight) || imageWidth == 0 ||
        imageHeight == 0)
        tiff.Fail("no image size");
    CheckDecodedSize("TIFF", imageWidth, imageHeight);

    const ImageExtent extent{static_cast<int>(imageWidth), static_cast<int>(imageHeight),
                             KeptSide(static_cast<int>(imageWidth), limitWidth),
                             KeptSide(static_cast<int>(imageHeight), limitHeight)};
    NativeLayout layout;
    if (ReadNativeLayout(tiff, layout)) {
        ReadNatively(tiff, layout, sink, extent);
    } else {
        ReadThroughRgba(tiff, sink, extent);
    }
    sink.End();
}
