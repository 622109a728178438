/*
 * Makes two row-by-row passes over a pane's black pixels: one counts them and sums their
 * coordinates, the other stores their positions. The second sizes its lists from the first one's
 * count, so the counting must come first on the same record.
 */
#include "ObjectCensus.h"

#include "PaneScan.h"

bool CountObjectPixels(ShapeRecord& record, const TCanvas& pane1, ScanArea area) {
    record.ObjectCount = 0;
    record.SumX = 0;
    record.SumY = 0;
    const ScanArea scan = ClipToPane(area, pane1);
    for (int y = 0; y < scan.Height; ++y) {
        const TColor* row = pane1.Row(y);
        std::int32_t inRow = 0;
        std::int32_t sumX = 0;
        for (int x = 0; x < scan.Width; ++x) {
            const bool black = row[x] == clBlack;
            inRow += black;
            sumX += black ? x : 0;
        }
        record.ObjectCount += inRow;
        record.SumX += sumX;
        // All black pixels of a row share y, so one product covers them: 3 pixels in row 5 add 15.
        record.SumY += std::int64_t{inRow} * y;
    }
    return record.ObjectCount >= 1;
}

void ListObjectPixels(ShapeRecord& record, const TCanvas& pane1, ScanArea area) {
    // A count of 9 gives 10 slots, and 9 is the last index written.
    const std::size_t slots = static_cast<std::size_t>(record.ObjectCount) + 1;
    record.ObjectX.assign(slots, 0);
    record.ObjectY.assign(slots, 0);

    std::int32_t* objectX = record.ObjectX.data();
    std::int32_t* objectY = record.ObjectY.data();
    const ScanArea scan = ClipToPane(area, pane1);
    std::int32_t k = 0;
    for (int y = 0; y < scan.Height; ++y) {
        const TColor* row = pane1.Row(y);
        for (int x = 0; x < scan.Width; ++x) {
            // The lists hold what the census counted; a pane changed since then cannot overrun
            // them.
            if (row[x] == clBlack && k < record.ObjectCount) {
                ++k;
                objectX[k] = x;
                objectY[k] = y;
            }
        }
    }
}
