#pragma once

#include "ShapeRecord.h"

class TCanvas;

// The passes over a mask drawn into the three panes, in order: census and centroid, boundary
// (marked red in pane 1), inner circle (whitened in pane 2), point symmetry (whitened in pane 3).
// Returns false, and changes no pane, when pane 1 shows no object pixel.
bool AnalyseDrawnMask(ShapeRecord& record, TCanvas& pane1, TCanvas& pane2, TCanvas& pane3,
                      ScanArea mask);

// Perimeter, RA metric, PA metric and shape factor from the passes' counts, in the order the
// window shows them.
void ComputeDerivedMeasures(ShapeMeasures& measures);
