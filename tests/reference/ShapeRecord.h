#pragma once

#include <cstdint>
#include <vector>

#include "ShapeMeasures.h"

// The pixel-list passes' working record: the measures and the lists the passes build. Lists are
// numbered from 1, as the passes count pixels; slot 0 stays 0.
struct ShapeRecord : ShapeMeasures {
    std::vector<std::int32_t> ObjectX;  // object pixels in scan order, ObjectCount + 1 slots
    std::vector<std::int32_t> ObjectY;
    std::vector<std::int32_t> BoundaryX;  // boundary pixels in scan order, BoundaryCount + 1 slots
    std::vector<std::int32_t> BoundaryY;
    std::vector<double> BoundaryDistance;  // BoundaryCount + 1 slots
};

// The positions a pass visits: rows 0 to Height - 1, each from column 0 to Width - 1.
struct ScanArea {
    int Width = 0;
    int Height = 0;
};
