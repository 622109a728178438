// Writes the benchmarks' lesion: korvane_make_lesion_png WIDTH HEIGHT PATH [BITS], an 8-bit
// (or, with BITS 1, a 1-bit) grey PNG, or a TIFF where PATH ends in .tif, or an 8-bit grey JPEG
// of quality 90 (a common saving setting) where it ends in .jpg.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "LesionFiles.h"

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: %s WIDTH HEIGHT PATH [BITS: 8 or 1]\n", argv[0]);
        return 2;
    }
    const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
    const int bits = argc == 5 ? std::atoi(argv[4]) : 8;
    const std::string path = argv[3];
    if (path.ends_with(".jpg")) {
        WriteLesionJpeg(path, width, height, 90);
        return 0;
    }
    if (path.ends_with(".tif")) {
        WriteLesionTiff(path, width, height, bits);
        return 0;
    }
    const Bytes png = bits == 1 ? LesionOneBitPng(width, height) : LesionGreyPng(width, height);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return 0;
}
