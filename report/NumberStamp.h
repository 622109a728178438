#pragma once

#include <cstdint>

#include "RgbPicture.h"

// Numbers stamped onto a picture so a reader can find an object by its number: each digit from
// a built-in 3 × 5 font (no font file, no text library: the pictures come out the same on every
// machine), every font pixel drawn as a square of kStampPixel × kStampPixel picture pixels, dark
// on a light plate so the number stays readable over outlines and fills.

// A font pixel's side in picture pixels: 3 × 5 digits of single pixels are too small to read on
// a screen; doubled they are 6 × 10, the size of small screen text.
constexpr int kStampPixel = 2;

// The plate's size for a number: its digits one font pixel apart, with one font pixel of plate
// around them.
struct StampSize {
    int Width = 0;
    int Height = 0;
};
StampSize StampSizeOf(std::uint32_t number);

// Whether font pixel (column, row) of digit 0-9 is set; column 0-2, row 0-4 from the top.
bool DigitPixel(int digit, int column, int row);

// The number stamped with its plate centred on (centreX, centreY): the plate's left column is
// centreX − Width / 2 and its top row centreY − Height / 2. What falls outside the picture is cut
// off.
void StampNumber(RgbPicture& picture, int centreX, int centreY, std::uint32_t number);
