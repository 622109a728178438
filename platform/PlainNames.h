#pragma once

// The engine, the batch tool and the report speak of pictures and colours in plain words; the
// class library keeps the names the window was written with. These are the same types, so a pane
// painted by the engine is the very pane the window shows.

#include "Colors.h"

class TCanvas;
class TBitmap;

// A pane's picture: a grid of colours (the class library's TCanvas).
using PanePicture = TCanvas;
// A BMP file read whole (the class library's TBitmap).
using BmpImage = TBitmap;
// A colour as a pane holds it, 0xFFRRGGBB.
using Colour = TColor;

constexpr Colour kBlack = clBlack;
constexpr Colour kWhite = clWhite;
constexpr Colour kRed = clRed;
// What a pane shows where nothing is drawn: the window's face colour.
constexpr Colour kPaneBackground = clBtnFace;
