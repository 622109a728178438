#pragma once

#include <QImage>
#include <string>

class TCanvas;

// An image over the canvas's own pixels, valid while the canvas is unchanged.
QImage ImageViewOf(const TCanvas& canvas);

// Writes the canvas's pixels as a PNG file; false when the file cannot be written.
bool SaveCanvasAsPng(const TCanvas& canvas, const std::string& path);
