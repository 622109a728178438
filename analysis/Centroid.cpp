/*
 * Divides the coordinate sums by the pixel count: SumX 5 over 2 pixels gives 2.
 */
#include "Centroid.h"

#include "Rounding.h"

void FindCentroid(ShapeMeasures& measures) {
    const long double count = measures.ObjectCount;
    measures.CentreX = static_cast<std::int32_t>(RoundHalfEven(measures.SumX / count));
    measures.CentreY = static_cast<std::int32_t>(RoundHalfEven(measures.SumY / count));
}
