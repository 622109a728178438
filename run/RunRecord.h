#pragma once

#include <string>

#include "Bitmap.h"
#include "ShapeRecord.h"

// The data of one run, from the click to the end of the run: the mask, its name, and all that
// the shape passes find and derive.
struct RunRecord : ShapeRecord {
    TBitmap Bitmap;
    std::string ImageName;  // the file name without its folder, at most 30 bytes
};
