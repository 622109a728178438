#include "PanePictures.h"

#include "PngFile.h"

void WritePanePicture(const TCanvas& pane, const std::string& path) {
    // A batch writes many pictures: they reach the disk together at the end instead of one
    // synchronous write each.
    WritePng(pane, path, FileSync::Later);
}
