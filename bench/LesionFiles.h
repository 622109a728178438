#pragma once

#include <string>

#include "DecodeFixtures.h"

// An ellipse filling the middle of a width x height mask, black on white, as an 8-bit grey PNG
// and as a 1-bit BMP.
Bytes LesionGreyPng(int width, int height);
Bytes LesionOneBitBmp(int width, int height);
