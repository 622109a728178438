#pragma once

#include <cstddef>
#include <optional>

#include "ByteSource.h"
#include "LabelImage.h"

// How many labels the file's bytes hold when they are a label image: at least three distinct
// non-zero values, piecewise constant (LooksLikeLabels), none holding nine in ten of the non-zero
// pixels (as the object of a mask with soft edges does). Nothing for any other image, or one that
// cannot be read.
std::optional<std::size_t> LabelImageLabels(const ByteSource& source);

// The same for labels already in memory.
std::optional<std::size_t> LabelImageLabels(const LabelImageView& labels);
