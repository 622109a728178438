// Writes a large 32-bit label TIFF row by row, for the memory check of --labels on an image too
// large to hold twice: korvane_make_large_label_tiff SIDE COLUMNS ROWS PATH.
// SIDE × SIDE pixels, COLUMNS × ROWS cells on a grid, each an ellipse filling most of its grid
// cell, numbered 70,001 upward in a scattered order (sparse, large values, not in scan order).
// Deflate-compressed strips: the file stays small, and memory is one row.
#include <tiffio.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The first label: above 65,535, so only a 32-bit image holds it.
constexpr std::uint32_t kFirstLabel = 70001;
// Rows per strip: a strip of a 16,384-pixel row is 64 KiB, a few rows keep the strips few.
constexpr std::uint32_t kRowsPerStrip = 16;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s SIDE COLUMNS ROWS PATH\n", argv[0]);
        return 2;
    }
    const std::uint32_t side = static_cast<std::uint32_t>(std::atoi(argv[1]));
    const std::uint32_t columns = static_cast<std::uint32_t>(std::atoi(argv[2]));
    const std::uint32_t rows = static_cast<std::uint32_t>(std::atoi(argv[3]));
    TIFF* tiff = TIFFOpen(argv[4], "w");
    if (!tiff) return 1;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, side);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, side);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 32);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_UINT);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, kRowsPerStrip);
    const std::uint32_t cells = columns * rows;
    std::vector<std::uint32_t> row(side);
    for (std::uint32_t y = 0; y < side; ++y) {
        const std::uint64_t cellY = std::uint64_t{y} * rows / side;
        // The cell's middle and half height, in pixels; the ellipse fills nine tenths of it.
        const double top = static_cast<double>(cellY * side) / rows;
        const double height = static_cast<double>(side) / rows;
        const double dy = (y + 0.5 - top - height / 2) / (0.45 * height);
        for (std::uint32_t x = 0; x < side; ++x) {
            const std::uint64_t cellX = std::uint64_t{x} * columns / side;
            const double left = static_cast<double>(cellX * side) / columns;
            const double width = static_cast<double>(side) / columns;
            const double dx = (x + 0.5 - left - width / 2) / (0.45 * width);
            const std::uint64_t cell = cellY * columns + cellX;
            // Scattered: cell k gets number (k × a prime) mod cells, a permutation.
            const auto number = static_cast<std::uint32_t>(cell * 7919 % cells);
            row[x] = dx * dx + dy * dy <= 1.0 ? kFirstLabel + number : 0;
        }
        if (TIFFWriteScanline(tiff, row.data(), y, 0) < 0) return 1;
    }
    TIFFClose(tiff);
    return 0;
}
