#include "PlaneMeasures.h"

#include <cstdint>
#include <limits>
#include <vector>

#include "Centroid.h"
#include "Distance.h"
#include "Exceptions.h"
#include "Limits.h"
#include "PlaneWords.h"

using namespace plane_words;

namespace {

// ObjectCount, SumX and SumY by popcount: a word's column sum is 64 × its index per set bit
// plus the sum of its bit numbers.
KORVANE_POPCOUNT_LOOP void CountObjectPixels(const ObjectPlane& plane, ShapeMeasures& measures) {
    std::int64_t count = 0;
    std::int64_t sumX = 0;
    std::int64_t sumY = 0;
    const std::size_t words = plane.WordsPerRow();
    for (int y = 0; y < plane.Height(); ++y) {
        const std::uint64_t* row = plane.Row(y);
        std::int64_t inRow = 0;
        for (std::size_t i = 0; i < words; ++i) {
            const std::uint64_t word = row[i];
            if (word == 0) continue;
            const int bits = PopCount(word);
            inRow += bits;
            sumX += static_cast<std::int64_t>(i) * kBitsPerWord * bits + SumOfBitNumbers(word);
        }
        count += inRow;
        sumY += inRow * y;
    }
    if (!CountableObjectPixels(count)) {
        throw Exception("The mask has too many object pixels to count");
    }
    measures.ObjectCount = static_cast<std::int32_t>(count);
    measures.SumX = sumX;
    measures.SumY = sumY;
}

// The smallest |x − centreX| over the set bits of a row, or −1 when the row has none: the
// nearest bit at or right of the centre column and the nearest at or left of it.
std::int64_t NearestColumnOffset(const std::uint64_t* bits, std::size_t words, int centreX) {
    const std::size_t centreWord = static_cast<std::size_t>(centreX) / kBitsPerWord;
    const int centreBit = centreX % kBitsPerWord;
    std::int64_t nearest = -1;
    auto consider = [&nearest](std::int64_t offset) {
        if (nearest < 0 || offset < nearest) nearest = offset;
    };
    for (std::size_t i = centreWord; i < words; ++i) {  // at or right of the centre column
        const std::uint64_t word = bits[i] & (i == centreWord ? kAllBits << centreBit : kAllBits);
        if (word == 0) continue;
        consider(static_cast<std::int64_t>(i) * kBitsPerWord + std::countr_zero(word) - centreX);
        break;
    }
    for (std::size_t i = centreWord + 1; i-- > 0;) {  // at or left of it
        const std::uint64_t word =
            bits[i] & (i == centreWord ? kAllBits >> (kBitsPerWord - 1 - centreBit) : kAllBits);
        if (word == 0) continue;
        const std::int64_t column = static_cast<std::int64_t>(i) * kBitsPerWord +
                                    (kBitsPerWord - 1) - std::countl_zero(word);
        consider(centreX - column);
        break;
    }
    return nearest;
}

// BoundaryCount, and InnerRadius from the smallest squared distance of a boundary pixel: the
// distance grows with the squared distance, so one square root at the end gives the same double
// as the smallest of all the boundary pixels' distances.
KORVANE_POPCOUNT_LOOP void MeasureBoundary(const ObjectPlane& plane, ShapeMeasures& measures) {
    const std::size_t words = plane.WordsPerRow();
    const RowWalker rows(plane);
    std::vector<std::uint64_t> boundary(words);
    std::int64_t count = 0;
    std::int64_t smallestSquare = std::numeric_limits<std::int64_t>::max();
    for (int y = 0; y < plane.Height(); ++y) {
        rows.Boundary(y, boundary.data());
        std::int64_t inRow = 0;
        for (std::size_t i = 0; i < words; ++i) inRow += PopCount(boundary[i]);
        if (inRow == 0) continue;
        count += inRow;
        const std::int64_t dy = std::int64_t{y} - measures.CentreY;
        if (dy * dy >= smallestSquare) continue;
        const std::int64_t dx = NearestColumnOffset(boundary.data(), words, measures.CentreX);
        smallestSquare = std::min(smallestSquare, dx * dx + dy * dy);
    }
    measures.BoundaryCount = static_cast<std::int32_t>(count);
    measures.InnerRadius = count == 0 ? 0.0 : DistanceOfSquaredDistance(smallestSquare);
}

// RadialCount: the object pixels of each row within the circle's chord.
KORVANE_POPCOUNT_LOOP void CountInsidePixels(const ObjectPlane& plane, ShapeMeasures& measures) {
    const std::int64_t largestInside = LargestInsideSquaredDistance(measures.InnerRadius);
    std::int64_t count = 0;
    for (int y = 0; y < plane.Height(); ++y) {
        const Chord chord =
            ChordOfRow(y, measures.CentreX, measures.CentreY, largestInside, plane.Width());
        if (chord.First > chord.Last) continue;
        const std::uint64_t* row = plane.Row(y);
        const auto firstWord = static_cast<std::size_t>(chord.First / kBitsPerWord);
        const auto lastWord = static_cast<std::size_t>(chord.Last / kBitsPerWord);
        for (std::size_t i = firstWord; i <= lastWord; ++i) {
            count += PopCount(row[i] & ColumnsOfWord(i, chord.First, chord.Last));
        }
    }
    measures.RadialCount = static_cast<std::int32_t>(count);
}

// PointCount: the object pixels whose mirror (2 × CentreX − x, 2 × CentreY − y) is one too.
// Row y pairs with row 2 × CentreY − y, and the pixels with a partner in one row are the
// mirrors of those in the other, so each pair of rows is counted once, from the upper row.
KORVANE_POPCOUNT_LOOP void CountPartneredPixels(const ObjectPlane& plane, ShapeMeasures& measures) {
    const std::size_t words = plane.WordsPerRow();
    const std::int64_t doubleCentreX = 2 * std::int64_t{measures.CentreX};
    const int centreY = measures.CentreY;
    std::int64_t count = 0;
    for (int y = std::max(0, 2 * centreY - (plane.Height() - 1)); y <= centreY; ++y) {
        const std::uint64_t* row = plane.Row(y);
        const std::uint64_t* mirrorRow = plane.Row(2 * centreY - y);
        std::int64_t inRow = 0;
        for (std::size_t i = 0; i < words; ++i) {
            if (row[i] == 0) continue;
            inRow += PopCount(row[i] & MirroredWord(mirrorRow, words, doubleCentreX, i));
        }
        count += y == centreY ? inRow : 2 * inRow;
    }
    measures.PointCount = static_cast<std::int32_t>(count);
}

}  // namespace

ShapeMeasures MeasureObjectPlane(const ObjectPlane& plane) {
    ShapeMeasures measures;
    CountObjectPixels(plane, measures);
    if (measures.ObjectCount < 1) return measures;
    FindCentroid(measures);
    MeasureBoundary(plane, measures);
    CountInsidePixels(plane, measures);
    CountPartneredPixels(plane, measures);
    return measures;
}
