#pragma once

#include "ShapeRecord.h"

class TCanvas;

// The pixel-by-pixel passes over a mask drawn into the three panes, kept as the reference that
// the bit-plane engine (PlaneMeasures.h, PanePainting.h) must match in every measure and every
// pane pixel. In order: census and centroid, boundary (marked red in pane 1), inner circle
// (whitened in pane 2), point symmetry (whitened in pane 3). Returns false, and changes no pane,
// when pane 1 shows no object pixel.
bool AnalyseDrawnMask(ShapeRecord& record, TCanvas& pane1, TCanvas& pane2, TCanvas& pane3,
                      ScanArea mask);
