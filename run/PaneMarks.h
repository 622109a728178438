#pragma once

#include <array>
#include <cstddef>

#include "Canvas.h"
#include "MaskImage.h"
#include "ObjectPlane.h"
#include "PaneGeometry.h"
#include "PlainNames.h"
#include "ShapeMeasures.h"

// How a run's panes are drawn and marked: the window, a view without a window and the batch's
// pictures all show a pane by these two steps, so their pixels are the same.

// Draws the mask into the pane with its top-left corner at (0, 0), as a run shows it before the
// marks.
void DrawMask(const MaskImage& mask, PanePicture& pane);

// Marks pane `number` of a measured object over the drawn mask: 0 the boundary and the centroid
// red, 1 the pixels inside the inner circle white, 2 the pixels with a point-symmetric partner
// white.
void MarkPane(std::size_t number, const ObjectPlane& object, const ShapeMeasures& measures,
              PanePicture& pane);

// The three panes of a view, in pane order.
using RunPanes = std::array<PanePicture*, kPaneCount>;
void DrawMask(const MaskImage& mask, const RunPanes& panes);
void MarkPanes(const ObjectPlane& object, const ShapeMeasures& measures, const RunPanes& panes);
