/*
 * Looks up the painter for a pane by its number and repeats the two drawing steps over the three
 * panes. The mask has to be drawn before the marks, which would otherwise be painted over.
 */
#include "PaneMarks.h"

#include "PanePainting.h"
#include "PlainNames.h"

namespace {

// The three panes' marks, in pane order.
using PaneMarker = void (*)(const ObjectPlane&, const ShapeMeasures&, PanePicture&);
constexpr PaneMarker kPaneMarkers[kPaneCount] = {PaintBoundaryAndCentre, PaintInsidePixels,
                                                 PaintPartneredPixels};

}  // namespace

void DrawMask(const MaskImage& mask, PanePicture& pane) {
    pane.Draw(0, 0, mask);
}

void MarkPane(std::size_t number, const ObjectPlane& object, const ShapeMeasures& measures,
              PanePicture& pane) {
    // The number indexes the table unchecked, so it must be below kPaneCount.
    kPaneMarkers[number](object, measures, pane);
}

void DrawMask(const MaskImage& mask, const RunPanes& panes) {
    for (PanePicture* pane : panes) DrawMask(mask, *pane);
}

void MarkPanes(const ObjectPlane& object, const ShapeMeasures& measures, const RunPanes& panes) {
    for (std::size_t number = 0; number < kPaneCount; ++number) {
        MarkPane(number, object, measures, *panes[number]);
    }
}
