#include "Run.h"

#include "Canvas.h"
#include "CanvasPlane.h"
#include "DerivedMeasures.h"
#include "FileSystem.h"
#include "ImageName.h"
#include "PanePainting.h"
#include "PlaneMeasures.h"
#include "ResultTexts.h"

namespace {

constexpr int kPaneCount = 3;
constexpr int kLabelCount = 5;

void ResetDisplay(RunView& view) {
    view.ClearPanes();
    for (int label = 1; label <= kLabelCount; ++label) view.SetLabel(label, "");
}

// Chooses and loads the mask. A cancelled choice, a path that names no file and an empty file
// all leave the bitmap empty.
void LoadChosenMask(RunView& view, RunRecord& record) {
    const std::optional<std::string> path = view.ChooseMaskFile();
    if (!path || !FileExists(*path)) return;
    record.Bitmap.LoadFromFile(*path);
    if (record.Bitmap.HasOneBitPerPixel()) record.ImageName = ImageNameOf(*path);
}

void DrawIntoPanes(RunView& view, const TBitmap& mask) {
    for (int pane = 1; pane <= kPaneCount; ++pane) view.Pane(pane).Draw(0, 0, mask);
}

// Each derived measure is computed just before its label is written.
void ShowMeasures(RunView& view, RunRecord& record) {
    view.SetLabel(1, AreaText(record.ObjectCount));
    ComputePerimeter(record);
    view.SetLabel(2, PerimeterText(record.Perimeter));
    ComputeRadialMetric(record);
    view.SetLabel(3, RadialMetricText(record.RadialMetric));
    ComputePointMetric(record);
    view.SetLabel(4, PointMetricText(record.PointMetric));
    ComputeShapeFactor(record);
    view.SetLabel(5, ShapeFactorText(record.ShapeFactor));
}

Measures MeasuresOf(const RunRecord& record) {
    return {record.ObjectCount, record.Perimeter, record.RadialMetric, record.PointMetric,
            record.ShapeFactor};
}

}  // namespace

RunOutcome ExecuteRun(RunView& view, RunRecord& record) {
    ResetDisplay(view);
    LoadChosenMask(view, record);
    if (!record.Bitmap.HasOneBitPerPixel()) {
        view.SetLabel(1, kNoObjectMessage);
        return RunOutcome::NoObject;
    }
    DrawIntoPanes(view, record.Bitmap);
    // The object pixels are those pane 1 shows exactly black within the mask.
    const ObjectPlane objects =
        ObjectPlaneOfCanvas(view.Pane(1), record.Bitmap.Width(), record.Bitmap.Height());
    static_cast<ShapeMeasures&>(record) = MeasureObjectPlane(objects);
    if (record.ObjectCount < 1) {
        view.SetLabel(1, kNoObjectMessage);
        return RunOutcome::NoObject;
    }
    PaintMarks(objects, record, view.Pane(1), view.Pane(2), view.Pane(3));
    ShowMeasures(view, record);
    view.AppendToResultsLog(ResultsLogLine(record.ImageName, MeasuresOf(record)));
    return RunOutcome::Measured;
}
