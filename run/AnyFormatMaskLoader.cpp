#include "AnyFormatMaskLoader.h"

#include <climits>

#include "Bitmap.h"
#include "DecodeLimits.h"
#include "DecodedMask.h"
#include "ObjectFinder.h"
#include "PaneGeometry.h"
#include "PlainNames.h"
#include "RingChoice.h"

namespace {

// The level that splits a grey or colour mask into a light and a dark class when no threshold
// is given: the middle of the 8-bit scale (16-bit channels are scaled by 257).
constexpr int kMidScale = 128;

// Nothing to load, and why.
LoadedMask Without(MaskStatus status, std::string reason) {
    LoadedMask mask;
    mask.Status = status;
    mask.Reason = std::move(reason);
    return mask;
}

LoadedMask NoImage(std::string reason) {
    LoadedMask mask = Without(MaskStatus::NotAnImage, std::move(reason));
    mask.NotAMaskFile = true;
    return mask;
}

ObjectRule RuleOf(const BatchSettings& settings) {
    return {settings.Object == ObjectSetting::White ? ObjectColour::White : ObjectColour::Black,
            settings.Threshold};
}

ImageKind KindOf(const ByteSource& source, std::string& signature) {
    std::uint8_t head[kSignatureLength] = {};
    const auto length =
        static_cast<std::size_t>(std::min<std::uint64_t>(source.Size(), kSignatureLength));
    source.ReadAt(0, head, length);
    const ImageKind kind = SniffImageKind(head, length);
    if (kind == ImageKind::Unknown) signature = DescribeSignature(head, length);
    return kind;
}

bool HasPixels(const ObjectPlane& plane) {
    for (int y = 0; y < plane.Height(); ++y) {
        const std::uint64_t* row = plane.Row(y);
        for (std::size_t w = 0; w < plane.WordsPerRow(); ++w) {
            if (row[w] != 0) return true;
        }
    }
    return false;
}

// The ring rule applied to a plane of the whole image whose set pixels are one class:
// the object's plane, cut to what is measured, and which class it is. A colour of the set
// (not Auto) takes the place of the ring's choice; whether the ring was uncertain is kept.
void TakeObjectByRing(ObjectPlane whole, const char* markedClass, const char* otherClass, int width,
                      int height, ObjectSetting colourOfSet, LoadedMask& mask) {
    RingChoice choice = ChooseByRing(whole, std::string_view(markedClass) == "black");
    const bool ownChoice = choice.MarkedIsObject;
    if (colourOfSet != ObjectSetting::Auto) {
        choice.MarkedIsObject =
            (colourOfSet == ObjectSetting::White) == (std::string_view(markedClass) == "white");
    }
    if (!choice.MarkedIsObject) InvertPlane(whole);
    mask.Intake.Object = choice.MarkedIsObject ? markedClass : otherClass;
    mask.Intake.ObjectUncertain = choice.Uncertain;
    mask.Intake.Doubt = choice.Doubt;
    mask.Intake.ObjectByCorners = choice.ByCorners && choice.MarkedIsObject == ownChoice;
    const bool cut = width < whole.Width() || height < whole.Height();
    mask.Plane = cut ? CropPlane(whole, width, height) : std::move(whole);
    if (!HasPixels(mask.Plane)) {
        mask.Reason = cut && HasPixels(whole)
                          ? "no object pixel lies on the " + PaneSizeText() +
                                " pane, but the mask has some beyond it; leave out --pane to "
                                "measure all of it"
                          : std::string(
                                "the whole image is one colour: no object to tell from "
                                "the background");
    }
}

// Of an image of exactly two colours, the whole plane of the lighter one; nothing otherwise.
std::optional<ObjectPlane> LighterOfTwoColours(const ImageRows& rows) {
    ObjectFinderSink finder(kMidScale, true);
    rows.Deliver(finder);
    if (!finder.TwoColours()) return std::nullopt;
    const int split = finder.LighterOfTwoSplit();
    std::optional<ObjectPlane> lighter = std::move(finder).TakeLighterOfTwo();
    if (!lighter)
        lighter = ObjectPixelsOf(rows, {ObjectColour::White, split}, INT_MAX, INT_MAX).Plane;
    return lighter;
}

int MeasuredWidthOf(const BatchSettings& settings) {
    return settings.Whole ? INT_MAX : kPaneWidth;
}

int MeasuredHeightOf(const BatchSettings& settings) {
    return settings.Whole ? INT_MAX : kPaneHeight;
}

}  // namespace

