#include "FoldAsymmetry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "PlaneRuns.h"
#include "Rounding.h"

namespace {

// Moves a mirrored centre that lands on a pixel edge, give or take rounding, onto the pixel
// right of or below that edge.
constexpr double kEdgeNudge = 1e-9;

// Pixels handled per step: the arithmetic of a chunk runs in vector registers, then its pixel
// tests one by one.
constexpr int kChunk = 64;

// The fold by outline edges gives up past this many windows (stretches computed one by one)
// per object run, plus a few for a small plane: a lesion needs about five per run.
constexpr std::size_t kWindowsPerRun = 16;
constexpr std::size_t kFreeWindows = 4096;

// i + ½ for the i-th pixel of a chunk: added to the chunk's first column it gives the pixel
// centre exactly (both are multiples of ½ far below 2⁵²), in a form that vector registers load.
constexpr auto kCentreOffsets = [] {
    std::array<double, kChunk> offsets{};
    for (int i = 0; i < kChunk; ++i) offsets[static_cast<std::size_t>(i)] = i + 0.5;
    return offsets;
}();

// Where one fold sends a chunk of centres: ⌊column⌋, ⌊row⌋ is the pixel; a centre sent off the
// plane gets column 0 of row `height`, a row of background past the plane's last.
struct MirroredChunk {
    std::int32_t column[kChunk];
    std::int32_t row[kChunk];
};

// A fold line and the plane's size, as doubles.
struct FoldLine {
    double width, height, centreX, centreY, axisX, axisY;
};

// The arithmetic alone, in a loop without branches that runs in vector registers: four doubles
// at a time where the processor has AVX2, two otherwise. The operations and their order are the
// same in both, and neither contracts a multiply and an add, so both give the same doubles.
__attribute__((target_clones("avx2", "default"))) void MirrorCentres(const FoldLine& f, int first,
                                                                     int n, int y,
                                                                     MirroredChunk& chunk) {
    const double dy = (y + 0.5) - f.centreY;
    const double firstColumn = first;
    for (int i = 0; i < n; ++i) {
        const double dx = (firstColumn + kCentreOffsets[static_cast<std::size_t>(i)]) - f.centreX;
        const double t = dx * f.axisX + dy * f.axisY;
        const double mx = f.centreX + (2.0 * t * f.axisX - dx);
        const double my = f.centreY + (2.0 * t * f.axisY - dy);
        const double column = mx + kEdgeNudge;
        const double row = my + kEdgeNudge;
        // & rather than &&, so that no branch keeps the loop out of vector registers.
        const bool onPlane = (column >= 0.0) & (column < f.width) & (row >= 0.0) & (row < f.height);
        // On the plane both are at least 0, where ⌊v⌋ is the truncation of v: no call to floor.
        chunk.column[i] = static_cast<std::int32_t>(onPlane ? column : 0.0);
        chunk.row[i] = static_cast<std::int32_t>(onPlane ? row : f.height);
    }
}

// The plane's rows, then a row of background past them: where a centre sent off the plane is
// looked up (column 0 of row `height`).
using PlaneRows = std::vector<const std::uint64_t*>;
PlaneRows RowsAndBackground(const ObjectPlane& plane) {
    static constexpr std::uint64_t kBackground = 0;
    PlaneRows rows(static_cast<std::size_t>(plane.Height()) + 1, &kBackground);
    for (int y = 0; y < plane.Height(); ++y) rows[static_cast<std::size_t>(y)] = plane.Row(y);
    return rows;
}

class Fold {
  public:
    // `rows` are RowsAndBackground(plane), kept by the caller for every fold of the plane.
    Fold(const ObjectPlane& plane, const PlaneRows& rows, double centreX, double centreY,
         double axisX, double axisY)
        : line_{static_cast<double>(plane.Width()),
                static_cast<double>(plane.Height()),
                centreX,
                centreY,
                axisX,
                axisY},
          rows_(rows.data()) {}

    // Counts the pixels x = first .. first + n − 1 of row y whose mirror is an object pixel.
    std::int64_t Matched(int first, int n, int y) {
        Mirror(first, n, y);
        std::int64_t matched = 0;
        for (int i = 0; i < n; ++i) {
            const auto x = static_cast<std::uint32_t>(chunk_.column[i]);
            const auto r = static_cast<std::uint32_t>(chunk_.row[i]);
            matched += static_cast<std::int64_t>(
                rows_[static_cast<std::size_t>(r)][x >> 6] >> (x & 63) & 1u);
        }
        return matched;
    }

