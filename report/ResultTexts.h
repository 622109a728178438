#pragma once

#include <cstdint>
#include <string>

#include "ShapeMeasures.h"

// Label texts, left to right under the panes.
std::string AreaText(std::int32_t area);            // "Area =    1234"
std::string PerimeterText(std::int32_t perimeter);  // "Perimeter =   131"
std::string RadialMetricText(double radialMetric);  // "RA metric =12.3%"
std::string PointMetricText(double pointMetric);    // "PA metric =7.5%"
std::string ShapeFactorText(double shapeFactor);    // "Shape Factor = 1.110"

// One line of the results log, with its CR LF line end:
// "mask01.bmp     1234     131   12.300   7.500   1.1100\r\n".
std::string ResultsLogLine(const std::string& imageName, const ShapeMeasures& measures);

// Shown in the first label when a run has nothing to measure.
inline const std::string kNoObjectMessage = "No object pixels, check whether you use 1-bit image";
