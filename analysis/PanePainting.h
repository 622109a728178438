#pragma once

#include <cstddef>

#include "Colors.h"
#include "ObjectPlane.h"
#include "ShapeMeasures.h"

#include "PlainNames.h"

// The marks of a measured object, painted from its plane onto panes that show the drawn mask
// with its top-left corner at (0, 0). `measures` is what MeasureObjectPlane gave for `plane`.
// Writes off a pane do nothing, so a pane may be smaller or larger than the plane.

// Pane 1: the boundary pixels red, then the centroid red, object pixel or not.
void PaintBoundaryAndCentre(const ObjectPlane& plane, const ShapeMeasures& measures,
                            PanePicture& pane1);

// Pane 2: the object pixels at most InnerRadius + 1.0 from the centroid white, so that only
// those outside the circle stay black.
void PaintInsidePixels(const ObjectPlane& plane, const ShapeMeasures& measures, PanePicture& pane2);

// Pane 3: the object pixels whose mirror through the centroid is an object pixel too white, so
// that only those without a partner stay black.
void PaintPartneredPixels(const ObjectPlane& plane, const ShapeMeasures& measures,
                          PanePicture& pane3);

// The colour pane `pane` (0, 1, 2 for panes 1, 2, 3) paints its marks in: red, white, white.
Colour MarkColour(std::size_t pane);

// The pixels pane `pane` (0, 1, 2) paints in MarkColour, as a plane of the pane's size: exactly
// those the painting functions above set, the centroid of pane 1 included.
ObjectPlane MarkedPixels(const ObjectPlane& plane, const ShapeMeasures& measures, std::size_t pane,
                         int paneWidth, int paneHeight);

// All three, in pane order; nothing when there is no object (ObjectCount 0).
void PaintMarks(const ObjectPlane& plane, const ShapeMeasures& measures, PanePicture& pane1,
                PanePicture& pane2, PanePicture& pane3);
