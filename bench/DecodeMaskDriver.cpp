// Decodes one mask file whole with the default rule and prints its size and object pixels: a
// program small enough that /usr/bin/time -v shows the decoder's own peak memory.
#include <bit>
#include <climits>
#include <cstdio>

#include "DecodedMask.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s MASK\n", argv[0]);
        return 2;
    }
    try {
        const DecodedMask mask = DecodeMaskFile(argv[1], {}, INT_MAX, INT_MAX);
        long objectPixels = 0;
        for (int y = 0; y < mask.Plane.Height(); ++y) {
            for (std::size_t w = 0; w < mask.Plane.WordsPerRow(); ++w)
                objectPixels += std::popcount(mask.Plane.Row(y)[w]);
        }
        std::printf("%d x %d, %ld object pixels\n", mask.Width, mask.Height, objectPixels);
    } catch (const Exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
