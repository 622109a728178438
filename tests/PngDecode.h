#pragma once

#include <string>

#include "RgbPicture.h"

// The PNG file's pixels as 8-bit RGB, decoded with libspng; an empty picture when the file is
// missing or no valid PNG.
RgbPicture DecodePngFile(const std::string& path);

// How the file stores its pixels: "RGB 8-bit", "palette 2-bit", ...
std::string PngPixelFormat(const std::string& path);

// Names of the entries of a folder, sorted.
std::string FolderListing(const std::string& folder);
