/*
 * Turns a label image and its measured records into pictures: a crop of each object, a thumbnail
 * of that crop, and one scaled overview. WriteObjectPictures drives it all, spreading the crops
 * over worker threads and then drawing the overview once on the calling thread. A crop holds no
 * pixels of its own but looks its colours up in the label image whenever a writer asks for them.
 * The overview samples labels at a whole-number scale, colours them from a sliding window of three
 * rows, and stamps the numbers last.
 */
#include "ObjectPictures.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

#include "FileSystem.h"
#include "IndexedPicture.h"
#include "NumberStamp.h"
#include "ObjectWorkers.h"
#include "PlainNames.h"
#include "PngFile.h"
#include "ReportPictures.h"
#include "Thumbnail.h"

namespace {

// A crop shows its object as a mask does, black on white; the other objects in it grey, so a
// reader sees where the object meets its neighbours.
constexpr Colour kCropBackground = kWhite;
constexpr Colour kCropObject = kBlack;
constexpr Colour kCropNeighbour = RGBColor(0xB4, 0xB4, 0xB4);

// The overview: light fills that the black numbers stand out on, dark outlines that part
// touching objects.
constexpr Colour kOverviewBackground = kWhite;
constexpr Colour kOverviewFill = RGBColor(0xD2, 0xDF, 0xF0);
constexpr Colour kOverviewOutline = RGBColor(0x2B, 0x57, 0x97);

// Copies the bytes out instead of casting the pointer, so a sample need not be aligned for its
// type.
template <class Sample>
std::uint32_t Load(const std::byte* at) {
    Sample value;
    std::memcpy(&value, at, sizeof value);
    // Negative labels were refused when the image was measured.
    return static_cast<std::uint32_t>(value);
}

std::uint32_t LabelAt(const LabelImageView& image, int x, int y) {
    const std::byte* at = image.Pixel(x, y);
    // U32 leaves the switch for the return at the end, so the function returns a value on every
    // path.
    switch (image.Sample) {
        case LabelSample::U8:
            return Load<std::uint8_t>(at);
        case LabelSample::U16:
            return Load<std::uint16_t>(at);
        case LabelSample::I8:
            return Load<std::int8_t>(at);
        case LabelSample::I16:
            return Load<std::int16_t>(at);
        case LabelSample::I32:
            return Load<std::int32_t>(at);
        case LabelSample::U32:
            break;
    }
    return Load<std::uint32_t>(at);
}

// One object's crop, read from the label image row by row as the PNG writer asks for them.
class ObjectCrop : public IndexedPicture {
  public:
    // Only a reference to the image is kept, so the image must outlive the crop.
    ObjectCrop(const LabelImageView& image, std::uint32_t label, const PixelBox& crop)
        : image_(image), label_(label), crop_(crop) {}

    int Width() const override { return crop_.Width(); }
    int Height() const override { return crop_.Height(); }
    void ReadRow(int y, Colour* colours) const override {
        for (int x = 0; x < Width(); ++x) colours[x] = ColourAt(x, y);
    }
    // Colours come in the order a row-by-row scan first meets them. ColourAt yields at most three
    // different ones, so the linear search stays short.
    std::vector<Colour> ColoursInOrder() const override {
        std::vector<Colour> colours;
        for (int y = 0; y < Height(); ++y) {
            for (int x = 0; x < Width(); ++x) {
                const Colour colour = ColourAt(x, y);
                if (std::find(colours.begin(), colours.end(), colour) == colours.end()) {
                    colours.push_back(colour);
                }
            }
        }
        return colours;
    }
    // Packs palette indexes with the leftmost pixel in a byte's highest bits. The palette must
    // hold every colour of the row, since a colour not found would give an index one past its end;
    // bits must divide 8. With 2 bits, pixel 5 goes to byte 1 with shift 8 - 2 × 2 = 4.
    void PackRow(int y, std::span<const Colour> palette, int bits,
                 std::uint8_t* row) const override {
        // The indexes are ORed in below, so old bits must be cleared first. The size rounds up to
        // whole bytes: 5 pixels of 2 bits take 2.
        std::memset(row, 0,
                    (static_cast<std::size_t>(Width()) * static_cast<std::size_t>(bits) + 7) / 8);
        const int perByte = 8 / bits;
        for (int x = 0; x < Width(); ++x) {
            const auto index = static_cast<unsigned>(
                std::find(palette.begin(), palette.end(), ColourAt(x, y)) - palette.begin());
            const int shift = 8 - bits * (x % perByte + 1);
            row[x / perByte] = static_cast<std::uint8_t>(row[x / perByte] | index << shift);
        }
    }

