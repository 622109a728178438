/*
 * Draws a synthetic label image by painting one tilted ellipse per grid cell into a zero-filled
 * buffer. One seeded generator feeds first the shuffle of the labels, then five draws per cell, so
 * adding or moving a draw alters all that is drawn after it. Cells are painted in grid order, and
 * where two overlap the later one keeps the pixel.
 */
#include "CellLabels.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

CellLabels MakeCellLabels(int width, int height, int columns, int rows) {
    CellLabels image{width, height,
                     std::vector<std::uint16_t>(static_cast<std::size_t>(width) * height, 0)};
    std::mt19937 random(2024);
    // Labels are 16-bit and 0 is the background, so columns × rows must not exceed 65,535.
    std::vector<std::uint16_t> numbers(static_cast<std::size_t>(columns) * rows);
    std::iota(numbers.begin(), numbers.end(), std::uint16_t{1});
    std::shuffle(numbers.begin(), numbers.end(), random);
    const double cellWidth = static_cast<double>(width) / columns;
    const double cellHeight = static_cast<double>(height) / rows;
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const double cx = (column + 0.3 + 0.4 * unit(random)) * cellWidth;
            const double cy = (row + 0.3 + 0.4 * unit(random)) * cellHeight;
            // Semi-axes up to 0.55 of a cell: some cells reach into their neighbours'.
            const double a = (0.30 + 0.25 * unit(random)) * cellWidth;
            const double b = (0.30 + 0.25 * unit(random)) * cellHeight;
            // Half a turn covers every tilt, as an ellipse turned by 180 degrees is itself.
            const double tilt = 3.14159 * unit(random);
            const double c = std::cos(tilt), s = std::sin(tilt);
            const std::uint16_t label = numbers[static_cast<std::size_t>(row * columns + column)];
            // The box only has to hold the longer semi-axis: 18.77 pixels give a reach of 19, and
            // the test below drops the corners.
            const int reach = static_cast<int>(std::max(a, b)) + 1;
            for (int y = std::max(0, static_cast<int>(cy) - reach);
                 y <= std::min(height - 1, static_cast<int>(cy) + reach); ++y) {
                for (int x = std::max(0, static_cast<int>(cx) - reach);
                     x <= std::min(width - 1, static_cast<int>(cx) + reach); ++x) {
                    const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
                    const double u = (dx * c + dy * s) / a, v = (dy * c - dx * s) / b;
                    if (u * u + v * v <= 1.0) {
                        image.Values[static_cast<std::size_t>(y) * width + x] = label;
                    }
                }
            }
        }
    }
    return image;
}
