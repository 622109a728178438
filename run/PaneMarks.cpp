#include "PaneMarks.h"

#include "PanePainting.h"

void DrawMask(const MaskImage& mask, TCanvas& initial, TCanvas& radial, TCanvas& point) {
    for (TCanvas* pane : {&initial, &radial, &point}) pane->Draw(0, 0, mask);
}

MarkedPanes PaintMarkedPanes(const MaskImage& mask, const ObjectPlane& object,
                             const ShapeMeasures& measures, int width, int height) {
    MarkedPanes panes{TCanvas(width, height, clBtnFace), TCanvas(width, height, clBtnFace),
                      TCanvas(width, height, clBtnFace)};
    DrawMask(mask, panes.Initial, panes.Radial, panes.Point);
    PaintMarks(object, measures, panes.Initial, panes.Radial, panes.Point);
    return panes;
}
