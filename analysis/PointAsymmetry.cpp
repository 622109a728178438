/*
 * Counts object pixels whose mirror through the centroid is still black in the pane, whitening
 * each match, then derives a percentage from that count.
 */
#include "PointAsymmetry.h"

#include "Canvas.h"
#include "Rounding.h"

void MarkPointPixels(ShapeRecord& record, TCanvas& pane3) {
    record.PointCount = 0;
    for (std::int32_t k = 1; k <= record.ObjectCount; ++k) {
        const int mirrorX = 2 * record.CentreX - record.ObjectX[k];
        const int mirrorY = 2 * record.CentreY - record.ObjectY[k];
        if (!pane3.Contains(mirrorX, mirrorY)) continue;  // no colour there, never black
        TColor& mirror = pane3.PixelAt(mirrorX, mirrorY);
        if (mirror == clBlack) {
            ++record.PointCount;
            // Distinct pixels have distinct mirrors, so whitening this one cannot spoil a later
            // test.
            mirror = clWhite;
        }
    }
}

void ComputePointMetric(ShapeRecord& record) {
    record.PointMetric = PercentOutside(record.ObjectCount, record.PointCount);
}
