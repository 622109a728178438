/*
 * Lays a QImage over a canvas's pixels without copying, one 32-bit TColor per pixel.
 */
#include "PanePicture.h"

#include "Canvas.h"

QImage ImageViewOf(const TCanvas& canvas) {
    return QImage(reinterpret_cast<const uchar*>(canvas.Pixels().data()), canvas.Width(),
                  canvas.Height(), canvas.Width() * static_cast<qsizetype>(sizeof(TColor)),
                  QImage::Format_RGB32);
}
