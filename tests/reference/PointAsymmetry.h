#pragma once

#include "ShapeRecord.h"

class TCanvas;

// Mirrors every object pixel through the centroid; where pane 3 shows black at the mirror
// position, counts a point-symmetric partner in PointCount and whitens it. Pane 3 is left
// showing only the pixels without a partner.
void MarkPointPixels(ShapeRecord& record, TCanvas& pane3);
