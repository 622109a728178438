#pragma once

#include <cstdint>
#include <vector>

// A label image like a segmented cell culture: `columns` × `rows` cells on a jittered grid,
// each an ellipse of its own size and tilt, neighbours touching where they grow into each
// other, numbered 1 to columns × rows in shuffled order (so that labels are not in scan order).
// Fixed seed: every call gives the same image.
struct CellLabels {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint16_t> Values;  // row after row
};
CellLabels MakeCellLabels(int width, int height, int columns, int rows);
