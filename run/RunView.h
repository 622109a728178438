#pragma once

#include <optional>
#include <string>

class MaskImage;
class ObjectPlane;
struct ShapeMeasures;

// The five result labels, left to right under the panes.
enum class ResultLabel { Area = 1, Perimeter, RadialMetric, PointMetric, ShapeFactor };
constexpr int kResultLabelCount = 5;

// What a run works on: three panes, five result labels, a way to choose the mask and the
// results log. The window and the batch tool each provide one.
class RunView {
  public:
    virtual ~RunView() = default;

    // Shows the panes blank, in the window's colour.
    virtual void ClearPanes() = 0;
    virtual void SetLabel(ResultLabel label, const std::string& text) = 0;
    // Whether the labels are shown at all: a view that shows none is spared their texts.
    virtual bool ShowsLabels() const { return true; }
    // The full path of the chosen mask, or nothing when the choice was cancelled.
    virtual std::optional<std::string> ChooseMaskFile() = 0;
    // Draws the mask into the three panes at their top-left corners.
    virtual void ShowMask(const MaskImage& mask) = 0;
    // Marks the drawn panes: pane 1 the boundary and the centroid red, pane 2 the pixels inside
    // the inner circle white, pane 3 the pixels with a point-symmetric partner white.
    virtual void ShowMarks(const ObjectPlane& object, const ShapeMeasures& measures) = 0;
    virtual void AppendToResultsLog(const std::string& line) = 0;
};
