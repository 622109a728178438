#include "Boundary.h"

#include <algorithm>
#include <cstring>

#include "Distance.h"
#include "PaneScan.h"

namespace {

bool TouchesBackground(const TCanvas& pane, int x, int y) {
    return pane.Pixel(x, y - 1) != clBlack || pane.Pixel(x - 1, y) != clBlack ||
           pane.Pixel(x + 1, y) != clBlack || pane.Pixel(x, y + 1) != clBlack;
}

// Marks in `flags` the boundary pixels among columns 0 to width - 1 of row y. Columns whose four
// neighbours all lie on the pane are tested straight from the rows, in a loop the compiler
// vectorises; the rest through clipped reads.
void FlagBoundaryPixelsOfRow(const TCanvas& pane, int y, int width, std::uint8_t* flags) {
    const TColor* row = pane.Row(y);
    auto flagThroughClippedReads = [&](int x) {
        flags[x] = row[x] == clBlack && TouchesBackground(pane, x, y);
    };
    // Columns 1 to end - 1 of rows 1 to height - 2 have all four neighbours on the pane.
    const bool innerRow = y > 0 && y < pane.Height() - 1;
    const int end = innerRow ? std::max(1, std::min(width, pane.Width() - 1)) : 0;
    if (innerRow) {
        const TColor* above = row - pane.Width();
        const TColor* below = row + pane.Width();
        for (int x = 1; x < end; ++x) {
            flags[x] = (row[x] == clBlack) & ((above[x] != clBlack) | (row[x - 1] != clBlack) |
                                              (row[x + 1] != clBlack) | (below[x] != clBlack));
        }
        if (width > 0) flagThroughClippedReads(0);
    }
    for (int x = end; x < width; ++x) flagThroughClippedReads(x);
}

}  // namespace

void FindBoundaryPixels(ShapeRecord& record, const TCanvas& pane1, ScanArea area) {
    record.BoundaryCount = 0;
    record.BoundaryX.assign(1, 0);
    record.BoundaryY.assign(1, 0);
    record.BoundaryDistance.assign(1, 0.0);
    auto addBoundaryPixel = [&record](int x, int y) {
        ++record.BoundaryCount;
        record.BoundaryX.push_back(x);
        record.BoundaryY.push_back(y);
        record.BoundaryDistance.push_back(
            DistanceOfSquaredDistance(SquaredDistance(x, y, record.CentreX, record.CentreY)));
    };
    const ScanArea scan = ClipToPane(area, pane1);
    std::vector<std::uint8_t> flags(static_cast<std::size_t>(scan.Width) + 8, 0);
    for (int y = 0; y < scan.Height; ++y) {
        FlagBoundaryPixelsOfRow(pane1, y, scan.Width, flags.data());
        for (int x = 0; x < scan.Width; x += 8) {
            std::uint64_t eight;  // the flags past the row's end stay 0
            std::memcpy(&eight, &flags[static_cast<std::size_t>(x)], sizeof eight);
            if (eight == 0) continue;
            for (int i = x; i < x + 8 && i < scan.Width; ++i) {
                if (flags[static_cast<std::size_t>(i)]) addBoundaryPixel(i, y);
            }
        }
    }
}

void MarkBoundaryPixels(const ShapeRecord& record, TCanvas& pane1) {
    for (std::int32_t k = 1; k <= record.BoundaryCount; ++k) {
        pane1.SetPixel(record.BoundaryX[k], record.BoundaryY[k], clRed);
    }
    pane1.SetPixel(record.CentreX, record.CentreY, clRed);
}
