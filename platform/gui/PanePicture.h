#pragma once

#include <QImage>

class TCanvas;

// An image over the canvas's own pixels, valid while the canvas is unchanged.
QImage ImageViewOf(const TCanvas& canvas);
