// Decodes one mask file whole with the default rule and prints its size and object pixels: a
// program small enough that /usr/bin/time -v shows the decoder's own peak memory. With --bare,
// a PNG is only decoded by libspng into rows, nothing kept: the yardstick for a whole command.
#include <bit>
#include <climits>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "BareSpngDecode.h"
#include "DecodedMask.h"

int main(int argc, char** argv) {
    const bool bare = argc == 3 && std::strcmp(argv[1], "--bare") == 0;
    if (argc != 2 && !bare) {
        std::fprintf(stderr, "usage: %s [--bare] MASK\n", argv[0]);
        return 2;
    }
    try {
        if (bare) {
            std::printf("last row's bytes sum to %llu\n",
                        static_cast<unsigned long long>(DecodePngRowsOnly(argv[2])));
            return 0;
        }
        const DecodedMask mask = DecodeMaskFile(argv[1], {}, INT_MAX, INT_MAX);
        long objectPixels = 0;
        for (int y = 0; y < mask.Plane.Height(); ++y) {
            for (std::size_t w = 0; w < mask.Plane.WordsPerRow(); ++w)
                objectPixels += std::popcount(mask.Plane.Row(y)[w]);
        }
        std::printf("%d x %d, %ld object pixels\n", mask.Width, mask.Height, objectPixels);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
