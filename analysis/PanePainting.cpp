#include "PanePainting.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Canvas.h"
#include "Distance.h"
#include "PlaneWords.h"

using namespace plane_words;

namespace {

// Sets `colour` at the columns of row y whose bits are set, as far as the row lies on the pane.
void PaintBits(TCanvas& pane, int y, const std::uint64_t* bits, std::size_t words, TColor colour) {
    if (y >= pane.Height() || pane.Width() == 0) return;
    TColor* row = &pane.PixelAt(0, y);
    const std::size_t paneWidth = static_cast<std::size_t>(pane.Width());
    for (std::size_t i = 0; i < words; ++i) {
        std::uint64_t word = bits[i];
        const std::size_t start = i * kBitsPerWord;
        if (word == 0 || start >= paneWidth) continue;
        if (word == kAllBits && start + kBitsPerWord <= paneWidth) {
            std::fill_n(row + start, kBitsPerWord, colour);
            continue;
        }
        for (; word != 0; word &= word - 1) {
            const std::size_t x = start + static_cast<std::size_t>(std::countr_zero(word));
            if (x < paneWidth) row[x] = colour;
        }
    }
}

}  // namespace

void PaintBoundaryAndCentre(const ObjectPlane& plane, const ShapeMeasures& measures,
                            TCanvas& pane1) {
    const std::size_t words = plane.WordsPerRow();
    const RowWalker rows(plane);
    std::vector<std::uint64_t> boundary(words);
    for (int y = 0; y < plane.Height(); ++y) {
        rows.Boundary(y, boundary.data());
        PaintBits(pane1, y, boundary.data(), words, clRed);
    }
    pane1.SetPixel(measures.CentreX, measures.CentreY, clRed);
}

void PaintInsidePixels(const ObjectPlane& plane, const ShapeMeasures& measures, TCanvas& pane2) {
    const std::size_t words = plane.WordsPerRow();
    const std::int64_t largestInside = LargestInsideSquaredDistance(measures.InnerRadius);
    std::vector<std::uint64_t> inside(words);
    for (int y = 0; y < plane.Height(); ++y) {
        const Chord chord =
            ChordOfRow(y, measures.CentreX, measures.CentreY, largestInside, plane.Width());
        if (chord.First > chord.Last) continue;
        const std::uint64_t* row = plane.Row(y);
        for (std::size_t i = 0; i < words; ++i) {
            inside[i] = row[i] & ColumnsOfWord(i, chord.First, chord.Last);
        }
        PaintBits(pane2, y, inside.data(), words, clWhite);
    }
}

void PaintPartneredPixels(const ObjectPlane& plane, const ShapeMeasures& measures, TCanvas& pane3) {
    const std::size_t words = plane.WordsPerRow();
    const std::int64_t doubleCentreX = 2 * std::int64_t{measures.CentreX};
    const std::int64_t doubleCentreY = 2 * std::int64_t{measures.CentreY};
    std::vector<std::uint64_t> partnered(words);
    for (int y = 0; y < plane.Height(); ++y) {
        const std::int64_t mirrorY = doubleCentreY - y;
        if (mirrorY < 0 || mirrorY >= plane.Height()) continue;
        const std::uint64_t* row = plane.Row(y);
        const std::uint64_t* mirrorRow = plane.Row(static_cast<int>(mirrorY));
        for (std::size_t i = 0; i < words; ++i) {
            partnered[i] =
                row[i] == 0 ? 0 : row[i] & MirroredWord(mirrorRow, words, doubleCentreX, i);
        }
        PaintBits(pane3, y, partnered.data(), words, clWhite);
    }
}

void PaintMarks(const ObjectPlane& plane, const ShapeMeasures& measures, TCanvas& pane1,
                TCanvas& pane2, TCanvas& pane3) {
    if (measures.ObjectCount < 1) return;
    PaintBoundaryAndCentre(plane, measures, pane1);
    PaintInsidePixels(plane, measures, pane2);
    PaintPartneredPixels(plane, measures, pane3);
}
