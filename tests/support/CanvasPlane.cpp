#include "CanvasPlane.h"

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Canvas.h"

namespace {

// Bit k set where pixels[k] is black, for `count` pixels (at most 64).
std::uint64_t BlackBits(const TColor* pixels, int count) {
    std::uint64_t bits = 0;
    for (int k = 0; k < count; ++k) {
        bits |= static_cast<std::uint64_t>(pixels[k] == clBlack) << k;
    }
    return bits;
}

// The same for 64 pixels, 16 at a time: four compares of four pixels each, packed to one byte
// per pixel, one mask bit per byte. SSE2 is part of every x86-64 processor.
std::uint64_t BlackBitsOf64(const TColor* pixels) {
#if defined(__SSE2__)
    const __m128i black = _mm_set1_epi32(static_cast<int>(clBlack));
    auto compare = [&](int k) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + k));
        return _mm_cmpeq_epi32(four, black);  // all ones where black
    };
    std::uint64_t bits = 0;
    for (int k = 0; k < 64; k += 16) {
        const __m128i low = _mm_packs_epi32(compare(k), compare(k + 4));
        const __m128i high = _mm_packs_epi32(compare(k + 8), compare(k + 12));
        const auto sixteen = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(low, high)));
        bits |= std::uint64_t{sixteen} << k;
    }
    return bits;
#else
    return BlackBits(pixels, 64);
#endif
}

}  // namespace

ObjectPlane ObjectPlaneOfCanvas(const TCanvas& pane, int width, int height) {
    ObjectPlane plane(std::clamp(width, 0, pane.Width()), std::clamp(height, 0, pane.Height()));
    const int fullWords = plane.Width() / 64;
    const int lastBits = plane.Width() % 64;
    for (int y = 0; y < plane.Height(); ++y) {
        const TColor* pixels = pane.Row(y);
        std::uint64_t* words = plane.Row(y);
        for (int i = 0; i < fullWords; ++i) words[i] = BlackBitsOf64(pixels + 64 * i);
        if (lastBits > 0) words[fullWords] = BlackBits(pixels + 64 * fullWords, lastBits);
    }
    return plane;
}
