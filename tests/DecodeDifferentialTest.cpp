// Seeded random BMP, PNG and TIFF files over every layout the readers take, written by small
// writers here whose pixels are known: each file's decoded samples must be those pixels, each
// kept pixel delivered exactly once, and the object plane must be the rule applied to them.
#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "ByteSource.h"
#include "DecodeFixtures.h"
#include "DecodedMask.h"
#include "SampleRows.h"
#include "TiffWriter.h"

namespace {

// An image as shown: its sample format and every pixel's channels, row by row.
struct Truth {
    // The channel count comes from here, so the format must be complete before At is called or
    // Samples is sized.
    SampleFormat Format;
    int Width = 0;
    int Height = 0;
    // The channels of a pixel stand side by side; a palette picture holds one index per pixel.
    std::vector<std::uint32_t> Samples;
    // Checks no range. In a picture 7 wide with 3 channels, channel 1 of pixel (2, 1) is at (1 * 7
    // + 2) * 3 + 1 = 28.
    std::uint32_t At(int x, int y, unsigned c) const {
        return Samples[(static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) +
                        static_cast<std::size_t>(x)) *
                           Format.Channels() +
                       c];
    }
};

// Everything a decoder hands on, and how often each pixel came.
class RecordingSink : public RowSink {
  public:
    // Sizes both buffers by the kept part, which may be smaller than the image, so Row must come
    // after it. A second call would wipe the record; the count in begins gives it away.
    void Begin(const ImageExtent& extent, const SampleFormat& format) override {
        ++begins;
        Extent = extent;
        Format = format;
        const auto pixels = static_cast<std::size_t>(extent.KeptWidth) *
                            static_cast<std::size_t>(extent.KeptHeight);
        Samples.assign(pixels * format.Channels(), 0);
        Deliveries.assign(pixels, 0);
    }
    // Stores the pixels the row names, First, First + Step and so on: with First 1, Step 2 and a
    // width of 7 these are 1, 3 and 5. An assertion that fails here returns from this method
    // alone, and the decoder goes on with its next row.
    void Row(const SampleRow& row) override {
        ASSERT_GE(row.Y, 0);
        ASSERT_LT(row.Y, Extent.KeptHeight);
        const unsigned channels = Format.Channels();
        for (int x = row.First; x < Extent.KeptWidth; x += row.Step) {
            const std::size_t pixel =
                static_cast<std::size_t>(row.Y) * static_cast<std::size_t>(Extent.KeptWidth) +
                static_cast<std::size_t>(x);
            // A count, not a flag: a pixel left out stays at 0 and one sent twice reaches 2, and
            // the later check asks for 1.
            ++Deliveries[pixel];
            for (unsigned c = 0; c < channels; ++c) {
                // The index counts from the left edge of the row, not from First, so a row with
                // gaps is still laid out at full width.
                Samples[pixel * channels + c] =
                    SampleAt(row.Samples, Format.Bits, static_cast<std::size_t>(x) * channels + c);
            }
        }
    }
    void End() override { ++ends; }

    int begins = 0;
    int ends = 0;
    ImageExtent Extent;
    SampleFormat Format;
    std::vector<std::uint32_t> Samples;
    std::vector<int> Deliveries;
};

using Random = std::mt19937;

// Both ends can be drawn. A draw moves the generator on, so adding, dropping or reordering draws
// changes the cases that follow for the same seed. The standard fixes the numbers of mt19937 but
// not those of a distribution, so another standard library may give other cases.
unsigned Pick(Random& random, unsigned low, unsigned high) {
    return std::uniform_int_distribution<unsigned>(low, high)(random);
}
template <typename T>
T PickOf(Random& random, std::initializer_list<T> choices) {
    // The entries have equal chances. The list must not be empty, or size - 1 would wrap round to
    // the largest value.
    return *(choices.begin() + Pick(random, 0, static_cast<unsigned>(choices.size()) - 1));
}

// Random samples below 2^bits for a picture, with runs so that run-length coding and the object
// rule both see long stretches; often at the scale's ends so that rules find objects.
std::vector<std::uint32_t> RandomSamples(Random& random, std::size_t count, unsigned bits,
                                         std::uint32_t below = 0) {
    // A below of 0 asks for the full range of the bits. The limit needs 64 bits: at 32 bits per
    // sample it is 2^32, one more than 32 bits can hold.
    const std::uint64_t limit = below ? below : (std::uint64_t{1} << bits);
    std::vector<std::uint32_t> samples(count);
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // One step in four draws afresh, so a value lasts about four samples on average, and the
        // picture starts with 0 until the first draw.
        if (Pick(random, 0, 3) == 0) {
            const unsigned kind = Pick(random, 0, 2);
            // The two ends and a free draw have a chance of one third each: at 8 bits that is 0,
            // 255, or a number from 0 to 255.
            value = kind == 0 ? 0
                    : kind == 1
                        ? static_cast<std::uint32_t>(limit - 1)
                        : static_cast<std::uint32_t>(
                              std::uniform_int_distribution<std::uint64_t>(0, limit - 1)(random));
        }
        samples[i] = value;
    }
    return samples;
}

std::vector<PaletteEntry> RandomPalette(Random& random, std::size_t entries, unsigned bits,
                                        bool alpha) {
    std::vector<PaletteEntry> palette(entries);
    const auto largest = static_cast<std::uint16_t>((1u << bits) - 1);
    for (PaletteEntry& entry : palette) {
        // A channel is 0 one time in three; the remaining two thirds are split evenly between the
        // largest value and a free draw. Pure black and pure white entries therefore do turn up.
        const auto channel = [&] {
            return static_cast<std::uint16_t>(PickOf(random, {0u, 1u, 2u}) == 0 ? 0
                                              : Pick(random, 0, 1)              ? largest
                                                                   : Pick(random, 0, largest));
        };
        // A braced list is evaluated from left to right, so the draws go to red, green and blue in
        // that order; as function arguments their order would be open.
        entry = {channel(), channel(), channel(),
                 alpha ? static_cast<std::uint16_t>(Pick(random, 0, largest)) : largest};
    }
    return palette;
}

// ---- TIFF ----

