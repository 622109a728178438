/*
 * Counts the set pixels along a plane's border to decide which class is the object, and flips or
 * crops planes. A row is a series of 64-pixel words with the leftmost pixel in the lowest bit.
 * Counting takes whole words, so flipping and cropping clear the bits past the last column.
 */
#include "RingChoice.h"

#include <algorithm>
#include <bit>

namespace {

std::uint64_t CountRow(const ObjectPlane& plane, int y) {
    std::uint64_t count = 0;
    const std::uint64_t* words = plane.Row(y);
    for (std::size_t w = 0; w < plane.WordsPerRow(); ++w) {
        count += static_cast<std::uint64_t>(std::popcount(words[w]));
    }
    return count;
}

}  // namespace

RingChoice ChooseByRing(const ObjectPlane& plane, bool markedAreDark) {
    RingChoice choice;
    const int width = plane.Width();
    const int height = plane.Height();
    if (width <= 0 || height <= 0) return choice;
    choice.MarkedInRing = CountRow(plane, 0);
    choice.RingPixels = static_cast<std::uint64_t>(width);
    // A plane of one row has the same first and last row, which must be counted once.
    if (height > 1) {
        choice.MarkedInRing += CountRow(plane, height - 1);
        choice.RingPixels += static_cast<std::uint64_t>(width);
    }
    // The corners belong to the rows already counted. A plane 4 wide and 3 high has 4 + 4 + 2 = 10
    // ring pixels.
    for (int y = 1; y < height - 1; ++y) {
        choice.MarkedInRing += plane.Test(0, y);
        ++choice.RingPixels;
        if (width > 1) {
            choice.MarkedInRing += plane.Test(width - 1, y);
            ++choice.RingPixels;
        }
    }
    const std::uint64_t others = choice.RingPixels - choice.MarkedInRing;
    choice.MarkedIsObject =
        markedAreDark ? choice.MarkedInRing <= others : choice.MarkedInRing < others;
    const std::uint64_t smaller = std::min(choice.MarkedInRing, others);
    choice.Uncertain = static_cast<double>(smaller) >=
                       kUncertainRingShare * static_cast<double>(choice.RingPixels);
    return choice;
}

void InvertPlane(ObjectPlane& plane) {
    const int width = plane.Width();
    const std::size_t words = plane.WordsPerRow();
    if (words == 0) return;
    const int tail = width % 64;
    // Width 70 leaves a tail of 6, so the mask is 63 and keeps bits 0 to 5. A tail of 0 means a
    // full last word, which the shift formula would clear.
    const std::uint64_t lastMask = tail == 0 ? ~std::uint64_t{0} : (std::uint64_t{1} << tail) - 1;
    for (int y = 0; y < plane.Height(); ++y) {
        std::uint64_t* row = plane.Row(y);
        for (std::size_t w = 0; w < words; ++w) row[w] = ~row[w];
        row[words - 1] &= lastMask;
    }
}

ObjectPlane CropPlane(const ObjectPlane& plane, int width, int height) {
    width = std::clamp(width, 0, plane.Width());
    height = std::clamp(height, 0, plane.Height());
    if (width == plane.Width() && height == plane.Height()) return plane;
    ObjectPlane cropped(width, height);
    const std::size_t words = cropped.WordsPerRow();
    const int tail = width % 64;
    for (int y = 0; y < height; ++y) {
        std::copy_n(plane.Row(y), words, cropped.Row(y));
        // The last word copied may hold pixels right of the new width. A width of 0 has no tail,
        // so words - 1 is not reached with no words.
        if (tail != 0) cropped.Row(y)[words - 1] &= (std::uint64_t{1} << tail) - 1;
    }
    return cropped;
}
