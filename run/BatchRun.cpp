#include "BatchRun.h"

#include <algorithm>
#include <bit>
#include <new>

#include "BatchMaskLoader.h"
#include "DecodeLimits.h"
#include "Exceptions.h"
#include "ImageObjectsRun.h"
#include "MarkedPane.h"
#include "PaneMarks.h"
#include "PanePainting.h"
#include "PngFile.h"
#include "ResultTexts.h"
#include "Run.h"
#include "TextSafety.h"
#include "Thumbnail.h"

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

// The smallest box that holds every object pixel; empty for an empty plane.
PixelBox ObjectBox(const ObjectPlane& plane) {
    PixelBox box{plane.Width(), plane.Height(), 0, 0};
    for (int y = 0; y < plane.Height(); ++y) {
        const std::uint64_t* words = plane.Row(y);
        for (std::size_t w = 0; w < plane.WordsPerRow(); ++w) {
            if (words[w] == 0) continue;
            const int first = static_cast<int>(64 * w) + std::countr_zero(words[w]);
            box.Left = std::min(box.Left, first);
            box.Top = std::min(box.Top, y);
            box.Bottom = y + 1;
            break;
        }
        for (std::size_t w = plane.WordsPerRow(); w-- > 0;) {
            if (words[w] == 0) continue;
            const int last = static_cast<int>(64 * w) + 63 - std::countl_zero(words[w]);
            box.Right = std::max(box.Right, last + 1);
            break;
        }
    }
    return box.Empty() ? PixelBox{} : box;
}

// The three panes' marks, in pane order.
using PaneMarker = void (*)(const ObjectPlane&, const ShapeMeasures&, TCanvas&);
constexpr PaneMarker kPaneMarkers[kPaneCount] = {PaintBoundaryAndCentre, PaintInsidePixels,
                                                 PaintPartneredPixels};

// Writes every picture asked for of marked pane `number`, `pane` a TCanvas or an
// IndexedPicture; the report's thumbnails show the object's box, so their size is noted.
template <typename Pane>
void WritePanePictures(const Pane& pane, std::size_t number, const PixelBox& box,
                       const PictureTargets& targets, MaskResult& result) {
    // A batch writes many pictures: they reach the disk together after the last (the batch's
    // FileSystemSync) instead of one synchronous write each.
    if (!targets.Panes[number].empty()) WritePng(pane, targets.Panes[number], FileSync::Later);
    if (!targets.ReportPanes[number].empty()) {
        WritePng(pane, targets.ReportPanes[number], FileSync::Later);
    }
    if (targets.Thumbnails) {
        const RgbPicture thumbnail = PaneThumbnail(pane, box);
        result.Thumbnails[number] = PngFileBytes(thumbnail);
        result.ThumbnailWidth = thumbnail.Width;
        result.ThumbnailHeight = thumbnail.Height;
    }
}

// Paints each marked pane once, one after the other, and writes its pictures.
void PaintPictures(const RunRecord& record, const PictureTargets& targets, const PixelBox& box,
                   MaskResult& result) {
    const int width = record.Mask.PaneWidth;
    const int height = record.Mask.PaneHeight;
    // Each worker keeps a pane-sized picture from mask to mask; that of a mask measured whole
    // (up to a hundred megabytes) is given back as soon as its panes are written.
    thread_local TCanvas kept(kPaneWidth, kPaneHeight, clBtnFace);
    TCanvas once(0, 0, clBtnFace);
    TCanvas& pane = width == kPaneWidth && height == kPaneHeight ? kept : once;
    if (&pane == &once) pane = TCanvas(width, height, clBtnFace);
    for (std::size_t number = 0; number < kPaneCount; ++number) {
        pane.Fill(clBtnFace);
        pane.Draw(0, 0, *record.Mask.Image);
        kPaneMarkers[number](record.Mask.Plane, record.Measures, pane);
        WritePanePictures(pane, number, box, targets, result);
    }
}

// The pictures of a two-colour mask, worked out from its bits without painting (the same
// files); any other mask's panes are painted.
void WritePictures(const RunRecord& record, const PictureTargets& targets, MaskResult& result) {
    const PixelBox box = ObjectBox(record.Mask.Plane);
    const MaskImage& image = *record.Mask.Image;
    if (const std::optional<TColor> paper = image.OtherColour()) {
        // Either every pane of a mask can be worked out from its bits or none can.
        std::size_t written = 0;
        for (; written < kPaneCount; ++written) {
            const std::optional<MarkedPane> pane =
                MarkedPane::Of(record.Mask.Plane, record.Measures, written, record.Mask.PaneWidth,
                               record.Mask.PaneHeight, image.Width(), image.Height(), *paper);
            if (!pane) break;
            WritePanePictures(*pane, written, box, targets, result);
        }
        if (written == kPaneCount) return;
    }
    PaintPictures(record, targets, box, result);
}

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
        BatchRunView view(name);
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
        constexpr std::int64_t kPiecesOfALabelImage = 3;
        if (input && record.Mask.Intake.Pieces >= kPiecesOfALabelImage &&
            TellLabelImage(*input, result)) {
            return result;
        }
        result.Outcome = MaskResult::Kind::Measured;
        result.Status = MaskStatus::Measured;
        result.Measures = record.Measures;
        result.ImageName = record.ImageName;
        result.LogLine = view.LogLine;
        const std::optional<PixelSize> pixelSize =
            settings.PixelSizes ? settings.PixelSizes->Find(name) : settings.PixelSizeMm;
        if (settings.PixelSizes && !pixelSize) {
            result.Reason = "no pixel size for this mask in " + settings.PixelSizes->Source();
        }
        if (settings.Descriptors || pixelSize) {
            result.Descriptors = DescribeShape(record.Mask.Plane);
            if (pixelSize) {
                result.Millimetres =
                    InMillimetres(*result.Descriptors, record.Measures.Perimeter, *pixelSize);
            }
        }
        try {
            if (pictures.Any()) WritePictures(record, pictures, result);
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
    const BatchMaskLoader loader(settings, input);
    return MeasureLoadedMask(input.Name, &input, loader, settings, pictures,
                             [&](const LoadedMask& mask) { return loader.NoObjectReason(mask); });
}

MaskResult MeasureMaskPlane(ObjectPlane plane, const std::string& objectClass,
                            const BatchSettings& settings, const std::string& noObjectReason) {
    const PlaneLoader loader(std::move(plane), objectClass, settings);
    return MeasureLoadedMask({}, nullptr, loader, settings, {},
                             [&](const LoadedMask&) { return noObjectReason; });
}

std::string ObjectRuleText(const BatchSettings& settings) {
    const bool white = settings.Object == ObjectSetting::White;
    if (settings.AsWindow) return "exactly black";
    if (settings.Object == ObjectSetting::Auto) {
        return "the class covering less of the image's border, split at " +
               std::to_string(settings.Threshold.value_or(128));
    }
    if (!settings.Threshold) return white ? "exactly white" : "exactly black";
    return std::string("every colour channel ") + (white ? "≥ " : "≤ ") +
           std::to_string(*settings.Threshold);
}

MaskResult OutOfMemoryResult(const std::string& path) {
    MaskResult result;
    result.Path = path;
    result.Outcome = MaskResult::Kind::Failed;
    result.Status = MaskStatus::TooLarge;
    result.Text = "Not enough memory to measure this mask.";
    return result;
}
