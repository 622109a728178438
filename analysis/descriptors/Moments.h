#pragma once

#include <cstdint>
#include <vector>

#include "ObjectPlane.h"
#include "PlaneRuns.h"

// Sums over the object pixels of 1, x, y, x², y² and x·y, with (x, y) the pixel's column and
// row. Exact in 64-bit integers for any plane up to 50,000 pixels a side (the largest, the sum
// of x², stays below pixels × width² ≤ 6.25 × 10¹⁸). Taken from the rows' runs in one pass.
struct MomentSums {
    std::int64_t Count = 0;
    std::int64_t SumX = 0;
    std::int64_t SumY = 0;
    std::int64_t SumXX = 0;
    std::int64_t SumYY = 0;
    std::int64_t SumXY = 0;

    bool operator==(const MomentSums&) const = default;
};

MomentSums SumMoments(const ObjectPlane& plane);

// Adds the object runs of row y, for a caller that goes through the runs for other sums too.
void AddRowMoments(MomentSums& sums, int y, const std::vector<PixelRun>& runs);

// The ellipse with the same second moments as the object's pixel centres (x + ½, y + ½).
// With λ₁ ≥ λ₂ the eigenvalues of their covariance matrix (second central moments over the
// area), the axes are 4·√λ₁ and 4·√λ₂: a filled ellipse of semi-axes a and b has λ = a²/4
// and b²/4.
struct EquivalentEllipse {
    double CentroidX = 0.0;  // mean of the pixel centres, the nearest double to the exact mean
    double CentroidY = 0.0;
    double AxisMajor = 0.0;
    double AxisMinor = 0.0;
    double Eccentricity = 0.0;  // √(1 − λ₂/λ₁); 0 when λ₁ = 0 (a single pixel)
    // Degrees from the +x axis (columns) towards −y (up on screen), in (−90, 90]; 0 when the
    // moments pick no direction (λ₁ = λ₂).
    double Orientation = 0.0;
    // A unit vector along the major axis in image coordinates (x right, y down); (1, 0) when the
    // moments pick no direction. The minor axis is (−MajorY, MajorX).
    double MajorX = 1.0;
    double MajorY = 0.0;
};

// An empty plane (Count 0) gives the zero ellipse.
EquivalentEllipse FitEllipse(const MomentSums& sums);
