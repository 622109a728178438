#pragma once

#include <optional>
#include <string>

class TCanvas;

// What a run works on: three panes, five result labels, a way to choose the mask and the
// results log. The window and the batch tool each provide one.
class RunView {
  public:
    virtual ~RunView() = default;

    // Pane 1 "Initial mask", 2 "Radial-asymmetric pixels", 3 "Point-asymmetric pixels".
    virtual TCanvas& Pane(int number) = 0;
    // Shows the panes blank, in the window's colour.
    virtual void ClearPanes() = 0;
    virtual void SetLabel(int number, const std::string& text) = 0;
    // The full path of the chosen mask, or nothing when the choice was cancelled.
    virtual std::optional<std::string> ChooseMaskFile() = 0;
    virtual void AppendToResultsLog(const std::string& line) = 0;
};