LoadedMask AnyFormatMaskLoader::Load(const std::string&) const {
    MaskBytes bytes = ReadMaskBytes(input_);
    if (!bytes.Source) return Without(bytes.Status, bytes.Reason);
    std::shared_ptr<const ByteSource> source = std::move(bytes.Source);
    LoadedMask mask = LoadFrom(*source);
    mask.Bytes = std::move(source);
    return mask;
}

LoadedMask AnyFormatMaskLoader::LoadFrom(const ByteSource& source) const {
    if (settings_.AsWindow) return LoadAsTheWindowDoes(source);
    if (source.Size() == 0) return NoImage("empty file");
    std::string signature;
    const ImageKind kind = KindOf(source, signature);
    if (kind == ImageKind::Unknown) {
        return NoImage(std::string("not an image: a ") + kReadImageKinds +
                       " file was expected (it begins with " + signature + ")");
    }
    LoadedMask mask;
    if (kind == ImageKind::Bmp && !settings_.Threshold &&
        settings_.Object != ObjectSetting::White) {
        auto bitmap = std::make_unique<BmpImage>();
        // The headers first, so that the size is checked before any row is read.
        bitmap->LoadFromSource(source, 0);
        CheckDecodedSize("BMP", static_cast<std::uint64_t>(bitmap->Width()),
                         static_cast<std::uint64_t>(bitmap->Height()));
        if (bitmap->HasOneBitPerPixel()) {
            bitmap->LoadFromSource(source);
            mask = LoadOneBitBmp(std::move(bitmap));
        }
    }
    if (!mask.Image) {
        mask = settings_.Object == ObjectSetting::Auto
                   ? LoadFoundObject(DecodedFileRows(kind, source), settings_)
                   : LoadDecoded(source, kind);
    }
    mask.Kind = kind;
    mask.Intake.Format = ImageKindName(kind);
    mask.Intake.CutToPane =
        !settings_.Whole && (mask.Intake.Width > kPaneWidth || mask.Intake.Height > kPaneHeight);
    mask.PaneWidth = settings_.Whole ? mask.Intake.Width : kPaneWidth;
    mask.PaneHeight = settings_.Whole ? mask.Intake.Height : kPaneHeight;
    return mask;
}

int AnyFormatMaskLoader::MeasuredWidth() const {
    return MeasuredWidthOf(settings_);
}

int AnyFormatMaskLoader::MeasuredHeight() const {
    return MeasuredHeightOf(settings_);
}

// The window's own reading: a 1-bit BMP, exactly black, the top rows a pane shows; other files
// give the window's texts and errors.
LoadedMask AnyFormatMaskLoader::LoadAsTheWindowDoes(const ByteSource& source) const {
    auto bitmap = std::make_unique<BmpImage>();
    bitmap->LoadFromSource(source, kPaneHeight);
    if (bitmap->Empty()) return NoImage("empty file");
    if (!bitmap->HasOneBitPerPixel()) {
        return Without(MaskStatus::NotAMask,
                       "not a 1-bit BMP: the window measures only those (leave out --as-window "
                       "to measure it)");
    }
    LoadedMask mask = PaneMaskOf(std::move(bitmap));
    mask.Intake.Object = "black";
    return mask;
}

// A 1-bit BMP keeps its own colours in the panes while its black pixels are the object, so
// its results, texts and pictures are the window's; when the ring rule makes its other colour
// the object, the panes show that object black on white.
LoadedMask AnyFormatMaskLoader::LoadOneBitBmp(std::unique_ptr<BmpImage> bitmap) const {
    LoadedMask mask;
    mask.Intake.Width = bitmap->Width();
    mask.Intake.Height = bitmap->Height();
    if (settings_.Object == ObjectSetting::Black) {
        mask.Plane = BlackPixelsOf(*bitmap, MeasuredWidth(), MeasuredHeight());
        mask.Intake.Object = "black";
        mask.Image = std::move(bitmap);
        return mask;
    }
    TakeObjectByRing(BlackPixelsOf(*bitmap, INT_MAX, INT_MAX), "black", "white", MeasuredWidth(),
                     MeasuredHeight(), settings_.ColourOfSet, mask);
    if (mask.Intake.Object == "black") {
        mask.Image = std::move(bitmap);
    } else {
        mask.Image = std::make_unique<PlaneImage>(mask.Plane);
    }
    return mask;
}

