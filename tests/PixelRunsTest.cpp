// Runs of equal pixels found eight bytes at a time against a plain comparison pixel by pixel.
#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include "PixelRuns.h"

namespace {

using Runs = std::vector<std::pair<std::size_t, std::size_t>>;

// Each pixel compared whole with the one before it.
Runs PlainRuns(const std::vector<std::uint8_t>& row, std::size_t pixels, std::size_t pixelBytes) {
    Runs runs;
    for (std::size_t x = 0; x < pixels; ++x) {
        const bool same =
            x > 0 && std::equal(row.begin() + static_cast<long>(x * pixelBytes),
                                row.begin() + static_cast<long>((x + 1) * pixelBytes),
                                row.begin() + static_cast<long>((x - 1) * pixelBytes));
        if (same) {
            ++runs.back().second;
        } else {
            runs.emplace_back(x, 1);
        }
    }
    return runs;
}

// Seeded rows of runs of 1 to 40 pixels of 1 to 8 bytes, drawn from a few colours that differ in
// one byte only (so a change can fall on any byte of a pixel and of a word), and rows of noise.
TEST(PixelRuns, RunsFoundByWordsAreThePlainRuns) {
    std::mt19937 random(20261220);
    for (int trial = 0; trial < 2000; ++trial) {
        const std::size_t pixelBytes = 1 + random() % 8;
        const std::size_t pixels = random() % 120;
        std::vector<std::vector<std::uint8_t>> colours(3, std::vector<std::uint8_t>(pixelBytes));
        for (auto& colour : colours) {
            colour.assign(pixelBytes, 7);
            colour[random() % pixelBytes] = static_cast<std::uint8_t>(random() % 3);
        }
        std::vector<std::uint8_t> row;
        const bool noise = trial % 7 == 0;
        while (row.size() < pixels * pixelBytes) {
            const auto& colour = colours[random() % colours.size()];
            const std::size_t length = noise ? 1 : 1 + random() % 40;
            for (std::size_t i = 0; i < length; ++i)
                row.insert(row.end(), colour.begin(), colour.end());
        }
        row.resize(pixels * pixelBytes);
        Runs runs;
        ForEachRunOfPixels(
            row.data(), pixels, pixelBytes,
            [&](std::size_t first, std::size_t count) { runs.emplace_back(first, count); });
        EXPECT_EQ(runs, PlainRuns(row, pixels, pixelBytes))
            << "trial " << trial << ", " << pixels << " pixels of " << pixelBytes << " bytes";
    }
}

}  // namespace
