#pragma once

#include <string>

#include "DecodeFixtures.h"

// An ellipse filling the middle of a width x height mask, black on white, as an 8-bit grey PNG,
// a 1-bit grey PNG and a 1-bit BMP.
Bytes LesionGreyPng(int width, int height);
Bytes LesionOneBitPng(int width, int height);
Bytes LesionOneBitBmp(int width, int height);
// The same as a TIFF of 8 or 1-bit grey (black is 0), in strips, uncompressed.
void WriteLesionTiff(const std::string& path, int width, int height, int bits);
// The 8-bit grey lesion as a baseline grey JPEG of the given quality (1-100), whose edges ring
// as a JPEG mask's do.
void WriteLesionJpeg(const std::string& path, int width, int height, int quality);
