#include "ReportCharts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "HtmlText.h"

namespace {

// The plot's frame in SVG user units: room on the left for tick numbers, below for tick
// numbers and the axis label, and a little on top and right so the last tick text fits.
struct Frame {
    double Width, Height;
    double Left = 52, Right = 24, Top = 10, Bottom = 42;

    double PlotWidth() const { return Width - Left - Right; }
    double PlotHeight() const { return Height - Top - Bottom; }
};

// Histograms fit three to a laptop screen's row; the scatter is a little larger and squarer,
// since its points are what a user looks for.
constexpr Frame kHistogramFrame{320, 200};
constexpr Frame kScatterFrame{420, 320};

// SVG coordinates to a tenth of a unit: finer than any screen shows, and short.
std::string Coordinate(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// A tick's number: up to six significant digits, without the float noise of the steps
// (0.1 × 3 shows as 0.3).
std::string TickText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", std::abs(value) < 1e-12 ? 0.0 : value);
    return text;
}

double NiceStep(double rough) {
    if (!(rough > 0) || !std::isfinite(rough)) return 1.0;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double multiple : {1.0, 2.0, 5.0}) {
        if (multiple * power >= rough) return multiple * power;
    }
    return 10.0 * power;
}

struct Axis {
    double Lo, Hi;
    std::vector<double> Ticks;
};

Axis AxisFor(double lo, double hi, int wanted) {
    const std::vector<double> ticks = AxisTicks(lo, hi, wanted);
    return {ticks.front(), ticks.back(), ticks};
}

double Scaled(double value, const Axis& axis, double from, double length) {
    return from + (value - axis.Lo) / (axis.Hi - axis.Lo) * length;
}

// Ticks, tick numbers and labels of both axes, and the frame's lines.
std::string AxesSvg(const Frame& frame, const Axis& x, const Axis& y, const std::string& xLabel,
                    const std::string& yLabel) {
    const double bottom = frame.Top + frame.PlotHeight();
    std::string svg = "<g class=\"axes\">";
    for (const double tick : x.Ticks) {
        const std::string at = Coordinate(Scaled(tick, x, frame.Left, frame.PlotWidth()));
        svg += "<line x1=\"" + at + "\" x2=\"" + at + "\" y1=\"" + Coordinate(bottom) + "\" y2=\"" +
               Coordinate(bottom + 4) + "\"/><text x=\"" + at + "\" y=\"" +
               Coordinate(bottom + 16) + "\" text-anchor=\"middle\">" + TickText(tick) + "</text>";
    }
    for (const double tick : y.Ticks) {
        const std::string at = Coordinate(bottom - Scaled(tick, y, 0, frame.PlotHeight()));
        svg += "<line class=\"grid\" x1=\"" + Coordinate(frame.Left) + "\" x2=\"" +
               Coordinate(frame.Left + frame.PlotWidth()) + "\" y1=\"" + at + "\" y2=\"" + at +
               "\"/><text x=\"" + Coordinate(frame.Left - 6) + "\" y=\"" + at +
               "\" dy=\"0.35em\" text-anchor=\"end\">" + TickText(tick) + "</text>";
    }
    svg += "<path d=\"M" + Coordinate(frame.Left) + " " + Coordinate(frame.Top) + "V" +
           Coordinate(bottom) + "H" + Coordinate(frame.Left + frame.PlotWidth()) + "\"/>";
    svg += "<text class=\"label\" x=\"" + Coordinate(frame.Left + frame.PlotWidth() / 2) +
           "\" y=\"" + Coordinate(frame.Height - 6) + "\" text-anchor=\"middle\">" +
           HtmlEscaped(xLabel) + "</text>";
    svg += "<text class=\"label\" transform=\"translate(12 " +
           Coordinate(frame.Top + frame.PlotHeight() / 2) +
           ") rotate(-90)\" text-anchor=\"middle\">" + HtmlEscaped(yLabel) + "</text>";
    return svg + "</g>";
}

std::string SvgStart(const Frame& frame, const std::string& className, const std::string& title) {
    // Drawn at its own size in CSS pixels, so every chart's text is the same size.
    const std::string width = Coordinate(frame.Width), height = Coordinate(frame.Height);
    return "<svg class=\"" + className + "\" width=\"" + width + "\" height=\"" + height +
           "\" viewBox=\"0 0 " + width + " " + height + "\" role=\"img\" aria-label=\"" +
           HtmlEscaped(title) + "\">";
}

}  // namespace

std::vector<double> AxisTicks(double lo, double hi, int wanted) {
    if (!(hi > lo)) {
        // One value: a unit-wide axis around it, so its bar or point has room.
        lo -= 0.5;
        hi += 0.5;
    }
    const double step = NiceStep((hi - lo) / std::max(1, wanted));
    const double first = std::floor(lo / step + 1e-9) * step;
    std::vector<double> ticks;
    // 1e-9 of a step absorbs the rounding of value / step, so a value on a tick is on it.
    // A nice step leaves at most 2.5 × wanted steps (rough steps are rounded up by at most
    // 2.5); the bound also ends the loop for ranges where adding a step changes nothing.
    const std::size_t mostTicks = 3 * static_cast<std::size_t>(std::max(1, wanted)) + 2;
    for (double k = 0; ticks.size() < mostTicks; ++k) {
        const double tick = first + k * step;
        ticks.push_back(tick);
        if (tick >= hi - 1e-9 * step) break;
    }
    if (ticks.size() == 1) ticks.push_back(first + step);
    return ticks;
}

