/*
 * Puts the object rule into words for the reasons, and works out the measuring options, pixel size
 * included, that hold for one mask.
 */
#include "BatchSettings.h"

std::string ObjectRuleText(const BatchSettings& settings) {
    const bool white = settings.Object == ObjectSetting::White;
    if (settings.AsWindow) return "exactly black";
    if (settings.Object == ObjectSetting::Auto) {
        return "the class covering less of the image's border, split at " +
               std::to_string(settings.Threshold.value_or(128));
    }
    if (!settings.Threshold) return white ? "exactly white" : "exactly black";
    return std::string("every colour channel ") + (white ? "≥ " : "≤ ") +
           std::to_string(*settings.Threshold);
}

ObjectOptions MeasureOptionsFor(const BatchSettings& settings, const std::string& name,
                                std::string& missingSize) {
    ObjectOptions options = settings.Measure;
    if (!settings.PixelSizes) return options;
    // Replaces the size meant for all masks even when the table has none for this name: such a
    // mask goes without a size instead of taking the general one.
    options.PixelSizeMm = settings.PixelSizes->Find(name);
    if (!options.PixelSizeMm) {
        missingSize = "no pixel size for this mask in " + settings.PixelSizes->Source();
    }
    return options;
}
