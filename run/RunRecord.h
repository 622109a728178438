#pragma once

#include <string>

#include "MaskLoader.h"
#include "ShapeMeasures.h"

// The data of one run, from the click to the end of the run: the mask, its name and its
// measures.
struct RunRecord {
    LoadedMask Mask;
    std::string ImageName;  // the file name without its folder, at most 30 bytes
    ShapeMeasures Measures;
};
