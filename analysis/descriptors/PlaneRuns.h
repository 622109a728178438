#pragma once

#include <vector>

#include "ObjectPlane.h"

// A run is a maximal stretch of one row whose pixels are all object, or all background:
// columns Begin to End - 1.
struct PixelRun {
    int Begin = 0;
    int End = 0;

    int Length() const { return End - Begin; }
    bool operator==(const PixelRun&) const = default;
};

// Replaces `runs` with the object runs (object = true) or background runs (object = false) of
// row y, left to right. Works a 64-bit word at a time: the cost grows with the words and the
// runs, not with the pixels.
void FindRowRuns(const ObjectPlane& plane, int y, bool object, std::vector<PixelRun>& runs);

// Sets the run's pixels of row y to object.
void SetRun(ObjectPlane& plane, int y, PixelRun run);
