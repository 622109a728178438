#include "MaskRun.h"

#include <new>

#include "AnyFormatMaskLoader.h"
#include "DecodeLimits.h"
#include "Exceptions.h"
#include "LabelHint.h"
#include "ResultTexts.h"
#include "Run.h"
#include "TextSafety.h"

namespace {

// The batch tool shows nothing while it runs: pictures, where asked for, are painted once the
// mask is measured.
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
// are read again to tell.
bool TellLabelImage(const MaskInput& input, MaskResult& result) {
    const std::optional<std::size_t> labels = LabelImageLabels(input);
    if (!labels) return false;
    result.Outcome = MaskResult::Kind::NoObject;
    result.Status = MaskStatus::LabelImage;
    result.Text = kNoObjectMessage;
    result.Reason = std::to_string(*labels) + " labels; --labels measures each";
    return true;
}

// Measures the mask the loader gives for the name as the window's run does; a mask without an
// object gets the reason the caller names. A file (input) that looks like a label image is told
// as one. Never raises: errors become the result's status and text.
template <typename NoObjectReasonOf>
MaskResult MeasureLoadedMask(const std::string& name, const MaskInput* input,
                             const MaskLoader& loader, const BatchSettings& settings,
                             const PictureTargets& pictures, NoObjectReasonOf noObjectReason) {
    MaskResult result;
    result.Path = name;
    try {
        SilentRunView view(name);
        RunRecord record;
        const RunOutcome outcome = ExecuteRun(view, loader, record);
        static_cast<MaskIntake&>(result) = record.Mask.Intake;
        if (outcome == RunOutcome::NoObject) {
            result.Outcome = MaskResult::Kind::NoObject;
            result.Text = kNoObjectMessage;
            result.Status = record.Mask.Image ? MaskStatus::NoObject : record.Mask.Status;
            result.Reason = record.Mask.Image ? noObjectReason(record.Mask) : record.Mask.Reason;
            result.NotAMaskFile = record.Mask.NotAMaskFile;
            if (input && (record.Mask.Image || record.Mask.Status == MaskStatus::NotAMask)) {
                TellLabelImage(*input, result);
            }
            return result;
        }
        // Separate labels make pieces; touching ones make one piece, which many levels of wide
        // samples give away. 8-bit labels mostly fail the photo test first; those close enough
        // together to pass it are left, as telling them would read every soft-edged 8-bit mask
        // twice.
        constexpr std::int64_t kPiecesOfALabelImage = 3;
        const bool mayBeLabels =
            record.Mask.Intake.Pieces >= kPiecesOfALabelImage || record.Mask.MayHoldTouchingLabels;
        if (input && mayBeLabels && TellLabelImage(*input, result)) {
            return result;
        }
        result.Outcome = MaskResult::Kind::Measured;
        result.Status = MaskStatus::Measured;
        result.Measures = record.Measures;
        result.ImageName = record.ImageName;
        result.LogLine = std::move(view.LogLine);
        const std::optional<PixelSize> pixelSize =
            settings.PixelSizes ? settings.PixelSizes->Find(name) : settings.PixelSizeMm;
        if (settings.PixelSizes && !pixelSize) {
            result.Reason = "no pixel size for this mask in " + settings.PixelSizes->Source();
        }
        if (settings.Descriptors || pixelSize) {
            result.Descriptors = record.Mask.Sweep
                                     ? DescribeShape(record.Mask.Plane, *record.Mask.Sweep)
                                     : DescribeShape(record.Mask.Plane);
            if (pixelSize) {
                result.Millimetres =
                    InMillimetres(*result.Descriptors, record.Measures.Perimeter, *pixelSize);
            }
        }
        try {
            if (pictures.Any()) WriteMaskPictures(record, pictures, result);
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

// Hands over object pixels that are already in memory, whole: the mask is its own pane.
class PlaneLoader : public MaskLoader {
  public:
    PlaneLoader(ObjectPlane plane, std::string objectClass, const BatchSettings& settings)
        : plane_(std::move(plane)), objectClass_(std::move(objectClass)), settings_(settings) {}
    LoadedMask Load(const std::string&) const override {
        LoadedMask mask;
        mask.Intake.Width = mask.PaneWidth = plane_.Width();
        mask.Intake.Height = mask.PaneHeight = plane_.Height();
        mask.Intake.Object = objectClass_;
        // The run takes the plane once: moving it spares a copy of a large mask.
        mask.Plane = std::move(plane_);
        mask.Image = std::make_unique<PlaneImage>(mask.Plane);
        CheckAndKeep(mask, settings_);
        return mask;
    }

  private:
    mutable ObjectPlane plane_;
    std::string objectClass_;
    const BatchSettings& settings_;
};

}  // namespace

MaskResult MeasureMaskFile(const MaskInput& input, const BatchSettings& settings,
                           const PictureTargets& pictures) {
    const AnyFormatMaskLoader loader(settings, input);
    return MeasureLoadedMask(input.Name, &input, loader, settings, pictures,
                             [&](const LoadedMask& mask) { return loader.NoObjectReason(mask); });
}

MaskResult MeasureMaskPlane(ObjectPlane plane, const std::string& objectClass,
                            const BatchSettings& settings, const std::string& noObjectReason) {
    const PlaneLoader loader(std::move(plane), objectClass, settings);
    return MeasureLoadedMask({}, nullptr, loader, settings, {},
                             [&](const LoadedMask&) { return noObjectReason; });
}

MaskResult OutOfMemoryResult(const std::string& path) {
    MaskResult result;
    result.Path = path;
    result.Outcome = MaskResult::Kind::Failed;
    result.Status = MaskStatus::TooLarge;
    result.Text = "Not enough memory to measure this mask.";
    return result;
}
