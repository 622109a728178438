#pragma once

#include <cstddef>
#include <vector>

#include "Colors.h"

class MaskImage;

// The picture of one pane: a fixed grid of colours, addressed by x (column) and y (row) from the
// top-left corner. Reads outside the grid yield clNone and writes there do nothing, so a pass may
// probe any position without checking it first.
class TCanvas {
  public:
    TCanvas(int width, int height, TColor fill);

    int Width() const { return width_; }
    int Height() const { return height_; }

    bool Contains(int x, int y) const {
        return static_cast<unsigned>(x) < static_cast<unsigned>(width_) &&
               static_cast<unsigned>(y) < static_cast<unsigned>(height_);
    }
    TColor Pixel(int x, int y) const { return Contains(x, y) ? pixels_[Index(x, y)] : clNone; }
    void SetPixel(int x, int y, TColor colour) {
        if (Contains(x, y)) pixels_[Index(x, y)] = colour;
    }

    // Direct access to a pixel on the canvas; the caller has checked Contains(x, y).
    TColor& PixelAt(int x, int y) { return pixels_[Index(x, y)]; }

    void Fill(TColor colour);
    // Copies the image pixel for pixel with its top-left corner at (x, y), clipped to the canvas.
    void Draw(int x, int y, const MaskImage& image);

    // Rows of pixels, top row first, for showing and saving the picture.
    const TColor* Row(int y) const { return pixels_.data() + Index(0, y); }
    const std::vector<TColor>& Pixels() const { return pixels_; }

  private:
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x);
    }

    int width_;
    int height_;
    std::vector<TColor> pixels_;
};