// Shown pixel (x, y) of an image turned by `orientation` lies at stored column and row.
std::pair<int, int> StoredPosition(unsigned orientation, int x, int y, int shownWidth,
                                   int shownHeight) {
    switch (orientation) {
        case 2:
            return {shownWidth - 1 - x, y};
        case 3:
            return {shownWidth - 1 - x, shownHeight - 1 - y};
        case 4:
            return {x, shownHeight - 1 - y};
        // From 5 on the axes are swapped: the column comes from y and the row from x. For
        // orientation 6 and a shown picture of 37 x 23, pixel (0, 0) lies at column 0, row 36 of a
        // stored one 23 wide and 37 high.
        case 5:
            return {y, x};
        case 6:
            return {y, shownWidth - 1 - x};
        case 7:
            return {shownHeight - 1 - y, shownWidth - 1 - x};
        case 8:
            return {shownHeight - 1 - y, x};
        default:
            return {x, y};
    }
}

// A file and the picture it was made from, built side by side, so the expected pixels do not come
// from the reader under test.
struct Case {
    std::string Name;
    Bytes File;
    Truth Expected;
};

// A random layout of every kind the TIFF reader takes natively.
TiffLayout RandomTiffLayout(Random& random) {
    TiffLayout layout;
    layout.BigEndian = Pick(random, 0, 1);
    layout.Orientation = static_cast<std::uint16_t>(Pick(random, 1, 8));
    const unsigned kind = Pick(random, 0, 2);
    if (kind == 0) {
        layout.Photometric = static_cast<std::uint16_t>(Pick(random, 0, 1));
        layout.Bits = static_cast<std::uint16_t>(PickOf(random, {1u, 2u, 4u, 8u, 16u, 32u}));
        // Signed samples are drawn for 8 bits and up, one time in four; for smaller depths no draw
        // is made, as && stops early.
        layout.Signed = layout.Bits >= 8 && Pick(random, 0, 3) == 0;
        layout.Samples = static_cast<std::uint16_t>(Pick(random, 1, 2));
        // Says what the extra sample is: 0 unspecified, 1 associated alpha, 2 unassociated alpha.
        // For 0 TiffCaseOf expects no alpha channel.
        layout.ExtraKind = static_cast<std::uint16_t>(Pick(random, 0, 2));
    } else if (kind == 1) {
        layout.Photometric = 2;
        layout.Bits = static_cast<std::uint16_t>(PickOf(random, {8u, 16u}));
        layout.Samples = static_cast<std::uint16_t>(Pick(random, 3, 4));
        layout.ExtraKind = static_cast<std::uint16_t>(Pick(random, 0, 2));
    } else {
        layout.Photometric = 3;
        // The depths run from 1 to 8, so indices of 3, 5, 6 and 7 bits cross byte borders.
        layout.Bits = static_cast<std::uint16_t>(Pick(random, 1, 8));
        layout.EightBitMap = Pick(random, 0, 1);
    }
    layout.Separate = layout.Samples > 1 && Pick(random, 0, 1);
    if (Pick(random, 0, 1)) {
        // Tiles of the standard multiples of 16 and, as some writers make them, of any width.
        layout.TileWidth = PickOf(random, {16u, 32u, 1u, 3u, 4u, 5u, 12u, 20u});
        layout.TileHeight = PickOf(random, {16u, 1u, 3u, 7u});
    } else {
        // Heights in the random runs go up to 17 rows, so a picture may fill several strips and
        // leave the last one short: 17 rows in strips of 9 give 9 and 8.
        layout.RowsPerStrip = Pick(random, 1, 9);
    }
    return layout;
}

// A file of the layout with random pixels, and the samples the reader must hand on.
Case TiffCaseOf(TiffLayout layout, int width, int height, Random& random) {
    // The layout is a copy because a palette picture adds its colour map to it. The order of steps
    // matters: the format first, since it gives the channel count, then the pixels as shown, then
    // their stored order, then the file.
    Truth truth;
    truth.Width = width;
    truth.Height = height;
    SampleFormat& format = truth.Format;
    format.Bits = layout.Bits;
    format.Signed = layout.Signed;
    switch (layout.Photometric) {
        case 2:
            // A fourth sample of kind 0 is no alpha: the picture is then expected as plain RGB and
            // the reader must drop that sample.
            format.Kind =
                layout.Samples >= 4 && layout.ExtraKind != 0 ? SampleKind::Rgba : SampleKind::Rgb;
            break;
        case 3: {
            format.Kind = SampleKind::Palette;
            format.PaletteBits = layout.EightBitMap ? 8 : 16;
            // The table has 2^Bits entries, so the samples can use the full range of the depth
            // without an index falling outside it.
            format.Palette =
                RandomPalette(random, std::size_t{1} << layout.Bits, format.PaletteBits, false);
            // A 16-bit map with every entry below 256 would read as an 8-bit one.
            if (!layout.EightBitMap) format.Palette[0].Red = 65535;
            // TIFF keeps a colour map by channel: first the reds of the entries, then the greens,
            // then the blues. Two entries give r0 r1 g0 g1 b0 b1.
            for (int channel = 0; channel < 3; ++channel) {
                for (const PaletteEntry& e : format.Palette)
                    layout.ColourMap.push_back(channel == 0   ? e.Red
                                               : channel == 1 ? e.Green
                                                              : e.Blue);
            }
            break;
        }
        default:
            // A second sample counts as alpha for unsigned grey of 8 or 16 bits; with other
            // depths, signed samples or kind 0 the reader is expected to hand on the grey alone.
            format.Kind = layout.Samples >= 2 && layout.ExtraKind != 0 && !layout.Signed &&
                                  (layout.Bits == 8 || layout.Bits == 16)
                              ? SampleKind::GreyAlpha
                              : SampleKind::Grey;
    }

    // Orientations 5 to 8 store the picture on its side, so width and height change places in the
    // file.
    const bool turned = layout.Orientation >= 5;
    const int storedWidth = turned ? height : width;
    const int storedHeight = turned ? width : height;
    // These are the channels the reader hands on; the file may hold more, layout.Samples per
    // pixel, so the two strides must not be mixed up.
    const unsigned channels = format.Channels();
    truth.Samples =
        RandomSamples(random, std::size_t(width) * std::size_t(height) * channels, layout.Bits);
    // Filled pixel by pixel even for separate planes; TiffFileOf gets the same order either way,
    // with the layout to tell the two apart.
    std::vector<std::uint32_t> stored(std::size_t(storedWidth) * std::size_t(storedHeight) *
                                      layout.Samples);
    // Serves as a mask too: XOR with it turns a sample over, so an 8-bit 200 is stored as 55 where
    // white is 0.
    const std::uint32_t largest = format.Largest();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto [c, r] = StoredPosition(layout.Orientation, x, y, width, height);
            for (unsigned s = 0; s < layout.Samples; ++s) {
                std::uint32_t value = 0;
                if (s < channels) {
                    value = truth.At(x, y, s);
                    // Grey with white at 0 is stored turned over.
                    if (s == 0 && layout.Photometric == 0) value ^= largest;
                } else {
                    // A sample the reader must drop is 0 or the largest at random, so one that
                    // slips into the picture is likely to show as a wrong pixel.
                    value = static_cast<std::uint32_t>(Pick(random, 0, 1)) * largest;
                }
                stored[(std::size_t(r) * std::size_t(storedWidth) + std::size_t(c)) *
                           layout.Samples +
                       s] = value;
            }
        }
    }
    const std::string name =
        "TIFF " + std::string(layout.BigEndian ? "MM" : "II") + " photometric " +
        std::to_string(layout.Photometric) + " " + std::to_string(layout.Bits) + "-bit x" +
        std::to_string(layout.Samples) + (layout.Signed ? " signed" : "") +
        (layout.Separate ? " planar" : "") + " orientation " + std::to_string(layout.Orientation) +
        (layout.TileWidth ? " tiles " + std::to_string(layout.TileWidth) + "x" +
                                std::to_string(layout.TileHeight)
                          : " strips of " + std::to_string(layout.RowsPerStrip)) +
        " " + std::to_string(width) + "x" + std::to_string(height);
    return {name,
            TiffFileOf(layout, static_cast<std::uint32_t>(storedWidth),
                       static_cast<std::uint32_t>(storedHeight), stored),
            truth};
}

