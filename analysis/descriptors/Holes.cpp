#include "Holes.h"

#include "Pieces.h"
#include "RunLabels.h"

namespace {

constexpr bool kBackground = false;

// Label 0 stands for the outside; every background run on the plane's border joins it. Being
// the smallest label it stays its set's root, so a run lies in a hole exactly when its root is
// not 0.
constexpr std::uint32_t kOutside = 0;

bool OnBorder(const ObjectPlane& plane, int y, PixelRun run) {
    return y == 0 || y == plane.Height() - 1 || run.Begin == 0 || run.End == plane.Width();
}

struct RegionJoiner {
    const ObjectPlane& plane;
    LabelSets sets;

    explicit RegionJoiner(const ObjectPlane& p) : plane(p) { sets.Add(); }
    std::uint32_t NewLabel() { return sets.Add(); }
    void Joined(std::uint32_t a, std::uint32_t b) { sets.Join(a, b); }
    void Visit(int y, PixelRun run, std::uint32_t label) {
        if (OnBorder(plane, y, run)) sets.Join(label, kOutside);
    }
};

// The second sweep: the same labels, read against the sets the first sweep joined.
struct HoleFiller {
    LabelSets& sets;
    ObjectPlane& out;
    std::uint32_t nextLabel = 1;  // label 0 is the outside, created before the first sweep

    std::uint32_t NewLabel() { return nextLabel++; }
    void Joined(std::uint32_t, std::uint32_t) {}
    void Visit(int y, PixelRun run, std::uint32_t label) {
        if (sets.Root(label) != kOutside) SetRun(out, y, run);
    }
};

}  // namespace

std::int64_t CountHoles(const ObjectPlane& plane) {
    // Counting needs no background labels: Euler's formula gives pieces − holes from the runs.
    return CountPiecesAndHoles(plane).Holes;
}

ObjectPlane FillHoles(const ObjectPlane& plane) {
    RegionJoiner joiner(plane);
    SweepRuns(plane, kBackground, Neighbours::Four, joiner);
    ObjectPlane out = plane;
    if (joiner.sets.SetCount() == 1) return out;
    HoleFiller filler{joiner.sets, out};
    SweepRuns(plane, kBackground, Neighbours::Four, filler);
    return out;
}
