#pragma once

#include <pybind11/pybind11.h>

#include <span>
#include <string_view>
#include <vector>

#include "MaskResult.h"
#include "ResultFields.h"

// What the columns are for.
enum class ColumnForm {
    // Arrays of their own (a label image's table): a list of numbers ("centroid", "bbox") is
    // one int64 column a part, named as CSV names them ("bbox_x", ..., "centroid_x",
    // "centroid_y"); a count or flag missing from a row is refused, as the rows are of measured
    // objects, which have every one.
    Arrays,
    // The columns of a DataFrame (a set of files, some without measures): a count or flag is a
    // pair of arrays, its values and whether each is missing, for a nullable column; a list of
    // numbers is an object array of lists (None where a row has none), as in a row.
    Frame,
};

// Rows as columns, one 1-D numpy array a field, in the order of JSON's keys: every field of
// the groups `fields` includes but those `leftOut` names. Counts are int64, flags bool,
// measures float64 (NaN where a row has none), texts object arrays (None where a row has none).
pybind11::dict ResultColumns(const std::vector<MaskResult>& rows, const OutputFields& fields,
                             std::span<const std::string_view> leftOut, ColumnForm form);
