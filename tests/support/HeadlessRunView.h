#pragma once

#include <array>
#include <string>
#include <vector>

#include "Canvas.h"
#include "PaneGeometry.h"
#include "RunView.h"

// A run without a window: three pane canvases, five label texts, and the log lines the run
// produced, kept for the caller. The mask is the given path, as if chosen in the dialog.
class HeadlessRunView : public RunView {
  public:
    explicit HeadlessRunView(std::string maskPath = "");

    void ClearPanes() override;
    void SetLabel(ResultLabel label, const std::string& text) override {
        Labels[static_cast<std::size_t>(label) - 1] = text;
    }
    std::optional<std::string> ChooseMaskFile() override { return maskPath_; }
    void ShowMask(const MaskImage& mask) override;
    void ShowMarks(const ObjectPlane& object, const ShapeMeasures& measures) override;
    void AppendToResultsLog(const std::string& line) override { LogLines.push_back(line); }

    // Pane 1 "Initial mask", 2 "Radial-asymmetric pixels", 3 "Point-asymmetric pixels".
    std::array<TCanvas, kPaneCount> Panes;
    std::array<std::string, 5> Labels;
    std::vector<std::string> LogLines;

  private:
    std::string maskPath_;
};
