#include "NumberText.h"

#include <cassert>
#include <cmath>
#include <cstdio>

#include "Limits.h"

namespace {

// Scaled values below this are rounded in a 64-bit integer, which holds every whole number up to
// and one past it; larger ones (and infinities and NaN) are left to printf.
constexpr long double kLargestScaledInInteger = 0x1p63L;

std::string PadLeft(std::string text, int width) {
    if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
    return text;
}

// The value times 10^decimals. A double times 10^decimals (decimals ≤ 4) is exact in extended
// precision: 10^4 = 2^4 × 625 adds 10 bits to the double's 53, within the 64 of long double.
long double Scaled(double value, int decimals) {
    long double scaled = value;
    for (int i = 0; i < decimals; ++i) scaled *= 10.0L;
    return scaled;
}

}  // namespace

std::string IntegerText(std::int64_t value, int width) {
    return PadLeft(std::to_string(value), width);
}

std::string RealText(double value, int width, int decimals) {
    assert(decimals >= 0 && decimals <= 4);
    if (value == 0.0) value = 0.0;  // no minus sign for a negative zero
    const long double magnitude = std::fabs(Scaled(value, decimals));
    if (!(magnitude < kLargestScaledInInteger)) return RealTextByPrintf(value, width, decimals);

    // The scaled value is exact, so rounding it to a whole number is rounding the value itself:
    // to nearest, an exact half away from zero.
    auto whole = static_cast<std::uint64_t>(magnitude);
    if (magnitude - static_cast<long double>(whole) >= 0.5L) ++whole;
    // Digits from the last; at least one before the point. 20 digits, a sign and a point fit.
    char buffer[24];
    char* first = buffer + sizeof buffer;
    for (int written = 0; whole != 0 || written <= decimals; ++written) {
        if (written == decimals && decimals > 0) *--first = '.';
        *--first = static_cast<char>('0' + whole % 10);
        whole /= 10;
    }
    // As printf: a negative value keeps its sign even where it rounds to zero.
    if (value < 0) *--first = '-';
    return PadLeft(std::string(first, buffer + sizeof buffer), width);
}

std::string RealTextByPrintf(double value, int width, int decimals) {
    assert(decimals >= 0 && decimals <= 4);
    if (value == 0.0) value = 0.0;  // no minus sign for a negative zero

    // printf rounds an exact half to even. The scaled value is exact, so exact halves are found
    // there and moved away from zero by hand.
    const long double scaled = Scaled(value, decimals);
    const long double whole = std::trunc(scaled);
    if (std::fabs(scaled - whole) == 0.5L) {
        const long double awayFromZero = whole + (scaled < 0 ? -1.0L : 1.0L);
        long double rounded = awayFromZero;
        for (int i = 0; i < decimals; ++i) rounded /= 10.0L;
        // The rounded value has no more decimals than are written, so printing it is exact.
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.*Lf", decimals, rounded);
        return PadLeft(buffer, width);
    }
    std::string text(std::snprintf(nullptr, 0, "%.*f", decimals, value), '\0');
    std::snprintf(text.data(), text.size() + 1, "%.*f", decimals, value);
    return PadLeft(text, width);
}

std::string NumberSlot(const std::string& text) {
    return text.substr(0, kLogSlotBytes);
}
