#pragma once

#include "Canvas.h"
#include "MaskImage.h"
#include "ObjectPlane.h"
#include "ShapeMeasures.h"

// The three panes of a measured mask, as the window shows them.
struct MarkedPanes {
    TCanvas Initial;
    TCanvas Radial;
    TCanvas Point;
};

// Draws the mask into each pane at (0, 0).
void DrawMask(const MaskImage& mask, TCanvas& initial, TCanvas& radial, TCanvas& point);

// Panes of the given size, in the window's colour, with the mask drawn and marked.
// PaintMarkedPanesInto reuses the panes' pictures when they have that size already: a batch
// paints thousands of masks, and fresh pictures cost a page fault every 4 KB.
void PaintMarkedPanesInto(MarkedPanes& panes, const MaskImage& mask, const ObjectPlane& object,
                          const ShapeMeasures& measures, int width, int height);
MarkedPanes PaintMarkedPanes(const MaskImage& mask, const ObjectPlane& object,
                             const ShapeMeasures& measures, int width, int height);
