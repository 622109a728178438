#include "MaskImage.h"

#include <algorithm>
#include <utility>
#include <vector>

void MaskImage::ReadBlackBits(int y, std::uint64_t* words, int count) const {
    // A whole row of colours at a time, each word packed from 64 compares: the compiler turns
    // the inner loop into vector compares.
    thread_local std::vector<TColor> colours;
    colours.resize(static_cast<std::size_t>(count));
    ReadRow(y, colours.data(), count);
    for (int start = 0; start < count; start += 64) {
        const int end = std::min(count, start + 64);
        std::uint64_t word = 0;
        for (int x = start; x < end; ++x) {
            word |= std::uint64_t{colours[static_cast<std::size_t>(x)] == clBlack} << (x - start);
        }
        words[start / 64] = word;
    }
}

ObjectPlane BlackPixelsOf(const MaskImage& image, int width, int height) {
    ObjectPlane plane(std::min(width, image.Width()), std::min(height, image.Height()));
    for (int y = 0; y < plane.Height(); ++y) image.ReadBlackBits(y, plane.Row(y), plane.Width());
    return plane;
}

void PlaneImage::ReadRow(int y, TColor* colours, int count) const {
    const std::uint64_t* row = Row(y);
    for (int x = 0; x < count; ++x)
        colours[x] = (row[x / 64] >> (x % 64) & 1u) != 0 ? clBlack : clWhite;
}

void PlaneImage::ReadBlackBits(int y, std::uint64_t* words, int count) const {
    const std::uint64_t* row = Row(y);
    const int whole = count / 64;
    std::copy(row, row + whole, words);
    // Bits past `count` stay 0, as a plane's bits past its width are.
    if (count % 64) words[whole] = row[whole] & ((std::uint64_t{1} << (count % 64)) - 1);
}
