// Writes N lesion-like 400 x 449 masks into a folder, for timing korvane-measure on a batch:
// lobed blobs of varied size, lobes and position.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "MaskFixtures.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: korvane_make_masks COUNT FOLDER\n");
        return 2;
    }
    const int count = std::stoi(argv[1]);
    // With a fixed seed and five draws per mask, a run of 10 writes the same masks as the first 10
    // of a run of 100.
    std::mt19937 random(2026);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    for (int i = 0; i < count; ++i) {
        const double size = 60 + 60 * uniform(random);
        // A whole number from 2 to 6, so that the outline closes where atan2 jumps from pi to -pi.
        const double lobes = 2 + std::floor(5 * uniform(random));
        const double depth = 0.05 + 0.2 * uniform(random);
        const double cx = 170 + 60 * uniform(random), cy = 190 + 70 * uniform(random);
        Mask mask{400, 449, {}};
        for (int y = 0; y < 449; ++y) {
            for (int x = 0; x < 400; ++x) {
                const double dx = x - cx, dy = y - cy, angle = std::atan2(dy, dx);
                // The index i turns the lobes from mask to mask. The radius stays within 120 ×
                // 1.25 = 150, so no blob reaches the border: the leftmost centre, 170, still
                // leaves 20 pixels.
                const double radius = size * (1 + depth * std::sin(lobes * angle + i));
                if (dx * dx + dy * dy * 1.2 <= radius * radius) mask.Black.emplace_back(x, y);
            }
        }
        const auto bytes = OneBitBmp(mask);
        char name[32];
        // Five padded digits keep name order equal to number order up to 99,999.
        std::snprintf(name, sizeof name, "/lesion%05d.bmp", i);
        std::ofstream(argv[2] + std::string(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    return 0;
}
