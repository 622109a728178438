/*
 * Keeps a run's three panes in memory, filled with the button-face colour at the start and on each
 * clearing. Masks and marks go through DrawMask and MarkPanes, which receive pointers to these
 * canvases.
 */
#include "HeadlessRunView.h"

#include "PaneGeometry.h"
#include "PaneMarks.h"

HeadlessRunView::HeadlessRunView(std::string maskPath)
    : Panes{TCanvas(kPaneWidth, kPaneHeight, clBtnFace),
            TCanvas(kPaneWidth, kPaneHeight, clBtnFace),
            TCanvas(kPaneWidth, kPaneHeight, clBtnFace)},
      maskPath_(std::move(maskPath)) {}

void HeadlessRunView::ClearPanes() {
    for (TCanvas& pane : Panes) pane.Fill(clBtnFace);
}

void HeadlessRunView::ShowMask(const MaskImage& mask) {
    DrawMask(mask, {&Panes[0], &Panes[1], &Panes[2]});
}

void HeadlessRunView::ShowMarks(const ObjectPlane& object, const ShapeMeasures& measures) {
    MarkPanes(object, measures, {&Panes[0], &Panes[1], &Panes[2]});
}
