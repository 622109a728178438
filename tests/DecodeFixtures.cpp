/*
 * Turns small in-memory pictures and sample arrays into encoded BMP, PNG, TIFF and NPY images. The
 * BMP and NPY bytes are laid out by hand, while PNG goes through libspng and TIFF through libtiff.
 * BMP, PNG and NPY come back as byte vectors, but TIFF goes to a file at a given path. PackRows
 * and Samples16 build sample bytes in layouts that the PNG and TIFF writers can take. Failures in
 * the guarded steps are reported by throwing.
 */
#include "DecodeFixtures.h"

#include <spng.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "MaskFixtures.h"

// Needs at least one row, because the width comes from the first one. Rows should be equally long,
// since the colours are appended in one run without row marks.
Picture PictureFromRows(const std::vector<std::string>& rows, TColor ink, TColor paper) {
    Picture picture{static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), {}};
    for (const std::string& row : rows) {
        for (char c : row) picture.Colours.push_back(c == '#' ? ink : paper);
    }
    return picture;
}

// The position is the stored index: white 0, grey 1, black 2. Both the pixel rows and the colour
// table of the indexed kinds follow this order.
const std::vector<TColor> kBmpPalette = {clWhite, RGBColor(128, 128, 128), clBlack};

namespace {

// Matches exactly, so an indexed BMP can only hold these palette colours; another colour throws
// instead of being rounded to a near one.
unsigned PaletteIndex(TColor colour) {
    const auto it = std::find(kBmpPalette.begin(), kBmpPalette.end(), colour);
    if (it == kBmpPalette.end()) throw std::logic_error("colour not in the BMP palette");
    return static_cast<unsigned>(it - kBmpPalette.begin());
}

std::uint8_t Red(TColor c) {
    return (c >> 16) & 0xFF;
}
std::uint8_t Green(TColor c) {
    return (c >> 8) & 0xFF;
}
std::uint8_t Blue(TColor c) {
    return c & 0xFF;
}

// One row, bottom row first, in the stored form of the kind.
Bytes StoredRow(const Picture& picture, int y, BmpKind kind) {
    Bytes row;
    for (int x = 0; x < picture.Width; ++x) {
        const TColor c = picture.At(x, y);
        switch (kind) {
            case BmpKind::Indexed4:
                // An even column opens a new byte with its index in the high four bits, and the
                // odd column after it fills the low four. Indices 2, 1, 2 give 0x21 0x20.
                if (x % 2 == 0)
                    row.push_back(static_cast<std::uint8_t>(PaletteIndex(c) << 4));
                else
                    row.back() = static_cast<std::uint8_t>(row.back() | PaletteIndex(c));
                break;
            case BmpKind::Indexed8:
            case BmpKind::Rle8:
                row.push_back(static_cast<std::uint8_t>(PaletteIndex(c)));
                break;
            case BmpKind::Bgr24:
                row.insert(row.end(), {Blue(c), Green(c), Red(c)});
                break;
            case BmpKind::Bgrx32:
                // An uncompressed 32-bit BMP has no meaning for the fourth byte. Being non-zero,
                // it shows up if a reader takes it for alpha.
                row.insert(row.end(), {Blue(c), Green(c), Red(c), 0x55});
                break;
            case BmpKind::Bitfields565: {
                // Keeps the top 5, 6 and 5 bits of red, green and blue. Grey 128 gives 16, 32 and
                // 16, hence 0x8410, stored low byte first as 10 84.
                const unsigned value = (Red(c) >> 3) << 11 | (Green(c) >> 2) << 5 | Blue(c) >> 3;
                row.insert(row.end(), {static_cast<std::uint8_t>(value & 0xFF),
                                       static_cast<std::uint8_t>(value >> 8)});
                break;
            }
            case BmpKind::Bitfields32:
                // Red in the low byte, blue in the third: the masks say so.
                row.insert(row.end(), {Red(c), Green(c), Blue(c), 0});
                break;
        }
    }
    if (kind == BmpKind::Rle8) {
        // Runs of equal indices, then an end of line.
        Bytes encoded;
        for (std::size_t x = 0; x < row.size();) {
            // A run is at least 1, so the loop always advances, and at most 255, because the count
            // is one byte. 300 equal pixels of index 2 become 255 2, 45 2. A count of 0 would be
            // read as an escape.
            std::size_t run = 1;
            while (x + run < row.size() && row[x + run] == row[x] && run < 255) ++run;
            encoded.insert(encoded.end(), {static_cast<std::uint8_t>(run), row[x]});
            x += run;
        }
        encoded.insert(encoded.end(), {0, 0});
        return encoded;
    }
    // BMP rows are padded to a multiple of four bytes: three 24-bit pixels take 9 bytes and are
    // stored as 12. The run-length form returned earlier, as it has no such padding.
    row.resize((row.size() + 3) / 4 * 4, 0);
    return row;
}

}  // namespace

