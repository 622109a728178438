#pragma once

#include <cstdint>

#include "ObjectPlane.h"

// Sets the object bits of one plane row from a test of each column, a word at a time.
template <typename IsObject>
void FillPlaneRow(ObjectPlane& plane, int y, IsObject isObject) {
    std::uint64_t* words = plane.Row(y);
    const int width = plane.Width();
    for (int start = 0; start < width; start += 64) {
        const int end = width - start < 64 ? width : start + 64;
        std::uint64_t word = 0;
        for (int x = start; x < end; ++x) word |= std::uint64_t{isObject(x)} << (x - start);
        words[start / 64] = word;
    }
}
