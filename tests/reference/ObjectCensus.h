#pragma once

#include "ShapeRecord.h"

class TCanvas;

// Counts the black pixels of pane 1 in the scan area and sums their x and y. Returns false when
// there is none: the run then has nothing to measure.
bool CountObjectPixels(ShapeRecord& record, const TCanvas& pane1, ScanArea area);

// Lists the object pixels in scan order in ObjectX and ObjectY (slots 1 to ObjectCount).
void ListObjectPixels(ShapeRecord& record, const TCanvas& pane1, ScanArea area);
