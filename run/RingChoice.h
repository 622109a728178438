#pragma once

#include <cstdint>

#include "ObjectDoubt.h"
#include "ObjectPlane.h"

// The object of a two-class mask is the class that covers less of the image's outermost ring of
// pixels (its first and last rows and columns): a lesion or a cell rarely fills the frame, while
// the background nearly always does. A lesion that does fill it leaves the background as pieces
// in the image's corners; then the shape, not the ring, decides (see ChooseByRing).
struct RingChoice {
    bool MarkedIsObject = true;  // the plane's set pixels are the object, else the others are
    // Either class could be the object: they share the ring almost evenly, or the pieces in the
    // corners could be objects there as well as what a frame-filling one leaves.
    bool Uncertain = false;
    std::uint64_t MarkedInRing = 0;
    std::uint64_t RingPixels = 0;
    // The ring's choice was turned: it was in pieces in the corners around one piece of the
    // other class.
    bool ByCorners = false;
    // Which of the two rules' doubts makes the choice uncertain (None where it is not).
    ObjectDoubt Doubt = ObjectDoubt::None;

    bool operator==(const RingChoice&) const = default;
};

// A choice is uncertain when the smaller class covers at least 40 % of the ring: a lesion may
// run off one or two sides of the frame, but one that holds as much of the border as the
// background does could be either.
constexpr double kUncertainRingShare = 0.4;

// A piece holding a corner of the image fills its bounding box, which holds the corner too, by
// how its outline runs between the box's sides: half of it along a straight line from side to
// side, less along a curve bulging into it, as the outline of a round object filling the frame
// does (outside a circle touching both sides of the corner, 1 - π/4 = 0.21), more along a
// curve bulging out, as a round object cut by the corner does (a quarter disc, π/4 = 0.79).
constexpr double kLeftoverBoxShare = 0.5;
// Above a straight line but short of a round object cut by the corner: either.
constexpr double kCutObjectBoxShare = 0.7;

// For the plane of the whole image, with the set pixels one class. A tie goes to the set
// pixels when markedAreDark, else to the others: to the dark class, as the window measures black.
//
// Then what a person sees. When every piece of the class the ring chose that lies in the ring
// holds a corner pixel of the image and the other class is one piece, the chosen pieces may be
// what an object filling the frame leaves in the corners. They are, and the one piece is the
// object, when each lies between its corner and a curve bulging into it (less than
// kLeftoverBoxShare of its bounding box filled); then pieces off the border are the object's
// holes. Without them, two or more corner pieces are also taken so, but are uncertain where two
// or three, not so hollowed, could as well be objects in the corners of one background. One piece
// in a corner stays the object, as a cell cut by the frame; it is uncertain when it is too thin
// for a round object (less than kCutObjectBoxShare of its box filled).
RingChoice ChooseByRing(const ObjectPlane& wholeImage, bool markedAreDark);

// Every pixel of the plane flipped (bits past the last column stay 0).
void InvertPlane(ObjectPlane& plane);

// The plane's first `width` columns and `height` rows (each cut to the plane's own size).
ObjectPlane CropPlane(const ObjectPlane& plane, int width, int height);
