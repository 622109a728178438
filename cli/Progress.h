#pragma once

#include <chrono>
#include <cstddef>

// A one-line progress bar on standard error: done/total, rate and time left. Draws nothing
// unless standard error is a terminal.
class Progress {
  public:
    explicit Progress(std::size_t total);
    ~Progress();
    void Advance();

  private:
    void Draw();

    std::size_t total_;
    std::size_t done_ = 0;
    bool enabled_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDrawn_;
};
