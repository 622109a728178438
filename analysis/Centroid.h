#pragma once

#include "ShapeMeasures.h"

// The centroid: SumX / ObjectCount and SumY / ObjectCount, each quotient taken in extended
// precision and rounded half to even. ObjectCount is at least 1.
void FindCentroid(ShapeMeasures& measures);
