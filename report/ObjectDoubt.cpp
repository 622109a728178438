/*
 * Maps each doubt to a fixed clause, without capital or full stop so that it fits inside a longer
 * sentence.
 */
#include "ObjectDoubt.h"

std::string ObjectDoubtText(ObjectDoubt doubt) {
    switch (doubt) {
        case ObjectDoubt::None:
            break;
        case ObjectDoubt::EvenBorder:
            return "the light and dark pixels share the image's border almost evenly";
        case ObjectDoubt::CornerPieces:
            return "one class lies only in two or three pieces in the image's corners, the other "
                   "is one piece filling the frame: either could be the object";
        case ObjectDoubt::ThinCornerPiece:
            return "one class is a single thin piece holding a corner of the image, the other one "
                   "piece around it: either could be the object";
    }
    // None breaks out to here; with no default label, a compiler can warn when a new enumerator
    // lacks its text.
    return {};
}