Bytes BmpFile(const Picture& picture, BmpKind kind) {
    const bool indexed =
        kind == BmpKind::Indexed4 || kind == BmpKind::Indexed8 || kind == BmpKind::Rle8;
    const bool bitfields = kind == BmpKind::Bitfields565 || kind == BmpKind::Bitfields32;
    // Palette entries take four bytes each, and the bit-field kinds store three 32-bit masks, so
    // either table adds 12 bytes here.
    const std::size_t tableSize = indexed ? 4 * kBmpPalette.size() : bitfields ? 12 : 0;
    Bytes pixels;
    // A positive height in the header means the bottom row comes first, so the rows are walked
    // upwards.
    for (int y = picture.Height - 1; y >= 0; --y) {
        const Bytes row = StoredRow(picture, y, kind);
        pixels.insert(pixels.end(), row.begin(), row.end());
    }
    // 0 1 marks the end of the bitmap, after the last row's own end of line.
    if (kind == BmpKind::Rle8) pixels.insert(pixels.end(), {0, 1});

    // The file header takes 14 bytes and the info header 40, so the table starts at byte 54 and
    // the pixels directly follow it.
    const std::size_t offset = 14 + 40 + tableSize;
    Bytes bmp(offset, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    Put32(bmp, 2, static_cast<std::uint32_t>(offset + pixels.size()));
    Put32(bmp, 10, static_cast<std::uint32_t>(offset));
    Put32(bmp, 14, 40);
    Put32(bmp, 18, static_cast<std::uint32_t>(picture.Width));
    Put32(bmp, 22, static_cast<std::uint32_t>(picture.Height));
    Put16(bmp, 26, 1);
    // Looked up by the enum's numeric value, so the entries must stay in the order of the BmpKind
    // enumerators.
    const unsigned bits[] = {4, 8, 8, 24, 32, 16, 32};
    Put16(bmp, 28, bits[static_cast<int>(kind)]);
    // Compression codes: 1 is 8-bit run-length, 3 is bit fields, 0 is uncompressed.
    Put32(bmp, 30, kind == BmpKind::Rle8 ? 1 : bitfields ? 3 : 0);
    if (indexed) {
        // States the real number of colours; a zero would mean a full table of 16 or 256 entries,
        // and the pixel offset would not agree with it.
        Put32(bmp, 46, static_cast<std::uint32_t>(kBmpPalette.size()));
        for (std::size_t i = 0; i < kBmpPalette.size(); ++i) {
            const TColor c = kBmpPalette[i];
            // Table entries run blue, green, red, and their fourth byte stays zero from the
            // initial fill.
            bmp[54 + 4 * i] = Blue(c);
            bmp[55 + 4 * i] = Green(c);
            bmp[56 + 4 * i] = Red(c);
        }
    } else if (kind == BmpKind::Bitfields565) {
        // These masks must match the shifts in StoredRow: red in the top five bits, green in the
        // middle six, blue in the low five.
        Put32(bmp, 54, 0xF800);
        Put32(bmp, 58, 0x07E0);
        Put32(bmp, 62, 0x001F);
    } else if (kind == BmpKind::Bitfields32) {
        Put32(bmp, 54, 0x000000FF);
        Put32(bmp, 58, 0x0000FF00);
        Put32(bmp, 62, 0x00FF0000);
    }
    bmp.insert(bmp.end(), pixels.begin(), pixels.end());
    return bmp;
}

Bytes PngFile(const PngImage& image) {
    spng_ctx* context = spng_ctx_new(SPNG_CTX_ENCODER);
    spng_set_option(context, SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr header{image.Width,
                     image.Height,
                     image.BitDepth,
                     image.ColourType,
                     0,
                     0,
                     static_cast<std::uint8_t>(image.Interlaced ? 1 : 0)};
    // The first error is kept: each later step runs only while it is zero, so the message thrown
    // at the end names the step that failed first.
    int error = spng_set_ihdr(context, &header);
    if (!image.Palette.empty()) {
        spng_plte palette{};
        // The palette must fit the fixed 256-entry array of spng_plte.
        palette.n_entries = static_cast<std::uint32_t>(image.Palette.size());
        for (std::size_t i = 0; i < image.Palette.size(); ++i) {
            const TColor c = image.Palette[i];
            palette.entries[i] = {Red(c), Green(c), Blue(c), 255};
        }
        if (!error) error = spng_set_plte(context, &palette);
    }
    if (!error)
        error = spng_encode_image(context, image.Samples.data(), image.Samples.size(), SPNG_FMT_PNG,
                                  SPNG_ENCODE_FINALIZE);
    std::size_t length = 0;
    // The caller owns the returned buffer, so it outlives the context and is released with free
    // after copying. Freeing the context before the check covers the failure path too.
    void* buffer = error ? nullptr : spng_get_png_buffer(context, &length, &error);
    spng_ctx_free(context);
    if (!buffer) throw std::runtime_error(std::string("PNG fixture: ") + spng_strerror(error));
    Bytes bytes(static_cast<std::uint8_t*>(buffer), static_cast<std::uint8_t*>(buffer) + length);
    std::free(buffer);
    return bytes;
}

namespace {

// One page's directory and samples, written into the open file.
void WriteTiffPage(TIFF* tiff, const TiffImage& image) {
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, image.Width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, image.Height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, image.BitsPerSample);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, image.SamplesPerPixel);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, image.Photometric);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, image.Compression);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, image.SampleFormat);
    std::vector<std::uint16_t> red, green, blue;
    if (!image.Palette.empty()) {
        // libtiff reads a full 2^BitsPerSample entries from each channel, so a shorter palette is
        // filled up with zeros. It takes that count from the bit depth tag, which must therefore
        // be set before the colour map.
        const std::size_t entries = std::size_t{1} << image.BitsPerSample;
        red.assign(entries, 0);
        green.assign(entries, 0);
        blue.assign(entries, 0);
        for (std::size_t i = 0; i < image.Palette.size(); ++i) {
            // 257 takes an 8-bit value onto the 16-bit scale.
            red[i] = static_cast<std::uint16_t>(Red(image.Palette[i]) * 257);
            green[i] = static_cast<std::uint16_t>(Green(image.Palette[i]) * 257);
            blue[i] = static_cast<std::uint16_t>(Blue(image.Palette[i]) * 257);
        }
        TIFFSetField(tiff, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
    }
    // Rounds up to whole bytes: ten 1-bit pixels take 2 bytes.
    const std::size_t rowBytes =
        (std::size_t{image.Width} * image.BitsPerSample * image.SamplesPerPixel + 7) / 8;
    // libtiff takes a non-const buffer and may alter it while encoding, so it works on a copy.
    Bytes samples = image.Samples;
    if (image.TileSize == 0) {
        // Four rows to a strip, so a taller image spans several strips.
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 4u);
        for (std::uint32_t y = 0; y < image.Height; ++y)
            TIFFWriteScanline(tiff, samples.data() + y * rowBytes, y, 0);
    } else {
        // Tile widths are multiples of 16 pixels, so each tile row starts on a whole byte.
        const std::size_t tileRowBytes =
            std::size_t{image.TileSize} * image.BitsPerSample * image.SamplesPerPixel / 8;
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, image.TileSize);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, image.TileSize);
        Bytes tile(tileRowBytes * image.TileSize);
        for (std::uint32_t top = 0; top < image.Height; top += image.TileSize) {
            for (std::uint32_t left = 0; left < image.Width; left += image.TileSize) {
                // Tiles are written at full size even where they overhang the right or bottom
                // edge; clearing first leaves zeros there rather than pixels of the previous tile.
                std::fill(tile.begin(), tile.end(), 0);
                const std::size_t start = tileRowBytes * (left / image.TileSize);
                // With 8-bit grey, width 20 and tiles of 16, the second tile starts at byte 16 and
                // copies only the 4 bytes left in the row.
                const std::size_t length = std::min(tileRowBytes, rowBytes - start);
                for (std::uint32_t y = top; y < std::min(image.Height, top + image.TileSize); ++y)
                    std::memcpy(&tile[(y - top) * tileRowBytes], &samples[y * rowBytes + start],
                                length);
                TIFFWriteTile(tiff, tile.data(), left, top, 0, 0);
            }
        }
    }
}

}  // namespace

