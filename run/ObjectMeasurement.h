#pragma once

#include <cstdint>
#include <optional>

#include "ObjectOptions.h"
#include "ObjectPlane.h"
#include "PixelSize.h"
#include "ShapeDescriptors.h"
#include "ShapeMeasures.h"

// The smallest box holding every pixel of an object, in image coordinates.
struct ObjectBox {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;

    bool operator==(const ObjectBox&) const = default;
};

// Everything measured of one object of an image.
struct ObjectRecord {
    std::uint32_t Label = 0;  // its value in a label image, or its number among the pieces
    ObjectBox Box;            // of its pixels before --largest or --fill-holes
    // The five measures with their derived values; sums and centroid in image coordinates.
    ShapeMeasures Measures;
    // Of its pixels before --largest or --fill-holes, as a mask's checks are.
    std::int64_t Pieces = 0;   // 8-connected pieces (0 when not counted)
    std::int64_t Holes = 0;    // 4-connected background regions it encloses (0 when not counted)
    bool TouchesEdge = false;  // on the image's outer rows or columns
    bool TouchesAllEdges = false;  // on all four
    std::optional<ShapeDescriptors> Descriptors;
    std::optional<DescriptorsInMillimetres> Millimetres;

    bool operator==(const ObjectRecord&) const = default;
};

// The pixels measured of a plane: its largest piece, with its holes filled, as the options say.
ObjectPlane KeptPlane(const ObjectPlane& plane, const ObjectOptions& options);

// The object pixels of a whole plane measured as one object, as every mask, label, piece and
// array is: the checks (pieces, holes, edges) on the plane as it is, then --largest and
// --fill-holes, the five measures with their derived values, and the descriptors. Label 0 and
// an empty Box. Measures.ObjectCount is 0 when there is nothing to measure (an empty plane);
// then only the checks are filled. Where `kept` is given and the options keep (Keeps()), it
// receives the pixels measured.
ObjectRecord MeasureObject(const ObjectPlane& plane, const ObjectOptions& options,
                           ObjectPlane* kept = nullptr);

// One object cut out of a larger image: its plane covers the image's columns OriginX to
// OriginX + Plane.Width() − 1 and rows OriginY to OriginY + Plane.Height() − 1. Every object
// pixel lies inside, never on the plane's edge unless that is the image's own edge, and the
// origin is even in both directions (see CutOutFrameOf).
struct CutOutObject {
    ObjectPlane Plane;
    int OriginX = 0;
    int OriginY = 0;
};

// Where the plane of an object with this box starts, and its size, in an image of this size:
// the box with a margin of one pixel (two where the origin must move to an even column or row),
// clamped at the image's edges.
struct CutOutFrame {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
};
CutOutFrame CutOutFrameOf(const ObjectBox& box, int imageWidth, int imageHeight);

// The cut-out object measured as MeasureObject measures the whole image holding it alone
// (see the comment at its definition for why the results are the same), with its label and box.
ObjectRecord MeasureCutOut(const CutOutObject& object, std::uint32_t label, const ObjectBox& box,
                           const ObjectOptions& options);
