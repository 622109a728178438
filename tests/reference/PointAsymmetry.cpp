#include "PointAsymmetry.h"

#include "Canvas.h"

void MarkPointPixels(ShapeRecord& record, TCanvas& pane3) {
    // Locals throughout: a pixel write could otherwise alias the record's fields and force
    // them to be reloaded for every pixel.
    const int doubleCentreX = 2 * record.CentreX;
    const int doubleCentreY = 2 * record.CentreY;
    const std::int32_t* objectX = record.ObjectX.data();
    const std::int32_t* objectY = record.ObjectY.data();
    const std::int32_t count = record.ObjectCount;
    std::int32_t partners = 0;
    for (std::int32_t k = 1; k <= count; ++k) {
        const int mirrorX = doubleCentreX - objectX[k];
        const int mirrorY = doubleCentreY - objectY[k];
        if (!pane3.Contains(mirrorX, mirrorY)) continue;  // no colour there, never black
        TColor& mirror = pane3.PixelAt(mirrorX, mirrorY);
        const bool partner = mirror == clBlack;
        partners += partner;
        mirror = partner ? clWhite : mirror;
    }
    record.PointCount = partners;
}
