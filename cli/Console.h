#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "Progress.h"

// Standard output, every write checked: a full disk, /dev/full or a closed descriptor is
// noticed and reported instead of ending with status 0 on cut output. A regular file that fails
// (a full disk, a file-size limit) is cut back to the end of its last whole row, as the log is,
// so that no half row is left to be read as a row.
class StandardOutput {
  public:
    // `stream` writes to `file`, which Finish closes so that a failure on closing is noticed
    // too; without a file, Finish only flushes.
    explicit StandardOutput(std::ostream& stream, std::FILE* file = nullptr);
    // One row (or the header) a call. False, with the reason kept, once a write has failed;
    // later writes are dropped.
    bool Write(const std::string& text);
    // Hands what was written to the system, so that lines on standard error come after it.
    void Flush();
    // Flushes and closes the file; false when that fails.
    bool Finish();
    const std::string& Failure() const { return failure_; }

  private:
    void Fail(int error);
    void CutBackToTheLastWholeRow();
    std::ostream& stream_;
    std::FILE* file_;
    std::string failure_;
    // For a regular file: where each row written since the last flush ends in the file (what is
    // still buffered may have reached the file in part), and where the rows flushed end.
    bool regular_ = false;
    bool appending_ = false;
    off_t flushedEnd_ = 0;
    off_t end_ = 0;
    std::vector<off_t> rowEnds_;
};

// Lines on standard error: the progress bar is cleared first so no line is glued to it, and
// names are shown with their control characters escaped.
class Diagnostics {
  public:
    // The progress bar is drawn only where `showProgress` allows it.
    Diagnostics(std::size_t total, StandardOutput& output, std::ostream& stream, bool showProgress)
        : progress_(total, showProgress), output_(output), stream_(stream) {}
    // "PATH: TEXT", the path made printable.
    void About(const std::string& path, const std::string& text);
    // "korvane-measure: TEXT".
    void Say(const std::string& text);
    void Advance() { progress_.Advance(); }
    void EndProgress() { progress_.Finish(); }

  private:
    void Line(const std::string& line);
    Progress progress_;
    StandardOutput& output_;
    std::ostream& stream_;
};
