#pragma once

#include <optional>
#include <string>

#include "PixelSize.h"

// What is measured of each object beyond the five measures, and what is kept of it first.
struct ObjectOptions {
    bool CountPiecesAndHoles = true;  // a caller whose output shows neither may skip the cost
    bool Largest = false;             // keep only the largest piece
    bool FillHoles = false;           // fill the holes
    // The shape descriptors of the measured pixels; with a pixel size (millimetres per pixel),
    // also in millimetres.
    bool Descriptors = false;
    std::optional<::PixelSize> PixelSizeMm;

    // Whether --largest or --fill-holes change what is measured.
    bool Keeps() const { return Largest || FillHoles; }
};

// What the options keep, as rows name it: "largest piece", "holes filled", both, or "".
std::string KeptText(const ObjectOptions& options);
