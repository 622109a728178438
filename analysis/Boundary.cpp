/*
 * Lists the edge pixels of the black object on a canvas, paints them, and turns their number into
 * a perimeter and a shape factor. The steps hand results on through the record: the centre must be
 * set before FindBoundaryPixels measures distances from it, ComputePerimeter reads the
 * BoundaryCount found there, and ComputeShapeFactor reads that Perimeter together with
 * ObjectCount.
 */
#include "Boundary.h"

#include <cmath>

#include "PaneScan.h"
#include "Rounding.h"

namespace {

constexpr long double kPerimeterFactor = 1.115L;
constexpr long double kShapeDivisor = 12.56L;

bool TouchesBackground(const TCanvas& pane, int x, int y) {
    return pane.Pixel(x, y - 1) != clBlack || pane.Pixel(x - 1, y) != clBlack ||
           pane.Pixel(x + 1, y) != clBlack || pane.Pixel(x, y + 1) != clBlack;
}

// The same test where all four neighbours lie on the pane, straight from the rows.
bool TouchesBackground(const TColor* above, const TColor* row, const TColor* below, int x) {
    // Joined with | rather than ||, so all four neighbours are read without branching; x must
    // therefore have a column on both sides.
    return (above[x] != clBlack) | (row[x - 1] != clBlack) | (row[x + 1] != clBlack) |
           (below[x] != clBlack);
}

}  // namespace

double DistanceOfSquare(std::int64_t squaredDistance) {
    return static_cast<double>(std::sqrt(static_cast<long double>(squaredDistance)));
}

void FindBoundaryPixels(ShapeRecord& record, const TCanvas& pane1, ScanArea area) {
    record.BoundaryCount = 0;
    // Slot 0 is a filler: the k-th pixel found sits at index k, from 1 to BoundaryCount, in all
    // three lists.
    record.BoundaryX.assign(1, 0);
    record.BoundaryY.assign(1, 0);
    record.BoundaryDistance.assign(1, 0.0);
    auto addBoundaryPixel = [&record](int x, int y) {
        ++record.BoundaryCount;
        record.BoundaryX.push_back(x);
        record.BoundaryY.push_back(y);
        record.BoundaryDistance.push_back(
            DistanceOfSquare(SquaredDistanceFromCentre(record, x, y)));
    };
    const ScanArea scan = ClipToPane(area, pane1);
    const int lastColumn = pane1.Width() - 1;
    const int lastRow = pane1.Height() - 1;
    for (int y = 0; y < scan.Height; ++y) {
        const TColor* row = pane1.Row(y);
        const bool innerRow = y > 0 && y < lastRow;
        for (int x = 0; x < scan.Width; ++x) {
            if (row[x] != clBlack) continue;
            // Stepping one Width() back or forward from the row reaches the rows above and below;
            // on the pane's rim that would leave the pixels, so rim pixels go through Pixel
            // instead.
            const bool touches =
                innerRow && x > 0 && x < lastColumn
                    ? TouchesBackground(row - pane1.Width(), row, row + pane1.Width(), x)
                    : TouchesBackground(pane1, x, y);
            if (touches) addBoundaryPixel(x, y);
        }
    }
}

void MarkBoundaryPixels(const ShapeRecord& record, TCanvas& pane1) {
    for (std::int32_t k = 1; k <= record.BoundaryCount; ++k) {
        pane1.SetPixel(record.BoundaryX[k], record.BoundaryY[k], clRed);
    }
    pane1.SetPixel(record.CentreX, record.CentreY, clRed);
}

void ComputePerimeter(ShapeRecord& record) {
    // 10 boundary pixels give 11.15, stored as 11.
    record.Perimeter =
        static_cast<std::int32_t>(RoundHalfEven(record.BoundaryCount * kPerimeterFactor));
}

void ComputeShapeFactor(ShapeRecord& record) {
    const long double divisor = record.ObjectCount * kShapeDivisor;
    // In 64 bits: a Perimeter above 46,340 would overflow a 32-bit square.
    const std::int64_t perimeterSquared = std::int64_t{record.Perimeter} * record.Perimeter;
    const double quotient = static_cast<double>(perimeterSquared / divisor);
    // Perimeter 112 and ObjectCount 1000 give 12544 / 12560 = 0.9987, stored as 1.0.
    record.ShapeFactor = RoundToDecimals(quotient, 2);
}