    // The same for pixel x alone: the arithmetic of MirrorCentres in the same order, so the
    // same doubles, without the call and the loop.
    std::int64_t MatchedOne(int x, int y) const {
        const FoldLine& f = line_;
        const double dy = (y + 0.5) - f.centreY;
        const double dx = (static_cast<double>(x) + 0.5) - f.centreX;
        const double t = dx * f.axisX + dy * f.axisY;
        const double column = f.centreX + (2.0 * t * f.axisX - dx) + kEdgeNudge;
        const double row = f.centreY + (2.0 * t * f.axisY - dy) + kEdgeNudge;
        if (!(column >= 0.0 && column < f.width && row >= 0.0 && row < f.height)) return 0;
        const auto c = static_cast<std::uint32_t>(column);
        return static_cast<std::int64_t>(rows_[static_cast<std::size_t>(row)][c >> 6] >> (c & 63) &
                                         1u);
    }

    // The same for any number of pixels.
    std::int64_t MatchedRange(int first, int n, int y) {
        std::int64_t matched = 0;
        for (int begin = first; begin < first + n; begin += kChunk) {
            matched += Matched(begin, std::min(kChunk, first + n - begin), y);
        }
        return matched;
    }

  private:
    void Mirror(int first, int n, int y) { MirrorCentres(line_, first, n, y, chunk_); }

