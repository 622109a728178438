/*
 * Runs the passes in the order their data requires: later ones read the count, centroid, lists and
 * radius that earlier ones left in the record.
 */
#include "ShapeAnalysis.h"

#include "Boundary.h"
#include "Centroid.h"
#include "ObjectCensus.h"
#include "PointAsymmetry.h"
#include "RadialAsymmetry.h"

bool AnalyseDrawnMask(ShapeRecord& record, TCanvas& pane1, TCanvas& pane2, TCanvas& pane3,
                      ScanArea mask) {
    if (!CountObjectPixels(record, pane1, mask)) return false;
    FindCentroid(record);
    ListObjectPixels(record, pane1, mask);
    FindBoundaryPixels(record, pane1, mask);
    // Waits for both scans of pane 1, which look for black.
    MarkBoundaryPixels(record, pane1);
    FindInnerRadius(record);
    MarkRadialPixels(record, pane2);
    MarkPointPixels(record, pane3);
    return true;
}
