#include "PaneMarks.h"

#include "PanePainting.h"

void DrawMask(const MaskImage& mask, TCanvas& initial, TCanvas& radial, TCanvas& point) {
    for (TCanvas* pane : {&initial, &radial, &point}) pane->Draw(0, 0, mask);
}

void PaintMarkedPanesInto(MarkedPanes& panes, const MaskImage& mask, const ObjectPlane& object,
                          const ShapeMeasures& measures, int width, int height) {
    for (TCanvas* pane : {&panes.Initial, &panes.Radial, &panes.Point}) {
        if (pane->Width() == width && pane->Height() == height) {
            pane->Fill(clBtnFace);
        } else {
            *pane = TCanvas(width, height, clBtnFace);
        }
    }
    DrawMask(mask, panes.Initial, panes.Radial, panes.Point);
    PaintMarks(object, measures, panes.Initial, panes.Radial, panes.Point);
}

MarkedPanes PaintMarkedPanes(const MaskImage& mask, const ObjectPlane& object,
                             const ShapeMeasures& measures, int width, int height) {
    MarkedPanes panes{TCanvas(0, 0, clBtnFace), TCanvas(0, 0, clBtnFace), TCanvas(0, 0, clBtnFace)};
    PaintMarkedPanesInto(panes, mask, object, measures, width, height);
    return panes;
}