// Black or white as asked: the panes show the object black on white. Of an image of two colours
// neither of which is exactly that, the darker or the lighter, as the found object names them.
LoadedMask AnyFormatMaskLoader::LoadDecoded(const ByteSource& source, ImageKind kind) const {
    DecodedMask decoded =
        DecodeMask(kind, source, RuleOf(settings_), MeasuredWidth(), MeasuredHeight());
    LoadedMask mask;
    mask.Intake.Width = decoded.Width;
    mask.Intake.Height = decoded.Height;
    const bool white = settings_.Object == ObjectSetting::White;
    mask.Intake.Object = white ? "white" : "black";
    mask.ObjectBeyondMeasured = decoded.ObjectBeyondPlane;
    mask.Plane = std::move(decoded.Plane);
    if (!settings_.Threshold && !HasPixels(mask.Plane) &&
        !decoded.ObjectBeyondPlane.value_or(false)) {
        if (std::optional<ObjectPlane> lighter =
                LighterOfTwoColours(DecodedFileRows(kind, source))) {
            if (!white) InvertPlane(*lighter);
            mask.Plane = CropPlane(*lighter, MeasuredWidth(), MeasuredHeight());
            mask.ObjectBeyondMeasured = !HasPixels(mask.Plane) && HasPixels(*lighter);
        }
    }
    mask.Image = std::make_unique<PlaneImage>(mask.Plane);
    return mask;
}

std::string AnyFormatMaskLoader::NoObjectReason(const LoadedMask& mask) const {
    if (!mask.Reason.empty()) return mask.Reason;
    const std::string rule = ObjectRuleText(settings_);
    if (mask.Intake.CutToPane && !settings_.AsWindow) {
        // Only here is the rest of the mask decoded, unless decoding already went through all
        // of it: to tell an object off the pane from none.
        bool beyond = mask.ObjectBeyondMeasured.value_or(false);
        if (!mask.ObjectBeyondMeasured && mask.Bytes) {
            beyond = HasPixels(
                DecodeMask(mask.Kind, *mask.Bytes, RuleOf(settings_), INT_MAX, INT_MAX).Plane);
        }
        if (beyond) {
            return "no object pixel (" + rule + ") lies on the " + PaneSizeText() +
                   " pane, but the mask has some beyond it; leave out --pane to measure all "
                   "of it";
        }
    }
    return "no pixel is the object colour (" + rule + ")";
}

LoadedMask LoadFoundObject(const ImageRows& rows, const BatchSettings& settings) {
    const int split = settings.Threshold.value_or(kMidScale);
    const int width = MeasuredWidthOf(settings);
    const int height = MeasuredHeightOf(settings);
    ObjectFinderSink finder(split, true);
    rows.Deliver(finder);
    LoadedMask mask;
    mask.Intake.Width = finder.Width();
    mask.Intake.Height = finder.Height();
    if (finder.AlphaOnly()) {
        mask.Intake.Object = "opaque";
        mask.Plane = CropPlane(std::move(finder).TakeOpaquePlane(), width, height);
        mask.Image = std::make_unique<PlaneImage>(mask.Plane);
        return mask;
    }
    std::optional<ObjectPlane> light;
    if (!settings.Threshold && finder.TwoColours() && !finder.SplitLiesBetweenTwoLevels(split)) {
        light = std::move(finder).TakeLighterOfTwo();
        if (!light) {
            light = ObjectPixelsOf(rows, {ObjectColour::White, finder.LighterOfTwoSplit()}, INT_MAX,
                                   INT_MAX)
                        .Plane;
        }
    } else if (!settings.Threshold && !finder.TwoColours()) {
        // 8-bit grey masks reaching 0 and 255 are told from their bands, other layouts from
        // their full count. The rest are read again: 8-bit grey to count its levels one by one,
        // and any layout to mark where its tones lie. Levels already counted in full and spread
        // too far for a mask's edges to make up the rest (no tones to mark) are judged as they
        // stand; where tones are to be marked, such a layout is counted the quick way again.
        std::optional<double> share = finder.QuickShareNearExtremes();
        if (!share || *share < kMaskShareNearExtremes) {
            const std::optional<ToneBands> bands = finder.BandsToMark();
            std::optional<ObjectFinderSink> counted;
            if (!finder.CountsEveryLevel() || bands) {
                counted.emplace(split, finder.CountsEveryLevel(), bands);
                rows.Deliver(*counted);
            }
            const ObjectFinderSink& judged = counted ? *counted : finder;
            if (judged.PhotoLike()) {
                return Without(MaskStatus::NotAMask,
                               "not a mask: a photo-like image with " +
                                   std::to_string(judged.GreyLevels()) + " grey levels; give " +
                                   settings.Names.Threshold + " to measure it anyway");
            }
        }
    }
    mask.MayHoldTouchingLabels = !finder.TwoColours() && finder.WideGrey();
    if (!light) light = std::move(finder).TakeLightPlane();
    TakeObjectByRing(std::move(*light), "white", "black", width, height, settings.ColourOfSet,
                     mask);
    mask.Image = std::make_unique<PlaneImage>(mask.Plane);
    return mask;
}
