#include "PaneMarks.h"

#include "ShapeAnalysis.h"

ShapeMeasures MeasureObject(const ObjectPlane& object) {
    if (object.Width() == 0 || object.Height() == 0) return {};
    MarkedPanes panes =
        PaintMarkedPanes(PlaneImage(object), object, {}, object.Width(), object.Height());
    ShapeRecord record;
    AnalyseDrawnMask(record, panes.Initial, panes.Radial, panes.Point,
                     {object.Width(), object.Height()});
    return record;
}

void DrawMask(const MaskImage& mask, TCanvas& initial, TCanvas& radial, TCanvas& point) {
    for (TCanvas* pane : {&initial, &radial, &point}) pane->Draw(0, 0, mask);
}

void MarkPanes(const ObjectPlane& object, const ShapeMeasures&, TCanvas& initial, TCanvas& radial,
               TCanvas& point) {
    ShapeRecord record;
    AnalyseDrawnMask(record, initial, radial, point, {object.Width(), object.Height()});
}

MarkedPanes PaintMarkedPanes(const MaskImage& mask, const ObjectPlane& object,
                             const ShapeMeasures& measures, int width, int height) {
    MarkedPanes panes{TCanvas(width, height, clBtnFace), TCanvas(width, height, clBtnFace),
                      TCanvas(width, height, clBtnFace)};
    DrawMask(mask, panes.Initial, panes.Radial, panes.Point);
    if (measures.ObjectCount > 0)
        MarkPanes(object, measures, panes.Initial, panes.Radial, panes.Point);
    return panes;
}
