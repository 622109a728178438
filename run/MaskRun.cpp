#include "MaskRun.h"

#include <new>

#include "AnyFormatMaskLoader.h"
#include "DecodeLimits.h"
#include "Exceptions.h"
#include "ImageName.h"
#include "LabelHint.h"
#include "ObjectMeasurement.h"
#include "ResultTexts.h"
#include "Run.h"
#include "TextSafety.h"

namespace {

// The window's run shown nowhere, for --as-window: pictures, where asked for, are painted once
// the mask is measured.
class SilentRunView : public RunView {
  public:
    explicit SilentRunView(const std::string& path) : path_(path) {}
    void ClearPanes() override {}
    void SetLabel(ResultLabel, const std::string&) override {}
    bool ShowsLabels() const override { return false; }
    std::optional<std::string> ChooseMaskFile() override { return path_; }
    void ShowMask(const MaskImage&) override {}
    void ShowMarks(const ObjectPlane&, const ShapeMeasures&) override {}
    void AppendToResultsLog(const std::string& line) override { LogLine = line; }

    std::string LogLine;

  private:
    const std::string& path_;
};

// A label image read as a mask merges its cells into one object or finds none: the result
// says what it is instead. Only masks that look like one (no object, or three pieces or more)
// are read again, by `labelsOf(mask)`, to tell.
template <typename LabelsOf>
bool TellLabelImage(const LoadedMask& mask, const BatchSettings& settings, const LabelsOf& labelsOf,
                    MaskResult& result) {
    const std::optional<std::size_t> labels = labelsOf(mask);
    if (!labels) return false;
    result.Outcome = MaskResult::Kind::NoObject;
    result.Status = MaskStatus::LabelImage;
    result.Reason =
        std::to_string(*labels) + " labels; " + settings.Names.Labels + " measures each";
    return true;
}

// The labels of a file's bytes, as read once; a mask from no file holds none.
std::optional<std::size_t> LabelsOfBytes(const LoadedMask& mask) {
    return mask.Bytes ? LabelImageLabels(*mask.Bytes) : std::nullopt;
}

// A mask without an object pixel to measure, or no mask at all.
void NoObject(MaskResult& result, MaskStatus status, std::string reason) {
    result.Outcome = MaskResult::Kind::NoObject;
    result.Status = status;
    result.Reason = std::move(reason);
}

// The window's text where it is the reason: the window's own run found nothing to measure
// (--as-window), or an image was read and had no object pixel. A file not found, no image, a
// photo or a label image has a reason of its own.
void SayTheWindowsText(const BatchSettings& settings, MaskResult& result) {
    if (settings.AsWindow || result.Status == MaskStatus::NoObject) result.Text = kNoObjectMessage;
}

// The checks' findings (pieces, holes, edges) and what was kept, told beside the measures.
void TakeChecks(const ObjectRecord& record, const ObjectOptions& options, MaskIntake& intake) {
    intake.Pieces = record.Pieces;
    intake.Holes = record.Holes;
    intake.TouchesEdge = record.TouchesEdge;
    intake.TouchesAllEdges = record.TouchesAllEdges;
    intake.Kept = KeptText(options);
}

// The window's run of the mask, exactly: its measures and its results-log line; the checks and
// descriptors are then the batch tool's own. Nothing measured when the run finds no object.
std::optional<ObjectRecord> RunAsTheWindowDoes(const std::string& name, const MaskLoader& loader,
                                               const ObjectOptions& options, LoadedMask& mask,
                                               std::string& logLine) {
    SilentRunView view(name);
    RunRecord record;
    const RunOutcome outcome = ExecuteRun(view, loader, record);
    mask = std::move(record.Mask);
    if (!mask.Image) return std::nullopt;
    ObjectRecord measured = MeasureObject(mask.Plane, options);
    TakeChecks(measured, options, mask.Intake);
    if (outcome == RunOutcome::NoObject) return std::nullopt;
    measured.Measures = record.Measures;
    logLine = std::move(view.LogLine);
    return measured;
}

// The mask measured as one object (MeasureObject); where --largest or --fill-holes kept part of
// it, the panes show what was measured, black on white. Nothing measured for a mask without an
// image or an object pixel.
std::optional<ObjectRecord> MeasureLoaded(const std::string& name, const ObjectOptions& options,
                                          LoadedMask& mask, std::string& logLine) {
    if (!mask.Image) return std::nullopt;
    ObjectPlane kept;
    ObjectRecord measured = MeasureObject(mask.Plane, options, &kept);
    TakeChecks(measured, options, mask.Intake);
    if (options.Keeps()) {
        mask.Plane = std::move(kept);
        mask.Image = std::make_unique<PlaneImage>(mask.Plane);
    }
    if (measured.Measures.ObjectCount < 1) return std::nullopt;
    logLine = ResultsLogLine(ImageNameOf(name), measured.Measures);
    return measured;
}

// The result of the named mask that `loadAndMeasure(options, mask, logLine)` loads into `mask`
// and measures (MeasureLoaded or RunAsTheWindowDoes); a mask without an object gets the reason
// the caller names. A mask that looks like a label image (by `labelsOf`) is told as one. Never
// raises: errors become the result's status and text.
template <typename LoadAndMeasure, typename NoObjectReasonOf, typename LabelsOf>
MaskResult ResultOf(const std::string& name, const BatchSettings& settings,
                    const PictureTargets& pictures, LoadAndMeasure loadAndMeasure,
                    NoObjectReasonOf noObjectReason, LabelsOf labelsOf) {
    MaskResult result;
    result.Path = name;
    try {
        std::string missingSize;
        const ObjectOptions options = MeasureOptionsFor(settings, name, missingSize);
        LoadedMask mask;
        std::string logLine;
        std::optional<ObjectRecord> measured = loadAndMeasure(options, mask, logLine);
        static_cast<MaskIntake&>(result) = mask.Intake;
        if (!measured) {
            NoObject(result, mask.Image ? MaskStatus::NoObject : mask.Status,
                     mask.Image ? noObjectReason(mask) : mask.Reason);
            result.NotAMaskFile = mask.NotAMaskFile;
            if (mask.Image || mask.Status == MaskStatus::NotAMask) {
                TellLabelImage(mask, settings, labelsOf, result);
            }
            SayTheWindowsText(settings, result);
            return result;
        }
        // Separate labels make pieces; touching ones make one piece, which many levels of wide
        // samples give away. 8-bit labels mostly fail the photo test first; those close enough
        // together to pass it are left, as telling them would read every soft-edged 8-bit mask
        // twice.
        constexpr std::int64_t kPiecesOfALabelImage = 3;
        const bool mayBeLabels =
            measured->Pieces >= kPiecesOfALabelImage || mask.MayHoldTouchingLabels;
        if (mayBeLabels && TellLabelImage(mask, settings, labelsOf, result)) {
            return result;
        }
        result.Outcome = MaskResult::Kind::Measured;
        result.Status = MaskStatus::Measured;
        result.Measures = measured->Measures;
        result.ImageName = ImageNameOf(name);
        result.LogLine = std::move(logLine);
        result.Reason = std::move(missingSize);
        result.Descriptors = std::move(measured->Descriptors);
        result.Millimetres = std::move(measured->Millimetres);
        try {
            if (pictures.Any()) WriteMaskPictures(mask, result.Measures, pictures, result);
        } catch (const std::bad_alloc&) {
            result.PictureError = PrintableLine(name) + ": not enough memory to write its pictures";
        } catch (const std::exception& error) {
            result.PictureError = error.what();
        }
    } catch (const std::bad_alloc&) {
        return OutOfMemoryResult(name);
    } catch (const EInvalidGraphic& error) {
        result.Outcome = MaskResult::Kind::Failed;
        result.Status = MaskStatus::NotAnImage;
        result.Text = ErrorReportText(error.what());
    } catch (const EImageTooLarge& error) {
        result.Outcome = MaskResult::Kind::Failed;
        result.Status = MaskStatus::TooLarge;
        result.Text = ErrorReportText(error.what());
    } catch (const std::exception& error) {
        result.Outcome = MaskResult::Kind::Failed;
        result.Status = MaskStatus::Unreadable;
        result.Text = ErrorReportText(error.what());
    }
    return result;
}

// Object pixels already in memory, whole: the mask is its own pane.
LoadedMask PlaneMask(ObjectPlane plane, const std::string& objectClass) {
    LoadedMask mask;
    mask.Intake.Width = mask.PaneWidth = plane.Width();
    mask.Intake.Height = mask.PaneHeight = plane.Height();
    mask.Intake.Object = objectClass;
    mask.Plane = std::move(plane);
    mask.Image = std::make_unique<PlaneImage>(mask.Plane);
    return mask;
}

}  // namespace

