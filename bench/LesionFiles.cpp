/*
 * Draws one synthetic ellipse and encodes it in several image formats. A single inside test
 * decides every pixel, so equal sizes give the same shape in each format before any lossy coding.
 * PNG, TIFF and JPEG start from the same packed grey rows, while BMP starts from a list of black
 * pixels. PNG and BMP come back as bytes; TIFF and JPEG go straight to a path.
 */
#include "LesionFiles.h"

#include <cstdint>
#include <cstdio>
// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

#include <stdexcept>

#include "MaskFixtures.h"

namespace {

bool InLesion(int x, int y, int width, int height) {
    // The half axes are a third of each side, outline included: at width 300 the middle row is
    // black from x = 50 to 250.
    const double dx = (x - width / 2.0) / (width / 3.0), dy = (y - height / 2.0) / (height / 3.0);
    return dx * dx + dy * dy <= 1;
}

// Grey samples of `bits` (1 or 8), row by row, each row starting on a whole byte: black in the
// lesion, white around it.
Bytes LesionSamples(int width, int height, int bits) {
    // Rounds up to whole bytes: 10 one-bit pixels take (10 + 7) / 8 = 2.
    const std::size_t rowBytes =
        (static_cast<std::size_t>(width) * static_cast<unsigned>(bits) + 7) / 8;
    // All bits set is white at both depths, so the loop only clears lesion pixels and the padding
    // bits stay set.
    Bytes samples(rowBytes * static_cast<std::size_t>(height), 0xFF);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = samples.data() + static_cast<std::size_t>(y) * rowBytes;
        for (int x = 0; x < width; ++x) {
            if (!InLesion(x, y, width, height)) continue;
            if (bits == 8) {
                row[x] = 0;
            } else {
                // The leftmost pixel is the highest bit: x = 10 clears 0x20 in byte 1.
                row[x / 8] = static_cast<std::uint8_t>(row[x / 8] & ~(0x80u >> (x % 8)));
            }
        }
    }
    return samples;
}

PngImage LesionPng(int width, int height, int bits) {
    return {static_cast<std::uint32_t>(width),
            static_cast<std::uint32_t>(height),
            0,
            static_cast<std::uint8_t>(bits),
            false,
            {},
            LesionSamples(width, height, bits)};
}

}  // namespace

Bytes LesionGreyPng(int width, int height) {
    return PngFile(LesionPng(width, height, 8));
}

Bytes LesionOneBitPng(int width, int height) {
    return PngFile(LesionPng(width, height, 1));
}

void WriteLesionTiff(const std::string& path, int width, int height, int bits) {
    TiffImage image;
    image.Width = static_cast<std::uint32_t>(width);
    image.Height = static_cast<std::uint32_t>(height);
    image.BitsPerSample = static_cast<std::uint16_t>(bits);
    image.Samples = LesionSamples(width, height, bits);
    WriteTiffFile(path, image);
}

Bytes LesionOneBitBmp(int width, int height) {
    Mask mask{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (InLesion(x, y, width, height)) mask.Black.emplace_back(x, y);
        }
    }
    return OneBitBmp(mask);
}

void WriteLesionJpeg(const std::string& path, int width, int height, int quality) {
    const Bytes samples = LesionSamples(width, height, 8);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) throw std::runtime_error("cannot write " + path);
    // libjpeg's default error handler ends the program on a failure: enough for a generator.
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    // Needs in_color_space set already, and resets the quality, so jpeg_set_quality must follow.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row =
            const_cast<JSAMPROW>(samples.data() + static_cast<std::size_t>(info.next_scanline) *
                                                      static_cast<std::size_t>(width));
        // Advances next_scanline, which ends the loop.
        jpeg_write_scanlines(&info, &row, 1);
    }
    // Writes out what libjpeg still buffers, so the file must still be open.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}