// ---- PNG through libspng's encoder ----

Case PngCaseOf(Random& random, int width, int height, bool interlaced) {
    // Interlacing is a parameter and takes no draw here, so that two calls from equal generator
    // states give the same pixels with and without it; InterlacedPngsDeliverThePlainRows depends
    // on this.
    PngImage image;
    image.Width = static_cast<std::uint32_t>(width);
    image.Height = static_cast<std::uint32_t>(height);
    image.Interlaced = interlaced;
    Truth truth;
    truth.Width = width;
    truth.Height = height;
    SampleFormat& format = truth.Format;
    // PNG's colour types: 0 grey, 2 RGB, 3 palette, 4 grey with alpha, 6 RGB with alpha. The
    // permitted depths differ between them, hence the draw of the depth inside the switch.
    image.ColourType = static_cast<std::uint8_t>(PickOf(random, {0u, 2u, 3u, 4u, 6u}));
    switch (image.ColourType) {
        case 0:
            image.BitDepth = static_cast<std::uint8_t>(PickOf(random, {1u, 2u, 4u, 8u, 16u}));
            format.Kind = SampleKind::Grey;
            break;
        case 3: {
            image.BitDepth = static_cast<std::uint8_t>(PickOf(random, {1u, 2u, 4u, 8u}));
            format.Kind = SampleKind::Palette;
            // The palette may be shorter than the depth allows. With 5 colours at 4 bits its size
            // becomes the limit for the samples below, which then stay within 0 to 4 and name no
            // missing colour.
            const std::size_t entries = Pick(random, 1, 1u << image.BitDepth);
            format.Palette = RandomPalette(random, entries, 8, false);
            for (const PaletteEntry& e : format.Palette)
                image.Palette.push_back(RGBColor(static_cast<std::uint8_t>(e.Red),
                                                 static_cast<std::uint8_t>(e.Green),
                                                 static_cast<std::uint8_t>(e.Blue)));
            break;
        }
        default:
            image.BitDepth = static_cast<std::uint8_t>(PickOf(random, {8u, 16u}));
            format.Kind = image.ColourType == 2   ? SampleKind::Rgb
                          : image.ColourType == 4 ? SampleKind::GreyAlpha
                                                  : SampleKind::Rgba;
    }
    format.Bits = image.BitDepth;
    const unsigned channels = format.Channels();
    truth.Samples = RandomSamples(
        random, std::size_t(width) * std::size_t(height) * channels, format.Bits,
        format.Kind == SampleKind::Palette ? static_cast<std::uint32_t>(format.Palette.size()) : 0);
    // Rows in the PNG's layout: packed below 8 bits, 16-bit samples in the machine's order.
    for (int y = 0; y < height; ++y) {
        // Rounded up to whole bytes, because a PNG row starts on a new one: 13 one-bit pixels take
        // (13 + 7) / 8 = 2 bytes.
        Bytes row((std::size_t(width) * channels * format.Bits + 7) / 8, 0);
        for (std::size_t i = 0; i < std::size_t(width) * channels; ++i)
            PutSample(row.data(), format.Bits, i,
                      truth.Samples[std::size_t(y) * std::size_t(width) * channels + i]);
        image.Samples.insert(image.Samples.end(), row.begin(), row.end());
    }
    const std::string name = "PNG colour type " + std::to_string(image.ColourType) + " " +
                             std::to_string(image.BitDepth) + "-bit" +
                             (image.Interlaced ? " interlaced " : " ") + std::to_string(width) +
                             "x" + std::to_string(height);
    return {name, PngFile(image), truth};
}

Case RandomPng(Random& random, int width, int height) {
    const bool interlaced = Pick(random, 0, 1);
    return PngCaseOf(random, width, height, interlaced);
}

// ---- BMP: colour tables of 1-8 bits, run-length coding at 4 and 8, 24 and 16 bits ----

