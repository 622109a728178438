#include "BatchMaskLoader.h"

#include <sys/stat.h>

#include <climits>

#include "Bitmap.h"
#include "DecodedMask.h"
#include "Holes.h"
#include "PaneGeometry.h"
#include "Pieces.h"
#include "PlaneEdges.h"
#include "Signature.h"

namespace {

// Nothing to load, and why.
LoadedMask Without(std::string reason) {
    LoadedMask mask;
    mask.Reason = std::move(reason);
    return mask;
}

LoadedMask NoMaskFile(std::string reason) {
    LoadedMask mask = Without(std::move(reason));
    mask.NotAMaskFile = true;
    return mask;
}

ObjectRule RuleOf(const BatchSettings& settings) {
    return {settings.ObjectWhite ? ObjectColour::White : ObjectColour::Black, settings.Threshold};
}

bool IsWindowRule(const BatchSettings& settings) {
    return !settings.ObjectWhite && !settings.Threshold;
}

// Checks that catch a wrong mask: several pieces, holes, an object along the image's edges.
void CountPiecesAndHoles(LoadedMask& mask, bool piecesAndHoles) {
    if (piecesAndHoles) {
        mask.Facts.Pieces = CountPieces(mask.Plane);
        mask.Facts.Holes = CountHoles(mask.Plane);
    }
    const TouchedEdges edges = FindTouchedEdges(mask.Plane);
    mask.Facts.TouchesEdge = edges.Any();
    mask.Facts.TouchesAllEdges = edges.All();
}

}  // namespace

LoadedMask BatchMaskLoader::Load(const std::string& path) const {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return Without("file not found");
    if (S_ISDIR(status.st_mode)) return Without("a folder, not a mask file");
    if (S_ISREG(status.st_mode) && status.st_size == 0) return NoMaskFile("empty file");

    const ImageKind kind = SniffImageFile(path);
    if (kind == ImageKind::Unknown) {
        return NoMaskFile(std::string("not a ") + kReadImageKinds + " file (it begins with " +
                          DescribeFileSignature(path) + ")");
    }
    LoadedMask mask;
    try {
        mask = IsWindowRule(settings_) && kind == ImageKind::Bmp ? LoadAsTheWindowDoes(path)
                                                                 : LoadDecoded(path);
    } catch (const EEmptyImageFile&) {
        return NoMaskFile("empty file");
    } catch (const EUnknownImageFormat& unknown) {
        return NoMaskFile(unknown.what());
    }
    mask.Facts.Format = ImageKindName(kind);
    mask.Facts.CutToPane =
        !settings_.Whole && (mask.Facts.Width > kPaneWidth || mask.Facts.Height > kPaneHeight);
    mask.Facts.PaneWidth = settings_.Whole ? mask.Facts.Width : kPaneWidth;
    mask.Facts.PaneHeight = settings_.Whole ? mask.Facts.Height : kPaneHeight;
    CheckAndKeep(mask, settings_);
    return mask;
}

int BatchMaskLoader::MeasuredWidth() const {
    return settings_.Whole ? INT_MAX : kPaneWidth;
}

int BatchMaskLoader::MeasuredHeight() const {
    return settings_.Whole ? INT_MAX : kPaneHeight;
}

// A 1-bit BMP goes through the window's reader and keeps its colours in the panes, so its
// results, texts and errors are the window's; other depths are decoded by the object rule.
LoadedMask BatchMaskLoader::LoadAsTheWindowDoes(const std::string& path) const {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->LoadFromFile(path, MeasuredHeight());
    if (!bitmap->HasOneBitPerPixel()) return LoadDecoded(path);
    LoadedMask mask;
    mask.Plane = BlackPixelsOf(*bitmap, MeasuredWidth(), MeasuredHeight());
    mask.Facts.Width = bitmap->Width();
    mask.Facts.Height = bitmap->Height();
    mask.Image = std::move(bitmap);
    return mask;
}

// Any kind by the rule: the panes show the object black on white.
LoadedMask BatchMaskLoader::LoadDecoded(const std::string& path) const {
    DecodedMask decoded =
        DecodeMaskFile(path, RuleOf(settings_), MeasuredWidth(), MeasuredHeight());
    LoadedMask mask;
    mask.Facts.Width = decoded.Width;
    mask.Facts.Height = decoded.Height;
    mask.Plane = std::move(decoded.Plane);
    mask.Image = std::make_unique<PlaneImage>(mask.Plane);
    return mask;
}

void CheckAndKeep(LoadedMask& mask, const BatchSettings& settings) {
    CountPiecesAndHoles(mask, settings.CountPiecesAndHoles);
    if (!settings.Largest && !settings.FillHoles) return;
    std::string kept;
    if (settings.Largest) {
        mask.Plane = KeepLargestPiece(mask.Plane);
        kept = "largest piece";
    }
    if (settings.FillHoles) {
        mask.Plane = FillHoles(mask.Plane);
        kept += kept.empty() ? "holes filled" : ", holes filled";
    }
    mask.Facts.Kept = kept;
    // The panes show what is measured: the kept object in black on white.
    mask.Image = std::make_unique<PlaneImage>(mask.Plane);
}

std::string BatchMaskLoader::NoObjectReason(const std::string& path, const LoadedMask& mask) const {
    const std::string rule = ObjectRuleText(settings_);
    if (mask.Facts.CutToPane) {
        // Only here is the rest of the mask read: to tell an object off the pane from none.
        const DecodedMask whole = DecodeMaskFile(path, RuleOf(settings_), INT_MAX, INT_MAX);
        if (CountPieces(whole.Plane) > 0) {
            return "no object pixel (" + rule + ") lies on the " + std::to_string(kPaneWidth) +
                   " x " + std::to_string(kPaneHeight) +
                   " pane, but the mask has some beyond it; --whole measures all of it";
        }
    }
    return "no pixel is the object colour (" + rule + ")";
}
