#include "ObjectMeasurement.h"

#include <algorithm>

#include "DerivedMeasures.h"
#include "Holes.h"
#include "Pieces.h"
#include "PlaneEdges.h"
#include "PlaneMeasures.h"
#include "PlaneSweep.h"

std::string KeptText(const ObjectOptions& options) {
    if (options.Largest && options.FillHoles) return "largest piece, holes filled";
    if (options.Largest) return "largest piece";
    return options.FillHoles ? "holes filled" : "";
}

ObjectPlane KeptPlane(const ObjectPlane& plane, const ObjectOptions& options) {
    if (!options.FillHoles) return options.Largest ? KeepLargestPiece(plane) : plane;
    return FillHoles(options.Largest ? KeepLargestPiece(plane) : plane);
}

ObjectRecord MeasureObject(const ObjectPlane& plane, const ObjectOptions& options,
                           ObjectPlane* kept) {
    ObjectRecord record;
    // A plane described as it is gives its pieces and holes from the descriptors' sweep.
    const bool describedAsIs =
        (options.Descriptors || options.PixelSizeMm) && !options.Largest && !options.FillHoles;
    std::optional<PlaneSweep> sweep;
    if (describedAsIs) sweep = SweepPlane(plane);
    if (options.CountPiecesAndHoles) {
        const PiecesAndHoles counts = sweep ? sweep->Counts : CountPiecesAndHoles(plane);
        record.Pieces = counts.Pieces;
        record.Holes = counts.Holes;
    }
    const TouchedEdges edges = FindTouchedEdges(plane);
    record.TouchesEdge = edges.Any();
    record.TouchesAllEdges = edges.All();

    // --largest and --fill-holes change what is measured, not the checks above.
    ObjectPlane ownKept;
    ObjectPlane& keptPlane = kept ? *kept : ownKept;
    const ObjectPlane* measured = &plane;
    if (options.Keeps()) {
        keptPlane = KeptPlane(plane, options);
        measured = &keptPlane;
    }
    record.Measures = MeasureObjectPlane(*measured);
    if (record.Measures.ObjectCount < 1) return record;
    ComputeDerivedMeasures(record.Measures);
    if (options.Descriptors || options.PixelSizeMm) {
        record.Descriptors = sweep ? DescribeShape(*measured, *sweep) : DescribeShape(*measured);
        if (options.PixelSizeMm) {
            record.Millimetres =
                InMillimetres(*record.Descriptors, record.Measures.Perimeter, *options.PixelSizeMm);
        }
    }
    return record;
}

CutOutFrame CutOutFrameOf(const ObjectBox& box, int imageWidth, int imageHeight) {
    // A margin of background keeps the object off the plane's edges, so that only the image's
    // own edges count as edges; an even origin keeps the rounded centroid (see MeasureCutOut).
    const int left = std::max(0, box.X - 1) & ~1;
    const int top = std::max(0, box.Y - 1) & ~1;
    const int right = std::min(imageWidth, box.X + box.Width + 1);
    const int bottom = std::min(imageHeight, box.Y + box.Height + 1);
    return {left, top, right - left, bottom - top};
}

// Measuring the cut-out gives what measuring the whole image would, because
// - every pixel beyond the cut-out is background, and every measure and check treats a
//   position off its plane as background: the counts, boundary, inside and partner pixels,
//   pieces and holes (a background region reaching the plane's border reaches the margin,
//   which in the image is joined to the outside around the box), the largest piece, the
//   descriptors (which depend on the object pixels alone, wherever they lie);
// - the plane's edges are background margin except where they are the image's edges, so an
//   object touches the plane's edges exactly where it touches the image's;
// - the centroid, from which the inside and partner pixels are counted, is the rounded
//   quotient sum ÷ count. In extended precision that quotient rounds to the same integer as
//   the exact fraction (the gap between a fraction and a half is at least 1 ÷ (2 × count),
//   more than the rounding error), and a shift by an even number of pixels moves an exact
//   half to the half that rounds the same way to even. So with an even origin the cut-out's
//   centroid plus the origin is the image's centroid, and every distance from it is the same.
// Only the sums and the centroid are then moved back to image coordinates.
ObjectRecord MeasureCutOut(const CutOutObject& object, std::uint32_t label, const ObjectBox& box,
                           const ObjectOptions& options) {
    ObjectRecord record = MeasureObject(object.Plane, options);
    record.Label = label;
    record.Box = box;
    ShapeMeasures& m = record.Measures;
    if (m.ObjectCount < 1) return record;
    m.SumX += std::int64_t{object.OriginX} * m.ObjectCount;
    m.SumY += std::int64_t{object.OriginY} * m.ObjectCount;
    m.CentreX += object.OriginX;
    m.CentreY += object.OriginY;
    return record;
}
