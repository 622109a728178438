#pragma once

#include <string>

// Why the class measured as an image's object could as well be the other one: each rule that
// chooses the class has its own doubt, and a user is told the one that holds.
enum class ObjectDoubt {
    None,
    // The two classes share the image's outermost ring almost evenly.
    EvenBorder,
    // One class lies only in two or three pieces in the image's corners, the other is one piece
    // filling the frame: the pieces are what a frame-filling object leaves, or objects there.
    CornerPieces,
    // One class is a single thin piece holding a corner, the other one piece around it: an
    // object cut by the frame, or what a frame-filling object leaves.
    ThinCornerPiece,
};

// The doubt in a user's words, to be followed by which class was measured:
// "the light and dark pixels share the image's border almost evenly". Empty for None.
std::string ObjectDoubtText(ObjectDoubt doubt);
