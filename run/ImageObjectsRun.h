#pragma once

#include <optional>
#include <string>
#include <vector>

#include "BatchSettings.h"
#include "LabelImage.h"
#include "MaskResult.h"
#include "MaskSource.h"
#include "ObjectMeasurement.h"
#include "ObjectPictures.h"

// The rows of measured objects, as every output writes them: each the image's whole intake
// (format, size, object and the doubt about it) with its path, name and reason, and the
// object's measures, checks, descriptors and Identity. `kept` names what --largest and
// --fill-holes kept ("largest piece", ...).
std::vector<MaskResult> ObjectRows(const std::vector<ObjectRecord>& records,
                                   const MaskResult& image, const std::string& kept);

// What an image's objects are called in pictures' names and the report: "label" or "piece".
std::string ObjectWordOf(ObjectsOfImage objects);

// One image measured object by object, as settings.Objects says: each label of a label image,
// or each piece of the object the mask rule finds. The result holds one measured row per
// object in Objects, in ascending label (or piece number) order; an image that cannot be
// measured gets the status and reason MeasureMaskFile would give, and a photo under EachLabel
// is refused as not_a_mask. `workers` threads share the objects. The objects' pictures go
// where `pictures` says; one that cannot be written leaves the rows and says why in
// PictureError. Never raises.
MaskResult MeasureImageObjects(const MaskInput& input, const BatchSettings& settings, int workers,
                               const ObjectPictureTargets& pictures = {});

// A label image already in memory (an array a program hands over), measured label by label as
// a label file is: one row per label in Objects, ascending, with the file's facts left empty.
// The caller vouches that it holds labels, so no photo test is made. Raises Exception for a
// negative label.
MaskResult MeasureLabelView(const LabelImageView& image, const BatchSettings& settings,
                            int workers);
