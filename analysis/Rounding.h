#pragma once

#include <cstdint>

// Every measure is computed in x86 extended precision (long double, 64-bit significand) and
// rounded to nearest with ties to even; results are stored as double. The arithmetic and its
// rounding are fixed, so the digits are the same on every machine: plain double or exact
// arithmetic would give other answers at some exact halves (80 pixels with 31 inside gives an
// RA metric of 61.2 this way, 61.3 in double).

// The nearest integer, an exact half going to the even neighbour.
std::int64_t RoundHalfEven(long double value);

// value × 10^decimals formed exactly in extended precision (never rounded to double first),
// rounded half to even, then divided by 10^decimals and stored.
double RoundToDecimals(double value, int decimals);

// The share of `count` pixels that are not among `partCount`, in percent, rounded to one decimal:
// the quotient times 100 in extended precision, stored as double, then rounded to one decimal
// (the stored value times 10, exact in extended precision, rounded half to even, divided by 10).
// The RA and PA metrics and the fold asymmetries all take this one rounding.
double PercentOutside(std::int64_t count, std::int64_t partCount);