void Little16(Bytes& out, std::uint32_t v) {
    // Low byte first, as BMP stores its numbers: 40 written by Little32 is 28 00 00 00 in hex.
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Little32(Bytes& out, std::uint32_t v) {
    Little16(out, v & 0xFFFF);
    Little16(out, v >> 16);
}

// Run-length codes for one row of indices: runs of one index, literal stretches, and an early
// end of line where the rest of the row is index 0 (skipped pixels read as 0).
void RunLengthRow(Bytes& out, const std::vector<std::uint32_t>& row, unsigned bits) {
    // Trailing zeros are cut off first. A row of nothing but index 0 thus becomes the end-of-line
    // code alone.
    std::size_t end = row.size();
    while (end > 0 && row[end - 1] == 0) --end;
    std::size_t x = 0;
    while (x < end) {
        // A run's length must fit in one byte, hence the stop at 255.
        std::size_t run = 1;
        while (x + run < end && run < 255 && row[x + run] == row[x]) ++run;
        // When fewer than three indices are left they must go out as runs, even of length 1: after
        // a zero byte the values 0, 1 and 2 are codes for end of line, end of bitmap and a jump,
        // not literal lengths.
        if (run >= 3 || end - x < 3) {
            out.push_back(static_cast<std::uint8_t>(run));
            // At 4 bits the byte holds two indices that the run takes in turn, so the same one
            // goes in both halves: index 5 gives 55 in hex.
            out.push_back(static_cast<std::uint8_t>(bits == 8 ? row[x] : row[x] << 4 | row[x]));
            x += run;
            continue;
        }
        // A literal stretch of 3 to 20 indices, padded to whole 16-bit words.
        const std::size_t count = std::min<std::size_t>(end - x, 3 + x % 18);
        // The length varies with x: x = 20 gives 3 + 2 = 5. At least three indices are left at
        // this point, so the cut to end - x cannot bring it below 3.
        out.push_back(0);
        out.push_back(static_cast<std::uint8_t>(count));
        // Five indices at 4 bits take (20 + 7) / 8 = 3 bytes, and the padding below makes it 4.
        Bytes literal((count * bits + 7) / 8, 0);
        for (std::size_t i = 0; i < count; ++i) PutSample(literal.data(), bits, i, row[x + i]);
        if (literal.size() % 2) literal.push_back(0);
        out.insert(out.end(), literal.begin(), literal.end());
        x += count;
    }
    // Two zeros end the line, also after a row written to its last pixel.
    out.push_back(0);
    out.push_back(0);
}

Case RandomBmp(Random& random, int width, int height) {
    Truth truth;
    truth.Width = width;
    truth.Height = height;
    SampleFormat& format = truth.Format;
    const unsigned kind = Pick(random, 0, 7);
    // 0-3 colour tables of 1, 2, 4, 8 bits; 4 RLE4; 5 RLE8; 6 24-bit; 7 16-bit 5-5-5.
    const unsigned bits = kind < 4    ? 1u << kind
                          : kind == 4 ? 4
                          : kind == 5 ? 8
                          : kind == 6 ? 24
                                      : 16;
    const bool rle = kind == 4 || kind == 5;
    // A run-length BMP is stored from the bottom up, so no top-down choice is drawn for it.
    const bool topDown = !rle && Pick(random, 0, 1);
    std::vector<std::uint32_t> stored;  // per pixel: index, or the 24/16-bit value
    if (kind < 6) {
        format.Kind = SampleKind::Palette;
        // Run-length pictures are expected at 8 bits per index even when the codes hold 4, so a
        // 4-bit one gets a table of 256 entries here.
        format.Bits = rle ? 8 : bits;
        format.Palette = RandomPalette(random, Pick(random, 1, 1u << bits), 8, false);
        format.Palette.resize(std::size_t{1} << format.Bits,
                              PaletteEntry{0, 0, 0, 255});  // missing entries draw black
        // The samples use the full depth, not the number of colours drawn, so some pixels may name
        // an entry that was filled up with black.
        truth.Samples = RandomSamples(random, std::size_t(width) * std::size_t(height), bits);
        stored = truth.Samples;
    } else {
        format.Kind = SampleKind::Rgb;
        format.Bits = 8;
        // For 5-5-5 the values stop at 15 bits, which leaves the top bit of the 16 at 0.
        const std::vector<std::uint32_t> values =
            RandomSamples(random, std::size_t(width) * std::size_t(height), kind == 6 ? 24 : 15);
        // The value is stored whole and split here into the channels to expect. Red sits on top:
        // bits 16 to 23 at 24 bits, bits 10 to 14 at 5-5-5.
        for (std::uint32_t v : values) {
            stored.push_back(v);
            for (unsigned c = 0; c < 3; ++c) {
                // 24-bit stores blue, green, red; 5-5-5 scales each channel to 0-255, rounded.
                const std::uint32_t channel =
                    kind == 6 ? (v >> (16 - 8 * c)) & 0xFF : ((v >> (10 - 5 * c)) & 31);
                // Adding 15 before dividing by 31 rounds to the nearest: 16 gives (4080 + 15) / 31
                // = 132, where plain division would give 131.
                truth.Samples.push_back(kind == 6 ? channel : (channel * 255 + 15) / 31);
            }
        }
    }

    Bytes pixels;
    for (int i = 0; i < height; ++i) {
        // i counts the file's rows and y the shown ones: bottom-up, the first of 5 rows in the
        // file is shown row 4.
        const int y = topDown ? i : height - 1 - i;
        std::vector<std::uint32_t> row(stored.begin() + static_cast<long>(y) * width,
                                       stored.begin() + static_cast<long>(y + 1) * width);
        if (rle) {
            RunLengthRow(pixels, row, bits);
            continue;
        }
        // BMP rows are padded to whole 32-bit words: 7 pixels of 24 bits are 168 bits, which take
        // 6 words or 24 bytes.
        Bytes packed((std::size_t(width) * bits + 31) / 32 * 4, 0);
        for (std::size_t x = 0; x < row.size(); ++x) {
            if (bits == 24) {
                packed[3 * x] = static_cast<std::uint8_t>(row[x]);
                packed[3 * x + 1] = static_cast<std::uint8_t>(row[x] >> 8);
                packed[3 * x + 2] = static_cast<std::uint8_t>(row[x] >> 16);
            } else if (bits == 16) {
                packed[2 * x] = static_cast<std::uint8_t>(row[x]);
                packed[2 * x + 1] = static_cast<std::uint8_t>(row[x] >> 8);
            } else {
                PutSample(packed.data(), bits, x, row[x]);
            }
        }
        pixels.insert(pixels.end(), packed.begin(), packed.end());
    }
    if (rle) {
        // Zero and one mark the end of the bitmap, once after the last row.
        pixels.push_back(0);
        pixels.push_back(1);
    }
    const std::uint32_t tableEntries = kind < 6 ? 1u << bits : 0;
    // The file header takes 14 bytes, the info header 40 and a colour 4, so a picture with an
    // 8-bit table starts its pixels at 54 + 1024 = 1078.
    const std::uint32_t dataStart = 14 + 40 + 4 * tableEntries;
    Bytes file = {'B', 'M'};
    Little32(file, dataStart + static_cast<std::uint32_t>(pixels.size()));
    Little32(file, 0);
    Little32(file, dataStart);
    Little32(file, 40);
    Little32(file, static_cast<std::uint32_t>(width));
    // A negative height marks rows stored from the top down; the cast keeps its two's-complement
    // bits.
    Little32(file, static_cast<std::uint32_t>(topDown ? -height : height));
    Little16(file, 1);
    Little16(file, bits);
    // The compression field: 2 is 4-bit run-length, 1 is 8-bit run-length, 0 is none.
    Little32(file, kind == 4 ? 2 : kind == 5 ? 1 : 0);
    Little32(file, static_cast<std::uint32_t>(pixels.size()));
    Little32(file, 2835);
    Little32(file, 2835);
    // A colour count of 0 means the full 2^bits entries, so the table below has to be written to
    // that length.
    Little32(file, 0);
    Little32(file, 0);
    const std::size_t written = kind < 6 ? format.Palette.size() : 0;
    // The second limit matters for 4-bit run-length pictures: their palette was widened to 256
    // entries, but the file's table has 16.
    for (std::size_t i = 0; i < written && i < tableEntries; ++i) {
        const PaletteEntry& e = format.Palette[i];
        file.insert(file.end(),
                    {static_cast<std::uint8_t>(e.Blue), static_cast<std::uint8_t>(e.Green),
                     static_cast<std::uint8_t>(e.Red), 0});
    }
    file.insert(file.end(), pixels.begin(), pixels.end());
    const std::string name = "BMP " + std::to_string(bits) + "-bit" + (rle ? " RLE" : "") +
                             (topDown ? " top-down " : " ") + std::to_string(width) + "x" +
                             std::to_string(height);
    return {name, file, truth};
}

// ---- checks ----

void ExpectDecodedAsWritten(const Case& c, int limitWidth, int limitHeight) {
    SCOPED_TRACE(c.Name + ", kept " + std::to_string(limitWidth) + "x" +
                 std::to_string(limitHeight));
    const MemoryByteSource source(c.File.data(), c.File.size());
    RecordingSink sink;
    try {
        DecodeImage(source, sink, limitWidth, limitHeight);
    } catch (const Exception& error) {
        // FAIL returns from this function alone; RunRandomCases looks for the failure afterwards
        // and stops there.
        FAIL() << "refused: " << error.what();
    }
    const Truth& truth = c.Expected;
    ASSERT_EQ(sink.begins, 1);
    ASSERT_EQ(sink.ends, 1);
    ASSERT_EQ(sink.Extent.Width, truth.Width);
    ASSERT_EQ(sink.Extent.Height, truth.Height);
    // The limits are a minimum for what is kept, not an exact size: a reader may hand on more, up
    // to the whole image, and the extra pixels are checked like the rest.
    ASSERT_GE(sink.Extent.KeptWidth, std::min(limitWidth, truth.Width));
    ASSERT_GE(sink.Extent.KeptHeight, std::min(limitHeight, truth.Height));
    ASSERT_LE(sink.Extent.KeptWidth, truth.Width);
    ASSERT_LE(sink.Extent.KeptHeight, truth.Height);
    ASSERT_EQ(sink.Format.Kind, truth.Format.Kind);
    ASSERT_EQ(sink.Format.Bits, truth.Format.Bits);
    ASSERT_EQ(sink.Format.Signed, truth.Format.Signed);
    if (truth.Format.Kind == SampleKind::Palette) {
        ASSERT_EQ(sink.Format.PaletteBits, truth.Format.PaletteBits);
        // The two tables may differ in length, so the entries both have are compared; alpha is
        // left out.
        const std::size_t entries =
            std::min(sink.Format.Palette.size(), truth.Format.Palette.size());
        for (std::size_t i = 0; i < entries; ++i) {
            const PaletteEntry &got = sink.Format.Palette[i], &want = truth.Format.Palette[i];
            ASSERT_EQ(std::tie(got.Red, got.Green, got.Blue),
                      std::tie(want.Red, want.Green, want.Blue))
                << "palette entry " << i;
        }
    }
    const unsigned channels = truth.Format.Channels();
    for (int y = 0; y < sink.Extent.KeptHeight; ++y) {
        for (int x = 0; x < sink.Extent.KeptWidth; ++x) {
            // The sink's rows are as wide as the kept part, not as the image, so this index must
            // not use truth.Width.
            const std::size_t pixel =
                std::size_t(y) * std::size_t(sink.Extent.KeptWidth) + std::size_t(x);
            ASSERT_EQ(sink.Deliveries[pixel], 1) << "pixel " << x << ", " << y;
            for (unsigned ch = 0; ch < channels; ++ch) {
                ASSERT_EQ(sink.Samples[pixel * channels + ch], truth.At(x, y, ch))
                    << "pixel " << x << ", " << y << " channel " << ch;
            }
        }
    }
}

// The rule applied pixel by pixel to the written samples: the plain reference for the object
// sink's table, word and vector paths.
bool IsObjectByRule(const Truth& truth, const ObjectRule& rule, int x, int y) {
    const SampleFormat& f = truth.Format;
    // Judges one channel on its own scale. Without a threshold just the exact end counts: at 8
    // bits 255 is white and 254 is not.
    const auto test = [&](std::uint64_t value, std::uint64_t largest) {
        // A channel scaled to the 8-bit scale for the threshold; exact ends without one.
        if (!rule.Threshold)
            return rule.Colour == ObjectColour::Black ? value == 0 : value == largest;
        // Above 8 bits the threshold is scaled up and the value left alone, so no digits of the
        // value are lost: at 16 bits 65535 / 255 = 257, and 128 becomes 32896.
        const std::uint64_t limit =
            largest == 255 || largest < 255
                ? static_cast<std::uint64_t>(*rule.Threshold)
                : static_cast<std::uint64_t>(*rule.Threshold) * (largest / 255);
        // Below 8 bits the value is scaled up instead: a 4-bit 7 becomes 7 * 255 / 15 = 119, under
        // a threshold of 128.
        if (largest < 255) value = value * 255 / largest;
        return rule.Colour == ObjectColour::Black ? value <= limit : value >= limit;
    };
    if (f.Kind == SampleKind::Palette) {
        const std::uint32_t index = truth.At(x, y, 0);
        const PaletteEntry entry =
            index < f.Palette.size() ? f.Palette[index] : PaletteEntry{0, 0, 0, 0};
        const std::uint64_t largest = f.PaletteBits == 16 ? 65535 : 255;
        // Red, green and blue must pass together, so without a threshold pure red is neither black
        // nor white.
        return test(entry.Red, largest) && test(entry.Green, largest) && test(entry.Blue, largest);
    }
    const std::uint64_t largest = f.Largest();
    const auto channel = [&](unsigned c) {
        std::uint64_t v = truth.At(x, y, c);
        // Signed grey runs from its most negative value (black) to its largest (white).
        if (f.Signed) v ^= std::uint64_t{1} << (f.Bits - 1);
        return v;
    };
    // Alpha plays no part, here or in the grey case below.
    if (f.Kind == SampleKind::Rgb || f.Kind == SampleKind::Rgba)
        return test(channel(0), largest) && test(channel(1), largest) && test(channel(2), largest);
    return test(channel(0), largest);
}

void ExpectPlaneByRule(const Case& c, const ObjectRule& rule, int limitWidth, int limitHeight) {
    SCOPED_TRACE(c.Name + ", rule " + (rule.Colour == ObjectColour::Black ? "black" : "white") +
                 (rule.Threshold ? " threshold " + std::to_string(*rule.Threshold) : ""));
    const MemoryByteSource source(c.File.data(), c.File.size());
    const DecodedMask mask = DecodeMask(source, rule, limitWidth, limitHeight);
    const Truth& truth = c.Expected;
    const int width = std::min(limitWidth, truth.Width),
              height = std::min(limitHeight, truth.Height);
    ObjectPlane expected(width, height);
    bool beyond = false;
    // The loop runs over the whole picture, past the plane as well, to learn whether an object
    // lies outside it.
    for (int y = 0; y < truth.Height; ++y) {
        for (int x = 0; x < truth.Width; ++x) {
            const bool object = IsObjectByRule(truth, rule, x, y);
            if (x < width && y < height) {
                expected.Set(x, y, object);
            } else {
                beyond = beyond || object;
            }
        }
    }
    ASSERT_EQ(mask.Plane, expected);
    // No value means the reader could not tell, which is allowed; a value that is given must be
    // right.
    if (mask.ObjectBeyondPlane) {
        EXPECT_EQ(*mask.ObjectBeyondPlane, beyond);
    }
}

Case RandomTiff(Random& random, int width, int height) {
    return TiffCaseOf(RandomTiffLayout(random), width, height, random);
}

using CaseMaker = Case (*)(Random&, int, int);

void RunRandomCases(CaseMaker make, unsigned seed, int count) {
    // A generator of its own for the run keeps the tests from shifting one another's cases.
    Random random(seed);
    const ObjectRule rules[] = {{ObjectColour::Black, {}},
                                {ObjectColour::White, {}},
                                {ObjectColour::White, 128},
                                {ObjectColour::Black, 77}};
    for (int i = 0; i < count; ++i) {
        // Odd sizes from a single pixel up to rows of more than one 64-bit word.
        const int width = static_cast<int>(PickOf(random, {1u, 2u, 7u, 13u, 64u, 65u, 70u}));
        const int height = static_cast<int>(PickOf(random, {1u, 2u, 5u, 9u, 17u}));
        const Case c = make(random, width, height);
        ExpectDecodedAsWritten(c, INT_MAX, INT_MAX);
        // The limits go from 0 up to the full size, so both an empty part and an uncropped one can
        // come up.
        const int limitWidth = static_cast<int>(Pick(random, 0, static_cast<unsigned>(width)));
        const int limitHeight = static_cast<int>(Pick(random, 0, static_cast<unsigned>(height)));
        ExpectDecodedAsWritten(c, limitWidth, limitHeight);
        const ObjectRule& rule = rules[Pick(random, 0, 3)];
        ExpectPlaneByRule(c, rule, INT_MAX, INT_MAX);
        ExpectPlaneByRule(c, rule, limitWidth, limitHeight);
        // A fatal assertion in a helper ends the helper alone; without this stop, the cases after
        // a broken one would still run and bury it in further failures.
        if (testing::Test::HasFatalFailure()) return;
    }
}

// Layouts that once went wrong, each pinned: tiles whose rows start within a byte, palettes of
// depths that straddle bytes, every orientation on the 1-bit, 8-bit and 4-bit paths, separate
// planes with white at 0 or an unassociated alpha.
TEST(DecodeDifferential, TiffLayoutsPinned) {
    std::vector<TiffLayout> layouts;
    // At one bit per pixel these widths are no multiple of 8, so the second tile begins in the
    // middle of a byte, at pixel 4, 12 or 20.
    for (const std::uint32_t tileWidth : {4u, 12u, 20u}) {
        TiffLayout bilevel;
        bilevel.Bits = 1;
        bilevel.TileWidth = tileWidth;
        bilevel.TileHeight = 16;
        layouts.push_back(bilevel);
    }
    // At 4 bits a tile 3 wide puts the next one at bit 12, half way through a byte; a width of 4
    // puts it on a byte border.
    for (const std::uint32_t tileWidth : {3u, 4u}) {
        TiffLayout palette;
        palette.Photometric = 3;
        palette.Bits = 4;
        palette.TileWidth = tileWidth;
        palette.TileHeight = 16;
        layouts.push_back(palette);
    }
    // None of these depths divides 8: the third 3-bit index takes bits 6 to 8, across two bytes.
    for (const std::uint16_t bits : std::initializer_list<std::uint16_t>{3, 5, 6, 7}) {
        TiffLayout palette;
        palette.Photometric = 3;
        palette.Bits = bits;
        palette.RowsPerStrip = 64;
        layouts.push_back(palette);
    }
    for (const std::uint16_t bits : std::initializer_list<std::uint16_t>{1, 4, 8}) {
        for (std::uint16_t orientation = 1; orientation <= 8; ++orientation) {
            TiffLayout turned;
            turned.Bits = bits;
            turned.Orientation = orientation;
            // 64 rows exceed both 23 and 37, so the picture is a single strip even when it is
            // stored on its side.
            turned.RowsPerStrip = 64;
            layouts.push_back(turned);
        }
    }
    TiffLayout whiteAtZero;
    whiteAtZero.Photometric = 0;
    whiteAtZero.Samples = 2;
    whiteAtZero.Separate = true;
    whiteAtZero.RowsPerStrip = 5;
    TiffLayout unassociated;
    unassociated.Photometric = 2;
    unassociated.Samples = 4;
    unassociated.Separate = true;
    unassociated.ExtraKind = 2;
    unassociated.RowsPerStrip = 5;
    layouts.push_back(whiteAtZero);
    layouts.push_back(unassociated);
    // The layouts are fixed; the seed decides just the pixels and palettes.
    Random random(7);
    for (const TiffLayout& layout : layouts) {
        // Neither 37 nor 23 is a multiple of a tile size above, which leaves partial tiles at the
        // right and lower edges.
        const Case c = TiffCaseOf(layout, 37, 23, random);
        ExpectDecodedAsWritten(c, INT_MAX, INT_MAX);
        ExpectDecodedAsWritten(c, 30, 11);
        ExpectPlaneByRule(c, {ObjectColour::White, 128}, INT_MAX, INT_MAX);
    }
}

// Kinds read through libtiff's RGBA conversion (here CMYK, white where no ink) take the file's
// orientation like every other: stored rows come in 64-row chunks, none turned over on its own.
TEST(DecodeDifferential, RgbaPathTakesEveryOrientation) {
    Random random(11);
    // 150 rows make chunks of 64, 64 and 22 where the axes are kept; orientations 5 to 8 store 19
    // rows, which fit in one.
    const int width = 19, height = 150;
    for (std::uint16_t orientation = 1; orientation <= 8; ++orientation) {
        Truth truth;
        truth.Width = width;
        truth.Height = height;
        truth.Format.Kind = SampleKind::Rgba;
        truth.Format.Bits = 8;
        const bool turned = orientation >= 5;
        const int storedWidth = turned ? height : width, storedHeight = turned ? width : height;
        std::vector<std::uint32_t> stored(std::size_t(storedWidth) * std::size_t(storedHeight) * 4,
                                          0);
        // One bit per ink, none or full. Ink 1 is stored as 255 and shown as 0, ink 0 is stored as
        // 0 and shown as 255, so the expected colours involve no rounding.
        const std::vector<std::uint32_t> ink =
            RandomSamples(random, std::size_t(width) * std::size_t(height) * 3, 1);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const auto [c, r] = StoredPosition(orientation, x, y, width, height);
                for (unsigned ch = 0; ch < 3; ++ch) {
                    const std::uint32_t inked =
                        ink[(std::size_t(y) * width + std::size_t(x)) * 3 + ch];
                    stored[(std::size_t(r) * std::size_t(storedWidth) + std::size_t(c)) * 4 + ch] =
                        inked * 255;
                    // Added in shown order, row by row, while the stored sample above goes to its
                    // turned place.
                    truth.Samples.push_back(255 - inked * 255);
                }
                truth.Samples.push_back(255);
            }
        }
        TiffLayout cmyk;
        cmyk.Photometric = 5;
        cmyk.Samples = 4;
        cmyk.Orientation = orientation;
        // 7 does not divide 64, so a chunk border falls within a strip.
        cmyk.RowsPerStrip = 7;
        const Case c{"TIFF CMYK orientation " + std::to_string(orientation),
                     TiffFileOf(cmyk, static_cast<std::uint32_t>(storedWidth),
                                static_cast<std::uint32_t>(storedHeight), stored),
                     truth};
        ExpectDecodedAsWritten(c, INT_MAX, INT_MAX);
        ExpectDecodedAsWritten(c, 10, 100);
    }
}

