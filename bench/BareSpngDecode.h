#pragma once

#include <cstdint>
#include <string>

// The yardstick for decoding a PNG mask: the file read into memory and decoded by libspng alone,
// row by row, into one row of the file's own samples (8-bit rows for an 8-bit grey PNG), with
// the decoder settings the mask decoder uses and nothing kept. Returns the sum of the last row's
// bytes, so that no work can be left out. Throws std::runtime_error when libspng fails.
std::uint64_t DecodePngRowsOnly(const std::string& path);
