#pragma once

#include "ShapeRecord.h"

class TCanvas;

// Boundary pixels are object pixels that touch the background across one of their four edges
// (above, left, right, below; diagonals play no part). Lists them in scan order with their
// distances from the centroid. The lists grow with the mask; no count is too large.
void FindBoundaryPixels(ShapeRecord& record, const TCanvas& pane1, ScanArea area);

// Sets the boundary pixels, then the centroid, red. Done after the whole scan: a red pixel is
// not black and would turn its neighbours into boundary pixels.
void MarkBoundaryPixels(const ShapeRecord& record, TCanvas& pane1);
