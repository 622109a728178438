// Feeds arbitrary bytes to the mask reader and, when they give a 1-bit image, through the passes
// and measures of a run on canvases without a window.
#include <cstddef>
#include <cstdint>

#include "Bitmap.h"
#include "Canvas.h"
#include "DerivedMeasures.h"
#include "Exceptions.h"
#include "FuzzTarget.h"
#include "ResultTexts.h"
#include "ShapeAnalysis.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TBitmap mask;
    try {
        mask.LoadFromBytes(data, size);
    } catch (const Exception&) {
        return 0;
    }
    if (!mask.HasOneBitPerPixel()) return 0;

    TCanvas pane1(400, 449, clBtnFace), pane2(400, 449, clBtnFace), pane3(400, 449, clBtnFace);
    for (TCanvas* pane : {&pane1, &pane2, &pane3}) pane->Draw(0, 0, mask);
    ShapeRecord record;
    if (!AnalyseDrawnMask(record, pane1, pane2, pane3, {mask.Width(), mask.Height()})) return 0;
    ComputePerimeter(record);
    ComputeRadialMetric(record);
    ComputePointMetric(record);
    ComputeShapeFactor(record);
    const std::string line = ResultsLogLine("fuzz.bmp", record);
    return line.empty() ? 1 : 0;
}