  private:
    Colour ColourAt(int x, int y) const {
        const std::uint32_t label = LabelAt(image_, crop_.Left + x, crop_.Top + y);
        if (label == 0) return kCropBackground;
        return label == label_ ? kCropObject : kCropNeighbour;
    }

    const LabelImageView& image_;
    std::uint32_t label_;
    PixelBox crop_;
};

// Right and Bottom are one past the last pixel: X 3 with Width 4 gives Right 7.
PixelBox BoxOf(const ObjectRecord& record) {
    return {record.Box.X, record.Box.Y, record.Box.X + record.Box.Width,
            record.Box.Y + record.Box.Height};
}

// Where overview pixel `at` samples the image along a side of `length` pixels.
int SampledPosition(int at, const OverviewScale& scale, int length) {
    if (scale.Up > 1) return at / scale.Up;
    // The last block may be cut short, so its middle can fall outside the image. With length 10
    // and Down 3, pixel 3 would sample 3 × 3 + 1 = 10 and is held at 9.
    return std::min(length - 1, at * scale.Down + scale.Down / 2);
}

// Scaling down rounds up so that a partial last block still gets a pixel: 10 at Down 3 gives 4.
int OverviewSide(int length, const OverviewScale& scale) {
    return scale.Up > 1 ? length * scale.Up : (length + scale.Down - 1) / scale.Down;
}

// Where an image position lies on the overview: the middle of its block when scaled up.
int OverviewPosition(int at, const OverviewScale& scale) {
    return scale.Up > 1 ? at * scale.Up + scale.Up / 2 : at / scale.Down;
}

// Stores bits 16 to 23 first and bits 0 to 7 last; each cast drops the higher bits.
void PutColour(std::uint8_t* pixel, Colour colour) {
    pixel[0] = static_cast<std::uint8_t>(colour >> 16);
    pixel[1] = static_cast<std::uint8_t>(colour >> 8);
    pixel[2] = static_cast<std::uint8_t>(colour);
}

}  // namespace

// One factor, taken from the longer side, serves both directions and keeps the proportions. Both
// divisions round up: a side of 5000 gives Down 3 (1667 pixels), a side of 100 gives Up 6 (600
// pixels). An empty image keeps the scale at 1.
OverviewScale OverviewScaleOf(int width, int height) {
    const int longer = std::max(width, height);
    if (longer <= 0) return {};
    if (longer > kOverviewLargestSide) {
        return {1, (longer + kOverviewLargestSide - 1) / kOverviewLargestSide};
    }
    return {std::max(1, (kOverviewSmallestSide + longer - 1) / longer), 1};
}

