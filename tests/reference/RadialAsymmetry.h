#pragma once

#include "ShapeRecord.h"

class TCanvas;

// InnerRadius: the smallest boundary distance, the radius of the largest circle about the
// centroid that stays inside the boundary; 0.0 without boundary pixels.
void FindInnerRadius(ShapeRecord& record);

// Object pixels at most InnerRadius + 1.0 from the centroid are inside: counted in RadialCount
// and whitened in pane 2, which is only written, never read.
void MarkRadialPixels(ShapeRecord& record, TCanvas& pane2);
