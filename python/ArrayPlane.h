#pragma once

#include <cstddef>

#include "ObjectPlane.h"

// A two-dimensional array of numbers in memory, as an array library describes it: a start,
// a size and a step in bytes along each axis (any step, negative or zero included), and how
// each element is stored. Nothing here knows the library.
struct StridedArray {
    enum class Element {
        Integer,  // bool, signed or unsigned: the object test is "not all bytes zero"
        Float,    // IEEE half, single or double: ±0 is zero, NaN is no number
    };

    const std::byte* Data = nullptr;
    int Width = 0;   // columns
    int Height = 0;  // rows
    std::ptrdiff_t RowStep = 0;
    std::ptrdiff_t ColumnStep = 0;
    Element Kind = Element::Integer;
    int ItemSize = 1;  // 1, 2, 4 or 8 bytes (floats 2, 4 or 8), in the machine's byte order
};

// Whether the object is the non-zero elements (a mask drawn light on dark, True in a bool
// array) or the zero ones.
enum class ObjectElements { NonZero, Zero };

// Whether any element of a float array is NaN; always false for integers.
bool HasNaN(const StridedArray& array);

// The object's elements as an object plane of the array's size. Rows whose elements lie next to
// each other in memory are read eight elements at a time; any other layout one at a time.
ObjectPlane PlaneOfArray(const StridedArray& array, ObjectElements object);

// The same element by element, whatever the layout: what the fast path is checked against.
ObjectPlane PlaneOfArrayElementwise(const StridedArray& array, ObjectElements object);
