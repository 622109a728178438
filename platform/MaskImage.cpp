#include "MaskImage.h"

#include <algorithm>
#include <utility>
#include <vector>

ObjectPlane BlackPixelsOf(const MaskImage& image, int width, int height) {
    ObjectPlane plane(std::min(width, image.Width()), std::min(height, image.Height()));
    std::vector<TColor> row(static_cast<std::size_t>(plane.Width()));
    for (int y = 0; y < plane.Height(); ++y) {
        image.ReadRow(y, row.data(), plane.Width());
        std::uint64_t* words = plane.Row(y);
        for (int x = 0; x < plane.Width(); ++x) {
            words[x / 64] |= std::uint64_t{row[static_cast<std::size_t>(x)] == clBlack} << (x % 64);
        }
    }
    return plane;
}

void PlaneImage::ReadRow(int y, TColor* colours, int count) const {
    for (int x = 0; x < count; ++x) colours[x] = plane_.Test(x, y) ? clBlack : clWhite;
}
