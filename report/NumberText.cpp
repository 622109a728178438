#include "NumberText.h"

#include <cassert>
#include <cmath>
#include <cstdio>

#include "Limits.h"

namespace {

std::string PadLeft(std::string text, int width) {
    if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
    return text;
}

}  // namespace

std::string IntegerText(std::int64_t value, int width) {
    return PadLeft(std::to_string(value), width);
}

std::string RealText(double value, int width, int decimals) {
    assert(decimals >= 0 && decimals <= 4);
    if (value == 0.0) value = 0.0;  // no minus sign for a negative zero

    // printf rounds an exact half to even. A double times 10^decimals (decimals ≤ 4) is exact in
    // extended precision, so exact halves are found there and moved away from zero by hand.
    long double scaled = value;
    for (int i = 0; i < decimals; ++i) scaled *= 10.0L;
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
