#pragma once

#include <algorithm>

#include "Canvas.h"
#include "ShapeRecord.h"

// Positions outside the pane read as no colour, never black, so a scan for object pixels need
// visit only the part of the scan area that lies on the pane.
inline ScanArea ClipToPane(ScanArea area, const TCanvas& pane) {
    return {std::min(area.Width, pane.Width()), std::min(area.Height, pane.Height())};
}