// Interlaced PNGs of one row (whose last pass is not the seventh) in every colour type.
TEST(DecodeDifferential, OneRowInterlacedPngs) {
    Random random(3);
    for (int i = 0; i < 40; ++i) {
        // The width decides which passes have pixels. In a single row pass 1 starts at column 0,
        // pass 6 at column 1, pass 4 at column 2 and pass 2 at column 4, while passes 3, 5 and 7
        // have none. At width 1 the first pass is also the last.
        const int width = static_cast<int>(Pick(random, 1, 20));
        const Case c = PngCaseOf(random, width, 1, true);
        ExpectDecodedAsWritten(c, INT_MAX, INT_MAX);
    }
}

// Every call a decoder makes to Row, with the samples of the pixels it names.
struct Delivery {
    int Y = 0;
    int First = 0;
    int Step = 0;
    std::vector<std::uint32_t> Samples;
    // Compares the row, the pixel pattern and the samples, so the same pixels sent in another way
    // count as different.
    bool operator==(const Delivery&) const = default;
};

// Keeps the calls apart and in order, where RecordingSink merges them into one picture and does
// not show how the rows came.
class DeliveryLog : public RowSink {
  public:
    void Begin(const ImageExtent& extent, const SampleFormat& format) override {
        extent_ = extent;
        format_ = format;
    }
    void Row(const SampleRow& row) override {
        Delivery delivery{row.Y, row.First, row.Step, {}};
        const unsigned channels = format_.Channels();
        for (int x = row.First; x < extent_.KeptWidth; x += row.Step) {
            for (unsigned c = 0; c < channels; ++c) {
                delivery.Samples.push_back(SampleAt(row.Samples, format_.Bits,
                                                    static_cast<std::size_t>(x) * channels + c));
            }
        }
        Deliveries.push_back(std::move(delivery));
    }
    std::vector<Delivery> Deliveries;

