#pragma once

#include <cstdint>

// A colour as a pane holds it: 0xFFRRGGBB, the layout QImage::Format_RGB32 shows directly.
using TColor = std::uint32_t;

constexpr TColor clBlack = 0xFF000000;
constexpr TColor clWhite = 0xFFFFFFFF;
constexpr TColor clRed = 0xFFFF0000;
constexpr TColor clBtnFace = 0xFFF0F0F0;

// What a read outside a pane yields. It has no alpha byte, so it equals no colour a picture holds.
constexpr TColor clNone = 0x1FFFFFFF;

constexpr TColor RGBColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return 0xFF000000u | (TColor{red} << 16) | (TColor{green} << 8) | TColor{blue};
}
