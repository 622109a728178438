#pragma once

#include <string>
#include <utility>
#include <vector>

#include "DecodeFixtures.h"

// Files of mask sets as they are downloaded, written by the libraries that write them.

// A grey JPEG of the samples (row by row from the top), by libjpeg at quality 90.
Bytes GreyJpegFile(const Bytes& grey, int width, int height);

// A ZIP archive of the members (name, bytes), deflated by libzip, as bytes.
Bytes ZipFile(const std::vector<std::pair<std::string, Bytes>>& members);
