#include "CroftonPerimeter.h"

#include <algorithm>
#include <bit>
#include <numbers>
#include <span>

#include "PlaneWords.h"

namespace {

// The plane's row y, or an all-background row off the plane.
const std::uint64_t* RowOrNull(const ObjectPlane& plane, int y) {
    return y >= 0 && y < plane.Height() ? plane.Row(y) : nullptr;
}

std::uint64_t WordOf(const std::uint64_t* row, std::size_t i, std::size_t words) {
    return row != nullptr && i < words ? row[i] : 0;
}

// Bit x holds the pixel at x − 1 (the left neighbour): the word shifted up, with the top bit of
// the word before carried in.
std::uint64_t LeftNeighbours(const std::uint64_t* row, std::size_t i, std::size_t words) {
    const std::uint64_t carried = i > 0 ? WordOf(row, i - 1, words) >> 63 : 0;
    return WordOf(row, i, words) << 1 | carried;
}

// Bit x holds the pixel at x + 1 (the right neighbour).
std::uint64_t RightNeighbours(const std::uint64_t* row, std::size_t i, std::size_t words) {
    return WordOf(row, i, words) >> 1 | WordOf(row, i + 1, words) << 63;
}

// Without the popcount instruction the count is a call; most words of a lesion plane give 0
// (background, or the object's inside), and those need none.
std::int64_t Ones(std::uint64_t word) {
    return word == 0 ? 0 : std::popcount(word);
}

}  // namespace

KORVANE_POPCOUNT_LOOP LineEntries CountLineEntries(const ObjectPlane& plane) {
    LineEntries entries;
    const std::size_t words = plane.WordsPerRow();
    for (int y = 0; y < plane.Height(); ++y) {
        const std::uint64_t* row = plane.Row(y);
        const std::uint64_t* above = RowOrNull(plane, y - 1);
        for (std::size_t i = 0; i < words; ++i) {
            const std::uint64_t object = row[i];
            if (object == 0) continue;
            // Object pixels are counted with the neighbour before them along each line:
            // left; above; below-left for rising lines, which is the same as counting each
            // object pixel whose upper-right neighbour is background; above-left for falling.
            entries.Horizontal += Ones(object & ~LeftNeighbours(row, i, words));
            entries.Vertical += Ones(object & ~WordOf(above, i, words));
            entries.Falling += Ones(object & ~LeftNeighbours(above, i, words));
            entries.Rising += Ones(object & ~RightNeighbours(above, i, words));
        }
    }
    return entries;
}

// Each line enters the object as often as it leaves it, so the entries are also counted as
// object pixels whose neighbour before them along the line is background (the word count above
// does so). Along a row that is one per run; for the other three lines, the row's object pixels
// less those whose neighbour in the row above is object: above, above-left (the runs above
// moved one column right) and above-right (moved one left).
LineEntries CountLineEntries(const RunTable& runs) {
    LineEntries entries;
    std::span<const PixelRun> above;
    for (int y = 0; y < runs.Rows(); ++y) {
        const std::span<const PixelRun> row = runs.Row(y);
        std::int64_t pixels = 0, belowAbove = 0, belowAboveLeft = 0, belowAboveRight = 0;
        std::size_t first = 0;  // the first run above that can still meet a run of this row
        for (const PixelRun run : row) {
            pixels += run.Length();
            // A run above meets this one, moved by up to a column, when it ends past
            // Begin − 1 and begins before End + 1.
            while (first < above.size() && above[first].End + 1 <= run.Begin) ++first;
            for (std::size_t k = first; k < above.size() && above[k].Begin - 1 < run.End; ++k) {
                const PixelRun a = above[k];
                const auto overlap = [&](int shift) {
                    const int begin = std::max(run.Begin, a.Begin + shift);
                    const int end = std::min(run.End, a.End + shift);
                    return std::int64_t{std::max(0, end - begin)};
                };
                belowAbove += overlap(0);
                belowAboveLeft += overlap(1);
                belowAboveRight += overlap(-1);
            }
        }
        entries.Horizontal += static_cast<std::int64_t>(row.size());
        entries.Vertical += pixels - belowAbove;
        entries.Falling += pixels - belowAboveLeft;
        entries.Rising += pixels - belowAboveRight;
        above = row;
    }
    return entries;
}

double CroftonPerimeter(const LineEntries& entries) {
    // Lines at 0° and 90° through the pixel centres are 1 apart, at 45° and 135° 1/√2 apart.
    constexpr double kDiagonalSpacing = std::numbers::sqrt2 / 2.0;
    // The four directions split the half turn π into steps of π/4.
    constexpr double kDirectionStep = std::numbers::pi / 4.0;
    const auto straight = static_cast<double>(entries.Horizontal + entries.Vertical);
    const auto diagonal = static_cast<double>(entries.Rising + entries.Falling);
    return kDirectionStep * (straight + diagonal * kDiagonalSpacing);
}

double CroftonPerimeter(const ObjectPlane& plane) {
    return CroftonPerimeter(CountLineEntries(plane));
}
