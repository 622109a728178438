#pragma once

#include <chrono>
#include <cstddef>

// A one-line progress bar on standard error: done/total, rate and time left. Draws nothing
// unless allowed, standard error is a terminal and standard output is not.
class Progress {
  public:
    Progress(std::size_t total, bool allowed);
    ~Progress() { Finish(); }
    void Advance();
    // Clears the bar's line, so that another line can be written there; the next Advance
    // draws it again.
    void Clear();
    // Leaves the last state of the bar on its own line.
    void Finish();

  private:
    void Draw();

    std::size_t total_;
    std::size_t done_ = 0;
    bool enabled_;
    bool shown_ = false;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDrawn_;
};
