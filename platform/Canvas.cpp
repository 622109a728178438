#include "Canvas.h"

#include <algorithm>

#include "Bitmap.h"

TCanvas::TCanvas(int width, int height, TColor fill)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, fill) {}

void TCanvas::Fill(TColor colour) { std::fill(pixels_.begin(), pixels_.end(), colour); }

void TCanvas::Draw(int x, int y, const TBitmap& image) {
    const int left = std::max(0, x);
    const int top = std::max(0, y);
    const int right = std::min(width_, x + std::min(image.Width(), width_));
    const int bottom = std::min(height_, y + std::min(image.Height(), height_));
    for (int row = top; row < bottom; ++row) {
        for (int column = left; column < right; ++column) {
            pixels_[Index(column, row)] = image.Pixel(column - x, row - y);
        }
    }
}
