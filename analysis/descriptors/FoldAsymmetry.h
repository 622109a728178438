#pragma once

#include <cstdint>

#include "ObjectPlane.h"
#include "RunTable.h"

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
// Both folds in one pass over the object's rows. The result is the one of taking the pixels one
// by one, but most are not visited: the exact (real-number) image of a row of centres is a
// straight line, and along it the mirrored pixel can only change between object and background
// where the line crosses the outline of the object's pixel squares. So only the pixels whose
// exact image lies within a small margin of an outline edge are computed one by one as above;
// between two of them, one pixel tells the whole stretch. The margin is far above the rounding
// errors of the arithmetic, so every pixel that is not computed has an exact image well away
// from the outline, where its computed image falls on the same side. A plane of many short
// runs, or an axis far from unit length, is folded pixel by pixel, 64 pixels at a time in
// vector registers. An empty plane gives 0 for both.
struct FoldAsymmetries {
    double AboutAxis = 0.0;
    double AboutPerpendicular = 0.0;
};
FoldAsymmetries FoldAboutAxes(const ObjectPlane& plane, double centreX, double centreY,
                              double axisX, double axisY);
// The same with the plane's object runs already found by the caller's pass (`runs` holds every
// row of the plane, or none when !runs.Kept()).
FoldAsymmetries FoldAboutAxes(const ObjectPlane& plane, const RunTable& runs, double centreX,
                              double centreY, double axisX, double axisY);

// The counts behind the percentages: object pixels, and those whose mirror is an object pixel
// for each fold.
struct FoldMatches {
    std::int64_t Pixels = 0;
    std::int64_t AboutAxis = 0;
    std::int64_t AboutPerpendicular = 0;

    bool operator==(const FoldMatches&) const = default;
};
FoldMatches CountFoldMatches(const ObjectPlane& plane, const RunTable& runs, double centreX,
                             double centreY, double axisX, double axisY);
// Every object pixel computed one by one (64 at a time in vector registers).
FoldMatches CountFoldMatchesPixelByPixel(const ObjectPlane& plane, double centreX, double centreY,
                                         double axisX, double axisY);
