// Writes the benchmarks' lesion as an 8-bit grey PNG: korvane_make_lesion_png WIDTH HEIGHT PATH.
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "LesionFiles.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s WIDTH HEIGHT PATH\n", argv[0]);
        return 2;
    }
    const Bytes png = LesionGreyPng(std::atoi(argv[1]), std::atoi(argv[2]));
    std::ofstream(argv[3], std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return 0;
}
