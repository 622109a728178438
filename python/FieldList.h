#pragma once

#include <pybind11/pybind11.h>

// Adds json_fields() to the compiled module: the batch tool's JSON fields in their order, each
// as (name, group, kind), from which the Python half gives every row of a call the same keys
// and every field the same type.
void AddFieldList(pybind11::module_& module);
