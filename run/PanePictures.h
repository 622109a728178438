#pragma once

#include <string>

class TCanvas;

// Writes the pane as a PNG picture; raises an error naming the path and the reason when it
// cannot, and never leaves a cut picture in place of a good one.
void WritePanePicture(const TCanvas& pane, const std::string& path);
