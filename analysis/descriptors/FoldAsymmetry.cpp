#include "FoldAsymmetry.h"

#include <algorithm>
#include <array>
#include <cmath>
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

class Fold {
  public:
    Fold(const ObjectPlane& plane, double centreX, double centreY, double axisX, double axisY)
        : line_{static_cast<double>(plane.Width()),
                static_cast<double>(plane.Height()),
                centreX,
                centreY,
                axisX,
                axisY},
          rows_(static_cast<std::size_t>(plane.Height()) + 1, &background_) {
        for (int y = 0; y < plane.Height(); ++y) rows_[static_cast<std::size_t>(y)] = plane.Row(y);
    }
    Fold(const Fold&) = delete;  // rows_ points into the object itself
    Fold& operator=(const Fold&) = delete;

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
    std::uint64_t background_ = 0;
    std::vector<const std::uint64_t*> rows_;  // the plane's rows, then the background row
    MirroredChunk chunk_;
};

// --- The fold by outline edges ---

// An edge of the outline of the object's pixel squares, between pixel corners: the segment
// [X0, X1] × [Y0, Y1], vertical (X0 == X1) or horizontal (Y0 == Y1).
struct OutlineEdge {
    int X0, X1, Y0, Y1;
};

// The k-th run end of a row: Begin, End, Begin, End, ... in order.
int RunEnd(std::span<const PixelRun> runs, std::size_t k) {
    const PixelRun run = runs[k / 2];
    return k % 2 == 0 ? run.Begin : run.End;
}

// The outline from the runs: vertical edges along the left and right ends of the runs, and on
// each horizontal grid line the stretches covered by the row above or the row below but not
// both.
std::vector<OutlineEdge> OutlineEdges(const RunTable& table) {
    std::vector<OutlineEdge> edges;
    const int rows = table.Rows();
    std::vector<int> ends;  // the run ends of the two rows, merged: each flips the cover
    // The vertical edges along the run ends of the row above and of the row below, by column.
    std::vector<std::size_t> aboveSides, belowSides;
    for (int line = 0; line <= rows; ++line) {
        const std::span<const PixelRun> above =
            line > 0 ? table.Row(line - 1) : std::span<const PixelRun>();
        const std::span<const PixelRun> below =
            line < rows ? table.Row(line) : std::span<const PixelRun>();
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
        ends.clear();
        std::size_t i = 0, j = 0;
        const std::size_t aboveEnds = 2 * above.size(), belowEnds = 2 * below.size();
        while (i < aboveEnds || j < belowEnds) {
            if (j == belowEnds || (i < aboveEnds && RunEnd(above, i) < RunEnd(below, j))) {
                ends.push_back(RunEnd(above, i++));
            } else {
                ends.push_back(RunEnd(below, j++));
            }
        }
        // An odd number of flips so far: covered by exactly one of the two rows.
        for (std::size_t k = 0; k + 1 < ends.size(); k += 2) {
            if (ends[k] < ends[k + 1]) edges.push_back({ends[k], ends[k + 1], line, line});
        }
    }
    return edges;
}

