#pragma once

#include <cstdint>

#include "ObjectPlane.h"
#include "RunTable.h"

// How often lines through the pixel centres enter the object, in four directions. A line enters
// where a background pixel (or the outside) is followed by an object pixel, so each count is
// the number of such neighbour pairs:
//   Horizontal: (x, y) background, (x + 1, y) object      lines 1 apart
//   Vertical:   (x, y) background, (x, y + 1) object      lines 1 apart
//   Rising:     (x, y) background, (x + 1, y − 1) object  lines at 45°, 1/√2 apart
//   Falling:    (x, y) background, (x + 1, y + 1) object  lines at 135°, 1/√2 apart
// Every such pair lies in one 2 × 2 window of the plane padded with background, so these are the
// 2 × 2 configuration counts of the four-direction Crofton perimeter.
struct LineEntries {
    std::int64_t Horizontal = 0;
    std::int64_t Vertical = 0;
    std::int64_t Rising = 0;
    std::int64_t Falling = 0;

    bool operator==(const LineEntries&) const = default;
};

// Counted a 64-bit word at a time.
LineEntries CountLineEntries(const ObjectPlane& plane);
// The same from the object runs of every row of a plane (runs.Kept()), in time linear in the
// runs: a lesion has a few a row against a word for every 64 columns.
LineEntries CountLineEntries(const RunTable& runs);

// The Cauchy–Crofton formula: the length of a curve is ½ ∫₀^π ∫ n(θ, p) dp dθ, with n the number
// of times the line at angle θ and offset p crosses it. A line enters a closed object as often
// as it leaves, so n is twice the entries and the length is ∫∫ entries dp dθ. With four
// directions π/4 apart and lines through the pixel centres:
//   perimeter = π/4 · (Horizontal·1 + Vertical·1 + (Rising + Falling)·1/√2).
// A disc of radius r is entered once by each of about 2r/spacing lines per direction, giving
// π/4 · 4 · 2r = 2πr. A single pixel is entered once per direction: π/4 · (2 + √2) ≈ 2.68, less
// than its 4 edges, as for any shape whose outline runs along the pixel edges (a 10 × 10 square
// gives 36.8, not 40); a staircase outline at 45° counts less than its steps and more than the
// straight line, so a shape turned by 45° keeps its perimeter within a few percent.
double CroftonPerimeter(const LineEntries& entries);
double CroftonPerimeter(const ObjectPlane& plane);
