#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "ByteSource.h"
#include "DecodeLimits.h"
#include "Decoders.h"
#include "Exceptions.h"
#include "FloatScale.h"
#include "Limits.h"
#include "OrientedRows.h"
#include "TiffFile.h"

namespace {

// Rows read per call on the RGBA path: a buffer of at most 32,768 x 64 x 4 bytes (8 MiB).
constexpr std::uint32_t kRgbaRowsPerRead = 64;

// Rows of separate planes are gathered a band at a time, so that libtiff decodes each plane's
// strip once rather than once a row; 64 MiB of band bounds that for single-strip files.
constexpr std::uint64_t kMaxBandBytes = std::uint64_t{64} << 20;

// What a file read natively stores and what it hands on: samples at their own size, so that
// 16-bit samples meet a rule at full precision and labels keep their values.
struct NativeLayout {
    SampleFormat Format;
    unsigned StoredSamples = 1;  // samples per pixel in the file
    bool Separate = false;       // one plane per sample
    bool MinIsWhite = false;     // grey with white at 0: handed on turned over
};

bool IsGreyDepth(unsigned bits) {
    return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16 || bits == 32;
}

// Whether the first sample past the colour ones is an alpha channel.
bool FirstExtraIsAlpha(TIFF* file, unsigned colourSamples, unsigned samples) {
    if (samples <= colourSamples) return false;
    std::uint16_t count = 0;
    std::uint16_t* kinds = nullptr;
    if (!TIFFGetFieldDefaulted(file, TIFFTAG_EXTRASAMPLES, &count, &kinds) || count == 0 || !kinds)
        return false;
    return kinds[0] == EXTRASAMPLE_ASSOCALPHA || kinds[0] == EXTRASAMPLE_UNASSALPHA;
}

// Grey (MinIsBlack, MinIsWhite) of 1 to 32 bits, signed from 8 bits; RGB of 8 or 16 bits;
// palettes of 1 to 8 bits; each in one plane or one plane per sample. Anything else is read
// through libtiff's RGBA conversion.
std::optional<NativeLayout> ReadNativeLayout(const Tiff& tiff) {
    TIFF* file = tiff.Get();
    std::uint16_t photometric = 0;
    if (!TIFFGetField(file, TIFFTAG_PHOTOMETRIC, &photometric)) return std::nullopt;
    const std::uint16_t planar = tiff.Field16(TIFFTAG_PLANARCONFIG);
    const std::uint16_t sampleFormat = tiff.Field16(TIFFTAG_SAMPLEFORMAT);
    if (planar != PLANARCONFIG_CONTIG && planar != PLANARCONFIG_SEPARATE) return std::nullopt;
    if (sampleFormat != SAMPLEFORMAT_UINT && sampleFormat != SAMPLEFORMAT_INT) return std::nullopt;
    const bool isSigned = sampleFormat == SAMPLEFORMAT_INT;

    NativeLayout layout;
    layout.StoredSamples = tiff.Field16(TIFFTAG_SAMPLESPERPIXEL);
    layout.Separate = planar == PLANARCONFIG_SEPARATE && layout.StoredSamples > 1;
    SampleFormat& format = layout.Format;
    format.Bits = tiff.Field16(TIFFTAG_BITSPERSAMPLE);
    const unsigned bits = format.Bits;
    const unsigned samples = layout.StoredSamples;
    switch (photometric) {
        case PHOTOMETRIC_MINISWHITE:
        case PHOTOMETRIC_MINISBLACK:
            if (samples < 1 || !IsGreyDepth(bits) || (isSigned && bits < 8)) return std::nullopt;
            format.Signed = isSigned;
            layout.MinIsWhite = photometric == PHOTOMETRIC_MINISWHITE;
            format.TurnedOver = layout.MinIsWhite;
            format.Kind =
                !isSigned && (bits == 8 || bits == 16) && FirstExtraIsAlpha(file, 1, samples)
                    ? SampleKind::GreyAlpha
                    : SampleKind::Grey;
            return layout;
        case PHOTOMETRIC_RGB:
            if (samples < 3 || (bits != 8 && bits != 16) || isSigned) return std::nullopt;
            format.Kind = FirstExtraIsAlpha(file, 3, samples) ? SampleKind::Rgba : SampleKind::Rgb;
            return layout;
        case PHOTOMETRIC_PALETTE: {
            std::uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
            if (samples != 1 || bits < 1 || bits > 8 || isSigned ||
                !TIFFGetField(file, TIFFTAG_COLORMAP, &red, &green, &blue))
                return std::nullopt;
            format.Kind = SampleKind::Palette;
            const std::size_t entries = std::size_t{1} << bits;
            // Colours have 16 bits, or 8 where every entry is below 256, as some writers store
            // them.
            const bool eightBit =
                std::all_of(red, red + entries, [](auto v) { return v < 256; }) &&
                std::all_of(green, green + entries, [](auto v) { return v < 256; }) &&
                std::all_of(blue, blue + entries, [](auto v) { return v < 256; });
            format.PaletteBits = eightBit ? 8 : 16;
            const std::uint16_t opaque = eightBit ? 255 : 65535;
            for (std::size_t i = 0; i < entries; ++i)
                format.Palette.push_back({red[i], green[i], blue[i], opaque});
            return layout;
        }
        default:
            return std::nullopt;
    }
}

// Copies `count` bits from the start of `source` to bit `offset` of `destination` (bits counted
// from each byte's high bit), leaving the destination's other bits alone.
void CopyBits(std::uint8_t* destination, std::size_t offset, const std::uint8_t* source,
              std::size_t count) {
    if (offset % 8 == 0) {
        std::memcpy(destination + offset / 8, source, count / 8);
        if (count % 8 == 0) return;
        const auto keep = static_cast<std::uint8_t>(0xFFu >> (count % 8));
        std::uint8_t& last = destination[(offset + count) / 8];
        last = static_cast<std::uint8_t>((last & keep) | (source[count / 8] & ~keep));
        return;
    }
    // Tiles whose rows start within a byte: rare enough to go bit by bit.
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned bit = (source[i / 8] >> (7 - i % 8)) & 1u;
        const std::size_t to = offset + i;
        const auto mask = static_cast<std::uint8_t>(0x80u >> (to % 8));
        destination[to / 8] = static_cast<std::uint8_t>(bit ? destination[to / 8] | mask
                                                            : destination[to / 8] & ~mask);
    }
}

