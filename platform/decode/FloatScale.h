#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

// How floating-point grey becomes 16-bit grey, chosen from the range the whole image uses:
// within 0 to 1 (a thresholded mask of 0 and 1, a probability) 1 is white; else within 0 to 255
// (an 8-bit mask saved as floats) 255 is white; any other range is stretched from its lowest
// value (black) to its highest (white). The split of the light and dark classes then lies at
// mid-scale of that range: 0.5, 127.5, or halfway between the lowest and highest value. A
// floating-point TIFF and a float array are read alike by it.
class FloatScale {
  public:
    // The lowest and highest sample, both finite.
    FloatScale(double lowest, double highest) {
        if (lowest >= 0 && highest <= 1) {
            factor_ = 65535;
        } else if (lowest >= 0 && highest <= 255) {
            factor_ = 257;
        } else {
            offset_ = lowest;
            factor_ = highest > lowest ? 65535 : 0;
            span_ = highest > lowest ? highest - lowest : 1;
        }
    }
    // Multiplied before divided, so that a value halfway up the range is exactly half.
    std::uint16_t Level(double value) const {
        const double level = std::nearbyint((value - offset_) * factor_ / span_);
        return static_cast<std::uint16_t>(std::clamp(level, 0.0, 65535.0));
    }

  private:
    double offset_ = 0;
    double factor_ = 0;
    double span_ = 1;
};
