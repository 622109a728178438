#pragma once

#include <pybind11/pybind11.h>

#include <span>
#include <string_view>
#include <vector>

#include "MaskResult.h"
#include "ResultFields.h"

// Rows of measured objects as columns, one 1-D numpy array a field, in the order of JSON's
// keys: every field of the groups `fields` includes but those `leftOut` names. Counts are
// int64, flags bool, measures float64 (NaN where a row has none), texts object arrays (None
// where a row has none); a list of numbers ("centroid", "bbox") is one int64 column a part,
// named as CSV names them ("bbox_x", ..., "centroid_x", "centroid_y"). Raises for a count or
// flag missing from a row: the rows are of measured objects, which have every one.
pybind11::dict ResultColumns(const std::vector<MaskResult>& rows, const OutputFields& fields,
                             std::span<const std::string_view> leftOut);
