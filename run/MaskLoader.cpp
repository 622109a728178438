#include "MaskLoader.h"

#include "Bitmap.h"
#include "FileSystem.h"
#include "PaneGeometry.h"
#include "PlainNames.h"

LoadedMask OneBitBmpLoader::Load(const std::string& path) const {
    LoadedMask mask;
    if (!FileExists(path)) return mask;
    auto bitmap = std::make_unique<BmpImage>();
    // Only the rows and columns a pane shows are read: a header cannot make the window read more.
    bitmap->LoadFromFile(path, kPaneHeight, kPaneWidth);
    if (!bitmap->HasOneBitPerPixel()) return mask;
    return PaneMaskOf(std::move(bitmap));
}

LoadedMask PaneMaskOf(std::unique_ptr<BmpImage> bitmap) {
    LoadedMask mask;
    mask.Plane = BlackPixelsOf(*bitmap, kPaneWidth, kPaneHeight);
    mask.Intake.Format = "BMP";
    mask.Intake.Width = bitmap->Width();
    mask.Intake.Height = bitmap->Height();
    mask.PaneWidth = kPaneWidth;
    mask.PaneHeight = kPaneHeight;
    mask.Intake.CutToPane = bitmap->Width() > kPaneWidth || bitmap->Height() > kPaneHeight;
    mask.Image = std::move(bitmap);
    return mask;
}
