/*
 * Draws a decimal number into an RGB picture as block digits on a plate. StampSizeOf turns the
 * count of digits into the plate's size; StampNumber centres that plate, paints it first and then
 * paints a square over it for each set font bit. Plate and digits both go through Fill, which does
 * the clipping, so the positions worked out before it may lie outside the picture.
 */
#include "NumberStamp.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

constexpr int kDigitColumns = 3;
constexpr int kDigitRows = 5;

// Each digit as five rows of three bits, the leftmost column in the highest bit.
constexpr std::array<std::array<std::uint8_t, kDigitRows>, 10> kDigits = {{
    {0b111, 0b101, 0b101, 0b101, 0b111},  // 0
    {0b010, 0b110, 0b010, 0b010, 0b111},  // 1
    {0b111, 0b001, 0b111, 0b100, 0b111},  // 2
    {0b111, 0b001, 0b111, 0b001, 0b111},  // 3
    {0b101, 0b101, 0b111, 0b001, 0b001},  // 4
    {0b111, 0b100, 0b111, 0b001, 0b111},  // 5
    {0b111, 0b100, 0b111, 0b101, 0b111},  // 6
    {0b111, 0b001, 0b001, 0b001, 0b001},  // 7
    {0b111, 0b101, 0b111, 0b101, 0b111},  // 8
    {0b111, 0b101, 0b111, 0b001, 0b111},  // 9
}};

// Dark digits on a white plate: the darkest and lightest colours read against any fill.
constexpr std::uint8_t kDigitGrey = 0x00;
constexpr std::uint8_t kPlateGrey = 0xFF;

// Both ranges are half-open and clamped to the picture before a pixel is written: left -3 with
// width 4 paints column 0 alone, and a rectangle wholly outside paints nothing.
void Fill(RgbPicture& picture, int left, int top, int width, int height, std::uint8_t grey) {
    for (int y = std::max(0, top); y < std::min(picture.Height, top + height); ++y) {
        std::uint8_t* row = picture.Row(y);
        for (int x = std::max(0, left); x < std::min(picture.Width, left + width); ++x) {
            std::uint8_t* pixel = row + RgbPicture::kBytesPerPixel * static_cast<std::size_t>(x);
            pixel[0] = pixel[1] = pixel[2] = grey;
        }
    }
}

}  // namespace

bool DigitPixel(int digit, int column, int row) {
    const std::uint8_t bits =
        kDigits[static_cast<std::size_t>(digit)][static_cast<std::size_t>(row)];
    // Column 0 shifts by 2 and column 2 by 0: row 1 of digit 1 (0b110) has columns 0 and 1 set.
    return (bits >> (kDigitColumns - 1 - column) & 1u) != 0;
}

StampSize StampSizeOf(std::uint32_t number) {
    const int digits = static_cast<int>(std::to_string(number).size());
    // Digits of three font pixels, one apart, and one of plate on each side.
    const int columns = digits * kDigitColumns + (digits - 1) + 2;
    // For 217 that is 9 + 2 + 2 = 13 font pixels by 7, so 26 × 14 picture pixels.
    return {columns * kStampPixel, (kDigitRows + 2) * kStampPixel};
}

void StampNumber(RgbPicture& picture, int centreX, int centreY, std::uint32_t number) {
    const StampSize size = StampSizeOf(number);
    const int left = centreX - size.Width / 2;
    const int top = centreY - size.Height / 2;
    Fill(picture, left, top, size.Width, size.Height, kPlateGrey);
    const std::string digits = std::to_string(number);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // The 1 skips the plate's margin; each digit then advances by its three columns and a gap,
        // so the third starts at left + 2 × 9.
        const int digitLeft = left + kStampPixel * (1 + static_cast<int>(i) * (kDigitColumns + 1));
        for (int row = 0; row < kDigitRows; ++row) {
            for (int column = 0; column < kDigitColumns; ++column) {
                if (!DigitPixel(digits[i] - '0', column, row)) continue;
                Fill(picture, digitLeft + column * kStampPixel, top + (1 + row) * kStampPixel,
                     kStampPixel, kStampPixel, kDigitGrey);
            }
        }
    }
}
