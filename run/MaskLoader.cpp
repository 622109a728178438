#include "MaskLoader.h"

#include "Bitmap.h"
#include "FileSystem.h"
#include "PaneGeometry.h"

LoadedMask OneBitBmpLoader::Load(const std::string& path) const {
    LoadedMask mask;
    if (!FileExists(path)) return mask;
    auto bitmap = std::make_unique<TBitmap>();
    // Only the rows and columns a pane shows are read: a header cannot make the window read more.
    bitmap->LoadFromFile(path, kPaneHeight, kPaneWidth);
    if (!bitmap->HasOneBitPerPixel()) return mask;
    mask.Plane = BlackPixelsOf(*bitmap, kPaneWidth, kPaneHeight);
    mask.Facts.Format = "BMP";
    mask.Facts.Width = bitmap->Width();
    mask.Facts.Height = bitmap->Height();
    mask.Facts.PaneWidth = kPaneWidth;
    mask.Facts.PaneHeight = kPaneHeight;
    mask.Facts.CutToPane = bitmap->Width() > kPaneWidth || bitmap->Height() > kPaneHeight;
    mask.Image = std::move(bitmap);
    return mask;
}
