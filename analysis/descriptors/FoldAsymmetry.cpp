#include "FoldAsymmetry.h"

#include <algorithm>
#include <array>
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

  private:
    void Mirror(int first, int n, int y) { MirrorCentres(line_, first, n, y, chunk_); }

    FoldLine line_;
    std::uint64_t background_ = 0;
    std::vector<const std::uint64_t*> rows_;  // the plane's rows, then the background row
    MirroredChunk chunk_;
};

}  // namespace

FoldAsymmetries FoldAboutAxes(const ObjectPlane& plane, double centreX, double centreY,
                              double axisX, double axisY) {
    Fold aboutMajor(plane, centreX, centreY, axisX, axisY);
    Fold aboutMinor(plane, centreX, centreY, -axisY, axisX);
    std::int64_t count = 0, matchedMajor = 0, matchedMinor = 0;
    std::vector<PixelRun> runs;
    for (int y = 0; y < plane.Height(); ++y) {
        FindRowRuns(plane, y, true, runs);
        for (const PixelRun run : runs) {
            count += run.Length();
            for (int first = run.Begin; first < run.End; first += kChunk) {
                const int n = std::min(kChunk, run.End - first);
                matchedMajor += aboutMajor.Matched(first, n, y);
                matchedMinor += aboutMinor.Matched(first, n, y);
            }
        }
    }
    if (count == 0) return {};
    return {PercentOutside(count, matchedMajor), PercentOutside(count, matchedMinor)};
}
