#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ObjectPlane.h"
#include "PlaneRuns.h"

// Which neighbours join two pixels into one region: the four across an edge, or the eight that
// share an edge or a corner. Object pieces use eight and background regions four, so that a
// piece and the background around it never cross each other's diagonal.
enum class Neighbours { Four, Eight };

// Sets of labels that are known to belong together (union-find). Every set is named by its
// smallest label, which is the label created first; so of two pieces labelled in scan order,
// the one met first has the smaller root. 4 bytes per label.
class LabelSets {
  public:
    std::uint32_t Add();
    void Join(std::uint32_t a, std::uint32_t b);
    std::uint32_t Root(std::uint32_t label);
    std::size_t LabelCount() const { return parent_.size(); }
    std::size_t SetCount() const { return sets_; }

  private:
    std::vector<std::uint32_t> parent_;
    std::size_t sets_ = 0;
};

// Gives runs of one kind (object or background), fed one row at a time from the top, each a
// provisional label: the label of the first run of the row above that it touches, or a new
// label when it touches none. Every further run above that it touches is reported as joined
// with it.
//
// The visitor offers NewLabel() -> std::uint32_t, Joined(a, b) and Visit(y, run, label). The
// labels depend only on the runs, so a second pass with the same counting of new labels gives
// every run the label the first pass gave it: the first pass joins the sets, the second reads
// them, and no label per pixel or per run is ever stored. Memory: two rows of runs, and
// whatever the visitor keeps per label.
template <class Visitor>
class RunLabeller {
  public:
    RunLabeller(Neighbours neighbours, Visitor& visitor)
        : reach_(neighbours == Neighbours::Eight ? 1 : 0), visitor_(visitor) {}

    // Labels row y's runs against the row fed before it.
    void AddRow(int y, const std::vector<PixelRun>& current) {
        currentLabels_.clear();
        std::size_t first = 0;  // the first run above that can still touch a run of this row
        for (const PixelRun run : current) {
            while (first < above_.size() && above_[first].End + reach_ <= run.Begin) ++first;
            std::uint32_t label = 0;
            bool labelled = false;
            for (std::size_t k = first; k < above_.size() && above_[k].Begin < run.End + reach_;
                 ++k) {
                ++touchingPairs_;
                if (!labelled) {
                    label = aboveLabels_[k];
                    labelled = true;
                } else {
                    visitor_.Joined(label, aboveLabels_[k]);
                }
            }
            if (!labelled) label = visitor_.NewLabel();
            currentLabels_.push_back(label);
            visitor_.Visit(y, run, label);
        }
        above_ = current;
        std::swap(aboveLabels_, currentLabels_);
    }

    // Pairs of runs in neighbouring rows that touch, so far.
    std::int64_t TouchingPairs() const { return touchingPairs_; }

  private:
    // Runs in neighbouring rows touch when their column ranges overlap; with corners they also
    // touch when one ends just before the other begins.
    int reach_;
    Visitor& visitor_;
    std::int64_t touchingPairs_ = 0;
    std::vector<PixelRun> above_;
    std::vector<std::uint32_t> aboveLabels_, currentLabels_;
};

// Feeds every row's runs of one kind to a RunLabeller. Returns the number of touching pairs of
// runs.
template <class Visitor>
std::int64_t SweepRuns(const ObjectPlane& plane, bool object, Neighbours neighbours,
                       Visitor& visitor) {
    RunLabeller<Visitor> labeller(neighbours, visitor);
    std::vector<PixelRun> runs;
    for (int y = 0; y < plane.Height(); ++y) {
        FindRowRuns(plane, y, object, runs);
        labeller.AddRow(y, runs);
    }
    return labeller.TouchingPairs();
}
