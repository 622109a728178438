#pragma once

#include <cstdint>

#include "ObjectPlane.h"
#include "RunLabels.h"

// A piece is a set of object pixels joined through their eight neighbours (edges and corners):
// two pixels that touch only at a corner belong to the same piece.
// All three take time linear in the plane's words and runs. CountPieces keeps 4 bytes and
// KeepLargestPiece 12 per run that starts a new piece in its row, never a label per pixel.

std::int64_t CountPieces(const ObjectPlane& plane);

// Pieces less holes (see Holes.h), without labelling anything: the object runs less the pairs
// of runs in neighbouring rows that touch (across an edge or a corner). The runs and their
// touching pairs form a plane graph whose pieces are the object's pieces and whose bounded faces
// are its holes, and by Euler's formula for plane graphs runs − pairs = pieces − faces. Memory:
// two rows of runs.
std::int64_t EulerNumber(const ObjectPlane& plane);

// Pieces and holes (see Holes.h) together, from one pass over the runs.
struct PiecesAndHoles {
    std::int64_t Pieces = 0;
    std::int64_t Holes = 0;

    bool operator==(const PiecesAndHoles&) const = default;
};
PiecesAndHoles CountPiecesAndHoles(const ObjectPlane& plane);

// The pieces and the Euler number of object runs fed one row at a time from the top, for a
// caller that goes through the runs for other sums too. Memory as CountPieces.
class PieceTally {
  public:
    PieceTally() : labeller_(Neighbours::Eight, counter_) {}
    PieceTally(const PieceTally&) = delete;  // the labeller refers to the counter
    PieceTally& operator=(const PieceTally&) = delete;

    void AddRow(int y, const std::vector<PixelRun>& runs) { labeller_.AddRow(y, runs); }
    std::int64_t Pieces() const { return static_cast<std::int64_t>(counter_.sets.SetCount()); }
    std::int64_t EulerNumber() const { return counter_.runs - labeller_.TouchingPairs(); }
    PiecesAndHoles Counts() const { return {Pieces(), Pieces() - EulerNumber()}; }

  private:
    struct Counter {
        LabelSets sets;
        std::int64_t runs = 0;

        std::uint32_t NewLabel() { return sets.Add(); }
        void Joined(std::uint32_t a, std::uint32_t b) { sets.Join(a, b); }
        void Visit(int, PixelRun, std::uint32_t) { ++runs; }
    };
    Counter counter_;
    RunLabeller<Counter> labeller_;
};

// The plane with only its largest piece (the most pixels); of pieces of equal size, the one
// whose first pixel comes first in scan order (rows from the top, each from the left). An empty
// plane stays empty.
ObjectPlane KeepLargestPiece(const ObjectPlane& plane);
