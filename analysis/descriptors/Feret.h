#pragma once

#include <vector>

#include "ConvexHull.h"

// Caliper measures of a convex polygon (a hull from ConvexHullOfPixels).
struct FeretDiameters {
    // The largest distance between two corners.
    double Max = 0.0;
    // The direction of that longest pair, in degrees from +x towards −y (up on screen), in
    // (−90, 90]. Of several pairs equally long (a square's two diagonals), the largest angle.
    double MaxAngle = 0.0;
    // The smallest distance between two parallel lines that hold the polygon between them.
    double Min = 0.0;
};

// Rotating calipers: every pair of corners that parallel support lines can touch at once is
// visited once, in O(n) for n corners. The minimum width is met with one line along an edge.
FeretDiameters MeasureFeret(const std::vector<Corner>& hull);

// The direction of the segment from a to b as MaxAngle gives it.
double SegmentAngleDegrees(Corner a, Corner b);
