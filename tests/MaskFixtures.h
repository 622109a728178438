#pragma once

#include <array>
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

// The filled 4 x 4 square (columns and rows 10 to 13 of a 20 x 20 mask) as the window shows and
// logs it, worked by hand: 16 pixels, 12 on the boundary (perimeter 13.38 → 13), centroid
// (12, 12), 11 inside the circle (31.25 % → 31.2), 9 with a partner (43.75 % → 43.8), shape
// factor 169 / 200.96 → 0.84.
inline const std::array<std::string, 5> kSquare4x4Labels = {"Area =      16", "Perimeter =    13",
                                                            "RA metric =31.2%", "PA metric =43.8%",
                                                            "Shape Factor = 0.840"};
// Its log line after the image name, without the line end.
inline const std::string kSquare4x4LogFields = "       16      13   31.200   43.800   0.8400";

Mask FilledRectangle(int left, int top, int width, int height, int maskWidth = 400,
                     int maskHeight = 449);
Mask Disc(int centreX, int centreY, int squaredRadius);
Mask Checkerboard(int width, int height);

// A little-endian 16- or 32-bit field written into a file's bytes, as BMP headers hold them.
void Put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value);
void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value);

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

// Expects the statement to raise `exception` with exactly the text `message` (a std::string or
// a C string), as the error report or standard error would show it.
#define EXPECT_THROW_MSG(statement, exception, message)                               \
    do {                                                                              \
        try {                                                                         \
            statement;                                                                \
            ADD_FAILURE() << #statement " raised nothing";                            \
        } catch (const exception& error) {                                            \
            EXPECT_EQ(std::string(error.what()), std::string(message)) << #statement; \
        }                                                                             \
    } while (false)

// Runs `body` in a child process whose address space is capped at `bytes`, so that an attempt
// to allocate for a header's claim fails there instead of in the test; true when the body
// returned true. The sanitizers reserve more address space than such a cap: skip under them.
bool SucceedsWithAddressSpaceOf(std::size_t bytes, const std::function<bool()>& body);

// A cap that holds any honest run and no claim of gigabytes.
constexpr std::size_t kModestAddressSpace = std::size_t{256} << 20;