  private:
    ImageExtent extent_;
    SampleFormat format_;
};

std::vector<Delivery> DeliveriesOf(const Bytes& file) {
    const MemoryByteSource source(file.data(), file.size());
    DeliveryLog log;
    DecodeImage(source, log);
    return log.Deliveries;
}

// An interlaced PNG hands on the very rows the same pixels give without interlacing: each row
// once, whole, in order, so that whatever counts rows (the photo test, the label hint) sees
// every pixel of every row.
TEST(DecodeDifferential, InterlacedPngsDeliverThePlainRows) {
    Random random(20261231);
    for (int i = 0; i < 300; ++i) {
        // Interlacing repeats its pattern over 8 x 8 pixels, so sizes below, at and just above 8
        // give pictures in which some passes are empty or cut short.
        const int width = static_cast<int>(PickOf(random, {1u, 2u, 3u, 5u, 8u, 9u, 13u, 70u}));
        const int height = static_cast<int>(PickOf(random, {1u, 2u, 3u, 4u, 5u, 8u, 9u, 17u}));
        // A copy of the generator's state: both calls below then draw the same colours, depth and
        // pixels. The second uses up the copy, so random moves on by one picture per round.
        Random same = random;
        const Case interlaced = PngCaseOf(random, width, height, true);
        const Case plain = PngCaseOf(same, width, height, false);
        const std::vector<Delivery> rows = DeliveriesOf(plain.File);
        // The plain file is the yardstick for the other, so it is first held to one call per row.
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(height)) << plain.Name;
        ASSERT_EQ(DeliveriesOf(interlaced.File), rows) << interlaced.Name;
    }
}

