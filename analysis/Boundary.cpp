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

}  // namespace

std::int64_t SquaredDistanceFromCentre(const ShapeRecord& record, int x, int y) {
    const std::int64_t dx = std::int64_t{x} - record.CentreX;
    const std::int64_t dy = std::int64_t{y} - record.CentreY;
    return dx * dx + dy * dy;
}

double DistanceOfSquare(std::int64_t squaredDistance) {
    return static_cast<double>(std::sqrt(static_cast<long double>(squaredDistance)));
}

double DistanceFromCentre(const ShapeRecord& record, int x, int y) {
    return DistanceOfSquare(SquaredDistanceFromCentre(record, x, y));
}

void FindBoundaryPixels(ShapeRecord& record, const TCanvas& pane1, ScanArea area) {
    record.BoundaryCount = 0;
    record.BoundaryX.assign(1, 0);
    record.BoundaryY.assign(1, 0);
    const ScanArea scan = ClipToPane(area, pane1);
    for (int y = 0; y < scan.Height; ++y) {
        const TColor* row = pane1.Row(y);
        for (int x = 0; x < scan.Width; ++x) {
            if (row[x] != clBlack || !TouchesBackground(pane1, x, y)) continue;
            ++record.BoundaryCount;
            record.BoundaryX.push_back(x);
            record.BoundaryY.push_back(y);
            record.BoundaryDistance[static_cast<std::size_t>(record.BoundaryCount)] =
                DistanceFromCentre(record, x, y);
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
    record.Perimeter =
        static_cast<std::int32_t>(RoundHalfEven(record.BoundaryCount * kPerimeterFactor));
}

void ComputeShapeFactor(ShapeRecord& record) {
    const long double divisor = record.ObjectCount * kShapeDivisor;
    // In 64 bits: a Perimeter above 46,340 would overflow a 32-bit square.
    const std::int64_t perimeterSquared = std::int64_t{record.Perimeter} * record.Perimeter;
    const double quotient = static_cast<double>(perimeterSquared / divisor);
    record.ShapeFactor = RoundToDecimals(quotient, 2);
}
