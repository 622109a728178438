#include "Pieces.h"

#include <vector>

#include "RunLabels.h"

namespace {

constexpr bool kObject = true;

struct PieceCounter {
    LabelSets sets;

    std::uint32_t NewLabel() { return sets.Add(); }
    void Joined(std::uint32_t a, std::uint32_t b) { sets.Join(a, b); }
    void Visit(int, PixelRun, std::uint32_t) {}
};

// Counts the runs and gives them all one label: only the touching pairs matter.
struct RunCounter {
    std::int64_t runs = 0;

    std::uint32_t NewLabel() { return 0; }
    void Joined(std::uint32_t, std::uint32_t) {}
    void Visit(int, PixelRun, std::uint32_t) { ++runs; }
};

struct PieceSizes {
    LabelSets sets;
    std::vector<std::int64_t> pixels;  // per label, then summed into each set's root

    std::uint32_t NewLabel() {
        pixels.push_back(0);
        return sets.Add();
    }
    void Joined(std::uint32_t a, std::uint32_t b) { sets.Join(a, b); }
    void Visit(int, PixelRun run, std::uint32_t label) { pixels[label] += run.Length(); }
};

// The second sweep: the same labels, read against the sets the first sweep joined.
struct PieceCopier {
    LabelSets& sets;
    std::uint32_t kept;
    ObjectPlane& out;
    std::uint32_t nextLabel = 0;

    std::uint32_t NewLabel() { return nextLabel++; }
    void Joined(std::uint32_t, std::uint32_t) {}
    void Visit(int y, PixelRun run, std::uint32_t label) {
        if (sets.Root(label) == kept) SetRun(out, y, run);
    }
};

}  // namespace

std::int64_t CountPieces(const ObjectPlane& plane) {
    PieceCounter counter;
    SweepRuns(plane, kObject, Neighbours::Eight, counter);
    return static_cast<std::int64_t>(counter.sets.SetCount());
}

std::int64_t EulerNumber(const ObjectPlane& plane) {
    RunCounter counter;
    const std::int64_t touchingPairs = SweepRuns(plane, kObject, Neighbours::Eight, counter);
    return counter.runs - touchingPairs;
}

PiecesAndHoles CountPiecesAndHoles(const ObjectPlane& plane) {
    PieceTally tally;
    std::vector<PixelRun> runs;
    for (int y = 0; y < plane.Height(); ++y) {
        FindRowRuns(plane, y, kObject, runs);
        tally.AddRow(y, runs);
    }
    return tally.Counts();
}

ObjectPlane KeepLargestPiece(const ObjectPlane& plane) {
    ObjectPlane out(plane.Width(), plane.Height());
    PieceSizes sizes;
    SweepRuns(plane, kObject, Neighbours::Eight, sizes);
    if (sizes.sets.LabelCount() == 0) return out;

    // A root is smaller than every other label of its set, so in ascending order each label's
    // own count is final when it is added to its root's.
    const auto labels = static_cast<std::uint32_t>(sizes.sets.LabelCount());
    for (std::uint32_t label = 0; label < labels; ++label) {
        const std::uint32_t root = sizes.sets.Root(label);
        if (root != label) sizes.pixels[root] += sizes.pixels[label];
    }
    // Roots in ascending order are pieces in the scan order of their first pixels, so a strict
    // comparison keeps the first of equal pieces.
    std::uint32_t kept = 0;
    for (std::uint32_t label = 1; label < labels; ++label) {
        if (sizes.sets.Root(label) == label && sizes.pixels[label] > sizes.pixels[kept]) {
            kept = label;
        }
    }
    PieceCopier copier{sizes.sets, kept, out};
    SweepRuns(plane, kObject, Neighbours::Eight, copier);
    return out;
}