    FoldLine line_;
    const std::uint64_t* const* rows_;  // the plane's rows, then the background row
    MirroredChunk chunk_;
};

// --- The fold by outline edges ---

// An edge of the outline of the object's pixel squares, between pixel corners: the segment
// [X0, X1] × [Y0, Y1], vertical (X0 == X1) or horizontal (Y0 == Y1); or a pixel square that
// holds two edges of one pixel's side meeting at a corner (see OutlineOf).
struct OutlineEdge {
    int X0, X1, Y0, Y1;
};

// The outline of the object's pixel squares, and each row's span from its first object pixel
// to its last (an empty row's span is empty: first > last), for both folds.
struct Outline {
    std::vector<OutlineEdge> Edges;
    std::vector<double> SpanFirst, SpanLast;
    // The rows from the object's first to its last: every window lies in them.
    int Top = 0, Bottom = -1;
};

// The k-th run end of a row: Begin, End, Begin, End, ... in order.
int RunEnd(std::span<const PixelRun> runs, std::size_t k) {
    const PixelRun run = runs[k / 2];
    return k % 2 == 0 ? run.Begin : run.End;
}

// One end of a run above and of a run below that meet (overlap or touch at a corner) on
// `line`: the vertical edge `side` along the end above goes on when the end below is in the
// same column; otherwise a new one begins, and the line between the two ends is a horizontal
// edge, or the square of it and `side` when both are one pixel long (see OutlineOf). `n` edges
// are in use, with room for two more. Without branches: on a lesion's outline which case holds
// is a coin toss for a branch. Returns the vertical edge along the end below.
std::size_t AddEnd(OutlineEdge* edges, std::size_t& n, std::size_t side, int above, int below,
                   int line) {
    const bool same = above == below;
    edges[n] = {below, below, line, line + 1};
    const std::size_t vertical = same ? side : n;
    n += static_cast<std::size_t>(!same);
    edges[vertical].Y1 = line + 1;
    const int low = std::min(above, below), high = std::max(above, below);
    OutlineEdge& ending = edges[side];
    const bool square = (high - low == 1) & (ending.Y0 == line - 1);
    ending.X0 = square ? low : ending.X0;
    ending.X1 = square ? high : ending.X1;
    edges[n] = {low, high, line, line};
    n += static_cast<std::size_t>(!same & !square);
    return vertical;
}

// The outline from the runs: vertical edges along the left and right ends of the runs, and on
// each horizontal grid line the stretches covered by the row above or the row below but not
// both. A vertical edge one pixel long whose lower end meets a horizontal edge one pixel long
// is kept as the square of the two: the fold needs only boxes that hold every edge, and on the
// diagonal stretches of a shape's outline, which are steps of such pairs, a square's windows
// hold hardly more pixels than the two edges' together, while there are half as many boxes.
Outline OutlineOf(const RunTable& table) {
    Outline outline;
    const int rows = table.Rows();
    outline.SpanFirst.assign(static_cast<std::size_t>(rows), 1.0);
    outline.SpanLast.assign(static_cast<std::size_t>(rows), 0.0);
    std::vector<OutlineEdge>& edges = outline.Edges;
    // At most two vertical edges a run, and on the grid lines one horizontal edge per run end
    // above or below.
    edges.reserve(4 * table.RunCount() + 4);
    // The vertical edges along the run ends of the row above and of the row below, by column.
    std::vector<std::size_t> aboveSides, belowSides;
    // Lines with no object pixel on either side have no edge: only those from the object's
    // first row to just below its last are visited.
    int first = 0, last = rows - 1;
    while (first < rows && table.Row(first).empty()) ++first;
    while (last >= first && table.Row(last).empty()) --last;
    for (int line = first; line <= last + 1 && first <= last; ++line) {
        const std::span<const PixelRun> above =
            line > 0 ? table.Row(line - 1) : std::span<const PixelRun>();
        const std::span<const PixelRun> below =
            line < rows ? table.Row(line) : std::span<const PixelRun>();
        if (!below.empty()) {
            outline.SpanFirst[static_cast<std::size_t>(line)] = below.front().Begin;
            outline.SpanLast[static_cast<std::size_t>(line)] = below.back().End - 1.0;
            if (outline.Bottom < 0) outline.Top = line;
            outline.Bottom = line;
        }
        // Most lines of a lesion lie between one run above and one below: the outline on the
        // line is where their left ends differ and where their right ends differ.
        if (above.size() == 1 && below.size() == 1 && above[0].Begin <= below[0].End &&
            below[0].Begin <= above[0].End) {
            std::size_t n = edges.size();
            edges.resize(n + 4);
            aboveSides[0] =
                AddEnd(edges.data(), n, aboveSides[0], above[0].Begin, below[0].Begin, line);
            aboveSides[1] =
                AddEnd(edges.data(), n, aboveSides[1], above[0].End, below[0].End, line);
            edges.resize(n);
            continue;
        }
        // A run end below one at the same column above goes on with its vertical edge: fewer,
        // longer edges on the steep sides of a shape, the same outline.
        belowSides.clear();
        std::size_t side = 0;
        for (std::size_t j = 0; j < 2 * below.size(); ++j) {
            const int x = RunEnd(below, j);
            while (side < aboveSides.size() && edges[aboveSides[side]].X0 < x) ++side;
            if (side < aboveSides.size() && edges[aboveSides[side]].X0 == x) {
                edges[aboveSides[side]].Y1 = line + 1;
                belowSides.push_back(aboveSides[side]);
            } else {
                belowSides.push_back(edges.size());
                edges.push_back({x, x, line, line + 1});
            }
        }
        std::swap(aboveSides, belowSides);
        // The vertical edges of the row above, which end on this line unless they went on
        // (by column, so met in order by the horizontal edges below).
        const std::vector<std::size_t>& ending = belowSides;
        std::size_t nextEnding = 0;
        // Whether the horizontal edge [start, start + 1] on this line went into the square
        // of a vertical edge one pixel long that ends at either of its ends.
        const auto intoSquare = [&](int start) {
            while (nextEnding < ending.size() && edges[ending[nextEnding]].X0 < start) {
                ++nextEnding;
            }
            for (std::size_t k = nextEnding; k < ending.size(); ++k) {
                OutlineEdge& vertical = edges[ending[k]];
                if (vertical.X0 > start + 1) break;
                if (vertical.X0 == vertical.X1 && vertical.Y0 == line - 1 && vertical.Y1 == line) {
                    vertical = {start, start + 1, line - 1, line};
                    return true;
                }
            }
            return false;
        };
        // The run ends of both rows merged in order: each flips the cover, and after an odd
        // number of flips the line is covered by exactly one of the two rows.
        const std::size_t aboveEnds = 2 * above.size(), belowEnds = 2 * below.size();
        std::size_t i = 0, j = 0;
        bool covered = false;
        int start = 0;
        while (i < aboveEnds || j < belowEnds) {
            int x = 0;
            if (j == belowEnds || (i < aboveEnds && RunEnd(above, i) < RunEnd(below, j))) {
                x = RunEnd(above, i++);
            } else {
                x = RunEnd(below, j++);
            }
            if (!covered) {
                start = x;
            } else if (start < x && !(x - start == 1 && intoSquare(start))) {
                edges.push_back({start, x, line, line});
            }
            covered = !covered;
        }
    }
    return outline;
}

// A stretch of row y whose pixels x with Low ≤ x ≤ High must be computed one by one.
struct RowWindow {
    int Row;
    double Low, High;
};

// What the search for windows needs of a fold: where the images of a row lie, and the inverse
// map that takes a box back to rows.
struct WindowSearch {
    double Margin, CentreX, CentreY, Along, Across, Down;
    double InverseDeterminant, InverseAlong, InverseAcross;
    int Height;
};

// For each edge, the rows whose line of images may pass through the edge's box: the first
// (clamped to the plane) and how many; and for the first two of them the stretch of x whose
// images lie in the box, before the row's span narrows it.
struct EdgeRows {
    // Whole numbers, in doubles: conversions to integers keep a loop out of vector registers.
    std::vector<double> First, Last;
    std::vector<double> Low0, High0, Low1, High1;

