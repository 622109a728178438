#include "ConvexHull.h"

#include <algorithm>
#include <bit>

namespace {

// The first and the last object pixel of row y, as the columns of their outer edges: the left
// edge of the first, the right edge of the last. False for a row without object pixels.
bool RowEnds(const ObjectPlane& plane, int y, std::int64_t& left, std::int64_t& right) {
    const std::uint64_t* row = plane.Row(y);
    const int words = static_cast<int>(plane.WordsPerRow());
    int first = 0;
    while (first < words && row[first] == 0) ++first;
    if (first == words) return false;
    int last = words - 1;
    while (row[last] == 0) --last;
    left = first * 64 + std::countr_zero(row[first]);
    right = last * 64 + 64 - std::countl_zero(row[last]);
    return true;
}

// Corners on the horizontal line y come from the rows above and below it; only the leftmost
// and the rightmost of them can be hull corners. So at most one on each side per line, each
// side in order of y. `rowEnds(y, left, right)` gives a row's outer edges as RowEnds does.
struct SideCorners {
    std::vector<Corner> Left, Right;
};

template <class RowEndsOf>
SideCorners CandidateCorners(int height, RowEndsOf rowEnds) {
    SideCorners corners;
    corners.Left.reserve(static_cast<std::size_t>(height) + 1);
    corners.Right.reserve(static_cast<std::size_t>(height) + 1);
    bool above = false;  // the row above the current line has object pixels
    std::int64_t aboveLeft = 0, aboveRight = 0;
    for (int line = 0; line <= height; ++line) {
        std::int64_t left = 0, right = 0;
        const bool below = line < height && rowEnds(line, left, right);
        if (above && below) {
            corners.Left.push_back({std::min(left, aboveLeft), line});
            corners.Right.push_back({std::max(right, aboveRight), line});
        } else if (above || below) {
            corners.Left.push_back({above ? aboveLeft : left, line});
            corners.Right.push_back({above ? aboveRight : right, line});
        }
        above = below;
        aboveLeft = left;
        aboveRight = right;
    }
    return corners;
}

// Andrew's monotone chain on the candidates, in lexicographic order (y, then x): one chain from
// the first point to the last turning left only (for x right and y up: clockwise on screen,
// down the right side), then the other back up the left side. A corner that makes no left turn
// is dropped, so corners in the middle of an edge do not stay. O(n).
//
// Each chain is fed only its own side's corners: a line's left corner has the right one beside
// it, further out, so it can be on the right chain only as the first point, and the same for
// right corners and the left chain, which begins at the last point. Those points would only be
// pushed and popped again; the hull is the same, corner for corner.
std::vector<Corner> MonotoneChain(const SideCorners& corners) {
    const std::vector<Corner>&left = corners.Left, &right = corners.Right;
    if (left.empty()) return {};
    std::vector<Corner> hull(left.size() + right.size() + 2);
    std::size_t k = 0;
    const auto push = [&](Corner p, std::size_t least) {
        while (k >= least && Cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
        hull[k++] = p;
    };
    push(left.front(), 2);
    for (const Corner p : right) push(p, 2);
    const std::size_t firstChainSize = k + 1;
    for (std::size_t i = left.size(); i-- > 0;) push(left[i], firstChainSize);  // back up
    hull.resize(k - 1);  // the last corner is the first again
    return hull;
}

}  // namespace

std::vector<Corner> ConvexHullOfPixels(const ObjectPlane& plane) {
    return MonotoneChain(
        CandidateCorners(plane.Height(), [&plane](int y, std::int64_t& left, std::int64_t& right) {
            return RowEnds(plane, y, left, right);
        }));
}

std::vector<Corner> ConvexHullOfPixels(const RunTable& runs) {
    return MonotoneChain(
        CandidateCorners(runs.Rows(), [&runs](int y, std::int64_t& left, std::int64_t& right) {
            const std::span<const PixelRun> row = runs.Row(y);
            if (row.empty()) return false;
            left = row.front().Begin;
            right = row.back().End;
            return true;
        }));
}

std::int64_t TwiceArea(const std::vector<Corner>& polygon) {
    std::int64_t twice = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Corner a = polygon[i];
        const Corner b = polygon[(i + 1) % polygon.size()];
        twice += a.X * b.Y - b.X * a.Y;
    }
    return twice;
}