void WriteTiffFile(const std::string& path, const TiffImage& image) {
    WriteTiffStack(path, {image});
}

void WriteTiffStack(const std::string& path, const std::vector<TiffImage>& pages) {
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (!tiff) throw std::runtime_error("TIFF fixture: cannot create " + path);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // TIFFWriteDirectory starts a fresh directory, so every page has to set all its tags
        // again.
        WriteTiffPage(tiff, pages[i]);
        // The last page's directory is written when the file closes.
        if (i + 1 < pages.size()) TIFFWriteDirectory(tiff);
    }
    TIFFClose(tiff);
}

// Packs the first pixel into the highest bits and starts each row on a new byte. The depth must be
// 1, 2, 4 or 8, and each value must fit in it, as extra bits would spill into a neighbour.
Bytes PackRows(const std::vector<unsigned>& values, int width, int height, int bits) {
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * bits + 7) / 8;
    Bytes packed(rowBytes * static_cast<std::size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t bit = static_cast<std::size_t>(x) * bits;
            // At 2 bits, columns 0 to 3 shift by 6, 4, 2 and 0, so 1, 2, 3, 0 pack to 0x6C.
            const unsigned shift = 8 - static_cast<unsigned>(bits) - bit % 8;
            packed[y * rowBytes + bit / 8] |=
                static_cast<std::uint8_t>(values[static_cast<std::size_t>(y * width + x)] << shift);
        }
    }
    return packed;
}

