#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Canvas.h"
#include "Colors.h"

using Pixels = std::vector<std::pair<int, int>>;

// A two-colour mask: the listed pixels black, all others white, unless another colour table is
// given (entry 0 for the listed pixels' bit, entry 1 for the rest).
struct Mask {
    int Width = 0;
    int Height = 0;
    Pixels Black;
    TColor Ink = clBlack;
    TColor Paper = clWhite;
};

Mask FilledRectangle(int left, int top, int width, int height, int maskWidth = 400,
                     int maskHeight = 449);
Mask Disc(int centreX, int centreY, int squaredRadius);
Mask Checkerboard(int width, int height);

// The mask as a 1-bit BMP file: 40-byte info header, bottom-up rows unless topDown.
std::vector<std::uint8_t> OneBitBmp(const Mask& mask, bool topDown = false);

// The three panes of a run with the mask drawn into each.
struct DrawnPanes {
    TCanvas Pane1;
    TCanvas Pane2;
    TCanvas Pane3;
};
DrawnPanes DrawMask(const Mask& mask);

// A fresh folder under the system's temporary folder, removed with the object; optionally the
// process's working directory while the object lives.
class TemporaryFolder {
  public:
    explicit TemporaryFolder(bool enter = false);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
    std::string Write(const std::string& name, const std::string& text) const;

  private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

std::string ReadWholeFile(const std::string& path);

// Runs `body` in a child process whose address space is capped at `bytes`, so that an attempt
// to allocate for a header's claim fails there instead of in the test; true when the body
// returned true. The sanitizers reserve more address space than such a cap: skip under them.
bool SucceedsWithAddressSpaceOf(std::size_t bytes, const std::function<bool()>& body);

// A cap that holds any honest run and no claim of gigabytes.
constexpr std::size_t kModestAddressSpace = std::size_t{256} << 20;
