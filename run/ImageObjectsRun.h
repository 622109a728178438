#pragma once

#include <cstddef>
#include <optional>

#include "BatchRun.h"
#include "LabelImage.h"
#include "MaskResult.h"
#include "MaskSource.h"

// One image measured object by object, as settings.Objects says: each label of a label image,
// or each piece of the object the mask rule finds. The result holds one measured row per
// object in Objects, in ascending label (or piece number) order; an image that cannot be
// measured gets the status and reason MeasureMaskFile would give, and a photo under EachLabel
// is refused as not_a_mask. `workers` threads share the objects. Never raises.
MaskResult MeasureImageObjects(const MaskInput& input, const BatchSettings& settings, int workers);

// A label image already in memory (an array a program hands over), measured label by label as
// a label file is: one row per label in Objects, ascending, with the file's facts left empty.
// The caller vouches that it holds labels, so no photo test is made. Raises Exception for a
// negative label.
MaskResult MeasureLabelView(const LabelImageView& image, const BatchSettings& settings,
                            int workers);

// How many labels the input holds when it is a label image: at least three distinct non-zero
// values, piecewise constant (LooksLikeLabels), none holding nine in ten of the non-zero pixels
// (as the object of a mask with soft edges does). Nothing for any other image, or one that
// cannot be read.
std::optional<std::size_t> LabelImageLabels(const MaskInput& input);
