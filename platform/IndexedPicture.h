#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Colors.h"

// A picture of a few colours that gives its rows as colours or straight as palette indexes,
// without a grid of colours behind it (a marked pane worked out from an object's bits).
class IndexedPicture {
  public:
    virtual ~IndexedPicture() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // The colours of row y, 0 ≤ y < Height(): Width() of them.
    virtual void ReadRow(int y, TColor* colours) const = 0;
    // Every colour of the picture once, in the order they first appear row by row from the top,
    // each row left to right.
    virtual std::vector<TColor> ColoursInOrder() const = 0;
    // Row y as indexes into `palette` (which holds every colour of the picture), `bits` of 1, 2,
    // 4 or 8 a pixel, the leftmost pixel in the high bits of the first byte and the unused bits
    // of the last byte 0: (Width() × bits + 7) / 8 bytes.
    virtual void PackRow(int y, std::span<const TColor> palette, int bits,
                         std::uint8_t* row) const = 0;
    // Whether row y, 0 < y < Height(), is surely the same as row y - 1, told without reading
    // the row: most rows of a pane are, and the writer then neither packs nor compares them.
    // False when unsure.
    virtual bool SameAsRowAbove(int) const { return false; }
};
