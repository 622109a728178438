#pragma once

#include <cstdint>
#include <vector>

// What the shape passes of one run find and derive. Lists are numbered from 1, as the passes
// count pixels; slot 0 stays 0.
struct ShapeRecord {
    std::int32_t ObjectCount = 0;  // the area
    std::int32_t SumX = 0;
    std::int32_t SumY = 0;
    std::int32_t CentreX = 0;  // the centroid, rounded
    std::int32_t CentreY = 0;
    std::vector<std::int32_t> ObjectX;  // object pixels in scan order, ObjectCount + 1 slots
    std::vector<std::int32_t> ObjectY;

    std::int32_t BoundaryCount = 0;
    std::vector<std::int32_t> BoundaryX;  // boundary pixels in scan order, BoundaryCount + 1 slots
    std::vector<std::int32_t> BoundaryY;
    std::vector<double> BoundaryDistance;  // BoundaryCount + 1 slots
    double InnerRadius = 0.0;
    std::int32_t RadialCount = 0;
    std::int32_t PointCount = 0;

    std::int32_t Perimeter = 0;
    double RadialMetric = 0.0;  // percent, one decimal
    double PointMetric = 0.0;   // percent, one decimal
    double ShapeFactor = 0.0;   // two decimals
};

// The positions a pass visits: rows 0 to Height - 1, each from column 0 to Width - 1.
struct ScanArea {
    int Width = 0;
    int Height = 0;
};
