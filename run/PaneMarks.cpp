#include "PaneMarks.h"

void DrawMask(const MaskImage& mask, TCanvas& initial, TCanvas& radial, TCanvas& point) {
    for (TCanvas* pane : {&initial, &radial, &point}) pane->Draw(0, 0, mask);
}
