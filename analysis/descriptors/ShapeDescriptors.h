#pragma once

#include <cstdint>

#include "ObjectPlane.h"
#include "PixelSize.h"
#include "PlaneSweep.h"

// Shape descriptors of the object pixels of a plane, in pixel units. Every field depends on the
// plane's object pixels alone: shifting them on the plane changes nothing, and nothing depends
// on threads or on how the plane was made. Pixel (x, y) is the square [x, x + 1] × [y, y + 1].
// Fields in the order they are written out.
struct ShapeDescriptors {
    std::int64_t Area = 0;  // object pixels

    double AxisMajor = 0.0;  // axes of the ellipse with the same second moments
    double AxisMinor = 0.0;
    double Eccentricity = 0.0;
    double Orientation = 0.0;     // degrees, from +x towards up on screen, in (−90, 90]
    double AsymmetryMajor = 0.0;  // percent not matched folded about the major axis, 1 decimal
    double AsymmetryMinor = 0.0;  // the same about the minor axis

    double FeretMax = 0.0;       // largest distance between two pixel corners
    double FeretMaxAngle = 0.0;  // its direction, as Orientation
    double FeretMin = 0.0;       // smallest caliper width
    double ConvexArea = 0.0;     // area of the convex hull of the pixel squares, a multiple of ½
    double Solidity = 0.0;       // Area / ConvexArea

    double PerimeterCrofton = 0.0;    // four-direction Crofton perimeter
    double Circularity = 0.0;         // 4π·Area / PerimeterCrofton²
    double EquivalentDiameter = 0.0;  // √(4·Area/π): the diameter of a disc of the same area

    std::int64_t Pieces = 0;       // 8-connected pieces of object pixels
    std::int64_t Holes = 0;        // 4-connected background regions enclosed by the object
    std::int64_t EulerNumber = 0;  // Pieces − Holes

    bool operator==(const ShapeDescriptors&) const = default;
};

// All descriptors of the plane's object pixels, in one call. An empty plane gives all zeros.
// Linear in the plane's pixels (the two folds visit every object pixel; the other steps work
// on words, runs or row ends).
ShapeDescriptors DescribeShape(const ObjectPlane& plane);
// The same from the plane's sweep (SweepPlane of this very plane), for a caller that swept it
// already to check its pieces and holes.
ShapeDescriptors DescribeShape(const ObjectPlane& plane, const PlaneSweep& sweep);

// The lengths and the area for a pixel size in millimetres: lengths times the size, the area
// times its square. `perimeter` is the five-measure perimeter (boundary pixels × 1.115,
// rounded), which the descriptors do not hold. The area and that perimeter are whole numbers of
// pixels and come out as the nearest double to the exact decimal result (3 pixels of 0.1 mm
// are 0.3 mm); the other lengths are their pixel values times the size's nearest double, so a
// size of 0.5 halves every one of them exactly.
struct DescriptorsInMillimetres {
    double PixelSizeMm = 0.0;
    double AreaMm2 = 0.0;
    double PerimeterMm = 0.0;
    double PerimeterCroftonMm = 0.0;
    double FeretMaxMm = 0.0;
    double FeretMinMm = 0.0;
    double AxisMajorMm = 0.0;
    double AxisMinorMm = 0.0;
    double EquivalentDiameterMm = 0.0;

    bool operator==(const DescriptorsInMillimetres&) const = default;
};

DescriptorsInMillimetres InMillimetres(const ShapeDescriptors& descriptors, std::int32_t perimeter,
                                       PixelSize pixelSize);
