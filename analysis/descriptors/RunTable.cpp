/*
 * Appends rows to one flat run array, or drops it for good when the runs grow too many.
 */
#include "RunTable.h"

void RunTable::Reserve(int rows) {
    const auto n = static_cast<std::size_t>(rows);
    runs_.reserve(n);
    rowStarts_.reserve(n + 1);
}

void RunTable::AddRow(const std::vector<PixelRun>& runs) {
    if (!kept_) return;
    for (const PixelRun run : runs) pixels_ += run.Length();
    const auto total = static_cast<std::int64_t>(runs_.size() + runs.size());
    // With 1600 pixels, this row included, the limit is 4096 + 100 = 4196 runs.
    if (total > kFreeRuns + pixels_ / kPixelsPerRun) {
        kept_ = false;
        // The swap releases the memory, where clear() would keep the capacity.
        std::vector<PixelRun>().swap(runs_);
        std::vector<std::size_t>().swap(rowStarts_);
        return;
    }
    runs_.insert(runs_.end(), runs.begin(), runs.end());
    rowStarts_.push_back(runs_.size());
}
