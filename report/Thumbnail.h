#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "IndexedPicture.h"
#include "RgbPicture.h"

#include "PlainNames.h"

// A rectangle of pixels: columns Left to Right - 1, rows Top to Bottom - 1.
struct PixelBox {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool Empty() const { return Right <= Left || Bottom <= Top; }
    bool operator==(const PixelBox&) const = default;
};

// The part of a pane a thumbnail shows: the object's box grown by a margin on every side and
// clipped to the pane. The margin is an eighth of the box's longer side, at least 2 pixels: the
// object then fills about four fifths of the thumbnail, with enough background around it to see
// its outline and where it stops; an object on the pane's edge shows its cut side flush with the
// thumbnail's edge.
PixelBox ThumbnailCrop(const PixelBox& objectBox, int paneWidth, int paneHeight);

// The thumbnail's size for a crop: as large as fits a cellSide × cellSide cell. A crop smaller
// than the cell grows by a whole factor, so every pixel becomes an equal square; a larger one
// shrinks to the cell's side along its longer side, its aspect kept to the nearest pixel.
struct ThumbnailSize {
    int Width = 0;
    int Height = 0;
    bool operator==(const ThumbnailSize&) const = default;
};
ThumbnailSize ThumbnailSizeFor(const PixelBox& crop, int cellSide);

// The crop of the pane scaled to the size by nearest-neighbour sampling: every thumbnail pixel
// takes the colour of the pane pixel under its centre, so marks stay their own colour, never
// blurred into the background.
RgbPicture ScaledCrop(const PanePicture& pane, const PixelBox& crop, ThumbnailSize size);

// A report cell's side: thumbnails of 96 × 96 pixels at most keep a row of three of them and the
// measures within a laptop screen's width and a 10,000-row table's pictures near 100 MB.
constexpr int kThumbnailCellSide = 96;

// The thumbnail of a marked pane for an object within objectBox.
RgbPicture PaneThumbnail(const PanePicture& pane, const PixelBox& objectBox,
                         int cellSide = kThumbnailCellSide);
// The same for a pane that gives its rows without a canvas: the same picture.
RgbPicture PaneThumbnail(const IndexedPicture& pane, const PixelBox& objectBox,
                         int cellSide = kThumbnailCellSide);

// A thumbnail as palette indexes, one byte a pixel, rows top first: what a PNG of few colours
// stores, with no colour looked up pixel by pixel.
struct IndexedThumbnail {
    ThumbnailSize Size;
    std::vector<Colour> Palette;        // in order of first appearance, at most 256
    std::vector<std::uint8_t> Indexes;  // Size.Width × Size.Height
};
// The same pixels as PaneThumbnail's, sampled from the pane's palette indexes; rows the pane
// tells are the same as the row above are packed once. Nothing (an empty Palette) when the
// pane has more than 256 colours or the thumbnail no pixel.
IndexedThumbnail PaneThumbnailIndexes(const IndexedPicture& pane, const PixelBox& objectBox,
                                      int cellSide = kThumbnailCellSide);
