#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "ObjectPlane.h"

// A plane drawn as text: one string per row, 'X' an object pixel, anything else background.
// Optionally placed at (left, top) on a larger plane.
inline ObjectPlane PlaneFromPicture(const std::vector<std::string>& rows, int width = -1,
                                    int height = -1, int left = 0, int top = 0) {
    const int pictureWidth = rows.empty() ? 0 : static_cast<int>(rows.front().size());
    const int pictureHeight = static_cast<int>(rows.size());
    ObjectPlane plane(width < 0 ? pictureWidth : width, height < 0 ? pictureHeight : height);
    for (int y = 0; y < pictureHeight; ++y) {
        for (int x = 0; x < static_cast<int>(rows[static_cast<std::size_t>(y)].size()); ++x) {
            if (rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == 'X') {
                plane.Set(left + x, top + y);
            }
        }
    }
    return plane;
}

inline std::vector<std::string> PictureOf(const ObjectPlane& plane) {
    std::vector<std::string> rows;
    for (int y = 0; y < plane.Height(); ++y) {
        std::string row;
        for (int x = 0; x < plane.Width(); ++x) row += plane.Test(x, y) ? 'X' : '.';
        rows.push_back(row);
    }
    return rows;
}

// Every pixel an object pixel with the given chance, from a seeded generator.
inline ObjectPlane RandomPlane(int width, int height, double density, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::bernoulli_distribution object(density);
    ObjectPlane plane(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (object(random)) plane.Set(x, y);
        }
    }
    return plane;
}
