#pragma once

#include <array>
#include <string>

#include "MaskLoader.h"
#include "MaskResult.h"
#include "ObjectPlane.h"
#include "PaneGeometry.h"
#include "ShapeMeasures.h"
#include "Thumbnail.h"

// The pictures of a measured mask: its three marked panes as PNG files, and the report's
// thumbnails of them.

// Where a mask's pictures go, pane by pane (initial, radial, point); empty paths write nothing.
struct PictureTargets {
    std::array<std::string, kPaneCount> Panes;        // the marked panes at full size (--panes)
    std::array<std::string, kPaneCount> ReportPanes;  // the same for the report's links
    // The report's thumbnails, kept in the result as PNG files for the page to carry.
    bool Thumbnails = false;
    bool Any() const { return !Panes[0].empty() || !ReportPanes[0].empty() || Thumbnails; }
};

// The smallest box that holds every object pixel; empty for an empty plane.
PixelBox ObjectPixelBox(const ObjectPlane& plane);

// Writes every picture `targets` asks for of the measured mask's three marked panes, one pane
// after the other; the report's thumbnails are kept in `result`. Raises what writing raises.
void WriteMaskPictures(const LoadedMask& mask, const ShapeMeasures& measures,
                       const PictureTargets& targets, MaskResult& result);
