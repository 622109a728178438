// 8-bit grey rows read sixteen samples at a time against the plain loops, sample by sample.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "GreyRowScan.h"

namespace {

// Seeded rows of every kind a grey mask or photo has: noise, short and long runs of 0 and 255
// with ringing beside the edges, and levels on and next to every bound compared with. Widths run
// past 4080 samples (255 blocks of 16, where the byte counts are summed) and start at any byte.
struct GreyRows {
    std::mt19937 Random{20270101};

    std::vector<std::uint8_t> Next(int width, int offset) {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(offset + width), 0x5A);
        std::uint8_t* row = bytes.data() + offset;
        const auto kind = static_cast<unsigned>(Random() % 4);
        const std::uint8_t bounds[] = {0, 1, 32, 33, 34, 127, 128, 221, 222, 223, 254, 255};
        std::uint8_t level = Random() % 2 ? 255 : 0;
        int burst = 0;
        for (int x = 0; x < width; ++x) {
            if (kind == 0) {
                row[x] = static_cast<std::uint8_t>(Random());
            } else if (kind == 1) {
                if (Random() % 50 == 0) level = 255 - level;
                // Ringing: a few samples off the level now and then.
                row[x] = Random() % 20 == 0 ? static_cast<std::uint8_t>(level ? 255 - Random() % 40
                                                                              : Random() % 40)
                                            : level;
            } else if (kind == 2) {
                row[x] = bounds[Random() % std::size(bounds)];
            } else {
                // Long runs of 0 and 255, whole words of one level, with a burst of ringing
                // here and there.
                if (Random() % 300 == 0) level = 255 - level;
                if (burst == 0 && Random() % 200 == 0) burst = 8;
                row[x] = burst > 0 ? static_cast<std::uint8_t>(Random()) : level;
                burst = burst > 0 ? burst - 1 : 0;
            }
        }
        return bytes;
    }
};

TEST(GreyRowScan, ComparedRowIsThePlainComparison) {
    GreyRows rows;
    for (int trial = 0; trial < 3000; ++trial) {
        const int width = trial < 200 ? trial : static_cast<int>(rows.Random() % 9000);
        const int offset = static_cast<int>(rows.Random() % 16);
        const auto limit = static_cast<std::uint8_t>(rows.Random());
        const bool atMost = rows.Random() % 2 == 0;
        const std::vector<std::uint8_t> bytes = rows.Next(width, offset);
        const std::size_t words = (static_cast<std::size_t>(width) + 63) / 64;
        // Filled with set bits first: every word is written, and bits past the row are clear.
        std::vector<std::uint64_t> fast(words + 1, ~std::uint64_t{0});
        std::vector<std::uint64_t> plain(words + 1, ~std::uint64_t{0});
        CompareGreyRow(bytes.data() + offset, width, limit, atMost, fast.data());
        ComparePlainGreyRow(bytes.data() + offset, width, limit, atMost, plain.data());
        ASSERT_EQ(fast, plain) << "width " << width << ", limit " << int{limit} << ", at most "
                               << atMost;
        if (width % 64) {
            EXPECT_EQ(plain[words - 1] >> (width % 64), 0u);
        }
    }
}

TEST(GreyRowScan, OnePassIsThePlainCompareAndSpread) {
    GreyRows rows;
    for (int trial = 0; trial < 3000; ++trial) {
        const int width = trial < 200 ? trial : static_cast<int>(rows.Random() % 9000);
        const int offset = static_cast<int>(rows.Random() % 16);
        const auto limit = static_cast<std::uint8_t>(rows.Random());
        const bool atMost = rows.Random() % 2 == 0;
        const std::vector<std::uint8_t> bytes = rows.Next(width, offset);
        // The photo test's band, and bands of any other bounds, one level wide or the whole scale.
        auto bandLow = static_cast<std::uint8_t>(rows.Random());
        auto bandHigh = static_cast<std::uint8_t>(rows.Random());
        if (trial % 2 == 0) bandLow = 33, bandHigh = 222;
        if (bandLow > bandHigh) std::swap(bandLow, bandHigh);
        const std::size_t words = (static_cast<std::size_t>(width) + 63) / 64;
        std::vector<std::uint64_t> fastWords(words + 1, ~std::uint64_t{0});
        std::vector<std::uint64_t> plainWords(words + 1, ~std::uint64_t{0});
        const std::uint8_t* row = bytes.data() + offset;
        const GreyRowSpread fast =
            CompareAndSpreadGreyRow(row, width, limit, atMost, fastWords.data(), bandLow, bandHigh);
        const GreyRowSpread plain =
            PlainCompareAndSpread(row, width, limit, atMost, plainWords.data(), bandLow, bandHigh);
        ASSERT_EQ(fast, plain) << "width " << width << ", band " << int{bandLow} << "-"
                               << int{bandHigh};
        ASSERT_EQ(fastWords, plainWords) << "width " << width << ", limit " << int{limit};
    }
}

// The counts' edge: a row all of one level, as wide as a lane counts before it is summed and
// past it.
TEST(GreyRowScan, RowsOfOneLevelAreCountedWhole) {
    for (const int width : {64, 4032, 4096, 6000, 20000}) {
        for (const int value : {0, 100, 255}) {
            const auto level = static_cast<std::uint8_t>(value);
            const std::vector<std::uint8_t> row(static_cast<std::size_t>(width), level);
            std::vector<std::uint64_t> words(static_cast<std::size_t>(width + 63) / 64);
            const GreyRowSpread spread =
                CompareAndSpreadGreyRow(row.data(), width, 128, false, words.data(), 33, 222);
            const GreyRowSpread expected{value == 100 ? static_cast<unsigned>(width) : 0, level,
                                         level, value != 100};
            EXPECT_EQ(spread, expected) << width << " samples of " << value;
            EXPECT_EQ(words.front(), value == 255 ? ~std::uint64_t{0} : 0) << value;
        }
    }
}

}  // namespace
