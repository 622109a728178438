#include "PixelSize.h"

#include "Limits.h"  // kExactDoubleLimit: below it one division rounds once

namespace {

// At most 15 significant digits and decimals: Digits then stays below 10¹⁵ < 2⁵³, so it and
// every power of ten used here are exact doubles.
constexpr int kMaxDigits = 15;

double PowerOfTen(int exponent) {
    double power = 1.0;
    for (int i = 0; i < exponent; ++i) power *= 10.0;  // exact up to 10²²
    return power;
}

}  // namespace

double PixelSize::Millimetres() const {
    return static_cast<double>(Digits) / PowerOfTen(DecimalPlaces);
}

double PixelSize::Scale(std::int64_t count, int power) const {
    std::int64_t numerator = count;
    bool exact = true;
    for (int i = 0; i < power && exact; ++i) {
        exact = !__builtin_mul_overflow(numerator, Digits, &numerator) &&
                numerator < kExactDoubleLimit && numerator > -kExactDoubleLimit;
    }
    if (exact) {
        return static_cast<double>(numerator) / PowerOfTen(power * DecimalPlaces);
    }
    long double scaled = static_cast<long double>(count);
    for (int i = 0; i < power; ++i) {
        scaled = scaled * static_cast<long double>(Digits) /
                 static_cast<long double>(PowerOfTen(DecimalPlaces));
    }
    return static_cast<double>(scaled);
}

std::optional<PixelSize> ParsePixelSize(std::string_view text) {
    PixelSize size{0, 0};
    bool point = false, anyDigit = false;
    int significant = 0;
    for (const char c : text) {
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9') return std::nullopt;
        anyDigit = true;
        if (point) ++size.DecimalPlaces;
        if (size.Digits > 0 || c != '0') ++significant;
        if (significant > kMaxDigits || size.DecimalPlaces > kMaxDigits) return std::nullopt;
        size.Digits = size.Digits * 10 + (c - '0');
    }
    if (!anyDigit || size.Digits == 0) return std::nullopt;
    return size;
}
