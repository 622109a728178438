#pragma once

#include <array>
#include <optional>
#include <string>

#include "MaskResult.h"
#include "ObjectPlane.h"
#include "PaneGeometry.h"
#include "PixelSize.h"

// How the batch tool reads and measures masks, beyond what the window does.
struct BatchSettings {
    // Which pixels are the object: exactly black (the window's rule) or exactly white; with a
    // threshold T, every colour channel ≤ T (black) or ≥ T (white), on a 0–255 scale.
    bool ObjectWhite = false;
    std::optional<int> Threshold;
    // Measure each mask on canvases of its own size instead of as far as it lies on a pane.
    bool Whole = false;
    // Count pieces and holes; a batch whose output shows neither may skip the cost.
    bool CountPiecesAndHoles = true;
    bool Largest = false;    // keep only the largest piece
    bool FillHoles = false;  // fill the holes
    // The shape descriptors of the measured pixels; with a pixel size (millimetres per pixel),
    // also in millimetres.
    bool Descriptors = false;
    std::optional<::PixelSize> PixelSizeMm;
};

// Where a mask's pictures go, pane by pane (initial, radial, point); empty paths write nothing.
struct PictureTargets {
    std::array<std::string, kPaneCount> Panes;        // the marked panes at full size (--panes)
    std::array<std::string, kPaneCount> ReportPanes;  // the same for the report's links
    std::array<std::string, kPaneCount> Thumbnails;   // the report's thumbnails
    bool Any() const {
        return !Panes[0].empty() || !ReportPanes[0].empty() || !Thumbnails[0].empty();
    }
};

// One mask file through the window's run, loaded by its file signature and the settings.
// Never raises: errors become the result's text.
MaskResult MeasureMaskFile(const std::string& path, const BatchSettings& settings,
                           const PictureTargets& pictures);

// Object pixels already in memory (an array a program hands over), measured whole as a mask
// file's are: the same checks, kept pieces, descriptors and result, with no pictures. A mask
// without an object pixel gets the reason given.
MaskResult MeasureMaskPlane(ObjectPlane plane, const BatchSettings& settings,
                            const std::string& noObjectReason);

// The rule in force, as the reasons name it ("exactly black", "every channel ≥ 200").
std::string ObjectRuleText(const BatchSettings& settings);
