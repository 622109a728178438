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
MarkedPanes PaintMarkedPanes(const MaskImage& mask, const ObjectPlane& object,
                             const ShapeMeasures& measures, int width, int height);
