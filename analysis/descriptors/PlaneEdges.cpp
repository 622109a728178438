/*
 * Reports which outer rows and columns hold object pixels, scanning the first and last row by
 * words and the side columns pixel by pixel.
 */
#include "PlaneEdges.h"

#include <cstdint>

namespace {

bool RowHasObject(const ObjectPlane& plane, int y) {
    const std::uint64_t* row = plane.Row(y);
    for (std::size_t i = 0; i < plane.WordsPerRow(); ++i) {
        // A whole word can be tested only while the bits past the last column stay zero.
        if (row[i] != 0) return true;
    }
    return false;
}

}  // namespace

TouchedEdges FindTouchedEdges(const ObjectPlane& plane) {
    TouchedEdges edges;
    if (plane.Width() <= 0 || plane.Height() <= 0) return edges;
    edges.Top = RowHasObject(plane, 0);
    edges.Bottom = RowHasObject(plane, plane.Height() - 1);
    const int last = plane.Width() - 1;
    for (int y = 0; y < plane.Height() && !(edges.Left && edges.Right); ++y) {
        edges.Left = edges.Left || plane.Test(0, y);
        edges.Right = edges.Right || plane.Test(last, y);
    }
    return edges;
}
