#include "PieceObjects.h"

#include <algorithm>
#include <cstdint>

#include "ObjectWorkers.h"
#include "RunLabels.h"

namespace {

constexpr bool kObject = true;

struct PieceJoiner {
    LabelSets sets;

    std::uint32_t NewLabel() { return sets.Add(); }
    void Joined(std::uint32_t a, std::uint32_t b) { sets.Join(a, b); }
    void Visit(int, PixelRun, std::uint32_t) {}
};

struct RowRun {
    int Y = 0;
    PixelRun Run;
};

struct Piece {
    ObjectBox Box;
    std::vector<RowRun> Runs;
};

// The second sweep gives every run the label the first gave it; the set's root, among roots
// in ascending order, is the piece's number less one.
struct PieceCollector {
    LabelSets& sets;
    std::vector<std::uint32_t>& pieceOfRoot;
    std::vector<Piece>& pieces;
    std::uint32_t nextLabel = 0;

    std::uint32_t NewLabel() { return nextLabel++; }
    void Joined(std::uint32_t, std::uint32_t) {}
    void Visit(int y, PixelRun run, std::uint32_t label) {
        Piece& piece = pieces[pieceOfRoot[sets.Root(label)]];
        ObjectBox& box = piece.Box;
        if (piece.Runs.empty()) {
            box = {run.Begin, y, run.Length(), 1};
        } else {
            const int right = std::max(box.X + box.Width, run.End);
            box.X = std::min(box.X, run.Begin);
            box.Width = right - box.X;
            box.Height = y + 1 - box.Y;
        }
        piece.Runs.push_back({y, run});
    }
};

CutOutObject CutOutPiece(const Piece& piece, int imageWidth, int imageHeight) {
    const CutOutFrame frame = CutOutOrigin(piece.Box, imageWidth, imageHeight);
    CutOutObject object{ObjectPlane(frame.Width, frame.Height), frame.X, frame.Y};
    for (const RowRun& run : piece.Runs) {
        SetRun(object.Plane, run.Y - frame.Y, {run.Run.Begin - frame.X, run.Run.End - frame.X});
    }
    return object;
}

}  // namespace

std::vector<ObjectRecord> MeasureEachPiece(const ObjectPlane& plane, const ObjectOptions& options,
                                           int workers) {
    PieceJoiner joiner;
    SweepRuns(plane, kObject, Neighbours::Eight, joiner);
    LabelSets& sets = joiner.sets;
    const auto labels = static_cast<std::uint32_t>(sets.LabelCount());
    // A root is its set's first label, so roots in ascending order are the pieces in the scan
    // order of their first pixels.
    std::vector<std::uint32_t> pieceOfRoot(labels, 0);
    std::uint32_t pieceCount = 0;
    for (std::uint32_t label = 0; label < labels; ++label) {
        if (sets.Root(label) == label) pieceOfRoot[label] = pieceCount++;
    }
    std::vector<Piece> pieces(pieceCount);
    PieceCollector collector{sets, pieceOfRoot, pieces};
    SweepRuns(plane, kObject, Neighbours::Eight, collector);

    std::vector<ObjectRecord> records(pieces.size());
    ForEachIndex(pieces.size(), workers, [&](std::size_t i) {
        records[i] = MeasureCutOut(CutOutPiece(pieces[i], plane.Width(), plane.Height()),
                                   static_cast<std::uint32_t>(i + 1), pieces[i].Box, options);
    });
    return records;
}
