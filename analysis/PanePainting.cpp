/*
 * Works out which object pixels each of three panes marks, 64 columns at a time, and delivers them
 * either as paint or as a plane of bits. ForEachMarkedRow holds the marking rules and hands rows
 * of bits to a visitor: PaintPane's visitor colours a pane, MarkedPixels' visitor copies them into
 * a new plane. Both add the centroid of pane 1 themselves, so a change to that step has to be made
 * in both places to keep painted and packed pictures equal.
 */
#include "PanePainting.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Canvas.h"
#include "Distance.h"
#include "PlainNames.h"
#include "PlaneWords.h"

using namespace plane_words;

namespace {

// Sets `colour` at the columns of row y whose bits are set, as far as the row lies on the pane.
void PaintBits(PanePicture& pane, int y, const std::uint64_t* bits, std::size_t words,
               Colour colour) {
    // A pane without columns has no pixel at (0, y) to take the row's address from.
    if (y >= pane.Height() || pane.Width() == 0) return;
    Colour* row = &pane.PixelAt(0, y);
    const std::size_t paneWidth = static_cast<std::size_t>(pane.Width());
    for (std::size_t i = 0; i < words; ++i) {
        std::uint64_t word = bits[i];
        const std::size_t start = i * kBitsPerWord;
        if (word == 0 || start >= paneWidth) continue;
        // The fill writes 64 pixels unchecked, so it is used only where the whole word fits on the
        // pane; a word cut by the right edge goes bit by bit below.
        if (word == kAllBits && start + kBitsPerWord <= paneWidth) {
            std::fill_n(row + start, kBitsPerWord, colour);
            continue;
        }
        // Each turn clears the lowest set bit, so the loop runs once per marked pixel, not once
        // per column.
        for (; word != 0; word &= word - 1) {
            const std::size_t x = start + static_cast<std::size_t>(std::countr_zero(word));
            if (x < paneWidth) row[x] = colour;
        }
    }
}

}  // namespace

namespace {

// Calls visit(y, words) with the marked bits of each plane row that has any, for the marks of
// pane `number`: the one definition of what each pane marks, for painting and for pictures
// packed from bits. Pane 1's centroid is not among them.
template <typename Visit>
void ForEachMarkedRow(const ObjectPlane& plane, const ShapeMeasures& measures, std::size_t number,
                      Visit visit) {
    const std::size_t words = plane.WordsPerRow();
    // One buffer serves all rows and is overwritten by the next, so a visitor must use or copy the
    // bits before it returns.
    std::vector<std::uint64_t> marks(words);
    if (number == 0) {
        const RowWalker rows(plane);
        for (int y = 0; y < plane.Height(); ++y) {
            rows.Boundary(y, marks.data());
            visit(y, marks.data());
        }
    } else if (number == 1) {
        const std::int64_t largestInside = LargestInsideSquaredDistance(measures.InnerRadius);
        for (int y = 0; y < plane.Height(); ++y) {
            const Chord chord =
                ChordOfRow(y, measures.CentreX, measures.CentreY, largestInside, plane.Width());
            // No column of this row lies within the circle. The buffer still holds an earlier
            // row's bits, so the row must not be visited.
            if (chord.First > chord.Last) continue;
            const std::uint64_t* row = plane.Row(y);
            for (std::size_t i = 0; i < words; ++i) {
                marks[i] = row[i] & ColumnsOfWord(i, chord.First, chord.Last);
            }
            visit(y, marks.data());
        }
    } else {
        // The mirror of a coordinate is twice the centre minus it: with CentreY 10, row 7 pairs
        // with row 13. Doubling in 64 bits cannot overflow.
        const std::int64_t doubleCentreX = 2 * std::int64_t{measures.CentreX};
        const std::int64_t doubleCentreY = 2 * std::int64_t{measures.CentreY};
        for (int y = 0; y < plane.Height(); ++y) {
            const std::int64_t mirrorY = doubleCentreY - y;
            // The mirror row is off the plane, so no pixel of this row can have a partner.
            if (mirrorY < 0 || mirrorY >= plane.Height()) continue;
            const std::uint64_t* row = plane.Row(y);
            const std::uint64_t* mirrorRow = plane.Row(static_cast<int>(mirrorY));
            for (std::size_t i = 0; i < words; ++i) {
                marks[i] =
                    row[i] == 0 ? 0 : row[i] & MirroredWord(mirrorRow, words, doubleCentreX, i);
            }
            visit(y, marks.data());
        }
    }
}

void PaintPane(const ObjectPlane& plane, const ShapeMeasures& measures, std::size_t number,
               PanePicture& pane) {
    const std::size_t words = plane.WordsPerRow();
    ForEachMarkedRow(plane, measures, number, [&](int y, const std::uint64_t* marks) {
        PaintBits(pane, y, marks, words, MarkColour(number));
    });
    // Set after the boundary and outside the visitor, because the centroid is marked even where
    // the object has no pixel.
    if (number == 0) pane.SetPixel(measures.CentreX, measures.CentreY, MarkColour(number));
}

}  // namespace

Colour MarkColour(std::size_t pane) {
    return pane == 0 ? kRed : kWhite;
}

ObjectPlane MarkedPixels(const ObjectPlane& plane, const ShapeMeasures& measures, std::size_t pane,
                         int paneWidth, int paneHeight) {
    ObjectPlane marked(paneWidth, paneHeight);
    // Plane and pane may differ in width: only words both have are copied, and the columns of a
    // wider pane stay unmarked.
    const std::size_t words = std::min(plane.WordsPerRow(), marked.WordsPerRow());
    // A pane 70 wide uses 6 columns of its last word, giving the mask 0x3F. A multiple of 64 is a
    // separate case, since the shift formula would give 0 and wipe a full word.
    const std::uint64_t lastWordColumns =
        paneWidth % kBitsPerWord == 0 ? kAllBits
                                      : (std::uint64_t{1} << (paneWidth % kBitsPerWord)) - 1;
    ForEachMarkedRow(plane, measures, pane, [&](int y, const std::uint64_t* marks) {
        // The rows visited are the plane's, which can reach below a shorter pane.
        if (y >= paneHeight) return;
        std::copy(marks, marks + words, marked.Row(y));
        // Bits past the pane's width stay 0, as a plane's must.
        if (words == marked.WordsPerRow() && words > 0) marked.Row(y)[words - 1] &= lastWordColumns;
    });
    if (pane == 0) marked.Set(measures.CentreX, measures.CentreY);
    return marked;
}

void PaintBoundaryAndCentre(const ObjectPlane& plane, const ShapeMeasures& measures,
                            PanePicture& pane1) {
    PaintPane(plane, measures, 0, pane1);
}

void PaintInsidePixels(const ObjectPlane& plane, const ShapeMeasures& measures,
                       PanePicture& pane2) {
    PaintPane(plane, measures, 1, pane2);
}

void PaintPartneredPixels(const ObjectPlane& plane, const ShapeMeasures& measures,
                          PanePicture& pane3) {
    PaintPane(plane, measures, 2, pane3);
}

void PaintMarks(const ObjectPlane& plane, const ShapeMeasures& measures, PanePicture& pane1,
                PanePicture& pane2, PanePicture& pane3) {
    // Without an object there is no centroid, yet pane 1 would still get a red pixel at CentreX,
    // CentreY.
    if (measures.ObjectCount < 1) return;
    PaintBoundaryAndCentre(plane, measures, pane1);
    PaintInsidePixels(plane, measures, pane2);
    PaintPartneredPixels(plane, measures, pane3);
}
