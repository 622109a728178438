/*
 * Overwrites a row-major colour grid in place, clipping images at its right and bottom edges.
 */
#include "Canvas.h"

#include <algorithm>

#include "MaskImage.h"

TCanvas::TCanvas(int width, int height, TColor fill)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, fill) {}

void TCanvas::Fill(TColor colour) {
    std::fill(pixels_.begin(), pixels_.end(), colour);
}

void TCanvas::Draw(int x, int y, const MaskImage& image) {
    // Images are drawn at (0, 0) or further right and down; rows are decoded whole.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // On a 400-wide canvas, x = 390 leaves 10 columns; more would spill into the next row.
    const int columns = std::min(image.Width(), width_ - x);
    const int rows = std::min(image.Height(), height_ - y);
    for (int row = 0; row < rows; ++row) image.ReadRow(row, &pixels_[Index(x, y + row)], columns);
}
