// Feeds arbitrary bytes to the mask reader and, when they give a 1-bit image, through both
// engines of a run on canvases without a window: the bit-plane engine and the pixel passes kept
// as its reference. Any difference in a measure or a pane pixel aborts, so the fuzzer keeps the
// input that shows it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "Bitmap.h"
#include "Canvas.h"
#include "CanvasPlane.h"
#include "DerivedMeasures.h"
#include "Exceptions.h"
#include "FuzzTarget.h"
#include "MaskImage.h"
#include "PaneGeometry.h"
#include "PanePainting.h"
#include "PlaneMeasures.h"
#include "ResultTexts.h"
#include "ShapeAnalysis.h"

namespace {

struct Panes {
    TCanvas Pane1, Pane2, Pane3;
};

[[noreturn]] void EnginesDiffer(const char* what) {
    std::fprintf(stderr, "The engines differ: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TBitmap mask;
    try {
        mask.LoadFromBytes(data, size);
    } catch (const Exception&) {
        return 0;
    }
    if (!mask.HasOneBitPerPixel()) return 0;

    TCanvas drawn(kPaneWidth, kPaneHeight, clBtnFace);
    drawn.Draw(0, 0, mask);
    Panes reference{drawn, drawn, drawn};
    Panes plane{drawn, drawn, drawn};

    ShapeRecord record;
    const bool found = AnalyseDrawnMask(record, reference.Pane1, reference.Pane2, reference.Pane3,
                                        {mask.Width(), mask.Height()});
    const ObjectPlane objects = ObjectPlaneOfCanvas(plane.Pane1, mask.Width(), mask.Height());
    // The run takes its plane straight from the file's bits; it must be what the pane shows.
    if (!(BlackPixelsOf(mask, kPaneWidth, kPaneHeight) == objects)) {
        EnginesDiffer("the object plane from the bits");
    }
    ShapeMeasures measures = MeasureObjectPlane(objects);
    if (found != (measures.ObjectCount >= 1)) EnginesDiffer("whether there is an object");
    PaintMarks(objects, measures, plane.Pane1, plane.Pane2, plane.Pane3);
    if (plane.Pane1.Pixels() != reference.Pane1.Pixels()) EnginesDiffer("pane 1");
    if (plane.Pane2.Pixels() != reference.Pane2.Pixels()) EnginesDiffer("pane 2");
    if (plane.Pane3.Pixels() != reference.Pane3.Pixels()) EnginesDiffer("pane 3");
    if (!found) return 0;

    ComputeDerivedMeasures(record);
    ComputeDerivedMeasures(measures);
    if (!(measures == static_cast<const ShapeMeasures&>(record))) EnginesDiffer("the measures");
    const std::string line = ResultsLogLine("fuzz.bmp", measures);
    return line.empty() ? 1 : 0;
}
