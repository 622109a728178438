#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Colors.h"

using Bytes = std::vector<std::uint8_t>;

// A small picture as colours, row by row from the top.
struct Picture {
    int Width = 0;
    int Height = 0;
    std::vector<TColor> Colours;
    TColor At(int x, int y) const { return Colours[static_cast<std::size_t>(y * Width + x)]; }
};

// A picture drawn from text rows: '#' in the ink colour, anything else in the paper colour.
Picture PictureFromRows(const std::vector<std::string>& rows, TColor ink = clBlack,
                        TColor paper = clWhite);

// BMP files of a picture whose colours are all in kBmpPalette (for the indexed depths). Rows are
// stored bottom-up.
enum class BmpKind { Indexed4, Indexed8, Rle8, Bgr24, Bgrx32, Bitfields565, Bitfields32 };
extern const std::vector<TColor> kBmpPalette;
Bytes BmpFile(const Picture& picture, BmpKind kind);

// PNG files written by libspng: samples given row by row in the PNG's own layout (packed below
// 8 bits, 16-bit samples in the machine's byte order).
struct PngImage {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    std::uint8_t ColourType = 0;  // 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
    std::uint8_t BitDepth = 8;
    bool Interlaced = false;
    std::vector<TColor> Palette;
    Bytes Samples;
};
Bytes PngFile(const PngImage& image);

// A TIFF file written by libtiff: samples row by row in the TIFF's layout, as for PNG.
struct TiffImage {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    std::uint16_t BitsPerSample = 8;
    std::uint16_t SamplesPerPixel = 1;
    std::uint16_t Photometric = 1;  // 0 MinIsWhite, 1 MinIsBlack, 2 RGB, 3 palette
    std::uint16_t Compression = 1;  // 1 none
    std::uint32_t TileSize = 0;     // 0 for strips
    std::vector<TColor> Palette;
    Bytes Samples;
    std::uint16_t SampleFormat = 1;  // 1 unsigned, 2 signed (two's complement)
};
void WriteTiffFile(const std::string& path, const TiffImage& image);
// A multi-page TIFF, a directory for each page in order.
void WriteTiffStack(const std::string& path, const std::vector<TiffImage>& pages);

// Packs one sample per pixel (values below 2^bits) into rows of whole bytes, first pixel in the
// high bits.
Bytes PackRows(const std::vector<unsigned>& values, int width, int height, int bits);
// 16-bit samples in the machine's byte order.
Bytes Samples16(const std::vector<unsigned>& values);

// How an array lies in a NumPy .npy file.
struct NpyLayout {
    std::string Descr;  // '<u2', '>i4', '|u1', ...
    bool Fortran = false;
    int Version = 1;
};
// The file NumPy writes for a height x width array of the values (row after row) in the
// layout: the magic, the version, the header's length, the header padded with blanks to a
// multiple of 64 bytes and ended by a line feed, then the elements. `header` replaces the dict
// when given.
Bytes NpyFile(const std::vector<std::int64_t>& values, std::uint64_t width, std::uint64_t height,
              const NpyLayout& layout, const std::string& header = "");
