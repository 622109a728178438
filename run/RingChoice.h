#pragma once

#include <cstdint>

#include "ObjectPlane.h"

// The object of a two-class mask is the class that covers less of the image's outermost ring of
// pixels (its first and last rows and columns): a lesion or a cell rarely fills the frame, while
// the background nearly always does.
struct RingChoice {
    bool MarkedIsObject = true;  // the plane's set pixels are the object, else the others are
    bool Uncertain = false;      // the two classes share the ring almost evenly
    std::uint64_t MarkedInRing = 0;
    std::uint64_t RingPixels = 0;
};

// A choice is uncertain when the smaller class covers at least 40 % of the ring: a lesion may
// run off one or two sides of the frame, but one that holds as much of the border as the
// background does could be either.
constexpr double kUncertainRingShare = 0.4;

// For the plane of the whole image, with the set pixels one class. A tie goes to the set
// pixels when markedAreDark, else to the others: to the dark class, as the window measures black.
RingChoice ChooseByRing(const ObjectPlane& wholeImage, bool markedAreDark);

// Every pixel of the plane flipped (bits past the last column stay 0).
void InvertPlane(ObjectPlane& plane);

// The plane's first `width` columns and `height` rows (each cut to the plane's own size).
ObjectPlane CropPlane(const ObjectPlane& plane, int width, int height);
