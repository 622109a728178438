#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "PlaneRuns.h"

// The object runs of every row, kept as a pass over the plane finds them, for the steps that
// read them again after that pass. 8 bytes a run: a plane of many short runs (a checkerboard
// has one per two pixels) would need several times the plane's own memory, so the table stops
// keeping runs, and frees them, once they outnumber kFreeRuns plus one per kPixelsPerRun
// object pixels; a reader then finds the runs itself.
class RunTable {
  public:
    static constexpr std::int64_t kFreeRuns = 4096;
    static constexpr std::int64_t kPixelsPerRun = 16;

    // Makes room for `rows` rows and a run each, as a lesion has: the table then grows without
    // moving its runs row after row.
    void Reserve(int rows);
    // Adds the object runs of the next row (rows come in order from row 0).
    void AddRow(const std::vector<PixelRun>& runs);

    // False once the runs were too many to keep.
    bool Kept() const { return kept_; }
    // The rows added so far, and row y's runs (only while Kept()).
    int Rows() const { return static_cast<int>(rowStarts_.size()) - 1; }
    std::span<const PixelRun> Row(int y) const {
        const auto row = static_cast<std::size_t>(y);
        return {runs_.data() + rowStarts_[row], runs_.data() + rowStarts_[row + 1]};
    }
    std::size_t RunCount() const { return runs_.size(); }
    // The object pixels of the rows added so far (only while Kept()).
    std::int64_t Pixels() const { return pixels_; }

  private:
    bool kept_ = true;
    std::int64_t pixels_ = 0;
    std::vector<PixelRun> runs_;
    std::vector<std::size_t> rowStarts_{0};  // row y's runs are runs_[rowStarts_[y] ...]
};