TEST(DecodeDifferential, TiffFilesGiveTheirWrittenPixels) {
    // A case is decoded four times, whole and cut, for the samples and for the plane, so 600 cases
    // make 2400 decodings.
    RunRandomCases(RandomTiff, 20261215, 600);
}

TEST(DecodeDifferential, PngFilesGiveTheirWrittenPixels) {
    RunRandomCases(RandomPng, 4242, 300);
}

TEST(DecodeDifferential, BmpFilesGiveTheirWrittenPixels) {
    RunRandomCases(RandomBmp, 1717, 300);
}

}  // namespace

namespace {

// An interlaced PNG is decoded whole whatever is kept, so it tells whether an object lies off
// the plane and a caller need not decode it again; a plain one stops after the rows kept and
// cannot tell.
TEST(DecodeMask, ObjectBeyondThePlaneKnownWhenDecodedWhole) {
    // 8 x 3 grey: black only at (6, 2), outside a 4 x 2 plane.
    Bytes samples(24, 255);
    // Index 22: column 6 is right of the plane and row 2 is below it.
    samples[2 * 8 + 6] = 0;
    for (const bool interlaced : {true, false}) {
        const Bytes file = PngFile({8, 3, 0, 8, interlaced, {}, samples});
        const MemoryByteSource source(file.data(), file.size());
        // The default rule takes exact black, so the white pixels inside the plane leave it empty.
        const DecodedMask cut = DecodeMask(source, {}, 4, 2);
        EXPECT_EQ(cut.Plane, ObjectPlane(4, 2)) << interlaced;
        // An empty optional is not the same as false: it says that the plain file was not read far
        // enough to tell, not that no object is there.
        EXPECT_EQ(cut.ObjectBeyondPlane, interlaced ? std::optional<bool>(true) : std::nullopt);
        const DecodedMask whole = DecodeMask(source, {}, INT_MAX, INT_MAX);
        EXPECT_EQ(whole.ObjectBeyondPlane, std::optional<bool>(false)) << interlaced;
    }
}

}  // namespace

