#pragma once

#include <vector>

#include "LabelImage.h"
#include "ObjectMeasurement.h"

// The pieces of a mask as objects of their own: each set of object pixels joined through their
// eight neighbours is one object, numbered 1, 2, … in the scan order of its first pixel (rows
// from the top, each from the left), and measured exactly as the plane holding that piece
// alone would be. Memory: the plane's runs, never a label per pixel. Raises EImageTooLarge
// (DecodeLimits.h) past kMaxObjectsPerImage pieces, before their runs are held.
std::vector<ObjectRecord> MeasureEachPiece(const ObjectPlane& plane, const ObjectOptions& options,
                                           int workers = 1);

// The pieces as a label image of 32-bit numbers, numbered as MeasureEachPiece numbers them (0
// the background), for drawing them: 4 bytes a pixel, made only when pictures are asked for.
LabelImage PieceLabelImage(const ObjectPlane& plane);
