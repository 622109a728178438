// Decodes mask files whole with the default rule and prints each one's size and object pixels: a
// program small enough that /usr/bin/time -v shows the decoder's own peak memory. With --bare,
// a PNG is only decoded by libspng into rows and a JPEG by libjpeg-turbo, nothing kept: the
// yardstick for a whole command (several files make a batch to time).
#include <bit>
#include <climits>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "BareJpegDecode.h"
#include "BareSpngDecode.h"
#include "DecodedMask.h"

int main(int argc, char** argv) {
    const bool bare = argc >= 2 && std::strcmp(argv[1], "--bare") == 0;
    const int first = bare ? 2 : 1;
    if (argc <= first) {
        std::fprintf(stderr, "usage: %s [--bare] MASK...\n", argv[0]);
        return 2;
    }
    try {
        for (int i = first; i < argc; ++i) {
            if (bare) {
                const std::string path = argv[i];
                const bool jpeg = path.ends_with(".jpg") || path.ends_with(".jpeg");
                const std::uint64_t sum = jpeg ? DecodeJpegRowsOnly(path) : DecodePngRowsOnly(path);
                std::printf("last row's bytes sum to %llu\n", static_cast<unsigned long long>(sum));
                continue;
            }
            const DecodedMask mask = DecodeMaskFile(argv[i], {}, INT_MAX, INT_MAX);
            long objectPixels = 0;
            for (int y = 0; y < mask.Plane.Height(); ++y) {
                for (std::size_t w = 0; w < mask.Plane.WordsPerRow(); ++w)
                    objectPixels += std::popcount(mask.Plane.Row(y)[w]);
            }
            std::printf("%d x %d, %ld object pixels\n", mask.Width, mask.Height, objectPixels);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
