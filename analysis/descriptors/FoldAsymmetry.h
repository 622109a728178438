#pragma once

#include <cstdint>

#include "ObjectPlane.h"

// The object folded about a line through (centreX, centreY) along the unit vector (axisX,
// axisY), and about the line through the same point at right angles to it, (−axisY, axisX); all
// in image coordinates (x right, y down; pixel (x, y) is the square [x, x + 1] × [y, y + 1]).
// Each is the percentage of object pixels whose mirrored centre falls in a pixel that is not an
// object pixel, rounded to one decimal as the RA metric is.
//
// For the centre (px, py) = (x + ½, y + ½) and a line along (c, s), in double and in this order
// (no fused multiply-add): dx = px − centreX, dy = py − centreY, t = dx·c + dy·s,
// mx = centreX + (2·t·c − dx), my = centreY + (2·t·s − dy). The mirrored pixel is
// (⌊mx + 10⁻⁹⌋, ⌊my + 10⁻⁹⌋): a centre that lands on a pixel edge, up to rounding, goes to the
// pixel right of or below it. A symmetric object mirrors centres exactly onto centres, but the
// arithmetic leaves errors of about 10⁻¹³ on a large plane; the nudge of 10⁻⁹ is far above them
// and far below the half pixel that separates a centre from an edge.
//
// Both folds in one pass over the object pixels, the arithmetic of 64 pixels at a time in
// vector registers. An empty plane gives 0 for both.
struct FoldAsymmetries {
    double AboutAxis = 0.0;
    double AboutPerpendicular = 0.0;
};
FoldAsymmetries FoldAboutAxes(const ObjectPlane& plane, double centreX, double centreY,
                              double axisX, double axisY);
