#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ReportColumn.h"

// Charts drawn as inline SVG: nothing to load, and they scale with the page.

// Axis ticks for the values lo to hi: round numbers (1, 2 or 5 times a power of ten apart)
// from at or below lo to at or above hi, about `wanted` steps.
std::vector<double> AxisTicks(double lo, double hi, int wanted);

// The histogram of one column's numbers: x the column with its unit, y the number of masks.
// `rowWord` names what a row is ("mask" or "object") on the count axis and in the bars' titles.
std::string HistogramSvg(const ReportColumn& column, const std::vector<double>& values,
                         const std::string& rowWord);

// A mask in the scatter: its numbers, the row it links to (#row-Index) and the name its
// tooltip shows (any bytes; escaped here).
struct ScatterPoint {
    double X = 0.0;
    double Y = 0.0;
    std::size_t RowIndex = 0;
    std::string Name;
};
std::string ScatterSvg(const ReportColumn& x, const ReportColumn& y,
                       const std::vector<ScatterPoint>& points);

// The text an axis label shows: "Area (pixels)", or the name alone without a unit.
std::string AxisLabel(const ReportColumn& column);
