#include "Progress.h"

#include <unistd.h>

#include <cstdio>
#include <string>

Progress::Progress(std::size_t total, bool allowed)
    : total_(total),
      // Results printed to the same terminal would land on the bar's line; they show the
      // progress themselves.
      enabled_(allowed && ::isatty(STDERR_FILENO) == 1 && ::isatty(STDOUT_FILENO) != 1),
      start_(std::chrono::steady_clock::now()) {}

void Progress::Clear() {
    if (!shown_) return;
    std::fputs("\r\033[K", stderr);  // back to the line's start, erase to its end
    shown_ = false;
}

void Progress::Finish() {
    if (!enabled_ || done_ == 0 || total_ == 0) return;
    Draw();
    std::fputc('\n', stderr);
    shown_ = false;
    enabled_ = false;
}

namespace {

// Often enough to look alive, rarely enough to cost nothing beside the measuring.
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

}  // namespace

void Progress::Advance() {
    ++done_;
    const auto now = std::chrono::steady_clock::now();
    if (enabled_ && (!shown_ || done_ == total_ || now - lastDrawn_ > kRedrawInterval)) {
        lastDrawn_ = now;
        Draw();
    }
}

void Progress::Draw() {
    constexpr int kBarWidth = 30;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    const double rate = seconds > 0 ? static_cast<double>(done_) / seconds : 0.0;
    const long left =
        rate > 0 ? static_cast<long>(static_cast<double>(total_ - done_) / rate + 0.5) : 0;
    const int filled = total_ ? static_cast<int>(kBarWidth * done_ / total_) : kBarWidth;
    std::fprintf(stderr, "\r[%s%s] %zu/%zu  %.0f files/s  %ld:%02ld left ",
                 std::string(static_cast<std::size_t>(filled), '#').c_str(),
                 std::string(static_cast<std::size_t>(kBarWidth - filled), '.').c_str(), done_,
                 total_, rate, left / 60, left % 60);
    std::fflush(stderr);
    shown_ = true;
}
