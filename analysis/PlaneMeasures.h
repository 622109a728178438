#pragma once

#include "ObjectPlane.h"
#include "ShapeMeasures.h"

// The counts, sums and centroid of the object the plane's set bits form, and from them the
// boundary count, the inner radius, the inside count and the partner count: everything the
// derived measures (DerivedMeasures.h) need. Every position off the plane is background.
// ObjectCount 0 means there is nothing to measure; the other fields are then 0.
// Throws Exception when the object has more pixels than a 32-bit count holds.
ShapeMeasures MeasureObjectPlane(const ObjectPlane& plane);
