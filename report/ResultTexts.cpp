/*
 * Puts fixed words, separators and units around numbers that NumberText's functions format, for
 * the labels under the panes and for the results log.
 */
#include "ResultTexts.h"

#include "NumberText.h"

namespace {

const std::string kSeparator = "   ";

}  // namespace

std::string AreaText(std::int32_t area) {
    // No blank follows the equals sign because the padding supplies it: 1234 in 8 places starts
    // with four blanks.
    return "Area =" + NumberSlot(IntegerText(area, 8));
}

std::string PerimeterText(std::int32_t perimeter) {
    return "Perimeter = " + NumberSlot(IntegerText(perimeter, 5));
}

std::string RadialMetricText(double radialMetric) {
    return "RA metric =" + NumberSlot(RealText(radialMetric, 2, 1)) + "%";
}

std::string PointMetricText(double pointMetric) {
    return "PA metric =" + NumberSlot(RealText(pointMetric, 2, 1)) + "%";
}

std::string ShapeFactorText(double shapeFactor) {
    return "Shape Factor = " + NumberSlot(RealText(shapeFactor, 1, 3));
}

std::string ResultsLogLine(const std::string& imageName, const ShapeMeasures& measures) {
    // The log keeps more decimals than the labels: three against one for the metrics, four against
    // three for the shape factor. An area of 1234 fills 6 places, so five blanks precede it, three
    // of them the separator.
    return imageName + kSeparator + NumberSlot(IntegerText(measures.ObjectCount, 6)) + kSeparator +
           NumberSlot(IntegerText(measures.Perimeter, 5)) + kSeparator +
           NumberSlot(RealText(measures.RadialMetric, 2, 3)) + kSeparator +
           NumberSlot(RealText(measures.PointMetric, 2, 3)) + kSeparator +
           NumberSlot(RealText(measures.ShapeFactor, 2, 4)) + "\r\n";
}
