#include "PieceObjects.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "DecodeLimits.h"
#include "Limits.h"
#include "ObjectWorkers.h"
#include "RunLabels.h"

namespace {

constexpr bool kObject = true;

struct PieceJoiner {
    LabelSets sets;

    std::uint32_t NewLabel() { return sets.Add(); }
    void Joined(std::uint32_t a, std::uint32_t b) { sets.Join(a, b); }
    // A run's piece is not settled until the last join, so the first sweep ignores the runs
    // themselves.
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
    // The sets already hold every join from the first sweep, so only the counting of labels is
    // repeated.
    void Joined(std::uint32_t, std::uint32_t) {}
    void Visit(int y, PixelRun run, std::uint32_t label) {
        Piece& piece = pieces[pieceOfRoot[sets.Root(label)]];
        ObjectBox& box = piece.Box;
        if (piece.Runs.empty()) {
            box = {run.Begin, y, run.Length(), 1};
        } else {
            // The right edge is taken before X moves, because Width counts from the old X. A box
            // with X 5 and Width 3 ends at 8; a run from 2 to 6 makes it X 2 and Width 6.
            const int right = std::max(box.X + box.Width, run.End);
            box.X = std::min(box.X, run.Begin);
            box.Width = right - box.X;
            // This relies on rows arriving from the top: Y stays that of the first run and only
            // the height grows.
            box.Height = y + 1 - box.Y;
        }
        piece.Runs.push_back({y, run});
    }
};

// The second sweep's runs written with their piece numbers.
struct PieceWriter {
    LabelSets& sets;
    std::vector<std::uint32_t>& pieceOfRoot;
    LabelImage& image;
    std::uint32_t nextLabel = 0;

    std::uint32_t NewLabel() { return nextLabel++; }
    void Joined(std::uint32_t, std::uint32_t) {}
    void Visit(int y, PixelRun run, std::uint32_t label) {
        const std::uint32_t number = pieceOfRoot[sets.Root(label)] + 1;
        auto* row = reinterpret_cast<std::uint32_t*>(image.Row(y));
        std::fill(row + run.Begin, row + run.End, number);
    }
};

// The sets of the first sweep, and each root's piece number less one.
struct PieceSets {
    LabelSets Sets;
    std::vector<std::uint32_t> PieceOfRoot;
    std::uint32_t PieceCount = 0;
};

PieceSets JoinPieces(const ObjectPlane& plane) {
    PieceJoiner joiner;
    SweepRuns(plane, kObject, Neighbours::Eight, joiner);
    PieceSets pieces{std::move(joiner.sets), {}, 0};
    const auto labels = static_cast<std::uint32_t>(pieces.Sets.LabelCount());
    // A root is its set's first label, so roots in ascending order are the pieces in the scan
    // order of their first pixels.
    pieces.PieceOfRoot.assign(labels, 0);
    for (std::uint32_t label = 0; label < labels; ++label) {
        // With roots 0, 2 and 5 the entries at those places become 0, 1 and 2. Other labels keep a
        // 0 that means nothing, so a label must go through Root before it is looked up here.
        if (pieces.Sets.Root(label) == label) pieces.PieceOfRoot[label] = pieces.PieceCount++;
    }
    return pieces;
}

CutOutObject CutOutPiece(const Piece& piece, int imageWidth, int imageHeight) {
    const CutOutFrame frame = CutOutFrameOf(piece.Box, imageWidth, imageHeight);
    CutOutObject object{ObjectPlane(frame.Width, frame.Height), frame.X, frame.Y};
    for (const RowRun& run : piece.Runs) {
        // Runs move from image to frame coordinates: with frame.X 10, a run from 12 to 15 becomes
        // 2 to 5.
        SetRun(object.Plane, run.Y - frame.Y, {run.Run.Begin - frame.X, run.Run.End - frame.X});
    }
    return object;
}

}  // namespace

std::vector<ObjectRecord> MeasureEachPiece(const ObjectPlane& plane, const ObjectOptions& options,
                                           int workers) {
    PieceSets sets = JoinPieces(plane);
    // Refused before each piece's runs and row are held.
    if (sets.PieceCount > kMaxObjectsPerImage)
        throw EImageTooLarge(TooManyObjectsText("the mask", "pieces"));
    std::vector<Piece> pieces(sets.PieceCount);
    PieceCollector collector{sets.Sets, sets.PieceOfRoot, pieces};
    SweepRuns(plane, kObject, Neighbours::Eight, collector);

    std::vector<ObjectRecord> records(pieces.size());
    ForEachIndex(pieces.size(), workers, [&](std::size_t i) {
        records[i] = MeasureCutOut(CutOutPiece(pieces[i], plane.Width(), plane.Height()),
                                   static_cast<std::uint32_t>(i + 1), pieces[i].Box, options);
    });
    return records;
}

LabelImage PieceLabelImage(const ObjectPlane& plane) {
    PieceSets sets = JoinPieces(plane);
    LabelImage image(plane.Width(), plane.Height(), LabelSample::U32);
    // The writer fills object runs only, so the background has to be zeroed beforehand.
    for (int y = 0; y < plane.Height(); ++y) std::memset(image.Row(y), 0, image.RowBytes());
    PieceWriter writer{sets.Sets, sets.PieceOfRoot, image};
    SweepRuns(plane, kObject, Neighbours::Eight, writer);
    return image;
}
