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

// Perimeter: BoundaryCount × 1.115, rounded half to even.
void ComputePerimeter(ShapeMeasures& record);

// Shape factor: Perimeter² / (ObjectCount × 12.56), to two decimals. A filled disc scores
// about 1; longer outlines for the same area score more.
void ComputeShapeFactor(ShapeMeasures& record);

// The distance from the centroid is the square root of the integer squared distance, taken in
// extended precision and stored as double.
inline std::int64_t SquaredDistance(int x, int y, int centreX, int centreY) {
    const std::int64_t dx = std::int64_t{x} - centreX;
    const std::int64_t dy = std::int64_t{y} - centreY;
    return dx * dx + dy * dy;
}
double DistanceOfSquare(std::int64_t squaredDistance);
