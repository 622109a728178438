#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// A pixel size in millimetres as the user typed it: Digits × 10^−DecimalPlaces, so 0.0125 is
// {125, 4}. Kept as a decimal so that whole-pixel quantities scale to the nearest double of the
// exact decimal result: 3 pixels of 0.1 mm give 0.3 mm, not 0.30000000000000004.
struct PixelSize {
    std::int64_t Digits = 1;
    int DecimalPlaces = 0;

    // The nearest double to the size.
    double Millimetres() const;
    // count × size^power (power 1 for a length, 2 for an area) for a whole number of pixels:
    // the nearest double to the exact decimal result while count × Digits^power stays below
    // 2⁵³ (any lesion at any sensible size), else within an ulp or two.
    double Scale(std::int64_t count, int power) const;

    bool operator==(const PixelSize&) const = default;
};

// A positive decimal: digits with at most one decimal point ("0.0125", "2", ".5", "3."), at
// most 15 significant digits and 15 decimals, not zero. No sign, exponent or blanks. Nothing
// for any other text: the caller reports a usage error.
std::optional<PixelSize> ParsePixelSize(std::string_view text);
