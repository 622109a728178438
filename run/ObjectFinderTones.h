#pragma once

#include "ObjectPlane.h"

// The photo test's look at where an image's middle levels lie. A mask's pixels are of its two
// tones, dark and light, but for its edges: a soft, resized or JPEG edge runs through the
// levels between, and a small mask has many edge pixels. A photo's middle levels spread
// through it. A pixel is in a mask's tones when it is dark or light, or when both a solid
// dark and a solid light stretch lie near it: within kEdgeReach pixels (across a square) of a
// dark and of a light pixel whose eight neighbours are of its tone too. Solid, so that a
// photo's scattered dark and light pixels (noise, hairs, highlights) make no edge.
//
// The share of pixels in a mask's tones, for planes of the dark-toned and the light-toned
// pixels of one image (of equal size); 1 for an image of no pixels.
double ShareInMaskTones(const ObjectPlane& dark, const ObjectPlane& light);

// How far from both tones' solid pixels a middle level is still an edge, 5 pixels from the
// tone's own pixels: a JPEG's ringing stays within the 8 × 8 blocks that hold the edge, and a
// mask resized to a quarter of its size blurs an edge over about four pixels. (Small JPEG masks
// resized and saved at quality 75 have all but a few of their pixels within 6, and fewer than
// 98 % within 4.)
constexpr int kEdgeReach = 6;