// A stretch of row y whose pixels x with Low ≤ x ≤ High must be computed one by one.
struct RowWindow {
    int Row;
    double Low, High;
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
    EdgeFold(const ObjectPlane& plane, double centreX, double centreY, double axisX, double axisY)
        : pixels_(plane, centreX, centreY, axisX, axisY),
          height_(plane.Height()),
          centreX_(centreX),
          centreY_(centreY),
          along_(2.0 * axisX * axisX - 1.0),
          across_(2.0 * axisX * axisY),
          down_(2.0 * axisY * axisY - 1.0),
          determinant_(along_ * down_ - across_ * across_),
          inverseDeterminant_(1.0 / determinant_),
          inverseAlong_(InverseSlope(along_)),
          inverseAcross_(InverseSlope(across_)) {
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
    std::optional<std::int64_t> Matched(const RunTable& table,
                                        const std::vector<OutlineEdge>& edges, std::size_t most) {
        if (!Windows(table, edges, most)) return std::nullopt;
        std::int64_t matched = 0;
        for (int y = 0; y < height_; ++y) {
            const auto first = static_cast<std::size_t>(rowStarts_[static_cast<std::size_t>(y)]);
            const auto last = static_cast<std::size_t>(rowStarts_[static_cast<std::size_t>(y) + 1]);
            std::sort(sorted_.begin() + static_cast<std::ptrdiff_t>(first),
                      sorted_.begin() + static_cast<std::ptrdiff_t>(last),
                      [](const RowWindow& a, const RowWindow& b) { return a.Low < b.Low; });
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
    // A slope below this moves the line of images by far less than the margin across any
    // usable plane (2⁻⁶⁰ × 10⁹ < 10⁻⁹), so the line is taken as parallel to that axis.
    static constexpr double kFlatSlope = 0x1p-60;
    static double InverseSlope(double slope) {
        return std::abs(slope) < kFlatSlope ? 0.0 : 1.0 / slope;
    }

    // Rows are found to this fraction of a row, far above the errors and below a row.
    static constexpr double kRowSlack = 1e-3;

    double RowX(int y) const {
        return centreX_ + along_ * (0.5 - centreX_) + across_ * ((y + 0.5) - centreY_) + kEdgeNudge;
    }
    double RowY(int y) const {
        return centreY_ + across_ * (0.5 - centreX_) + down_ * ((y + 0.5) - centreY_) + kEdgeNudge;
    }

    // For every edge, the rows whose line of images passes through the edge's box (the edge
    // widened by the margin on every side) and where: bucketed by row into sorted_.
    bool Windows(const RunTable& table, const std::vector<OutlineEdge>& edges, std::size_t most) {
        // Each row's span from its first object pixel to its last; an empty row's is empty.
        spanFirst_.assign(static_cast<std::size_t>(height_), 1.0);
        spanLast_.assign(static_cast<std::size_t>(height_), 0.0);
        for (int y = 0; y < height_; ++y) {
            const std::span<const PixelRun> runs = table.Row(y);
            if (runs.empty()) continue;
            spanFirst_[static_cast<std::size_t>(y)] = runs.front().Begin;
            spanLast_[static_cast<std::size_t>(y)] = runs.back().End - 1.0;
        }
        std::size_t count = 0;
        for (const OutlineEdge& e : edges) {
            const double left = e.X0 - margin_, right = e.X1 + margin_;
            const double top = e.Y0 - margin_, bottom = e.Y1 + margin_;
            // The rows of the centres mirrored into the box: the inverse map of the box's
            // middle and half sizes.
            const double middleX = 0.5 * (left + right) - (centreX_ + kEdgeNudge);
            const double middleY = 0.5 * (top + bottom) - (centreY_ + kEdgeNudge);
            const double middle = (along_ * middleY - across_ * middleX) * inverseDeterminant_;
            const double half = (std::abs(across_) * 0.5 * (right - left) +
                                 std::abs(along_) * 0.5 * (bottom - top)) *
                                std::abs(inverseDeterminant_);
            const double lowest = middle - half + centreY_ - 0.5 - kRowSlack;
            const double highest = middle + half + centreY_ - 0.5 + kRowSlack;
            if (highest < 0.0 || lowest > height_ - 1.0) continue;
            // Clamped to the plane's rows first, so that the conversions stay in range.
            const int firstRow = -FloorOf(-std::max(lowest, 0.0));
            const int lastRow = FloorOf(std::min(highest, height_ - 1.0));
            // Every row's window is written and kept only if it holds something: most edges
            // meet one row or none, and a branch on each would be mispredicted half the time.
            // So always two rows at least, the loop then taken the same way almost every time.
            const int lastWritten = std::max(lastRow, firstRow + 1);
            const auto written = static_cast<std::size_t>(lastWritten - firstRow + 1);
            if (windows_.size() < count + written) windows_.resize(2 * windows_.size() + written);
            for (int y = firstRow; y <= lastWritten; ++y) {
                const auto row = static_cast<std::size_t>(std::min(y, height_ - 1));
                double low = spanFirst_[row], high = spanLast_[row];
                Clip(RowX(y), inverseAlong_, left, right, low, high);
                Clip(RowY(y), inverseAcross_, top, bottom, low, high);
                windows_[count] = {y, low, high};
                count += static_cast<std::size_t>(low <= high && y <= lastRow);
            }
            if (count > most) return false;
        }
        windows_.resize(count);
        // Bucketed by row, each row's windows then sorted by their start.
        rowStarts_.assign(static_cast<std::size_t>(height_) + 1, 0);
        for (const RowWindow& w : windows_) ++rowStarts_[static_cast<std::size_t>(w.Row) + 1];
        for (std::size_t y = 0; y < static_cast<std::size_t>(height_); ++y) {
            rowStarts_[y + 1] += rowStarts_[y];
        }
        sorted_.resize(windows_.size());
        next_.assign(rowStarts_.begin(), rowStarts_.end() - 1);
        for (const RowWindow& w : windows_) {
            sorted_[static_cast<std::size_t>(next_[static_cast<std::size_t>(w.Row)]++)] = w;
        }
        return true;
    }

    // ⌊v⌋ for |v| far below 2³¹ (every value here is bounded by the plane's size), without a
    // call: the baseline x86-64 has no rounding instruction.
    static int FloorOf(double v) {
        const int truncated = static_cast<int>(v);
        return truncated > v ? truncated - 1 : truncated;
    }

    // Narrows [low, high] to the x where start + slope·x lies in [from, to] (empty: low > high).
    // A slope too small to move the line by a margin across the plane counts as 0.
    static void Clip(double start, double inverseSlope, double from, double to, double& low,
                     double& high) {
        if (inverseSlope == 0.0) {  // the same way for every edge of a fold: well predicted
            if (!(start >= from && start <= to)) high = -1.0;
            return;
        }
        double a = (from - start) * inverseSlope, b = (to - start) * inverseSlope;
        if (inverseSlope < 0.0) std::swap(a, b);
        low = std::max(low, a);
        high = std::min(high, b);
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
            if (windowFirst <= windowLast) {
                matched += pixels_.MatchedRange(windowFirst, windowLast - windowFirst + 1, y);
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
    std::vector<RowWindow> windows_, sorted_;
    std::vector<double> spanFirst_, spanLast_;
    std::vector<std::int64_t> rowStarts_, next_;
};

FoldAsymmetries Percentages(const FoldMatches& m) {
    if (m.Pixels == 0) return {};
    return {PercentOutside(m.Pixels, m.AboutAxis), PercentOutside(m.Pixels, m.AboutPerpendicular)};
}

}  // namespace

FoldMatches CountFoldMatchesPixelByPixel(const ObjectPlane& plane, double centreX, double centreY,
                                         double axisX, double axisY) {
    Fold aboutMajor(plane, centreX, centreY, axisX, axisY);
    Fold aboutMinor(plane, centreX, centreY, -axisY, axisX);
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
    EdgeFold aboutMajor(plane, centreX, centreY, axisX, axisY);
    EdgeFold aboutMinor(plane, centreX, centreY, -axisY, axisX);
    if (!aboutMajor.Usable() || !aboutMinor.Usable()) {
        return CountFoldMatchesPixelByPixel(plane, centreX, centreY, axisX, axisY);
    }
    const std::vector<OutlineEdge> edges = OutlineEdges(runs);
    // Past this many windows the edges save little over visiting every pixel.
    const std::size_t most = kWindowsPerRun * runs.RunCount() + kFreeWindows;
    const std::optional<std::int64_t> major = aboutMajor.Matched(runs, edges, most);
    const std::optional<std::int64_t> minor =
        major ? aboutMinor.Matched(runs, edges, most) : std::nullopt;
    if (!minor) return CountFoldMatchesPixelByPixel(plane, centreX, centreY, axisX, axisY);
    FoldMatches m{0, *major, *minor};
    for (int y = 0; y < runs.Rows(); ++y) {
        for (const PixelRun run : runs.Row(y)) m.Pixels += run.Length();
    }
    return m;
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
