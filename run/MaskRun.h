#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "MaskResult.h"
#include "MaskSource.h"
#include "ObjectPlane.h"
#include "PaneGeometry.h"
#include "PixelSize.h"
#include "PixelSizeTable.h"

// Which pixels are the object: found by the ring rule (auto), or the black or white ones.
enum class ObjectSetting { Auto, Black, White };

// What one image holds: one object, one per label value (a label image), or one per piece.
enum class ObjectsOfImage { One, EachLabel, EachPiece };

// How the batch tool reads and measures masks, beyond what the window does.
struct BatchSettings {
    // Auto: a grey or colour mask is split at mid-scale (or at the threshold) into a light and
    // a dark class, and the class that covers less of the image's outermost ring is the object.
    // Black or white without a threshold: exactly black (the window's rule) or exactly white;
    // with a threshold T, every colour channel ≤ T (black) or ≥ T (white), on a 0–255 scale.
    ObjectSetting Object = ObjectSetting::Auto;
    std::optional<int> Threshold;
    // Measure each mask on canvases of its own size; false: as far as it lies on a pane.
    bool Whole = true;
    // Exactly the window's run: 1-bit BMPs only, exactly black, cut to the pane.
    bool AsWindow = false;
    // Count pieces and holes; a batch whose output shows neither may skip the cost.
    bool CountPiecesAndHoles = true;
    bool Largest = false;    // keep only the largest piece
    bool FillHoles = false;  // fill the holes
    // The shape descriptors of the measured pixels; with a pixel size (millimetres per pixel),
    // also in millimetres, one for all masks or one per mask from a table.
    bool Descriptors = false;
    std::optional<::PixelSize> PixelSizeMm;
    std::shared_ptr<const PixelSizeTable> PixelSizes;
    ObjectsOfImage Objects = ObjectsOfImage::One;
};

// Where a mask's pictures go, pane by pane (initial, radial, point); empty paths write nothing.
struct PictureTargets {
    std::array<std::string, kPaneCount> Panes;        // the marked panes at full size (--panes)
    std::array<std::string, kPaneCount> ReportPanes;  // the same for the report's links
    // The report's thumbnails, kept in the result as PNG files for the page to carry.
    bool Thumbnails = false;
    bool Any() const { return !Panes[0].empty() || !ReportPanes[0].empty() || Thumbnails; }
};

// One mask file through the window's run, loaded by its file signature and the settings.
// Never raises: errors become the result's status and text.
MaskResult MeasureMaskFile(const MaskInput& input, const BatchSettings& settings,
                           const PictureTargets& pictures);
inline MaskResult MeasureMaskFile(const std::string& path, const BatchSettings& settings,
                                  const PictureTargets& pictures) {
    return MeasureMaskFile(MaskInput{path, {}, 0}, settings, pictures);
}

// The result of a mask that could not be measured for want of memory.
MaskResult OutOfMemoryResult(const std::string& path);

// Object pixels already in memory (an array a program hands over), measured whole as a mask
// file's are: the same checks, kept pieces, descriptors and result, with no pictures. The
// object class ("black" or "white") is the result's Object; a mask without an object pixel
// gets the reason given.
MaskResult MeasureMaskPlane(ObjectPlane plane, const std::string& objectClass,
                            const BatchSettings& settings, const std::string& noObjectReason);

// The rule in force, as the reasons name it ("exactly black", "every channel ≥ 200").
std::string ObjectRuleText(const BatchSettings& settings);