    void Resize(std::size_t n) {
        First.resize(n);
        Last.resize(n);
        Low0.resize(n);
        High0.resize(n);
        Low1.resize(n);
        High1.resize(n);
    }
};

// Rows are found to this fraction of a row, far above the errors and below a row.
constexpr double kRowSlack = 1e-3;
// A slope below this moves the line of images by far less than the margin across any usable
// plane (2⁻⁶⁰ × 10⁹ < 10⁻⁹), so the line is taken as parallel to that axis.
constexpr double kFlatSlope = 0x1p-60;

double InverseSlope(double slope) {
    return std::abs(slope) < kFlatSlope ? 0.0 : 1.0 / slope;
}

// ⌊v⌋ for |v| far below 2³¹ (every value here is bounded by the plane's size), without a call:
// the baseline x86-64 has no rounding instruction.
int FloorOf(double v) {
    const int truncated = static_cast<int>(v);
    return truncated - static_cast<int>(truncated > v);
}

// The same in a double, for |v| below 2⁵¹, by the same operations in vector registers: adding
// and taking away 1.5 × 2⁵² rounds v to a whole number (to nearest, which the default rounding
// mode is), and one is taken off where that went up.
double FloorInDouble(double v) {
    constexpr double kRounder = 0x1.8p52;
    const double rounded = (v + kRounder) - kRounder;
    return rounded - (rounded > v ? 1.0 : 0.0);
}

// The images of row y's pixel x: (RowX(y) + Along·x, RowY(y) + Across·x), the nudge included.
// Row y is a whole number, in a double for loops in vector registers.
double RowX(const WindowSearch& f, double y) {
    return f.CentreX + f.Along * (0.5 - f.CentreX) + f.Across * ((y + 0.5) - f.CentreY) +
           kEdgeNudge;
}
double RowY(const WindowSearch& f, double y) {
    return f.CentreY + f.Across * (0.5 - f.CentreX) + f.Down * ((y + 0.5) - f.CentreY) + kEdgeNudge;
}

// The smaller and larger of two values, as selects of values: std::min and std::max select
// references, which keep a loop out of vector registers.
double Least(double a, double b) {
    return b < a ? b : a;
}
double Most(double a, double b) {
    return a < b ? b : a;
}

// The x where start + slope·x lies in [from, to], as [low, high] (empty: low > high). A slope
// too small to move the line by a margin across the plane (inverse 0) counts as 0: then every
// x or none. Without branches, for loops in vector registers.
template <bool kFlat>
void Clip(double start, double inverseSlope, double from, double to, double& low, double& high) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    if constexpr (kFlat) {
        const bool inside = (start >= from) & (start <= to);
        low = inside ? -kInfinity : kInfinity;
        high = kInfinity;
    } else {
        const double a = (from - start) * inverseSlope, b = (to - start) * inverseSlope;
        low = Least(a, b);
        high = Most(a, b);
    }
}

// The stretch of row y whose images lie in the box [left, right] × [top, bottom].
template <bool kFlatAlong, bool kFlatAcross>
void BoxStretch(const WindowSearch& f, double y, double left, double right, double top,
                double bottom, double& low, double& high) {
    double lowX = 0, highX = 0, lowY = 0, highY = 0;
    Clip<kFlatAlong>(RowX(f, y), f.InverseAlong, left, right, lowX, highX);
    Clip<kFlatAcross>(RowY(f, y), f.InverseAcross, top, bottom, lowY, highY);
    low = Most(lowX, lowY);
    high = Least(highX, highY);
}

void BoxStretch(const WindowSearch& f, double y, double left, double right, double top,
                double bottom, double& low, double& high) {
    const bool flatAlong = f.InverseAlong == 0.0, flatAcross = f.InverseAcross == 0.0;
    if (flatAlong && flatAcross) {
        BoxStretch<true, true>(f, y, left, right, top, bottom, low, high);
    } else if (flatAlong) {
        BoxStretch<true, false>(f, y, left, right, top, bottom, low, high);
    } else if (flatAcross) {
        BoxStretch<false, true>(f, y, left, right, top, bottom, low, high);
    } else {
        BoxStretch<false, false>(f, y, left, right, top, bottom, low, high);
    }
}

