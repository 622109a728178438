#include "CanvasPlane.h"

#include <algorithm>
#include <cstdint>

#include "Canvas.h"

namespace {

// Bit k set where pixels[k] is black, for `count` pixels (at most 64). A loop without branches
// the compiler vectorises.
std::uint64_t BlackBits(const TColor* pixels, int count) {
    std::uint64_t bits = 0;
    for (int k = 0; k < count; ++k) {
        bits |= static_cast<std::uint64_t>(pixels[k] == clBlack) << k;
    }
    return bits;
}

}  // namespace

ObjectPlane ObjectPlaneOfCanvas(const TCanvas& pane, int width, int height) {
    ObjectPlane plane(std::clamp(width, 0, pane.Width()), std::clamp(height, 0, pane.Height()));
    const int fullWords = plane.Width() / 64;
    const int lastBits = plane.Width() % 64;
    for (int y = 0; y < plane.Height(); ++y) {
        const TColor* pixels = pane.Row(y);
        std::uint64_t* words = plane.Row(y);
        for (int i = 0; i < fullWords; ++i) words[i] = BlackBits(pixels + 64 * i, 64);
        if (lastBits > 0) words[fullWords] = BlackBits(pixels + 64 * fullWords, lastBits);
    }
    return plane;
}
