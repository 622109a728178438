/*
 * Runs either engine on the same three panes and brings both to one EngineOutcome, so that their
 * measures can be set side by side and their painted panes compared pixel by pixel.
 */
#include "EngineRuns.h"

#include <cstdio>

#include "CanvasPlane.h"
#include "DerivedMeasures.h"
#include "PanePainting.h"
#include "PlaneMeasures.h"
#include "ShapeAnalysis.h"

std::string NameOf(Engine engine) {
    return engine == Engine::Reference ? "Reference" : "Plane";
}

void PrintTo(Engine engine, std::ostream* out) {
    *out << NameOf(engine);
}

EngineOutcome RunEngine(Engine engine, TCanvas& pane1, TCanvas& pane2, TCanvas& pane3,
                        int maskWidth, int maskHeight) {
    EngineOutcome outcome;
    if (engine == Engine::Reference) {
        ShapeRecord record;
        outcome.Found =
            AnalyseDrawnMask(record, pane1, pane2, pane3, ScanArea{maskWidth, maskHeight});
        outcome.Measures = record;
    } else {
        // Taken from pane 1 before PaintMarks draws, so the measures rest on the mask and not on
        // the marks.
        const ObjectPlane plane = ObjectPlaneOfCanvas(pane1, maskWidth, maskHeight);
        outcome.Measures = MeasureObjectPlane(plane);
        outcome.Found = outcome.Measures.ObjectCount >= 1;
        PaintMarks(plane, outcome.Measures, pane1, pane2, pane3);
    }
    // Shared by both engines, so a derived measure is worked out the same way whichever engine
    // ran.
    if (outcome.Found) ComputeDerivedMeasures(outcome.Measures);
    return outcome;
}

std::string FirstDifference(const TCanvas& a, const TCanvas& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return "sizes differ";
    if (a.Pixels() == b.Pixels()) return "";
    // Goes row by row, so a difference at (9, 4) is reported before one at (0, 5).
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) {
            if (a.Pixel(x, y) == b.Pixel(x, y)) continue;
            char text[80];
            std::snprintf(text, sizeof text, "(%d, %d): %08X vs %08X", x, y, a.Pixel(x, y),
                          b.Pixel(x, y));
            return text;
        }
    }
    return "";
}