// Every edge's rows and the stretches of its first two, in a loop without branches that runs in
// vector registers (four edges at a time with AVX2, two otherwise): a branch per edge would be
// mispredicted about every other time. Both builds do the same operations, so give the same
// doubles. The loop is inlined into one clone pair per flat case (below), as compilers build
// clones of plain functions only.
template <bool kFlatAlong, bool kFlatAcross>
[[gnu::always_inline]] inline void FindEdgeRowsLoop(
    const WindowSearch& f, const OutlineEdge* edges, std::size_t n, double* __restrict firstRows,
    double* __restrict lastRows, double* __restrict low0, double* __restrict high0,
    double* __restrict low1, double* __restrict high1) {
    const double absAlong = std::abs(f.Along), absAcross = std::abs(f.Across);
    const double absInverse = std::abs(f.InverseDeterminant);
    const double margin = f.Margin, centreX = f.CentreX + kEdgeNudge;
    const double centreY = f.CentreY + kEdgeNudge, rowCentre = f.CentreY - 0.5;
    const double along = f.Along, across = f.Across, inverse = f.InverseDeterminant;
    const double height = f.Height, lastRow = f.Height - 1.0;
    for (std::size_t k = 0; k < n; ++k) {
        const double left = edges[k].X0 - margin, right = edges[k].X1 + margin;
        const double top = edges[k].Y0 - margin, bottom = edges[k].Y1 + margin;
        // The rows of the centres mirrored into the box: the inverse map of the box's middle
        // and half sizes.
        const double middleX = 0.5 * (left + right) - centreX;
        const double middleY = 0.5 * (top + bottom) - centreY;
        const double middle = (along * middleY - across * middleX) * inverse;
        const double half =
            (absAcross * 0.5 * (right - left) + absAlong * 0.5 * (bottom - top)) * absInverse;
        const double lowest = middle - half + rowCentre - kRowSlack;
        const double highest = middle + half + rowCentre + kRowSlack;
        // Clamped to the plane's rows, past which nothing is kept.
        const double first = -FloorInDouble(-Least(Most(lowest, 0.0), height));
        firstRows[k] = first;
        lastRows[k] = FloorInDouble(Most(Least(highest, lastRow), -1.0));
        // A row past the plane's last is read as the last; its window is never kept.
        const double y0 = Least(first, lastRow), y1 = Least(first + 1.0, lastRow);
        BoxStretch<kFlatAlong, kFlatAcross>(f, y0, left, right, top, bottom, low0[k], high0[k]);
        BoxStretch<kFlatAlong, kFlatAcross>(f, y1, left, right, top, bottom, low1[k], high1[k]);
    }
}

#define KORVANE_EDGE_ROWS_CLONES(name, flatAlong, flatAcross)                                  \
    __attribute__((target_clones("avx2", "default"))) void name(                               \
        const WindowSearch& f, const OutlineEdge* edges, std::size_t n,                        \
        double* __restrict firstRows, double* __restrict lastRows, double* __restrict low0,    \
        double* __restrict high0, double* __restrict low1, double* __restrict high1) {         \
        FindEdgeRowsLoop<flatAlong, flatAcross>(f, edges, n, firstRows, lastRows, low0, high0, \
                                                low1, high1);                                  \
    }
KORVANE_EDGE_ROWS_CLONES(FindEdgeRowsFlat, true, true)
KORVANE_EDGE_ROWS_CLONES(FindEdgeRowsFlatAlong, true, false)
KORVANE_EDGE_ROWS_CLONES(FindEdgeRowsFlatAcross, false, true)
KORVANE_EDGE_ROWS_CLONES(FindEdgeRowsSlanted, false, false)
#undef KORVANE_EDGE_ROWS_CLONES

void FindEdgeRows(const WindowSearch& f, const std::vector<OutlineEdge>& edges, EdgeRows& rows) {
    const std::size_t n = edges.size();
    rows.Resize(n);
    const auto find = [&](auto loop) {
        loop(f, edges.data(), n, rows.First.data(), rows.Last.data(), rows.Low0.data(),
             rows.High0.data(), rows.Low1.data(), rows.High1.data());
    };
    const bool flatAlong = f.InverseAlong == 0.0, flatAcross = f.InverseAcross == 0.0;
    if (flatAlong && flatAcross) {
        find(FindEdgeRowsFlat);
    } else if (flatAlong) {
        find(FindEdgeRowsFlatAlong);
    } else if (flatAcross) {
        find(FindEdgeRowsFlatAcross);
    } else {
        find(FindEdgeRowsSlanted);
    }
}

// What a fold by outline edges works in, kept for the next fold of the same plane.
struct FoldScratch {
    EdgeRows Rows;
    std::vector<RowWindow> Windows, Sorted;
    std::vector<std::size_t> LongEdges;
    std::vector<std::int64_t> RowStarts, Next;
};

