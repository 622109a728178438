#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "BatchSettings.h"
#include "ImageRows.h"
#include "LabelImage.h"
#include "MaskPictures.h"
#include "MaskResult.h"
#include "MaskSource.h"
#include "ObjectPlane.h"
#include "PaneGeometry.h"

// One mask file loaded by its file signature and the settings, measured as one object
// (MeasureObject); with --as-window, through the window's own run. Never raises: errors become
// the result's status and text.
MaskResult MeasureMaskFile(const MaskInput& input, const BatchSettings& settings,
                           const PictureTargets& pictures);
inline MaskResult MeasureMaskFile(const std::string& path, const BatchSettings& settings,
                                  const PictureTargets& pictures) {
    return MeasureMaskFile(MaskInput{path, {}, 0}, settings, pictures);
}

// Pixels in memory handed over as rows (an array a program gives), their object found as a
// file's is with Object Auto (LoadFoundObject) and measured whole, with no pictures. Where the
// pixels are integers, `labels` views them as a label image to tell one from a mask.
MaskResult MeasureFoundObject(const ImageRows& rows, const BatchSettings& settings,
                              const std::optional<LabelImageView>& labels);

// The result of a mask that could not be measured for want of memory.
MaskResult OutOfMemoryResult(const std::string& path);

// Object pixels already in memory (an array a program hands over), measured whole as a mask
// file's are: the same checks, kept pieces, descriptors and result, with no pictures. The
// object class ("black" or "white") is the result's Object; a mask without an object pixel
// gets the reason given.
MaskResult MeasureMaskPlane(ObjectPlane plane, const std::string& objectClass,
                            const BatchSettings& settings, const std::string& noObjectReason);
