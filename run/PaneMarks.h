#pragma once

#include "Canvas.h"
#include "MaskImage.h"

// Draws the mask into each of the three panes at (0, 0), as a run shows it before the marks.
void DrawMask(const MaskImage& mask, TCanvas& initial, TCanvas& radial, TCanvas& point);
