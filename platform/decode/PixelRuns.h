#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little,
              "runs are found by reading eight bytes as one little-endian word");

// Calls run(first, count) for each run of equal pixels of a row, left to right: `pixels` pixels
// of `pixelBytes` bytes each. A pixel continues the run while each of its bytes equals the byte
// one pixel before it, which is told eight bytes at a time: a mask's rows are a few long runs.
template <typename Run>
void ForEachRunOfPixels(const std::uint8_t* bytes, std::size_t pixels, std::size_t pixelBytes,
                        const Run& run) {
    const std::size_t total = pixels * pixelBytes;
    for (std::size_t first = 0; first < pixels;) {
        // The first byte, from the second pixel on, that differs from the byte a pixel before.
        std::size_t differs = (first + 1) * pixelBytes;
        while (differs + 8 <= total) {
            std::uint64_t here = 0, before = 0;
            std::memcpy(&here, bytes + differs, 8);
            std::memcpy(&before, bytes + differs - pixelBytes, 8);
            if (here != before) {
                // Little-endian: the first byte that differs is the lowest one set.
                differs += static_cast<std::size_t>(std::countr_zero(here ^ before) / 8);
                break;
            }
            differs += 8;
        }
        if (differs + 8 > total) {
            while (differs < total && bytes[differs] == bytes[differs - pixelBytes]) ++differs;
        }
        // The pixel holding that byte starts the next run.
        const std::size_t end = differs / pixelBytes;
        run(first, end - first);
        first = end;
    }
}
