/*
 * Finds the extremes of paired coordinates, with right and bottom exclusive: pixel (3, 5) alone
 * gives {3, 5, 4, 6}.
 */
#include "BoundingBox.h"

#include <algorithm>

PixelBox BoundingBox(std::span<const std::int32_t> xs, std::span<const std::int32_t> ys) {
    const std::size_t count = std::min(xs.size(), ys.size());
    if (count == 0) return {};
    const auto [left, right] = std::minmax_element(xs.begin(), xs.begin() + count);
    const auto [top, bottom] = std::minmax_element(ys.begin(), ys.begin() + count);
    return {*left, *top, *right + 1, *bottom + 1};
}
