#pragma once

#include <cstdint>
#include <string>

// The yardstick for decoding a JPEG mask: the file read into memory and decoded by libjpeg-turbo
// alone, with the output the mask decoder asks for (grey for one component, RGB for three) into
// one row buffer, nothing kept. Returns the sum of the last row's bytes, so that no work can be
// left out. Throws std::runtime_error when libjpeg fails.
std::uint64_t DecodeJpegRowsOnly(const std::string& path);
