#include "MaskPictures.h"

#include <algorithm>
#include <bit>

#include "Canvas.h"
#include "MarkedPane.h"
#include "MaskImage.h"
#include "PalettePng.h"
#include "PaneMarks.h"
#include "PlainNames.h"
#include "PngFile.h"

PixelBox ObjectPixelBox(const ObjectPlane& plane) {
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

namespace {

struct ThumbnailFile {
    std::string Bytes;  // a PNG file
    int Width = 0;
    int Height = 0;
};

ThumbnailFile ThumbnailOf(const PanePicture& pane, const PixelBox& box) {
    const RgbPicture thumbnail = PaneThumbnail(pane, box);
    return {PngFileBytes(thumbnail), thumbnail.Width, thumbnail.Height};
}

// The same pixels sampled as palette indexes, without a colour looked up per pixel.
ThumbnailFile ThumbnailOf(const IndexedPicture& pane, const PixelBox& box) {
    const IndexedThumbnail thumbnail = PaneThumbnailIndexes(pane, box);
    if (thumbnail.Palette.empty()) {
        const RgbPicture painted = PaneThumbnail(pane, box);
        return {PngFileBytes(painted), painted.Width, painted.Height};
    }
    return {PalettePngBytes(thumbnail.Size.Width, thumbnail.Size.Height, thumbnail.Palette,
                            thumbnail.Indexes.data()),
            thumbnail.Size.Width, thumbnail.Size.Height};
}

// Writes every picture asked for of marked pane `number`, `pane` a PanePicture or an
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
        ThumbnailFile thumbnail = ThumbnailOf(pane, box);
        result.Thumbnails[number] = std::move(thumbnail.Bytes);
        result.ThumbnailWidth = thumbnail.Width;
        result.ThumbnailHeight = thumbnail.Height;
    }
}

// Paints each marked pane once, one after the other, and writes its pictures.
void PaintPictures(const LoadedMask& mask, const ShapeMeasures& measures,
                   const PictureTargets& targets, const PixelBox& box, MaskResult& result) {
    const int width = mask.PaneWidth;
    const int height = mask.PaneHeight;
    // Each worker keeps a pane-sized picture from mask to mask; that of a mask measured whole
    // (up to a hundred megabytes) is given back as soon as its panes are written.
    thread_local PanePicture kept(kPaneWidth, kPaneHeight, kPaneBackground);
    PanePicture once(0, 0, kPaneBackground);
    PanePicture& pane = width == kPaneWidth && height == kPaneHeight ? kept : once;
    if (&pane == &once) pane = PanePicture(width, height, kPaneBackground);
    for (std::size_t number = 0; number < kPaneCount; ++number) {
        pane.Fill(kPaneBackground);
        DrawMask(*mask.Image, pane);
        MarkPane(number, mask.Plane, measures, pane);
        WritePanePictures(pane, number, box, targets, result);
    }
}

}  // namespace

// A two-colour mask's pictures are worked out from its bits without painting (the same
// files); any other mask's panes are painted.
void WriteMaskPictures(const LoadedMask& mask, const ShapeMeasures& measures,
                       const PictureTargets& targets, MaskResult& result) {
    const PixelBox box = ObjectPixelBox(mask.Plane);
    const MaskImage& image = *mask.Image;
    if (const std::optional<Colour> paper = image.OtherColour()) {
        // Either every pane of a mask can be worked out from its bits or none can.
        std::size_t written = 0;
        for (; written < kPaneCount; ++written) {
            const std::optional<MarkedPane> pane =
                MarkedPane::Of(mask.Plane, measures, written, mask.PaneWidth, mask.PaneHeight,
                               image.Width(), image.Height(), *paper);
            if (!pane) break;
            WritePanePictures(*pane, written, box, targets, result);
        }
        if (written == kPaneCount) return;
    }
    PaintPictures(mask, measures, targets, box, result);
}
