#pragma once

#include "ObjectPlane.h"

// Which of the plane's outer rows and columns hold object pixels. A lesion photographed whole
// touches none or one; an object on all four is more likely the background of an inverted mask.
struct TouchedEdges {
    bool Top = false;     // row 0
    bool Bottom = false;  // the last row
    bool Left = false;    // column 0
    bool Right = false;   // the last column

    bool Any() const { return Top || Bottom || Left || Right; }
    bool All() const { return Top && Bottom && Left && Right; }
    bool operator==(const TouchedEdges&) const = default;
};

TouchedEdges FindTouchedEdges(const ObjectPlane& plane);

inline bool TouchesEdge(const ObjectPlane& plane) {
    return FindTouchedEdges(plane).Any();
}
