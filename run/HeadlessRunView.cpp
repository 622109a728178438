/*
 * Gives a run three pane-sized canvases in memory and a mask path fixed at construction; clearing
 * repaints each canvas in the button-face colour.
 */
#include "HeadlessRunView.h"

#include "PaneGeometry.h"

HeadlessRunView::HeadlessRunView(std::string maskPath)
    : Panes{TCanvas(kPaneWidth, kPaneHeight, clBtnFace),
            TCanvas(kPaneWidth, kPaneHeight, clBtnFace),
            TCanvas(kPaneWidth, kPaneHeight, clBtnFace)},
      maskPath_(std::move(maskPath)) {}

void HeadlessRunView::ClearPanes() {
    for (TCanvas& pane : Panes) pane.Fill(clBtnFace);
}
