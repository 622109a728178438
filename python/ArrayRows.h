#pragma once

#include <optional>
#include <vector>

#include "ArrayPlane.h"
#include "FloatScale.h"
#include "ImageRows.h"

// A grey array's elements handed on as the rows a file of the same pixels gives its reader:
// integers of 8, 16 or 32 bits as grey samples of that size (signed ones as signed grey, from
// their most negative value to their largest), floats of 32 or 64 bits as 16-bit grey on the
// scale of the range they use, as a floating-point TIFF's are (FloatScale). So the object of an
// array is found by the same rule as a mask file's.
class ArrayRows : public ImageRows {
  public:
    // Integers of 1, 2 or 4 bytes, floats of 4 or 8; a float array holds only finite numbers
    // (FiniteRange).
    ArrayRows(const StridedArray& array, bool signedIntegers);
    void Deliver(RowSink& sink, int limitWidth = INT_MAX, int limitHeight = INT_MAX) const override;

  private:
    StridedArray array_;
    SampleFormat format_;
    std::optional<FloatScale> scale_;
};

// Of a float array: its lowest and highest element, or nothing when an element is not a finite
// number. Of an integer array: nothing.
struct ElementRange {
    double Lowest = 0;
    double Highest = 0;
};
std::optional<ElementRange> FiniteRange(const StridedArray& array);