std::string AxisLabel(const ReportColumn& column) {
    return column.Unit.empty() ? column.Name : column.Name + " (" + column.Unit + ")";
}

std::string HistogramSvg(const ReportColumn& column, const std::vector<double>& values,
                         const std::string& rowWord) {
    const Frame frame = kHistogramFrame;
    const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
    // About five labelled steps keep the tick numbers apart on a 250-unit axis.
    constexpr int kXSteps = 5;
    const Axis x = AxisFor(*lowest, *highest, kXSteps);
    // About √n bins, as many as the data can fill (at least 5, so a few masks still show a
    // shape; at most 40, so every bar stays wider than a few pixels); a whole number of bins
    // per tick step, so bars start and end on the tick numbers.
    const double majorSteps = static_cast<double>(x.Ticks.size() - 1);
    const double wantedBins =
        std::clamp(std::ceil(std::sqrt(static_cast<double>(values.size()))), 5.0, 40.0);
    const int binsPerStep =
        static_cast<int>(std::clamp(std::round(wantedBins / majorSteps), 1.0, 10.0));
    const int bins = binsPerStep * static_cast<int>(majorSteps);
    const double binWidth = (x.Hi - x.Lo) / bins;
    std::vector<std::size_t> counts(static_cast<std::size_t>(bins), 0);
    for (const double value : values) {
        // Bins hold [start, end); the last one its end too. 1e-9 as in AxisTicks.
        const int bin = static_cast<int>(std::floor((value - x.Lo) / binWidth + 1e-9));
        ++counts[static_cast<std::size_t>(std::clamp(bin, 0, bins - 1))];
    }
    const std::size_t tallest = *std::max_element(counts.begin(), counts.end());
    // Four steps on the count axis; whole masks only.
    constexpr int kYSteps = 4;
    Axis y = AxisFor(0, static_cast<double>(tallest), kYSteps);
    y.Ticks.erase(
        std::remove_if(y.Ticks.begin(), y.Ticks.end(), [](double t) { return t != std::floor(t); }),
        y.Ticks.end());

    std::string svg = SvgStart(frame, "histogram", "Histogram of " + column.Name);
    // Axes first, so the bars cover the grid lines.
    svg += AxesSvg(frame, x, y, AxisLabel(column), rowWord + "s");
    svg += "<g class=\"bars\">";
    const double bottom = frame.Top + frame.PlotHeight();
    for (int bin = 0; bin < bins; ++bin) {
        const std::size_t count = counts[static_cast<std::size_t>(bin)];
        if (count == 0) continue;
        const double start = x.Lo + bin * binWidth;
        const double left = Scaled(start, x, frame.Left, frame.PlotWidth());
        const double width = frame.PlotWidth() / bins;
        const double height = Scaled(static_cast<double>(count), y, 0, frame.PlotHeight());
        svg += "<rect x=\"" + Coordinate(left) + "\" y=\"" + Coordinate(bottom - height) +
               "\" width=\"" + Coordinate(width) + "\" height=\"" + Coordinate(height) +
               "\"><title>" + TickText(start) + " to " + TickText(start + binWidth) + ": " +
               std::to_string(count) + " " + rowWord + (count == 1 ? "" : "s") + "</title></rect>";
    }
    return svg + "</g></svg>";
}

std::string ScatterSvg(const ReportColumn& xColumn, const ReportColumn& yColumn,
                       const std::vector<ScatterPoint>& points) {
    const Frame frame = kScatterFrame;
    const auto [xLow, xHigh] = std::minmax_element(
        points.begin(), points.end(), [](const auto& a, const auto& b) { return a.X < b.X; });
    const auto [yLow, yHigh] = std::minmax_element(
        points.begin(), points.end(), [](const auto& a, const auto& b) { return a.Y < b.Y; });
    // Percentages start at 0, so that distances from a perfectly symmetric shape read true.
    constexpr int kSteps = 5;
    const Axis x = AxisFor(std::min(0.0, xLow->X), xHigh->X, kSteps);
    const Axis y = AxisFor(std::min(0.0, yLow->Y), yHigh->Y, kSteps);
    std::string svg = SvgStart(frame, "scatter", yColumn.Name + " against " + xColumn.Name);
    svg += AxesSvg(frame, x, y, AxisLabel(xColumn), AxisLabel(yColumn));
    svg += "<g class=\"points\">";
    const double bottom = frame.Top + frame.PlotHeight();
    for (const ScatterPoint& point : points) {
        const std::string row = std::to_string(point.RowIndex);
        svg += "<a href=\"#row-" + row + "\"><circle cx=\"" +
               Coordinate(Scaled(point.X, x, frame.Left, frame.PlotWidth())) + "\" cy=\"" +
               Coordinate(bottom - Scaled(point.Y, y, 0, frame.PlotHeight())) +
               "\" r=\"3.5\"><title>" + row + ". " + HtmlEscaped(point.Name) + ": " +
               HtmlEscaped(xColumn.Name) + " " + TickText(point.X) + ", " +
               HtmlEscaped(yColumn.Name) + " " + TickText(point.Y) + "</title></circle></a>";
    }
    return svg + "</g></svg>";
}