Bytes Samples16(const std::vector<unsigned>& values) {
    Bytes bytes(values.size() * 2);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto value = static_cast<std::uint16_t>(values[i]);
        // Copies in the machine's own byte order, which libtiff and SPNG_FMT_PNG expect of 16-bit
        // samples.
        std::memcpy(&bytes[2 * i], &value, 2);
    }
    return bytes;
}

// Values are given row by row whatever the layout. A non-empty header replaces only the dictionary
// text; version, item size, byte order and element order still come from the layout.
Bytes NpyFile(const std::vector<std::int64_t>& values, std::uint64_t width, std::uint64_t height,
              const NpyLayout& layout, const std::string& header) {
    std::string dict = header.empty()
                           ? "{'descr': '" + layout.Descr +
                                 "', 'fortran_order': " + (layout.Fortran ? "True" : "False") +
                                 ", 'shape': (" + std::to_string(height) + ", " +
                                 std::to_string(width) + "), }"
                           : header;
    // Format version 1 stores the header length in two bytes, later versions in four.
    const std::size_t lengthBytes = layout.Version == 1 ? 2 : 4;
    const std::size_t prefix = 6 + 2 + lengthBytes;
    while ((prefix + dict.size() + 1) % 64 != 0) dict += ' ';
    // The padding loop already counted this newline, so the data starts at a multiple of 64. With
    // version 1, a 59-character dictionary gets 58 spaces and the newline, making 118, and 10 +
    // 118 = 128.
    dict += '\n';
    Bytes file = {0x93, 'N', 'U', 'M', 'P', 'Y', static_cast<std::uint8_t>(layout.Version), 0};
    for (std::size_t i = 0; i < lengthBytes; ++i) {
        file.push_back(static_cast<std::uint8_t>(dict.size() >> (8 * i)));
    }
    file.insert(file.end(), dict.begin(), dict.end());
    // The item size is the single digit after the byte order and type letter, as 2 in "<u2".
    const auto bytes = static_cast<unsigned>(layout.Descr.at(2) - '0');
    const bool big = layout.Descr[0] == '>';
    // For height 2 and width 3, Fortran order visits indices 0, 3, 1, 4, 2, 5. This needs exactly
    // width times height values.
    for (std::uint64_t i = 0; i < values.size(); ++i) {
        // Fortran order stores column after column.
        const std::uint64_t index = layout.Fortran ? (i % height) * width + i / height : i;
        // Going through unsigned keeps the two's complement bits, so -2 as a little-endian
        // two-byte item is FE FF.
        const auto value = static_cast<std::uint64_t>(values[index]);
        for (unsigned b = 0; b < bytes; ++b) {
            const unsigned shift = 8 * (big ? bytes - 1 - b : b);
            file.push_back(static_cast<std::uint8_t>(value >> shift));
        }
    }
    return file;
}