// One fold by outline edges. The exact image of the centre of pixel x of row y is
//   (RowX(y) + Along·x, RowY(y) + Across·x)
// with Along = 2c² − 1, Across = 2cs and Down = 2s² − 1 for the axis (c, s), the nudge included:
// the defined arithmetic without its roundings. Why counting this way gives the defined count:
// - The defined arithmetic stays within some 2⁻⁴⁷ × size of the exact image (a handful of
//   operations, each off by at most 2⁻⁵³ of a value below the size); the margin is at least
//   2⁻⁴⁰ × size. An exact image farther than that from every outline edge has its computed
//   image on the same side of the outline (nothing of the outline lies between them), so in
//   the same kind of pixel: object or background.
// - Every edge is widened by the margin on all sides into a box; a window is the stretch of a
//   row's pixels whose exact images lie in the box, found again in double, with errors of the
//   same size as the arithmetic's, far inside the margin. So every pixel whose exact image lies
//   within half the margin of an edge is in a window and computed one by one.
// - Between two windows (or a window and a run's end) the exact images cross no edge, since a
//   crossing point lies deep in an edge's box and so inside a window that splits the stretch.
//   Their pixels are thus all object or all background, and by the first point so are their
//   computed images: one computed pixel tells the whole stretch.
class EdgeFold {
  public:
    EdgeFold(const ObjectPlane& plane, const PlaneRows& rows, FoldScratch& scratch, double centreX,
             double centreY, double axisX, double axisY)
        : pixels_(plane, rows, centreX, centreY, axisX, axisY),
          height_(plane.Height()),
          centreX_(centreX),
          centreY_(centreY),
          along_(2.0 * axisX * axisX - 1.0),
          across_(2.0 * axisX * axisY),
          down_(2.0 * axisY * axisY - 1.0),
          determinant_(along_ * down_ - across_ * across_),
          inverseDeterminant_(1.0 / determinant_),
          inverseAlong_(InverseSlope(along_)),
          inverseAcross_(InverseSlope(across_)),
          rows_(scratch.Rows),
          windows_(scratch.Windows),
          sorted_(scratch.Sorted),
          longEdges_(scratch.LongEdges),
          rowStarts_(scratch.RowStarts),
          next_(scratch.Next) {
        const double axisScale = std::max({1.0, std::abs(axisX), std::abs(axisY)});
        const double size =
            (std::abs(centreX) + std::abs(centreY) + plane.Width() + plane.Height() + 4.0) *
            axisScale * axisScale;
        margin_ = std::max(kLeastMargin, size * kMarginPerSize);
        // A unit axis gives a mirror with determinant −1; far from it, or with values that are
        // not finite, the plain way is the safe one.
        usable_ = std::isfinite(size) && std::isfinite(determinant_) &&
                  std::abs(determinant_) >= 0.5 && size < kLargestSize;
    }

    bool Usable() const { return usable_; }

    // Object pixels of `table` whose mirror is an object pixel; nothing when the edges give
    // more stretches to compute than `most` allows (the caller then folds pixel by pixel).
    std::optional<std::int64_t> Matched(const RunTable& table, const Outline& outline,
                                        std::size_t most) {
        if (!Windows(outline, most)) return std::nullopt;
        std::int64_t matched = 0;
        for (int y = outline.Top; y <= outline.Bottom; ++y) {
            const auto row = static_cast<std::size_t>(y - outline.Top);
            const auto first = static_cast<std::size_t>(rowStarts_[row]);
            const auto last = static_cast<std::size_t>(rowStarts_[row + 1]);
            SortByLow(first, last);
            for (const PixelRun run : table.Row(y)) {
                matched += MatchedInRun(y, run, first, last);
            }
        }
        return matched;
    }

  private:
    // Off the plane by far less than this, the margin stays far below a pixel.
    static constexpr double kLargestSize = 1e9;
    // The margin against a size that bounds every coordinate: 2⁻⁴⁰, some hundred times the
    // errors of a few operations in double (2⁻⁵³ each), and never below 2⁻²⁰, a millionth of a
    // pixel, so that only images almost on an edge are computed one by one.
    static constexpr double kMarginPerSize = 0x1p-40;
    static constexpr double kLeastMargin = 0x1p-20;
    // Windows of at most this many pixels are computed a pixel at a time: the vector
    // registers pay only for longer ones.
    static constexpr int kShortWindow = 8;

    WindowSearch Search() const {
        return {
            margin_,       centreX_,       centreY_, along_, across_, down_, inverseDeterminant_,
            inverseAlong_, inverseAcross_, height_};
    }

