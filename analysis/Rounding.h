#pragma once

#include <cstdint>

// Every measure is computed in x86 extended precision (long double, 64-bit significand) and
// rounded to nearest with ties to even; results are stored as double. The digits shown are fixed
// by this arithmetic: plain double or exact arithmetic give other answers at some exact halves.

// The nearest integer, an exact half going to the even neighbour.
std::int64_t RoundHalfEven(long double value);

// value × 10^decimals formed exactly in extended precision (never rounded to double first),
// rounded half to even, then divided by 10^decimals and stored.
double RoundToDecimals(double value, int decimals);

// The share of `count` pixels that are not among `partCount`, in percent, rounded to one decimal.
double PercentOutside(std::int32_t count, std::int32_t partCount);
