#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ObjectOptions.h"
#include "PixelSize.h"
#include "PixelSizeTable.h"

// Which pixels are the object: found by the ring rule (auto), or the black or white ones.
enum class ObjectSetting { Auto, Black, White };

// What one image holds: one object, one per label value (a label image), or one per piece.
enum class ObjectsOfImage { One, EachLabel, EachPiece };

// How the reasons name what a user can change: as the command line spells its options, or as
// the Python module names its keyword arguments and functions.
struct OptionNames {
    const char* Threshold = "--threshold";
    const char* Labels = "--labels";
};

// How the batch tool reads and measures masks, beyond what the window does.
struct BatchSettings {
    // Auto: a grey or colour mask is split at mid-scale (or at the threshold) into a light and
    // a dark class, and the class that covers less of the image's outermost ring is the object.
    // Black or white without a threshold: exactly black (the window's rule) or exactly white;
    // with a threshold T, every colour channel ≤ T (black) or ≥ T (white), on a 0–255 scale.
    ObjectSetting Object = ObjectSetting::Auto;
    std::optional<int> Threshold;
    // With Auto: the class the masks of this mask's set agreed on (Black or White), which the
    // image's own choice by its ring gives way to; Auto leaves the choice to the image. The
    // image is split into its two classes as ever.
    ObjectSetting ColourOfSet = ObjectSetting::Auto;
    // Measure each mask on canvases of its own size; false: as far as it lies on a pane.
    bool Whole = true;
    // Exactly the window's run: 1-bit BMPs only, exactly black, cut to the pane.
    bool AsWindow = false;
    // What is measured of each object; the pixel size there is the one for all masks, where no
    // table gives one per mask.
    ObjectOptions Measure;
    std::shared_ptr<const PixelSizeTable> PixelSizes;
    ObjectsOfImage Objects = ObjectsOfImage::One;
    OptionNames Names;
    // With EachLabel or EachPiece: objects on the image's outer rows or columns get no row
    // (they are cut by the frame, so their measures are not those of the whole object).
    bool ExcludeEdge = false;
};

// The rule in force, as the reasons name it ("exactly black", "every channel ≥ 200").
std::string ObjectRuleText(const BatchSettings& settings);

// What is measured of the objects of the named mask: the settings' options with the mask's
// pixel size, from the table where there is one. `missingSize` is then set to why the table
// gives none for the mask, and left alone otherwise.
ObjectOptions MeasureOptionsFor(const BatchSettings& settings, const std::string& name,
                                std::string& missingSize);
