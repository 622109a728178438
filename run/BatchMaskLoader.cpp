#include "BatchMaskLoader.h"

#include <sys/stat.h>

#include <climits>

#include "Bitmap.h"
#include "Holes.h"
#include "MaskFileKinds.h"
#include "PaneGeometry.h"
#include "Pieces.h"
#include "PlaneEdges.h"

namespace {

// Nothing to load, and why.
LoadedMask Without(std::string reason) {
    LoadedMask mask;
    mask.Reason = std::move(reason);
    return mask;
}

// Checks that catch a wrong mask: several pieces, holes, an object along the image's edges.
void CountPiecesAndHoles(LoadedMask& mask) {
    mask.Facts.Pieces = CountPieces(mask.Plane);
    mask.Facts.Holes = CountHoles(mask.Plane);
    const TouchedEdges edges = FindTouchedEdges(mask.Plane);
    mask.Facts.TouchesEdge = edges.Any();
    mask.Facts.TouchesAllEdges = edges.All();
}

}  // namespace

void BatchMaskLoader::KeepWhatTheSettingsSay(LoadedMask& mask) const {
    if (!settings_.Largest && !settings_.FillHoles) return;
    std::string kept;
    if (settings_.Largest) {
        mask.Plane = KeepLargestPiece(mask.Plane);
        kept = "largest piece";
    }
    if (settings_.FillHoles) {
        mask.Plane = FillHoles(mask.Plane);
        kept += kept.empty() ? "holes filled" : ", holes filled";
    }
    mask.Facts.Kept = kept;
    // The panes show what is measured: the kept object in black on white.
    mask.Image = std::make_unique<PlaneImage>(mask.Plane);
}

LoadedMask BatchMaskLoader::Load(const std::string& path) const {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return Without("file not found");
    if (S_ISDIR(status.st_mode)) return Without("a folder, not a mask file");
    if (S_ISREG(status.st_mode) && status.st_size == 0) return Without("empty file");

    const MaskFileKind kind = MaskFileKindOf(path);
    if (kind == MaskFileKind::Other) {
        return Without("not a mask file kind korvane-measure reads (" +
                       std::string(kReadMaskFileKinds) + "); it begins with " +
                       FileSignatureText(path));
    }
    const int measuredWidth = settings_.Whole ? INT_MAX : kPaneWidth;
    const int measuredHeight = settings_.Whole ? INT_MAX : kPaneHeight;

    LoadedMask mask;
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->LoadFromFile(path);
    if (!bitmap->HasOneBitPerPixel()) return Without("not a BMP with 1 bit per pixel");
    mask.Plane = BlackPixelsOf(*bitmap, measuredWidth, measuredHeight);
    mask.Facts.Format = "BMP";
    mask.Facts.Width = bitmap->Width();
    mask.Facts.Height = bitmap->Height();
    mask.Image = std::move(bitmap);

    CountPiecesAndHoles(mask);
    KeepWhatTheSettingsSay(mask);

    mask.Facts.CutToPane =
        !settings_.Whole && (mask.Facts.Width > kPaneWidth || mask.Facts.Height > kPaneHeight);
    mask.Facts.PaneWidth = settings_.Whole ? mask.Facts.Width : kPaneWidth;
    mask.Facts.PaneHeight = settings_.Whole ? mask.Facts.Height : kPaneHeight;
    return mask;
}

std::string BatchMaskLoader::NoObjectReason(const std::string&, const LoadedMask& mask) const {
    if (mask.Facts.CutToPane) {
        return "no object pixel (" + ObjectRuleText(settings_) + ") lies on the " +
               std::to_string(kPaneWidth) + " x " + std::to_string(kPaneHeight) +
               " pane; --whole measures all of the mask";
    }
    return "no pixel is the object colour (" + ObjectRuleText(settings_) + ")";
}
