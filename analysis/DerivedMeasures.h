#pragma once

#include "ShapeMeasures.h"

// The four measures derived from the counts. Each is computed just before the window shows it,
// so they are separate steps as well as one.

// Perimeter: BoundaryCount × 1.115, rounded half to even.
void ComputePerimeter(ShapeMeasures& measures);

// RA metric: the percentage of object pixels outside the inner circle, to one decimal.
void ComputeRadialMetric(ShapeMeasures& measures);

// PA metric: the percentage of object pixels without a point-symmetric partner, to one decimal.
void ComputePointMetric(ShapeMeasures& measures);

// Shape factor: Perimeter² / (ObjectCount × 12.56), to two decimals. A filled disc scores
// about 1; longer outlines for the same area score more.
void ComputeShapeFactor(ShapeMeasures& measures);

// Perimeter, RA metric, PA metric and shape factor, in the order the window shows them.
void ComputeDerivedMeasures(ShapeMeasures& measures);