RgbPicture ObjectOverview(const LabelImageView& image, const std::vector<ObjectRecord>& records) {
    const OverviewScale scale = OverviewScaleOf(image.Width, image.Height);
    const int width = OverviewSide(image.Width, scale);
    const int height = OverviewSide(image.Height, scale);
    RgbPicture picture(width, height);
    // The source columns are the same for every row, so they are worked out once.
    std::vector<int> columns(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) {
        columns[static_cast<std::size_t>(x)] = SampledPosition(x, scale, image.Width);
    }
    // The sampled labels of rows y − 1, y and y + 1, with a background column on either side.
    const auto rowSize = static_cast<std::size_t>(width) + 2;
    std::array<std::vector<std::uint32_t>, 3> rows;
    for (auto& row : rows) row.assign(rowSize, 0);
    const auto sample = [&](int y, std::vector<std::uint32_t>& row) {
        // Clearing first makes rows outside the picture background and keeps the two border
        // columns at 0, whatever the reused buffer held.
        std::fill(row.begin(), row.end(), 0);
        if (y < 0 || y >= height) return;
        const int sourceY = SampledPosition(y, scale, image.Height);
        for (int x = 0; x < width; ++x) {
            row[static_cast<std::size_t>(x) + 1] =
                LabelAt(image, columns[static_cast<std::size_t>(x)], sourceY);
        }
    };
    // rows[0] stays all zero as the background above the first row.
    sample(0, rows[1]);
    sample(1, rows[2]);
    for (int y = 0; y < height; ++y) {
        const std::vector<std::uint32_t>& above = rows[0];
        const std::vector<std::uint32_t>& here = rows[1];
        const std::vector<std::uint32_t>& below = rows[2];
        std::uint8_t* out = picture.Row(y);
        for (std::size_t x = 1; x + 1 < rowSize; ++x) {
            const std::uint32_t label = here[x];
            Colour colour = kOverviewBackground;
            if (label != 0) {
                // Neighbours are compared with this very label, not just with background, so two
                // touching objects each get an outline along their border.
                const bool inside = above[x] == label && below[x] == label &&
                                    here[x - 1] == label && here[x + 1] == label;
                colour = inside ? kOverviewFill : kOverviewOutline;
            }
            PutColour(out, colour);
            out += RgbPicture::kBytesPerPixel;
        }
        // Moves the window down a row: here becomes above, below becomes here, and the oldest
        // buffer comes last to be refilled with row y + 2.
        std::rotate(rows.begin(), rows.begin() + 1, rows.end());
        sample(y + 2, rows[2]);
    }
    // Stamping waits until every row is coloured, as a later row would paint over the digits. An
    // object that falls between the sampled positions still gets its number.
    for (const ObjectRecord& record : records) {
        StampNumber(picture, OverviewPosition(record.Measures.CentreX, scale),
                    OverviewPosition(record.Measures.CentreY, scale), record.Label);
    }
    return picture;
}

// Box, centroid and label of each record must be in this image's coordinates and values. With
// Thumbnails, rows needs an entry for each record beforehand, because the workers index it without
// resizing it.
void WriteObjectPictures(const LabelImageView& image, const std::vector<ObjectRecord>& records,
                         const std::string& objectWord, const ObjectPictureTargets& targets,
                         int workers, std::vector<MaskResult>& rows) {
    if (!targets.Any()) return;
    ForEachIndex(records.size(), workers, [&](std::size_t i) {
        const ObjectRecord& record = records[i];
        const PixelBox box = BoxOf(record);
        const PixelBox crop = ThumbnailCrop(box, image.Width, image.Height);
        const ObjectCrop picture(image, record.Label, crop);
        // A batch writes many pictures: they reach the disk together after the last.
        for (const std::string* stem : {&targets.PanesStem, &targets.ReportStem}) {
            if (stem->empty()) continue;
            WritePng(picture, ObjectPicturePath(*stem, objectWord, record.Label), FileSync::Later);
        }
        if (targets.Thumbnails) {
            // The crop's own box in it: the thumbnail shows the whole crop.
            const PixelBox inCrop{box.Left - crop.Left, box.Top - crop.Top, box.Right - crop.Left,
                                  box.Bottom - crop.Top};
            const RgbPicture thumbnail = PaneThumbnail(picture, inCrop);
            // Each task writes only the row of its own index, so the threads need no lock here.
            MaskResult& row = rows[i];
            row.Thumbnails[0] = PngFileBytes(thumbnail);
            row.ThumbnailWidth = thumbnail.Width;
            row.ThumbnailHeight = thumbnail.Height;
        }
    });
    // The overview goes only to files, so a run that wants just thumbnails skips drawing it.
    if (targets.PanesStem.empty() && targets.ReportStem.empty()) return;
    const RgbPicture overview = ObjectOverview(image, records);
    for (const std::string* stem : {&targets.PanesStem, &targets.ReportStem}) {
        if (!stem->empty()) WritePng(overview, OverviewPicturePath(*stem), FileSync::Later);
    }
}
