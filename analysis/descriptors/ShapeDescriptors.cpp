/*
 * Turns one sweep of a plane into its shape descriptors and converts these to millimetres. The
 * moment sums give the area and the ellipse, whose centroid and major axis then place the two
 * folds. The convex hull gives the Feret diameters and the solidity, and the Crofton perimeter
 * gives the circularity. The sweep must come from the same plane, since some steps read the plane
 * and others the sweep.
 */
#include "ShapeDescriptors.h"

#include <cmath>
#include <numbers>

#include "ConvexHull.h"
#include "CroftonPerimeter.h"
#include "Feret.h"
#include "FoldAsymmetry.h"
#include "Moments.h"

ShapeDescriptors DescribeShape(const ObjectPlane& plane) {
    return DescribeShape(plane, SweepPlane(plane));
}

ShapeDescriptors DescribeShape(const ObjectPlane& plane, const PlaneSweep& sweep) {
    ShapeDescriptors d;
    const MomentSums& sums = sweep.Sums;
    const RunTable& table = sweep.Runs;
    // An empty plane leaves here with all zeros, before the divisions by hull area and perimeter.
    if (sums.Count == 0) return d;
    const auto area = static_cast<double>(sums.Count);
    d.Area = sums.Count;

    const EquivalentEllipse ellipse = FitEllipse(sums);
    d.AxisMajor = ellipse.AxisMajor;
    d.AxisMinor = ellipse.AxisMinor;
    d.Eccentricity = ellipse.Eccentricity;
    d.Orientation = ellipse.Orientation;
    const FoldAsymmetries folds = FoldAboutAxes(plane, table, ellipse.CentroidX, ellipse.CentroidY,
                                                ellipse.MajorX, ellipse.MajorY);
    d.AsymmetryMajor = folds.AboutAxis;
    d.AsymmetryMinor = folds.AboutPerpendicular;

    // The table may have dropped its runs during the sweep; the hull is then built from the plane
    // itself.
    const std::vector<Corner> hull =
        table.Kept() ? ConvexHullOfPixels(table) : ConvexHullOfPixels(plane);
    const FeretDiameters feret = MeasureFeret(hull);
    d.FeretMax = feret.Max;
    d.FeretMaxAngle = feret.MaxAngle;
    d.FeretMin = feret.Min;
    // One pixel has a unit square as hull: twice its area is 2, so ConvexArea and Solidity are
    // both 1.
    d.ConvexArea = static_cast<double>(TwiceArea(hull)) / 2.0;
    d.Solidity = area / d.ConvexArea;

    d.PerimeterCrofton =
        CroftonPerimeter(table.Kept() ? CountLineEntries(table) : CountLineEntries(plane));
    d.Circularity = 4.0 * std::numbers::pi * area / (d.PerimeterCrofton * d.PerimeterCrofton);
    d.EquivalentDiameter = std::sqrt(4.0 * area / std::numbers::pi);

    d.Pieces = sweep.Counts.Pieces;
    d.Holes = sweep.Counts.Holes;
    d.EulerNumber = d.Pieces - d.Holes;
    return d;
}

DescriptorsInMillimetres InMillimetres(const ShapeDescriptors& d, std::int32_t perimeter,
                                       PixelSize pixelSize) {
    const double s = pixelSize.Millimetres();
    DescriptorsInMillimetres mm;
    mm.PixelSizeMm = s;
    // Whole counts go through Scale: 250 pixels at 0.02 mm give 250 × 2² / 10⁴ = 0.1, rounded
    // once.
    mm.AreaMm2 = pixelSize.Scale(d.Area, 2);
    mm.PerimeterMm = pixelSize.Scale(perimeter, 1);
    mm.PerimeterCroftonMm = d.PerimeterCrofton * s;
    mm.FeretMaxMm = d.FeretMax * s;
    mm.FeretMinMm = d.FeretMin * s;
    mm.AxisMajorMm = d.AxisMajor * s;
    mm.AxisMinorMm = d.AxisMinor * s;
    mm.EquivalentDiameterMm = d.EquivalentDiameter * s;
    return mm;
}