    // Appends row y's window for the box of `edge` if it holds anything of the row's span.
    void AddWindow(const WindowSearch& f, const OutlineEdge& edge, const Outline& outline, int y) {
        double low = 0, high = 0;
        BoxStretch(f, y, edge.X0 - f.Margin, edge.X1 + f.Margin, edge.Y0 - f.Margin,
                   edge.Y1 + f.Margin, low, high);
        low = std::max(low, outline.SpanFirst[static_cast<std::size_t>(y)]);
        high = std::min(high, outline.SpanLast[static_cast<std::size_t>(y)]);
        if (low <= high) windows_.push_back({y, low, high});
    }

    // For every edge, the rows whose line of images passes through the edge's box, and where
    // in them, narrowed to each row's span: bucketed by row into sorted_.
    bool Windows(const Outline& outline, std::size_t most) {
        const std::vector<OutlineEdge>& edges = outline.Edges;
        const std::size_t n = edges.size();
        const WindowSearch f = Search();
        FindEdgeRows(f, edges, rows_);
        // Every edge's first two windows are stored and kept by a count that only grows where
        // they hold something: whether they do is a coin toss for a branch. Stored member by
        // member: a whole struct built and then copied would be stored and loaded again in
        // parts that do not match, which stalls the loads.
        windows_.resize(2 * n + 1);
        std::size_t count = 0;
        longEdges_.clear();
        for (std::size_t k = 0; k < n; ++k) {
            const auto first = static_cast<int>(rows_.First[k]);
            const int rows = static_cast<int>(rows_.Last[k]) - first + 1;
            const int y0 = std::min(first, height_ - 1), y1 = std::min(first + 1, height_ - 1);
            const double low0 =
                std::max(rows_.Low0[k], outline.SpanFirst[static_cast<std::size_t>(y0)]);
            const double high0 =
                std::min(rows_.High0[k], outline.SpanLast[static_cast<std::size_t>(y0)]);
            const double low1 =
                std::max(rows_.Low1[k], outline.SpanFirst[static_cast<std::size_t>(y1)]);
            const double high1 =
                std::min(rows_.High1[k], outline.SpanLast[static_cast<std::size_t>(y1)]);
            RowWindow& w0 = windows_[count];
            w0.Row = y0;
            w0.Low = low0;
            w0.High = high0;
            count += static_cast<std::size_t>((rows >= 1) & (low0 <= high0));
            RowWindow& w1 = windows_[count];
            w1.Row = y1;
            w1.Low = low1;
            w1.High = high1;
            count += static_cast<std::size_t>((rows >= 2) & (low1 <= high1));
            if (rows > 2) longEdges_.push_back(k);  // few: the long sides of steep stretches
        }
        windows_.resize(count);
        for (const std::size_t k : longEdges_) {
            const auto last = static_cast<int>(rows_.Last[k]);
            for (int y = static_cast<int>(rows_.First[k]) + 2; y <= last; ++y) {
                AddWindow(f, edges[k], outline, y);
            }
            if (windows_.size() > most) return false;
        }
        if (windows_.size() > most) return false;
        // Bucketed by row, from the object's first; each row's windows are sorted by their
        // start when the row is counted. A window lies in the row's span, so in the object's
        // rows.
        const auto rows = static_cast<std::size_t>(outline.Bottom - outline.Top + 1);
        rowStarts_.assign(rows + 1, 0);
        for (const RowWindow& w : windows_) {
            ++rowStarts_[static_cast<std::size_t>(w.Row - outline.Top) + 1];
        }
        std::int64_t sum = 0;
        for (std::size_t row = 1; row <= rows; ++row) {
            sum += rowStarts_[row];
            rowStarts_[row] = sum;
        }
        sorted_.resize(windows_.size());
        next_.assign(rowStarts_.begin(), rowStarts_.end() - 1);
        for (const RowWindow& w : windows_) {
            const auto row = static_cast<std::size_t>(w.Row - outline.Top);
            sorted_[static_cast<std::size_t>(next_[row]++)] = w;
        }
        return true;
    }

    // Sorts the windows first .. last − 1 of a row by their start: a row has a few at most.
    void SortByLow(std::size_t first, std::size_t last) {
        for (std::size_t i = first + 1; i < last; ++i) {
            const RowWindow w = sorted_[i];
            std::size_t j = i;
            for (; j > first && sorted_[j - 1].Low > w.Low; --j) sorted_[j] = sorted_[j - 1];
            sorted_[j] = w;
        }
    }

