#pragma once

#include <cstdint>
#include <string>

// An integer in decimal, blanks added on the left up to `width` characters; never cut.
std::string IntegerText(std::int64_t value, int width);

// A real in fixed-point form with exactly `decimals` decimals (0 to 4), the last one rounded to
// nearest with an exact half going away from zero, blanks added on the left up to `width`
// characters; never cut, never in exponent form.
std::string RealText(double value, int width, int decimals);
// The same text through printf, kept as RealText's reference and used by it for values whose
// scaled digits pass 2^63 (and for infinities and NaN).
std::string RealTextByPrintf(double value, int width, int decimals);

// A number's text as its 30-character slot keeps it.
std::string NumberSlot(const std::string& text);
