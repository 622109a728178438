/*
 * Rounds in extended precision with ties to even, and builds the percentage measure on that
 * rounding.
 */
#include "Rounding.h"

#include <cmath>
#include <limits>

static_assert(std::numeric_limits<long double>::digits == 64,
              "the measures need x86 extended precision (64-bit significand)");

std::int64_t RoundHalfEven(long double value) {
    // rintl follows the rounding mode, which is round-to-nearest-even unless changed.
    return static_cast<std::int64_t>(std::rintl(value));
}

double RoundToDecimals(double value, int decimals) {
    long double scale = 1.0L;
    for (int i = 0; i < decimals; ++i) scale *= 10.0L;
    const std::int64_t scaled = RoundHalfEven(static_cast<long double>(value) * scale);
    return static_cast<double>(static_cast<long double>(scaled) / scale);
}

double PercentOutside(std::int64_t count, std::int64_t partCount) {
    const std::int64_t outside = count - partCount;
    // The count must not be 0, as it divides here.
    const long double share = static_cast<long double>(outside) / static_cast<long double>(count);
    // Storing as double absorbs the quotient's tiny error: 49 of 80 outside becomes exactly 61.25,
    // then 612.5, which ties to 612 and gives 61.2.
    const double percent = static_cast<double>(share * 100.0L);
    return RoundToDecimals(percent, 1);
}
