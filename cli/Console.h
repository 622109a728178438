#pragma once

#include <cstddef>
#include <string>

#include "Progress.h"

// Standard output, every write checked: a full disk, /dev/full or a closed descriptor is
// noticed and reported instead of ending with status 0 on cut output.
class StandardOutput {
  public:
    // False, with the reason kept, once a write has failed; later writes are dropped.
    bool Write(const std::string& text);
    // Hands what was written to the system, so that lines on standard error come after it.
    void Flush();
    // Flushes and closes standard output; false when that fails.
    bool Finish();
    const std::string& Failure() const { return failure_; }

  private:
    void Fail(int error);
    std::string failure_;
};

// Lines on standard error: the progress bar is cleared first so no line is glued to it, and
// names are shown with their control characters escaped.
class Diagnostics {
  public:
    Diagnostics(std::size_t total, StandardOutput& output) : progress_(total), output_(output) {}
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
};
