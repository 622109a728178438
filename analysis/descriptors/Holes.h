#pragma once

#include <cstdint>

#include "ObjectPlane.h"

// A hole is a region of background pixels joined through their four edge neighbours that does
// not reach the plane's outer rows or columns: everything off the plane is background, so a
// region that reaches the border is open to the outside. Four neighbours for the background
// go with eight for the object: a background pixel that meets the outside only at a corner,
// between two object pixels that touch at that corner, is enclosed, since those two pixels are
// one piece that closes the gap.
// Both functions take time linear in the plane's words and runs.

// Pieces less the Euler number: memory as CountPieces, whatever the background looks like.
std::int64_t CountHoles(const ObjectPlane& plane);

// The plane with every hole made object. Labels the background regions: 4 bytes per background
// run that starts a new region in its row (up to 2 bytes a pixel for a checkerboard, whose every
// background pixel is a region of its own).
ObjectPlane FillHoles(const ObjectPlane& plane);
