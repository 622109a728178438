#pragma once

#include <cstdint>
#include <vector>

#include "DecodeFixtures.h"

// A minimal uncompressed TIFF writer for tests and fuzzing seeds: either byte order, strips or
// tiles of any size (also the widths libtiff will not write, as some writers make them), one
// plane or one per sample, any orientation, bits and sample format.
struct TiffLayout {
    bool BigEndian = false;
    std::uint16_t Photometric = 1;
    std::uint16_t Bits = 8;
    std::uint16_t Samples = 1;
    bool Separate = false;
    bool Signed = false;
    bool Float = false;  // IEEE floating point (32-bit samples hold a float's bits)
    std::uint16_t Orientation = 1;
    std::uint16_t ExtraKind = 0;  // of the first extra sample: 0 unspecified, 1 or 2 alpha
    std::uint32_t TileWidth = 0;  // 0 for strips
    std::uint32_t TileHeight = 0;
    std::uint32_t RowsPerStrip = 1;
    std::vector<std::uint16_t> ColourMap;  // red entries, then green, then blue
    bool EightBitMap = false;              // a map made by a test: values below 256
};

// Stored samples (width x height x Samples, chunky order, below 2^Bits) written as the layout
// says: 16 and 32-bit samples in the file's byte order, smaller ones packed from each byte's
// high bit, every row starting on a whole byte.
Bytes TiffFileOf(const TiffLayout& layout, std::uint32_t width, std::uint32_t height,
                 const std::vector<std::uint32_t>& stored);
