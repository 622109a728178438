#pragma once

#include <cstdint>

#include "ObjectPlane.h"

// A piece is a set of object pixels joined through their eight neighbours (edges and corners):
// two pixels that touch only at a corner belong to the same piece.
// All three take time linear in the plane's words and runs. CountPieces keeps 4 bytes and
// KeepLargestPiece 12 per run that starts a new piece in its row, never a label per pixel.

std::int64_t CountPieces(const ObjectPlane& plane);

// Pieces less holes (see Holes.h), without labelling anything: the object runs less the pairs
// of runs in neighbouring rows that touch (across an edge or a corner). The runs and their
// touching pairs form a plane graph whose pieces are the object's pieces and whose bounded faces
// are its holes, and by Euler's formula for plane graphs runs − pairs = pieces − faces. Memory:
// two rows of runs.
std::int64_t EulerNumber(const ObjectPlane& plane);

// The plane with only its largest piece (the most pixels); of pieces of equal size, the one
// whose first pixel comes first in scan order (rows from the top, each from the left). An empty
// plane stays empty.
ObjectPlane KeepLargestPiece(const ObjectPlane& plane);
