#include "Thumbnail.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "Canvas.h"
#include "PlainNames.h"

PixelBox ThumbnailCrop(const PixelBox& objectBox, int paneWidth, int paneHeight) {
    if (objectBox.Empty()) return {};
    const int longerSide = std::max(objectBox.Width(), objectBox.Height());
    // An eighth of the longer side, rounded up; see the declaration for the why.
    constexpr int kMarginDivisor = 8;
    constexpr int kSmallestMargin = 2;
    const int margin =
        std::max(kSmallestMargin, (longerSide + kMarginDivisor - 1) / kMarginDivisor);
    return {std::max(0, objectBox.Left - margin), std::max(0, objectBox.Top - margin),
            std::min(paneWidth, objectBox.Right + margin),
            std::min(paneHeight, objectBox.Bottom + margin)};
}

ThumbnailSize ThumbnailSizeFor(const PixelBox& crop, int cellSide) {
    if (crop.Empty() || cellSide <= 0) return {};
    const int width = crop.Width(), height = crop.Height();
    const int longerSide = std::max(width, height);
    if (longerSide <= cellSide) {
        const int factor = cellSide / longerSide;
        return {width * factor, height * factor};
    }
    // side × cellSide / longerSide to the nearest pixel, at least one; in 64 bits, since a mask
    // measured whole may be thousands of pixels a side.
    const auto shrunk = [&](int side) {
        const std::int64_t scaled = (std::int64_t{side} * cellSide + longerSide / 2) / longerSide;
        return std::max(1, static_cast<int>(scaled));
    };
    return {shrunk(width), shrunk(height)};
}

namespace {

// The source position under the centre of thumbnail position `at` of `count`, along a crop side
// of `length` pixels: floor((at + ½) × length / count), in integers.
int SampledPosition(int at, int count, int length) {
    return static_cast<int>((std::int64_t{2} * at + 1) * length / (std::int64_t{2} * count));
}

// The crop scaled from rows of colours: rowOf(y) gives row y of the pane.
template <typename RowOf>
RgbPicture ScaledRows(const RowOf& rowOf, const PixelBox& crop, ThumbnailSize size) {
    RgbPicture picture(size.Width, size.Height);
    // The source columns once, not per row: every row samples the same ones.
    std::vector<int> sourceColumns(static_cast<std::size_t>(size.Width));
    for (int x = 0; x < size.Width; ++x) {
        sourceColumns[static_cast<std::size_t>(x)] =
            crop.Left + SampledPosition(x, size.Width, crop.Width());
    }
    for (int y = 0; y < size.Height; ++y) {
        const int sourceY = crop.Top + SampledPosition(y, size.Height, crop.Height());
        std::uint8_t* out = picture.Row(y);
        const Colour* row = rowOf(sourceY);
        for (const int sourceX : sourceColumns) {
            const Colour colour = row[sourceX];
            // 0xFFRRGGBB: red in bits 16-23, green in 8-15, blue in 0-7.
            out[0] = static_cast<std::uint8_t>(colour >> 16);
            out[1] = static_cast<std::uint8_t>(colour >> 8);
            out[2] = static_cast<std::uint8_t>(colour);
            out += RgbPicture::kBytesPerPixel;
        }
    }
    return picture;
}

}  // namespace

RgbPicture ScaledCrop(const PanePicture& pane, const PixelBox& crop, ThumbnailSize size) {
    return ScaledRows([&](int y) { return pane.Row(y); }, crop, size);
}

RgbPicture PaneThumbnail(const PanePicture& pane, const PixelBox& objectBox, int cellSide) {
    const PixelBox crop = ThumbnailCrop(objectBox, pane.Width(), pane.Height());
    return ScaledCrop(pane, crop, ThumbnailSizeFor(crop, cellSide));
}

IndexedThumbnail PaneThumbnailIndexes(const IndexedPicture& pane, const PixelBox& objectBox,
                                      int cellSide) {
    const PixelBox crop = ThumbnailCrop(objectBox, pane.Width(), pane.Height());
    const ThumbnailSize size = ThumbnailSizeFor(crop, cellSide);
    constexpr std::size_t kMostColours = 256;  // what a byte indexes
    const std::vector<Colour> colours = pane.ColoursInOrder();
    if (size.Width <= 0 || size.Height <= 0 || colours.size() > kMostColours) return {};
    std::vector<int> sourceColumns(static_cast<std::size_t>(size.Width));
    for (int x = 0; x < size.Width; ++x) {
        sourceColumns[static_cast<std::size_t>(x)] =
            crop.Left + SampledPosition(x, size.Width, crop.Width());
    }
    // The pane's row as 8-bit indexes into `colours`.
    std::vector<std::uint8_t> source(static_cast<std::size_t>(pane.Width()));
    int rowSampled = -1;
    IndexedThumbnail thumbnail{size, {}, {}};
    const auto width = static_cast<std::size_t>(size.Width);
    thumbnail.Indexes.resize(width * static_cast<std::size_t>(size.Height));
    // Each index into `colours` renumbered into the thumbnail's own palette: the colours it
    // shows, in order of first appearance.
    std::array<int, kMostColours> renumbered;
    renumbered.fill(-1);
    std::uint8_t* out = thumbnail.Indexes.data();
    for (int y = 0; y < size.Height; ++y, out += width) {
        const int sourceY = crop.Top + SampledPosition(y, size.Height, crop.Height());
        // A thumbnail row that samples the same pixels as the row above (the same pane row, or
        // rows the pane tells are the same) is a copy of it.
        bool same = rowSampled >= 0;
        for (int between = rowSampled + 1; same && between <= sourceY; ++between) {
            same = pane.SameAsRowAbove(between);
        }
        rowSampled = sourceY;
        if (same) {
            std::memcpy(out, out - width, width);
            continue;
        }
        pane.PackRow(sourceY, colours, 8, source.data());
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint8_t index = source[static_cast<std::size_t>(sourceColumns[x])];
            if (renumbered[index] < 0) {
                renumbered[index] = static_cast<int>(thumbnail.Palette.size());
                thumbnail.Palette.push_back(colours[index]);
            }
            out[x] = static_cast<std::uint8_t>(renumbered[index]);
        }
    }
    return thumbnail;
}

RgbPicture PaneThumbnail(const IndexedPicture& pane, const PixelBox& objectBox, int cellSide) {
    const PixelBox crop = ThumbnailCrop(objectBox, pane.Width(), pane.Height());
    // Each source row once: thumbnail rows that sample the same pane row share it.
    std::vector<Colour> row(static_cast<std::size_t>(pane.Width()));
    int rowRead = -1;
    return ScaledRows(
        [&](int y) {
            if (y != rowRead) pane.ReadRow(y, row.data());
            rowRead = y;
            return row.data();
        },
        crop, ThumbnailSizeFor(crop, cellSide));
}
