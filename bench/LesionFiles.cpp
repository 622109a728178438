#include "LesionFiles.h"

#include "MaskFixtures.h"

namespace {

bool InLesion(int x, int y, int width, int height) {
    const double dx = (x - width / 2.0) / (width / 3.0), dy = (y - height / 2.0) / (height / 3.0);
    return dx * dx + dy * dy <= 1;
}

}  // namespace

Bytes LesionGreyPng(int width, int height) {
    PngImage image{
        static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 0, 8, false, {}, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.Samples.push_back(InLesion(x, y, width, height) ? 0 : 255);
    }
    return PngFile(image);
}

Bytes LesionOneBitBmp(int width, int height) {
    Mask mask{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (InLesion(x, y, width, height)) mask.Black.emplace_back(x, y);
        }
    }
    return OneBitBmp(mask);
}