namespace {

// Only "II*\0" and "MM\0*" begin a TIFF file; one byte order or the other, never a mix.
TEST(SniffImageKind, TiffInEitherByteOrder) {
    // Signatures with a zero byte need their length given: built from the text alone, the string
    // would end at the zero and the second one would shrink to MM. The last case differs from
    // PNG's signature in its eighth byte alone.
    const std::pair<std::string, ImageKind> cases[] = {
        {std::string("II*\0", 4), ImageKind::Tiff},
        {std::string("MM\0*", 4), ImageKind::Tiff},
        {std::string("MM*\0", 4), ImageKind::Unknown},
        {std::string("II\0*", 4), ImageKind::Unknown},
        {std::string("IM*\0", 4), ImageKind::Unknown},
        {"BM", ImageKind::Bmp},
        {"\x89PNG\r\n\x1A\n", ImageKind::Png},
        {"\x89PNG\r\n\x1A\r", ImageKind::Unknown},
    };
    for (const auto& [signature, kind] : cases) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(signature.data());
        EXPECT_EQ(SniffImageKind(bytes, signature.size()), kind) << signature;
    }
}

// A colour map whose every value is below 256 holds 8-bit colours (as some writers store them):
// its 255 is white. Read at 16 bits it would be a dark grey.
TEST(DecodeMask, EightBitValuedColourMapIsReadAtEightBits) {
    TiffLayout layout;
    layout.Photometric = 3;
    layout.Bits = 1;
    // Reds, greens and blues in turn: entry 0 is (0, 0, 0) and entry 1 is (255, 255, 255).
    layout.ColourMap = {0, 255, 0, 255, 0, 255};
    const Bytes file = TiffFileOf(layout, 2, 1, {0, 1});
    const MemoryByteSource source(file.data(), file.size());
    ObjectPlane white(2, 1);
    white.Set(1, 0);
    EXPECT_EQ(DecodeMask(source, {ObjectColour::White, {}}, INT_MAX, INT_MAX).Plane, white);
    // The same two colours on the 16-bit scale must give the same plane.
    layout.ColourMap = {0, 65535, 0, 65535, 0, 65535};
    const Bytes wide = TiffFileOf(layout, 2, 1, {0, 1});
    const MemoryByteSource wideSource(wide.data(), wide.size());
    EXPECT_EQ(DecodeMask(wideSource, {ObjectColour::White, {}}, INT_MAX, INT_MAX).Plane, white);
}

// A 5-6-5 BMP channel is scaled to 0-255 rounded to the nearest: 16 of 31 is 131.6, so 132,
// and grey (132, 132, 132) stored as red 16, green 33, blue 16 meets a threshold of 132 but not
// of 133.
TEST(DecodeMask, SixteenBitBmpChannelsRoundAtTheThreshold) {
    const Picture picture{2, 1, {RGBColor(132, 132, 132), clBlack}};
    const Bytes file = BmpFile(picture, BmpKind::Bitfields565);
    const MemoryByteSource source(file.data(), file.size());
    ObjectPlane first(2, 1);
    first.Set(0, 0);
    // Green 33 of 63 scales to 134 and would pass 133 as well, so red and blue at 132 decide: the
    // pixel is in at 132 and out at 133.
    EXPECT_EQ(DecodeMask(source, {ObjectColour::White, 132}, INT_MAX, INT_MAX).Plane, first);
    EXPECT_EQ(DecodeMask(source, {ObjectColour::White, 133}, INT_MAX, INT_MAX).Plane,
              ObjectPlane(2, 1));
}

}  // namespace
