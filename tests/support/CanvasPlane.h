#pragma once

#include "ObjectPlane.h"

class TCanvas;

// The object pixels of a pane as a plane: the exactly black pixels among columns 0 to width − 1
// and rows 0 to height − 1, cut to the pane, since a position off the pane shows no colour.
// The plane is that cut size.
ObjectPlane ObjectPlaneOfCanvas(const TCanvas& pane, int width, int height);
