#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class HeadlessRunView;

// What one mask's run gave.
struct FileResult {
    enum class Kind { Measured, NoObject, Failed };

    std::string Path;
    Kind Outcome = Kind::Failed;
    std::string Text;     // the message or the error report's text
    std::string LogLine;  // the results-log line, CR LF included

    std::string ImageName;
    std::int32_t Area = 0;
    std::int32_t Perimeter = 0;
    double RadialMetric = 0.0;
    double PointMetric = 0.0;
    double ShapeFactor = 0.0;
    std::int32_t CentreX = 0;
    std::int32_t CentreY = 0;
    std::int32_t BoundaryCount = 0;
    double InnerRadius = 0.0;
    std::int32_t RadialCount = 0;
    std::int32_t PointCount = 0;
    int Width = 0;
    int Height = 0;
};

// One mask through the window's run, on the view's canvases; with panesFolder, the marked panes
// are written there as PNG pictures.
FileResult MeasureFile(HeadlessRunView& view, const std::string& path,
                       const std::optional<std::string>& panesFolder);

// Measures the files with `jobs` workers and hands each result to `consume` on the calling
// thread, in input order; `consume` returns false to stop the batch. Workers stay a bounded
// distance ahead, so memory does not grow with the batch.
void RunBatch(const std::vector<std::string>& files, int jobs,
              const std::optional<std::string>& panesFolder,
              const std::function<bool(const FileResult&)>& consume);
