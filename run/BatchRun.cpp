#include "BatchRun.h"

#include <new>

#include "BatchMaskLoader.h"
#include "Exceptions.h"
#include "PaneMarks.h"
#include "PanePictures.h"
#include "ResultTexts.h"
#include "Run.h"

namespace {

// The batch tool shows nothing while it runs: pictures, where asked for, are painted once the
// mask is measured.
class BatchRunView : public RunView {
  public:
    explicit BatchRunView(std::string path) : path_(std::move(path)) {}
    void ClearPanes() override {}
    void SetLabel(ResultLabel, const std::string&) override {}
    std::optional<std::string> ChooseMaskFile() override { return path_; }
    void ShowMask(const MaskImage&) override {}
    void ShowMarks(const ObjectPlane&, const ShapeMeasures&) override {}
    void AppendToResultsLog(const std::string& line) override { LogLine = line; }

    std::string LogLine;

  private:
    std::string path_;
};

void CopyFacts(const LoadedMask& mask, MaskResult& result) {
    result.Format = mask.Facts.Format;
    result.Width = mask.Facts.Width;
    result.Height = mask.Facts.Height;
    result.CutToPane = mask.Facts.CutToPane;
    result.Pieces = mask.Facts.Pieces;
    result.Holes = mask.Facts.Holes;
    result.TouchesEdge = mask.Facts.TouchesEdge;
    result.Kept = mask.Facts.Kept;
}

void WritePanes(const RunRecord& record, const PictureTargets& targets) {
    const ObjectPlane& plane = record.Mask.Plane;
    const MarkedPanes panes =
        PaintMarkedPanes(*record.Mask.Image, plane, record.Measures, record.Mask.Facts.PaneWidth,
                         record.Mask.Facts.PaneHeight);
    WritePanePicture(panes.Initial, targets.Initial);
    WritePanePicture(panes.Radial, targets.Radial);
    WritePanePicture(panes.Point, targets.Point);
}

}  // namespace

std::string ObjectRuleText(const BatchSettings& settings) {
    if (!settings.Threshold) return settings.ObjectWhite ? "exactly white" : "exactly black";
    return std::string("every colour channel ") + (settings.ObjectWhite ? "≥ " : "≤ ") +
           std::to_string(*settings.Threshold);
}

MaskResult MeasureMaskFile(const std::string& path, const BatchSettings& settings,
                           const PictureTargets& panes) {
    MaskResult result;
    result.Path = path;
    try {
        BatchRunView view(path);
        RunRecord record;
        const BatchMaskLoader loader(settings);
        const RunOutcome outcome = ExecuteRun(view, loader, record);
        CopyFacts(record.Mask, result);
        if (outcome == RunOutcome::NoObject) {
            result.Outcome = MaskResult::Kind::NoObject;
            result.Text = kNoObjectMessage;
            result.Reason =
                record.Mask.Image ? loader.NoObjectReason(path, record.Mask) : record.Mask.Reason;
            return result;
        }
        result.Outcome = MaskResult::Kind::Measured;
        result.Measures = record.Measures;
        result.ImageName = record.ImageName;
        result.LogLine = view.LogLine;
        if (settings.Descriptors || settings.PixelSizeMm) {
            result.Descriptors = DescribeShape(record.Mask.Plane);
            if (settings.PixelSizeMm) {
                result.Millimetres = InMillimetres(*result.Descriptors, record.Measures.Perimeter,
                                                   *settings.PixelSizeMm);
            }
        }
        try {
            if (panes.Any()) WritePanes(record, panes);
        } catch (const std::exception& error) {
            result.PictureError = error.what();
        }
    } catch (const std::bad_alloc&) {
        result.Outcome = MaskResult::Kind::Failed;
        result.Text = "Not enough memory to measure this mask.";
    } catch (const std::exception& error) {
        result.Outcome = MaskResult::Kind::Failed;
        result.Text = ErrorReportText(error.what());
    }
    return result;
}
