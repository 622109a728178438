#pragma once

#include <string>
#include <utility>
#include <vector>

#include "DecodeFixtures.h"

// Files of mask sets as they are downloaded, written by the libraries that write them.

// A JPEG of the samples (row by row from the top; one grey or three RGB samples a pixel), by
// libjpeg at the quality given (90, or 75 as many sets are saved), baseline or progressive.
Bytes JpegFile(const Bytes& samples, int width, int height, int channels, bool progressive,
               int quality = 90);
inline Bytes GreyJpegFile(const Bytes& grey, int width, int height, int quality = 90) {
    return JpegFile(grey, width, height, 1, false, quality);
}

// A ZIP archive of the members (name, bytes), deflated by libzip, as bytes.
Bytes ZipFile(const std::vector<std::pair<std::string, Bytes>>& members);