MaskResult MeasureMaskFile(const MaskInput& input, const BatchSettings& settings,
                           const PictureTargets& pictures) {
    const AnyFormatMaskLoader loader(settings, input);
    const auto loadAndMeasure = [&](const ObjectOptions& options, LoadedMask& mask,
                                    std::string& logLine) {
        if (settings.AsWindow)
            return RunAsTheWindowDoes(input.Name, loader, options, mask, logLine);
        mask = loader.Load(input.Name);
        return MeasureLoaded(input.Name, options, mask, logLine);
    };
    MaskResult result = ResultOf(
        input.Name, settings, pictures, loadAndMeasure,
        [&](const LoadedMask& mask) { return loader.NoObjectReason(mask); }, LabelsOfBytes);
    result.Page = input.Page;
    return result;
}

MaskResult MeasureMaskPlane(ObjectPlane plane, const std::string& objectClass,
                            const BatchSettings& settings, const std::string& noObjectReason) {
    const auto loadAndMeasure = [&](const ObjectOptions& options, LoadedMask& mask,
                                    std::string& logLine) {
        // The mask takes the plane once: moving it spares a copy of a large mask.
        mask = PlaneMask(std::move(plane), objectClass);
        return MeasureLoaded({}, options, mask, logLine);
    };
    return ResultOf(
        {}, settings, {}, loadAndMeasure, [&](const LoadedMask&) { return noObjectReason; },
        [](const LoadedMask&) { return std::optional<std::size_t>(); });
}

MaskResult MeasureFoundObject(const ImageRows& rows, const BatchSettings& settings,
                              const std::optional<LabelImageView>& labels) {
    const auto loadAndMeasure = [&](const ObjectOptions& options, LoadedMask& mask,
                                    std::string& logLine) {
        mask = LoadFoundObject(rows, settings);
        mask.PaneWidth = mask.Intake.Width;
        mask.PaneHeight = mask.Intake.Height;
        return MeasureLoaded({}, options, mask, logLine);
    };
    return ResultOf(
        {}, settings, {}, loadAndMeasure, [](const LoadedMask& mask) { return mask.Reason; },
        [&](const LoadedMask&) {
            return labels ? LabelImageLabels(*labels) : std::optional<std::size_t>();
        });
}

MaskResult OutOfMemoryResult(const std::string& path) {
    MaskResult result;
    result.Path = path;
    result.Outcome = MaskResult::Kind::Failed;
    result.Status = MaskStatus::TooLarge;
    result.Text = "Not enough memory to measure this mask.";
    return result;
}