    // The run's pixels matched: windows computed one by one, and between windows (or between
    // a window and the run's ends) one pixel computed for the whole stretch.
    std::int64_t MatchedInRun(int y, PixelRun run, std::size_t first, std::size_t last) {
        std::int64_t matched = 0;
        int next = run.Begin;                // the first pixel not yet counted
        const auto stretch = [&](int end) {  // the pixels next .. end − 1, all on one side
            if (end > next) {
                matched += pixels_.MatchedOne(next, y) * (end - next);
                next = end;
            }
        };
        for (std::size_t i = first; i < last && next < run.End; ++i) {
            const RowWindow& w = sorted_[i];
            if (w.High < next) continue;
            if (w.Low >= run.End) break;
            // Pixels before the window are those below ⌈Low⌉; the window's, up to ⌊High⌋.
            const int windowFirst = std::max(next, -FloorOf(-w.Low));
            const int windowLast = std::min(run.End - 1, FloorOf(w.High));
            stretch(std::min(windowFirst, run.End));
            if (windowLast - windowFirst >= kShortWindow) {
                matched += pixels_.MatchedRange(windowFirst, windowLast - windowFirst + 1, y);
            } else {
                for (int x = windowFirst; x <= windowLast; ++x) matched += pixels_.MatchedOne(x, y);
            }
            next = std::max(next, windowLast + 1);
        }
        stretch(run.End);
        return matched;
    }

    Fold pixels_;
    int height_;
    double centreX_, centreY_;
    double along_, across_, down_, determinant_;
    double inverseDeterminant_, inverseAlong_, inverseAcross_;
    double margin_ = kLeastMargin;
    bool usable_ = false;
    EdgeRows& rows_;
    std::vector<RowWindow>& windows_;
    std::vector<RowWindow>& sorted_;
    std::vector<std::size_t>& longEdges_;
    std::vector<std::int64_t>& rowStarts_;
    std::vector<std::int64_t>& next_;
};

FoldAsymmetries Percentages(const FoldMatches& m) {
    if (m.Pixels == 0) return {};
    return {PercentOutside(m.Pixels, m.AboutAxis), PercentOutside(m.Pixels, m.AboutPerpendicular)};
}

}  // namespace

FoldMatches CountFoldMatchesPixelByPixel(const ObjectPlane& plane, double centreX, double centreY,
                                         double axisX, double axisY) {
    const PlaneRows rows = RowsAndBackground(plane);
    Fold aboutMajor(plane, rows, centreX, centreY, axisX, axisY);
    Fold aboutMinor(plane, rows, centreX, centreY, -axisY, axisX);
    FoldMatches m;
    std::vector<PixelRun> runs;
    for (int y = 0; y < plane.Height(); ++y) {
        FindRowRuns(plane, y, true, runs);
        for (const PixelRun run : runs) {
            m.Pixels += run.Length();
            m.AboutAxis += aboutMajor.MatchedRange(run.Begin, run.Length(), y);
            m.AboutPerpendicular += aboutMinor.MatchedRange(run.Begin, run.Length(), y);
        }
    }
    return m;
}

FoldMatches CountFoldMatches(const ObjectPlane& plane, const RunTable& runs, double centreX,
                             double centreY, double axisX, double axisY) {
    if (!runs.Kept()) return CountFoldMatchesPixelByPixel(plane, centreX, centreY, axisX, axisY);
    const PlaneRows rows = RowsAndBackground(plane);
    FoldScratch scratch;
    EdgeFold aboutMajor(plane, rows, scratch, centreX, centreY, axisX, axisY);
    EdgeFold aboutMinor(plane, rows, scratch, centreX, centreY, -axisY, axisX);
    if (!aboutMajor.Usable() || !aboutMinor.Usable()) {
        return CountFoldMatchesPixelByPixel(plane, centreX, centreY, axisX, axisY);
    }
    const Outline outline = OutlineOf(runs);
    // Past this many windows the edges save little over visiting every pixel.
    const std::size_t most = kWindowsPerRun * runs.RunCount() + kFreeWindows;
    const std::optional<std::int64_t> major = aboutMajor.Matched(runs, outline, most);
    const std::optional<std::int64_t> minor =
        major ? aboutMinor.Matched(runs, outline, most) : std::nullopt;
    if (!minor) return CountFoldMatchesPixelByPixel(plane, centreX, centreY, axisX, axisY);
    return {runs.Pixels(), *major, *minor};
}

FoldAsymmetries FoldAboutAxes(const ObjectPlane& plane, const RunTable& runs, double centreX,
                              double centreY, double axisX, double axisY) {
    return Percentages(CountFoldMatches(plane, runs, centreX, centreY, axisX, axisY));
}

FoldAsymmetries FoldAboutAxes(const ObjectPlane& plane, double centreX, double centreY,
                              double axisX, double axisY) {
    RunTable runs;
    std::vector<PixelRun> row;
    for (int y = 0; y < plane.Height(); ++y) {
        FindRowRuns(plane, y, true, row);
        runs.AddRow(row);
    }
    return FoldAboutAxes(plane, runs, centreX, centreY, axisX, axisY);
}