// Stored rows of a natively read image, whole, in the layout's format: each band of rows (a
// row of tiles, or a run of strip rows) is gathered plane by plane, then interleaved.
class NativeRows {
  public:
    NativeRows(const Tiff& tiff, const NativeLayout& layout, std::uint32_t width)
        : tiff_(tiff), layout_(layout), width_(width) {
        const SampleFormat& format = layout.Format;
        // Separate planes past the channels handed on are never read.
        planes_ = layout.Separate ? format.Channels() : 1;
        planeBitsPerPixel_ =
            std::size_t{format.Bits} * (layout.Separate ? 1 : layout.StoredSamples);
        lineBytes_ = (planeBitsPerPixel_ * width + 7) / 8;
        tiled_ = TIFFIsTiled(tiff.Get()) != 0;
        if (tiled_) {
            tileWidth_ = tiff.Field32(TIFFTAG_TILEWIDTH);
            bandRows_ = tiff.Field32(TIFFTAG_TILELENGTH);
            const tmsize_t tileSize = TIFFTileSize(tiff.Get());
            const tmsize_t tileRowSize = TIFFTileRowSize(tiff.Get());
            if (tileWidth_ == 0 || bandRows_ == 0 || tileSize <= 0 || tileRowSize <= 0 ||
                tileSize > kMaxTiffAllocation ||
                std::uint64_t{bandRows_} * lineBytes_ * planes_ >
                    static_cast<std::uint64_t>(kMaxTiffAllocation))
                tiff.Fail("unusable tile size");
            tileRowBytes_ = static_cast<std::size_t>(tileRowSize);
            // libtiff's idea of a tile row must be the layout's, or the copies would overrun.
            if (tileRowBytes_ != (planeBitsPerPixel_ * tileWidth_ + 7) / 8)
                tiff.Fail("unusable tile row size");
            tile_.resize(static_cast<std::size_t>(tileSize));
        } else {
            // libtiff writes a whole scanline into each line of the band.
            if (static_cast<std::size_t>(TIFFScanlineSize(tiff.Get())) != lineBytes_)
                tiff.Fail("unusable scanline size");
            std::uint32_t rowsPerStrip = 0;
            TIFFGetFieldDefaulted(tiff.Get(), TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
            const std::uint64_t bandLimit = std::max<std::uint64_t>(
                1, kMaxBandBytes / (std::uint64_t{lineBytes_} * planes_ + 1));
            bandRows_ = static_cast<std::uint32_t>(
                std::min<std::uint64_t>({rowsPerStrip == 0 ? 1 : rowsPerStrip, bandLimit}));
            // One plane in one band row needs no band: each scanline goes straight on.
            if (planes_ == 1) bandRows_ = 1;
        }
        band_.resize(std::size_t{bandRows_} * lineBytes_ * planes_ + 8);
        // Rows are rebuilt when planes are interleaved, samples dropped, or grey turned over
        // beside an alpha that stays as it is.
        const bool interleave = planes_ > 1 || layout.StoredSamples != format.Channels() ||
                                (layout.MinIsWhite && format.Channels() > 1);
        if (interleave) row_.resize((std::size_t{format.BitsPerPixel()} * width + 63) / 64 + 1);
    }

    // Stored rows first to end - 1, in order.
    template <typename Put>
    void Read(std::uint32_t first, std::uint32_t end, Put put) {
        for (std::uint32_t top = first - first % bandRows_; top < end; top += bandRows_) {
            const std::uint32_t bandEnd = std::min(end, top + bandRows_);
            for (unsigned plane = 0; plane < planes_; ++plane) {
                if (tiled_) {
                    ReadTileBand(top, plane);
                } else {
                    ReadStripBand(std::max(first, top), bandEnd, top, plane);
                }
            }
            for (std::uint32_t r = std::max(first, top); r < bandEnd; ++r)
                put(static_cast<int>(r), Compose(r - top));
        }
    }

  private:
    std::uint8_t* Line(unsigned plane, std::uint32_t rowInBand) {
        return band_.data() + (std::size_t{plane} * bandRows_ + rowInBand) * lineBytes_;
    }

    void ReadStripBand(std::uint32_t from, std::uint32_t end, std::uint32_t top, unsigned plane) {
        for (std::uint32_t r = from; r < end; ++r) {
            if (TIFFReadScanline(tiff_.Get(), Line(plane, r - top), r,
                                 static_cast<std::uint16_t>(plane)) < 0)
                tiff_.Fail("cannot read row " + std::to_string(r));
        }
    }

    // Each tile of the band's row of tiles is read and its rows laid into whole lines, at the
    // bit where the tile's first column lies.
    void ReadTileBand(std::uint32_t top, unsigned plane) {
        for (std::uint32_t left = 0; left < width_; left += tileWidth_) {
            if (TIFFReadTile(tiff_.Get(), tile_.data(), left, top, 0,
                             static_cast<std::uint16_t>(plane)) < 0)
                tiff_.Fail("cannot read the tile at " + std::to_string(left) + ", " +
                           std::to_string(top));
            const std::size_t columns = std::min(tileWidth_, width_ - left);
            for (std::uint32_t r = 0; r < bandRows_; ++r) {
                CopyBits(Line(plane, r), planeBitsPerPixel_ * left, &tile_[r * tileRowBytes_],
                         planeBitsPerPixel_ * columns);
            }
        }
    }

    // Row `rowInBand` of the band with the format's channels in order, grey turned over for
    // MinIsWhite.
    const std::uint8_t* Compose(std::uint32_t rowInBand) {
        const SampleFormat& format = layout_.Format;
        if (row_.empty()) {
            std::uint8_t* line = Line(0, rowInBand);
            // One grey channel alone: every bit of the row is a sample's, so it all turns over.
            if (layout_.MinIsWhite) {
                for (std::size_t i = 0; i < lineBytes_; ++i)
                    line[i] = static_cast<std::uint8_t>(~line[i]);
            }
            return line;
        }
        auto* out = reinterpret_cast<std::uint8_t*>(row_.data());
        const unsigned channels = format.Channels();
        const std::uint32_t invert = layout_.MinIsWhite ? format.Largest() : 0;
        for (std::size_t x = 0; x < width_; ++x) {
            for (unsigned c = 0; c < channels; ++c) {
                const std::uint32_t value =
                    layout_.Separate
                        ? SampleAt(Line(c, rowInBand), format.Bits, x)
                        : SampleAt(Line(0, rowInBand), format.Bits, x * layout_.StoredSamples + c);
                PutSample(out, format.Bits, x * channels + c, c == 0 ? value ^ invert : value);
            }
        }
        return out;
    }

    const Tiff& tiff_;
    const NativeLayout& layout_;
    std::uint32_t width_;
    unsigned planes_ = 1;
    std::size_t planeBitsPerPixel_ = 0;
    std::size_t lineBytes_ = 0;
    bool tiled_ = false;
    std::uint32_t tileWidth_ = 0;
    std::size_t tileRowBytes_ = 0;
    std::uint32_t bandRows_ = 1;
    std::vector<std::uint8_t> tile_;
    std::vector<std::uint8_t> band_;
    std::vector<std::uint64_t> row_;
};

// ---- Floating-point grey, as tifffile and ImageJ save a thresholded or probability image ----

// Whether the file's samples are floating point; then the grey layout read, or a failure for any
// other.
std::optional<NativeLayout> FloatGreyLayout(const Tiff& tiff) {
    if (tiff.Field16(TIFFTAG_SAMPLEFORMAT) != SAMPLEFORMAT_IEEEFP) return std::nullopt;
    std::uint16_t photometric = 0;
    TIFFGetField(tiff.Get(), TIFFTAG_PHOTOMETRIC, &photometric);
    const unsigned bits = tiff.Field16(TIFFTAG_BITSPERSAMPLE);
    if ((photometric != PHOTOMETRIC_MINISBLACK && photometric != PHOTOMETRIC_MINISWHITE) ||
        tiff.Field16(TIFFTAG_SAMPLESPERPIXEL) != 1 || (bits != 32 && bits != 64))
        tiff.Fail(
            "floating-point samples are read as grey of 32 or 64 bits, one sample a pixel "
            "(this file has " +
            std::to_string(tiff.Field16(TIFFTAG_SAMPLESPERPIXEL)) + " of " + std::to_string(bits) +
            " bits, photometric " + std::to_string(photometric) + ")");
    NativeLayout layout;
    layout.Format.Kind = SampleKind::Grey;
    layout.Format.Bits = bits;
    // Turned over after scaling (FloatScale), not bit by bit as integers are.
    layout.MinIsWhite = photometric == PHOTOMETRIC_MINISWHITE;
    return layout;
}

double FloatSampleAt(const std::uint8_t* samples, unsigned bits, std::size_t x) {
    if (bits == 32) {
        float value = 0;
        std::memcpy(&value, samples + 4 * x, sizeof value);
        return value;
    }
    double value = 0;
    std::memcpy(&value, samples + 8 * x, sizeof value);
    return value;
}

// The image's samples, each checked to be a finite number, then the kept rows as 16-bit grey
// on the scale of the range they use; a second reading of the rows, so that nothing of the
// image is held.
void ReadFloatGrey(const Tiff& tiff, const NativeLayout& layout, OrientedRows& oriented,
                   std::uint32_t width, std::uint32_t height) {
    const unsigned bits = layout.Format.Bits;
    NativeLayout plain = layout;
    plain.MinIsWhite = false;
    NativeRows rows(tiff, plain, width);
    double lowest = INFINITY, highest = -INFINITY;
    rows.Read(0, height, [&](int r, const std::uint8_t* samples) {
        for (std::size_t x = 0; x < width; ++x) {
            const double value = FloatSampleAt(samples, bits, x);
            if (!std::isfinite(value))
                tiff.Fail(std::string("the sample at stored row ") + std::to_string(r) +
                          ", column " + std::to_string(x) + " is " +
                          (std::isnan(value) ? "NaN (not a number)" : "infinite") +
                          ": a floating-point mask holds finite numbers");
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
        }
    });
    const FloatScale scale(lowest, highest);
    SampleFormat format;
    format.Kind = SampleKind::Grey;
    format.Bits = 16;
    format.FromFloat = true;
    oriented.Begin(format);
    std::vector<std::uint16_t> levels(width);
    const std::uint16_t invert = layout.MinIsWhite ? 65535 : 0;
    rows.Read(static_cast<std::uint32_t>(oriented.FirstStoredRow()),
              static_cast<std::uint32_t>(oriented.EndStoredRow()),
              [&](int r, const std::uint8_t* samples) {
                  for (std::size_t x = 0; x < width; ++x)
                      levels[x] = static_cast<std::uint16_t>(
                          scale.Level(FloatSampleAt(samples, bits, x)) ^ invert);
                  oriented.Put(r, reinterpret_cast<const std::uint8_t*>(levels.data()));
              });
    oriented.End();
}

// Every other kind (YCbCr, CMYK, Lab, ...) goes through libtiff's RGBA
// conversion, as 8-bit red, green, blue and alpha, in stored order: libtiff is asked for the
// file's own orientation, so it turns nothing over, and OrientedRows does it for every path alike.
void ReadThroughRgba(const Tiff& tiff, OrientedRows& oriented, std::uint32_t width) {
    // 1024 bytes: the size libtiff's RGBA functions require for their message.
    char message[1024] = "";
    if (!TIFFRGBAImageOK(tiff.Get(), message)) tiff.Fail(message);
    TIFFRGBAImage image{};
    if (!TIFFRGBAImageBegin(&image, tiff.Get(), 0, message)) tiff.Fail(message);
    const std::unique_ptr<TIFFRGBAImage, void (*)(TIFFRGBAImage*)> end(&image, TIFFRGBAImageEnd);
    image.req_orientation = image.orientation;

    SampleFormat format;
    format.Kind = SampleKind::Rgba;
    format.Bits = 8;
    oriented.Begin(format);
    std::vector<std::uint32_t> raster(std::size_t{width} * kRgbaRowsPerRead);
    std::vector<std::uint8_t> row(std::size_t{4} * width);
    const auto last = static_cast<std::uint32_t>(oriented.EndStoredRow());
    for (auto top = static_cast<std::uint32_t>(oriented.FirstStoredRow()); top < last;
         top += kRgbaRowsPerRead) {
        const std::uint32_t rows = std::min(kRgbaRowsPerRead, last - top);
        image.row_offset = static_cast<int>(top);
        image.col_offset = 0;
        if (!TIFFRGBAImageGet(&image, raster.data(), width, rows))
            tiff.Fail("cannot read rows from " + std::to_string(top));
        for (std::uint32_t r = 0; r < rows; ++r) {
            const std::uint32_t* pixels = raster.data() + std::size_t{r} * width;
            for (std::size_t x = 0; x < width; ++x) {
                row[4 * x] = static_cast<std::uint8_t>(TIFFGetR(pixels[x]));
                row[4 * x + 1] = static_cast<std::uint8_t>(TIFFGetG(pixels[x]));
                row[4 * x + 2] = static_cast<std::uint8_t>(TIFFGetB(pixels[x]));
                row[4 * x + 3] = static_cast<std::uint8_t>(TIFFGetA(pixels[x]));
            }
            oriented.Put(static_cast<int>(top + r), row.data());
        }
    }
    oriented.End();
}

}  // namespace

