#include "ShapeDescriptors.h"

#include <cmath>
#include <numbers>

#include "ConvexHull.h"
#include "CroftonPerimeter.h"
#include "Feret.h"
#include "FoldAsymmetry.h"
#include "Moments.h"
#include "Pieces.h"
#include "PlaneRuns.h"
#include "RunTable.h"

ShapeDescriptors DescribeShape(const ObjectPlane& plane) {
    ShapeDescriptors d;
    // One pass finds the runs of every row for the moments, the pieces and the Euler number,
    // and keeps them for the folds.
    MomentSums sums;
    PieceTally pieces;
    RunTable table;
    std::vector<PixelRun> runs;
    for (int y = 0; y < plane.Height(); ++y) {
        FindRowRuns(plane, y, true, runs);
        AddRowMoments(sums, y, runs);
        pieces.AddRow(y, runs);
        table.AddRow(runs);
    }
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

    const std::vector<Corner> hull =
        table.Kept() ? ConvexHullOfPixels(table) : ConvexHullOfPixels(plane);
    const FeretDiameters feret = MeasureFeret(hull);
    d.FeretMax = feret.Max;
    d.FeretMaxAngle = feret.MaxAngle;
    d.FeretMin = feret.Min;
    d.ConvexArea = static_cast<double>(TwiceArea(hull)) / 2.0;
    d.Solidity = area / d.ConvexArea;

    d.PerimeterCrofton = CroftonPerimeter(plane);
    d.Circularity = 4.0 * std::numbers::pi * area / (d.PerimeterCrofton * d.PerimeterCrofton);
    d.EquivalentDiameter = std::sqrt(4.0 * area / std::numbers::pi);

    d.Pieces = pieces.Pieces();
    d.EulerNumber = pieces.EulerNumber();
    d.Holes = d.Pieces - d.EulerNumber;
    return d;
}

DescriptorsInMillimetres InMillimetres(const ShapeDescriptors& d, std::int32_t perimeter,
                                       PixelSize pixelSize) {
    const double s = pixelSize.Millimetres();
    DescriptorsInMillimetres mm;
    mm.PixelSizeMm = s;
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
