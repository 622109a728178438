/*
 * Takes one run through its steps in a fixed order: clear, choose, load, show, measure, mark,
 * label and log. The record is filled as the steps succeed. Without an image or an object pixel
 * the run ends early, with a message in the area label and no log line.
 */
#include "Run.h"

#include "DerivedMeasures.h"
#include "ImageName.h"
#include "PaneMarks.h"
#include "PlaneMeasures.h"
#include "ResultTexts.h"

namespace {

void ResetDisplay(RunView& view) {
    view.ClearPanes();
    for (int label = 1; label <= kResultLabelCount; ++label) {
        view.SetLabel(static_cast<ResultLabel>(label), "");
    }
}

// Chooses and loads the mask; a cancelled choice leaves the record without a mask.
void LoadChosenMask(RunView& view, const MaskLoader& loader, RunRecord& record) {
    const std::optional<std::string> path = view.ChooseMaskFile();
    if (!path) return;
    record.Mask = loader.Load(*path);
    // A file the loader returns no image for leaves the name as it was.
    if (record.Mask.Image) record.ImageName = ImageNameOf(*path);
}

// Each derived measure is computed just before its label is written.
void ShowMeasures(RunView& view, ShapeMeasures& measures) {
    if (!view.ShowsLabels()) {
        // A view without labels still needs these values, because the log line is made from the
        // same measures.
        ComputeDerivedMeasures(measures);
        return;
    }
    // The area has no computing step here, since measuring the plane has already set ObjectCount.
    view.SetLabel(ResultLabel::Area, AreaText(measures.ObjectCount));
    ComputePerimeter(measures);
    view.SetLabel(ResultLabel::Perimeter, PerimeterText(measures.Perimeter));
    ComputeRadialMetric(measures);
    view.SetLabel(ResultLabel::RadialMetric, RadialMetricText(measures.RadialMetric));
    ComputePointMetric(measures);
    view.SetLabel(ResultLabel::PointMetric, PointMetricText(measures.PointMetric));
    ComputeShapeFactor(measures);
    view.SetLabel(ResultLabel::ShapeFactor, ShapeFactorText(measures.ShapeFactor));
}

}  // namespace

RunOutcome ExecuteRun(RunView& view, const MaskLoader& loader, RunRecord& record) {
    ResetDisplay(view);
    LoadChosenMask(view, loader, record);
    if (!record.Mask.Image) {
        view.SetLabel(ResultLabel::Area, kNoObjectMessage);
        return RunOutcome::NoObject;
    }
    // The mask is shown before it is measured, so one without object pixels still appears in the
    // panes.
    view.ShowMask(*record.Mask.Image);
    record.Measures = MeasureObjectPlane(record.Mask.Plane);
    if (record.Measures.ObjectCount < 1) {
        view.SetLabel(ResultLabel::Area, kNoObjectMessage);
        return RunOutcome::NoObject;
    }
    view.ShowMarks(record.Mask.Plane, record.Measures);
    ShowMeasures(view, record.Measures);
    view.AppendToResultsLog(ResultsLogLine(record.ImageName, record.Measures));
    return RunOutcome::Measured;
}
