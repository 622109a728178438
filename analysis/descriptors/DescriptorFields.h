#pragma once

#include <vector>

#include "ShapeDescriptors.h"

// The descriptors as the named fields a user sees in JSON and CSV, in their order, so that
// every output format writes the same names in the same order. docs/MEASURES.md defines them.
struct DescriptorField {
    const char* Name;
    double Value;
    bool Whole;  // a count: write it without a decimal point
};

// area is not among them: the five measures already give it.
std::vector<DescriptorField> DescriptorFields(const ShapeDescriptors& descriptors);

// pixel_size_mm, area_mm2, perimeter_mm, then the lengths.
std::vector<DescriptorField> MillimetreFields(const DescriptorsInMillimetres& millimetres);