std::size_t TiffPageCount(const ByteSource& source) {
    const Tiff tiff(source);
    std::size_t pages = 1;
    // Read one past the limit, so that a longer chain is told from one of exactly the limit;
    // libtiff ends a chain that loops back on itself.
    while (pages <= kMaxStackPages && TIFFReadDirectory(tiff.Get())) ++pages;
    return pages;
}

// The page the source names, shown as its Orientation says.
void DecodeTiffImage(const ByteSource& source, RowSink& sink, int limitWidth, int limitHeight) {
    const Tiff tiff(source);
    const std::size_t page = source.ImageIndex();
    if (page > 0 &&
        (page > kMaxStackPages || !TIFFSetDirectory(tiff.Get(), static_cast<tdir_t>(page))))
        tiff.Fail("no page " + std::to_string(page + 1));
    std::uint32_t width = 0, height = 0;
    if (!TIFFGetField(tiff.Get(), TIFFTAG_IMAGEWIDTH, &width) ||
        !TIFFGetField(tiff.Get(), TIFFTAG_IMAGELENGTH, &height) || width == 0 || height == 0)
        tiff.Fail("no image size");
    CheckDecodedSize("TIFF", width, height);

    OrientedRows oriented(sink, tiff.Field16(TIFFTAG_ORIENTATION), static_cast<int>(width),
                          static_cast<int>(height), limitWidth, limitHeight);
    if (const std::optional<NativeLayout> floats = FloatGreyLayout(tiff)) {
        ReadFloatGrey(tiff, *floats, oriented, width, height);
        return;
    }
    const std::optional<NativeLayout> layout = ReadNativeLayout(tiff);
    if (!layout) {
        ReadThroughRgba(tiff, oriented, width);
        return;
    }
    oriented.Begin(layout->Format);
    NativeRows rows(tiff, *layout, width);
    rows.Read(static_cast<std::uint32_t>(oriented.FirstStoredRow()),
              static_cast<std::uint32_t>(oriented.EndStoredRow()),
              [&](int r, const std::uint8_t* samples) { oriented.Put(r, samples); });
    oriented.End();
}
