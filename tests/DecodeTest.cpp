// Mask files of every kind decoded into object planes: one small lesion in every format gives
// one plane; rules, thresholds, limits, bombs and faulty files.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "DecodeFixtures.h"
#include "DecodedMask.h"
#include "MaskFixtures.h"

namespace {

// A ring with a hole holding one pixel, a piece touching the top-left corner and one touching
// the bottom and right edges; 13 columns, so rows end within a byte and within a 64-bit word.
const std::vector<std::string> kLesion = {
    "#............",  //
    "##...........",  //
    "....#####....",  //
    "...#######...",  //
    "...##...##...",  //
    "...##.#.##...",  //
    "...##...##...",  //
    "....#####....",  //
    "..........###",  //
};
// Has to equal the length of the rows in kLesion, as kHeight has to equal their number. The
// fixtures pass these two as the image size while Values takes its samples from the rows
// themselves, so a change to the picture must change the constants with it.
constexpr int kWidth = 13;
constexpr int kHeight = 9;

// The width comes from the first row, so the list must not be empty and each row must be at least
// that long. Only '#' pixels are set; the others count on a new plane starting with its bits
// clear.
ObjectPlane PlaneFromRows(const std::vector<std::string>& rows) {
    ObjectPlane plane(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < plane.Height(); ++y) {
        for (int x = 0; x < plane.Width(); ++x) {
            if (rows[y][x] == '#') plane.Set(x, y);
        }
    }
    return plane;
}

// One value per pixel of the lesion: `object` for its pixels, `background` for the others.
std::vector<unsigned> Values(unsigned object, unsigned background,
                             const std::vector<std::string>& rows = kLesion) {
    // The rows follow one another without padding. Formats with less than 8 bits a sample need
    // PackRows afterwards, which starts each row on a new byte.
    std::vector<unsigned> values;
    for (const std::string& row : rows) {
        for (char c : row) values.push_back(c == '#' ? object : background);
    }
    return values;
}

// The same values, each repeated for every sample of a pixel.
std::vector<unsigned> Repeated(const std::vector<unsigned>& values, int samples) {
    // Samples of one pixel stay side by side: the values 0, 255 with three samples become 0, 0, 0,
    // 255, 255, 255, the interleaved order of RGB.
    std::vector<unsigned> out;
    for (unsigned v : values) out.insert(out.end(), static_cast<std::size_t>(samples), v);
    return out;
}

// Each value is narrowed to one byte, so it must not exceed 255. Wider samples go through
// Samples16 and narrower ones through PackRows.
Bytes ToBytes(const std::vector<unsigned>& values) {
    return Bytes(values.begin(), values.end());
}

// Fills PngImage by position, so the list must follow the order of its fields. The size is fixed
// to the lesion's; interlacing and the palette start off and empty, and Interlaced and WithPalette
// add them afterwards.
PngImage Png(std::uint8_t colourType, std::uint8_t depth, Bytes samples) {
    return {kWidth, kHeight, colourType, depth, false, {}, std::move(samples)};
}

// Also filled by position. The 0 is TileSize, which means strips, and SampleFormat is left out at
// the end and so keeps its default of unsigned samples.
TiffImage Tiff(std::uint16_t bits, std::uint16_t samplesPerPixel, std::uint16_t photometric,
               std::uint16_t compression, Bytes samples) {
    return {kWidth,      kHeight, bits, samplesPerPixel,   photometric,
            compression, 0,       {},   std::move(samples)};
}

// An empty result means that the file decoded. Only Exception is turned into text; a throw of
// another type leaves this function and fails the calling test. The INT_MAX limits leave the plane
// uncut.
std::string ErrorOf(const std::string& path, const ObjectRule& rule = {}) {
    try {
        DecodeMaskFile(path, rule, INT_MAX, INT_MAX);
    } catch (const Exception& error) {
        return error.what();
    }
    return "";
}

// Counts whole words and not single pixels, so it is right only while the bits beyond Width in the
// last word of a row stay clear. In a plane 13 wide that is 51 of the 64 bits.
int ObjectPixels(const ObjectPlane& plane) {
    int count = 0;
    for (int y = 0; y < plane.Height(); ++y) {
        for (std::size_t w = 0; w < plane.WordsPerRow(); ++w)
            count += std::popcount(plane.Row(y)[w]);
    }
    return count;
}

// Every format writes the lesion black on white; each file is written by its case.
using FileWriter = std::function<std::string(const TemporaryFolder&)>;

// The kind is captured by value because the writer runs after this function has returned. Cases
// share a file name within the folder, so a test decodes each file before it runs the next writer.
FileWriter BmpCase(BmpKind kind) {
    return [kind](const TemporaryFolder& folder) {
        return folder.Write("lesion.bmp", BmpFile(PictureFromRows(kLesion), kind));
    };
}
FileWriter OneBitBmpCase(bool topDown) {
    return [topDown](const TemporaryFolder& folder) {
        // OneBitBmp takes a list of black pixels and not a Picture, so the lesion is turned into
        // coordinates here, x before y.
        Mask mask{kWidth, kHeight, {}};
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (kLesion[y][x] == '#') mask.Black.emplace_back(x, y);
            }
        }
        return folder.Write("lesion.bmp", OneBitBmp(mask, topDown));
    };
}
FileWriter PngCase(PngImage image) {
    return [image](const TemporaryFolder& folder) {
        // A name that says nothing: the kind comes from the signature.
        return folder.Write("lesion.dat", PngFile(image));
    };
}
FileWriter TiffCase(TiffImage image) {
    return [image](const TemporaryFolder& folder) {
        // WriteTiffFile writes to a path itself and does not hand back bytes, so the path is made
        // first and then returned for decoding.
        const std::string path = folder.File("lesion.tif");
        WriteTiffFile(path, image);
        return path;
    };
}

// Takes the image by value and returns the changed copy, so this, WithPalette and Tiled can be
// wrapped around a Png or Tiff call inside one table entry.
PngImage Interlaced(PngImage image) {
    image.Interlaced = true;
    return image;
}
PngImage WithPalette(PngImage image, std::vector<TColor> palette) {
    image.Palette = std::move(palette);
    return image;
}
TiffImage Tiled(TiffImage image) {
    // TIFF wants tile sides in multiples of 16, so 16 is the smallest. One such tile is larger
    // than the 13 x 9 lesion: 3 columns and 7 rows of it lie outside the image, and the decoder
    // has to drop them.
    image.TileSize = 16;
    return image;
}
TiffImage WithPalette(TiffImage image, std::vector<TColor> palette) {
    image.Palette = std::move(palette);
    return image;
}

// Grey + alpha and RGBA with varied alpha, transparent on the object: alpha is ignored.
Bytes WithAlpha(const std::vector<unsigned>& values, int colourSamples) {
    Bytes bytes;
    for (std::size_t i = 0; i < values.size(); ++i) {
        for (int s = 0; s < colourSamples; ++s)
            bytes.push_back(static_cast<std::uint8_t>(values[i]));
        // Value 0 is taken to be the object, so this suits black lesions only. A decoder that
        // blended over white would lose the lesion altogether. Elsewhere alpha is i * 37 modulo
        // 256, such as 37 for pixel 1 and 3 for pixel 7; as 37 is odd and i stays below 256, no
        // background pixel gets 0.
        bytes.push_back(values[i] == 0 ? 0 : static_cast<std::uint8_t>(i * 37));
    }
    return bytes;
}

// CMYK with black ink only: 255 for the object, 0 (no ink, white) elsewhere.
Bytes CmykBlackInk(const std::vector<unsigned>& ink) {
    Bytes bytes;
    // The four samples of a pixel lie together in the order cyan, magenta, yellow, black, and the
    // first three stay 0.
    for (unsigned k : ink) bytes.insert(bytes.end(), {0, 0, 0, static_cast<std::uint8_t>(k)});
    return bytes;
}

// A NumPy array of the values (object, background) row after row, in the layout.
FileWriter NpyCase(unsigned object, unsigned background, NpyLayout layout) {
    return [=](const TemporaryFolder& folder) {
        // Unsigned values hold the 4294967295 used by the int64 case, which a signed 32-bit type
        // could not. They are then widened to the 64-bit integers that NpyFile takes for each
        // element type.
        const std::vector<unsigned> values = Values(object, background);
        return folder.Write("lesion.npy",
                            NpyFile(std::vector<std::int64_t>(values.begin(), values.end()), kWidth,
                                    kHeight, layout));
    };
}

// An entry holds the recipe for a file and not the file: nothing is written until a test calls
// `write` with its own folder. The name labels failures, and TruncatedAndCorruptFilesGiveErrors
// also picks its cases by it.
struct FormatCase {
    const char* name;
    FileWriter write;
};

// Each entry must decode to kLesion under the default rule, so the object's sample depends on the
// layout: 0 where low values are dark, the highest value for MinIsWhite, and the index of black
// for a palette. An entry added here is picked up by both the full and the cut-plane test.
std::vector<FormatCase> BlackLesionFiles() {
    // No pixel uses the grey at index 1. It puts black at index 2, so these images need at least
    // two bits a pixel.
    const std::vector<TColor> whiteGreyBlack = {clWhite, RGBColor(128, 128, 128), clBlack};
    const Bytes grey8 = ToBytes(Values(0, 255));
    // The background has index 0 and the object index 2. If the index were taken for a grey level,
    // the background would count as black and the plane would come out wrong.
    const Bytes paletteIndices = ToBytes(Values(2, 0));
    // The numbers given to Tiff are bits, samples per pixel, photometric and compression in that
    // order: Tiff(8, 1, 0, 5, ...) is 8-bit grey, MinIsWhite, LZW. The first two given to Png are
    // colour type and depth.
    return {
        {"BMP 1 bit", OneBitBmpCase(false)},
        {"BMP 1 bit top-down", OneBitBmpCase(true)},
        {"BMP 4 bits", BmpCase(BmpKind::Indexed4)},
        {"BMP 8 bits", BmpCase(BmpKind::Indexed8)},
        {"BMP RLE8", BmpCase(BmpKind::Rle8)},
        {"BMP 16 bits 5-6-5", BmpCase(BmpKind::Bitfields565)},
        {"BMP 24 bits", BmpCase(BmpKind::Bgr24)},
        {"BMP 32 bits", BmpCase(BmpKind::Bgrx32)},
        {"BMP 32 bits, bit fields", BmpCase(BmpKind::Bitfields32)},
        {"PNG grey 1", PngCase(Png(0, 1, PackRows(Values(0, 1), kWidth, kHeight, 1)))},
        {"PNG grey 2", PngCase(Png(0, 2, PackRows(Values(0, 3), kWidth, kHeight, 2)))},
        {"PNG grey 4", PngCase(Png(0, 4, PackRows(Values(0, 15), kWidth, kHeight, 4)))},
        {"PNG grey 8", PngCase(Png(0, 8, grey8))},
        {"PNG grey 16", PngCase(Png(0, 16, Samples16(Values(0, 65535))))},
        {"PNG RGB 8", PngCase(Png(2, 8, ToBytes(Repeated(Values(0, 255), 3))))},
        {"PNG RGB 16", PngCase(Png(2, 16, Samples16(Repeated(Values(0, 65535), 3))))},
        {"PNG palette 1", PngCase(WithPalette(Png(3, 1, PackRows(Values(1, 0), kWidth, kHeight, 1)),
                                              {clWhite, clBlack}))},
        {"PNG palette 2", PngCase(WithPalette(Png(3, 2, PackRows(Values(2, 0), kWidth, kHeight, 2)),
                                              whiteGreyBlack))},
        {"PNG palette 4", PngCase(WithPalette(Png(3, 4, PackRows(Values(2, 0), kWidth, kHeight, 4)),
                                              whiteGreyBlack))},
        {"PNG palette 8", PngCase(WithPalette(Png(3, 8, paletteIndices), whiteGreyBlack))},
        {"PNG grey + alpha", PngCase(Png(4, 8, WithAlpha(Values(0, 255), 1)))},
        {"PNG RGBA", PngCase(Png(6, 8, WithAlpha(Values(0, 255), 3)))},
        {"PNG grey 8 interlaced", PngCase(Interlaced(Png(0, 8, grey8)))},
        {"PNG RGB 16 interlaced",
         PngCase(Interlaced(Png(2, 16, Samples16(Repeated(Values(0, 65535), 3)))))},
        {"PNG palette 1 interlaced",
         PngCase(Interlaced(WithPalette(Png(3, 1, PackRows(Values(1, 0), kWidth, kHeight, 1)),
                                        {clWhite, clBlack})))},
        {"TIFF bilevel MinIsWhite",
         TiffCase(Tiff(1, 1, 0, 1, PackRows(Values(1, 0), kWidth, kHeight, 1)))},
        {"TIFF bilevel MinIsBlack",
         TiffCase(Tiff(1, 1, 1, 1, PackRows(Values(0, 1), kWidth, kHeight, 1)))},
        {"TIFF bilevel PackBits",
         TiffCase(Tiff(1, 1, 0, 32773, PackRows(Values(1, 0), kWidth, kHeight, 1)))},
        {"TIFF bilevel CCITT G3",
         TiffCase(Tiff(1, 1, 0, 3, PackRows(Values(1, 0), kWidth, kHeight, 1)))},
        {"TIFF bilevel CCITT G4",
         TiffCase(Tiff(1, 1, 0, 4, PackRows(Values(1, 0), kWidth, kHeight, 1)))},
        {"TIFF grey 8", TiffCase(Tiff(8, 1, 1, 1, grey8))},
        {"TIFF grey 8 MinIsWhite, LZW", TiffCase(Tiff(8, 1, 0, 5, ToBytes(Values(255, 0))))},
        {"TIFF grey 8 Deflate", TiffCase(Tiff(8, 1, 1, 8, grey8))},
        {"TIFF grey 16", TiffCase(Tiff(16, 1, 1, 1, Samples16(Values(0, 65535))))},
        {"TIFF RGB 8", TiffCase(Tiff(8, 3, 2, 1, ToBytes(Repeated(Values(0, 255), 3))))},
        {"TIFF RGB 16", TiffCase(Tiff(16, 3, 2, 1, Samples16(Repeated(Values(0, 65535), 3))))},
        {"TIFF palette 8", TiffCase(WithPalette(Tiff(8, 1, 3, 1, paletteIndices), whiteGreyBlack))},
        {"TIFF palette 4",
         TiffCase(WithPalette(Tiff(4, 1, 3, 1, PackRows(Values(2, 0), kWidth, kHeight, 4)),
                              whiteGreyBlack))},
        {"TIFF grey 8 tiled", TiffCase(Tiled(Tiff(8, 1, 1, 1, grey8)))},
        // Through libtiff's RGBA reading.
        {"TIFF grey 4", TiffCase(Tiff(4, 1, 1, 1, PackRows(Values(0, 15), kWidth, kHeight, 4)))},
        {"TIFF grey 4 MinIsWhite, PackBits",
         TiffCase(Tiff(4, 1, 0, 32773, PackRows(Values(15, 0), kWidth, kHeight, 4)))},
        {"TIFF CMYK 8 tiled", TiffCase(Tiled(Tiff(8, 4, 5, 1, CmykBlackInk(Values(255, 0)))))},
        {"TIFF grey 4 tiled",
         TiffCase(Tiled(Tiff(4, 1, 1, 1, PackRows(Values(0, 15), kWidth, kHeight, 4))))},
        {"TIFF bilevel tiled, G4",
         TiffCase(Tiled(Tiff(1, 1, 0, 4, PackRows(Values(1, 0), kWidth, kHeight, 1))))},
        {"TIFF RGB 8 tiled, LZW",
         TiffCase(Tiled(Tiff(8, 3, 2, 5, ToBytes(Repeated(Values(0, 255), 3)))))},
        {"NPY uint8", NpyCase(0, 255, {"|u1"})},
        {"NPY big-endian uint16, Fortran order", NpyCase(0, 65535, {">u2", true})},
        {"NPY int64, version 3", NpyCase(0, 4294967295u, {"<i8", false, 3})},
    };
}

TEST(DecodeMaskFile, EveryFormatGivesTheSamePlane) {
    TemporaryFolder folder;
    const ObjectPlane expected = PlaneFromRows(kLesion);
    for (const FormatCase& c : BlackLesionFiles()) {
        // The exception is caught inside the loop, so a format that fails to decode is reported by
        // name and the remaining ones are still tried.
        try {
            const DecodedMask mask = DecodeMaskFile(c.write(folder), {}, INT_MAX, INT_MAX);
            EXPECT_EQ(mask.Width, kWidth) << c.name;
            EXPECT_EQ(mask.Height, kHeight) << c.name;
            EXPECT_EQ(mask.Plane, expected) << c.name;
        } catch (const Exception& error) {
            ADD_FAILURE() << c.name << ": " << error.what();
        }
    }
}

// The plane holds the columns and rows within the limits; the size stays the image's.
TEST(DecodeMaskFile, PlaneCutToTheLimits) {
    TemporaryFolder folder;
    // The first 5 characters of the first 4 rows of kLesion. The cut runs through the ring, so
    // object pixels lie right at the limit: row 2 keeps one pixel of its five, row 3 two of its
    // seven.
    const ObjectPlane expected = PlaneFromRows({"#....", "##...", "....#", "...##"});
    for (const FormatCase& c : BlackLesionFiles()) {
        // Columns come first and rows second in the limits. Swapped, they would give a plane of 4
        // x 5 and the comparison would fail.
        const DecodedMask mask = DecodeMaskFile(c.write(folder), {}, 5, 4);
        EXPECT_EQ(mask.Width, kWidth) << c.name;
        EXPECT_EQ(mask.Height, kHeight) << c.name;
        EXPECT_EQ(mask.Plane, expected) << c.name;
    }
}

TEST(DecodeMaskFile, LightObjectsWithTheWhiteRule) {
    TemporaryFolder folder;
    const ObjectPlane lesion = PlaneFromRows(kLesion);
    // The object has the sample that stands for white in its layout: the highest value in most of
    // these, but 0 in the MinIsWhite case, where low values are light.
    const std::vector<FormatCase> cases = {
        {"BMP 24 bits",
         [](const TemporaryFolder& f) {
             return f.Write("w.bmp",
                            BmpFile(PictureFromRows(kLesion, clWhite, clBlack), BmpKind::Bgr24));
         }},
        {"BMP 8 bits",
         [](const TemporaryFolder& f) {
             return f.Write("w.bmp",
                            BmpFile(PictureFromRows(kLesion, clWhite, clBlack), BmpKind::Indexed8));
         }},
        {"PNG grey 8", PngCase(Png(0, 8, ToBytes(Values(255, 0))))},
        {"PNG grey 16", PngCase(Png(0, 16, Samples16(Values(65535, 0))))},
        {"TIFF bilevel MinIsBlack",
         TiffCase(Tiff(1, 1, 1, 4, PackRows(Values(1, 0), kWidth, kHeight, 1)))},
        {"TIFF grey 16 MinIsWhite", TiffCase(Tiff(16, 1, 0, 1, Samples16(Values(0, 65535))))},
    };
    // The complement of the lesion is what the default rule should find. This holds because the
    // pictures have just two colours, so a pixel that is not white is exactly black.
    ObjectPlane background(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) background.Set(x, y, !lesion.Test(x, y));
    }
    for (const FormatCase& c : cases) {
        const std::string path = c.write(folder);
        EXPECT_EQ(DecodeMaskFile(path, {ObjectColour::White, {}}, INT_MAX, INT_MAX).Plane, lesion)
            << c.name;
        // The default rule takes the dark background: the fault the white rule is for.
        EXPECT_EQ(DecodeMaskFile(path, {}, INT_MAX, INT_MAX).Plane, background) << c.name;
    }
}

// One row of pixels and the rule; expected object bits as text, worked by hand.
struct RuleCase {
    const char* name;
    // Made of a colour and an optional threshold. `{}` means exactly black, and a colour with an
    // empty threshold means exactly that colour.
    ObjectRule rule;
    std::string expected;
};

// Reads row 0 only, leftmost pixel first, so the character at position x in the text belongs to
// column x.
std::string RowBits(const ObjectPlane& plane) {
    std::string bits;
    for (int x = 0; x < plane.Width(); ++x) bits += plane.Test(x, 0) ? '1' : '0';
    return bits;
}

// RGB 8: black, one channel 1 each, white, one channel 254, and a soft grey edge 40 / 90 / 160.
TEST(DecodeMaskFile, EveryChannelMeetsTheRule) {
    TemporaryFolder folder;
    // Nine pixels of three bytes each. Those with a single channel off by one show that one
    // channel is enough to spoil an exact match.
    const Bytes rgb = {0,   0,   0,   1,   0,  0,  0,  1,  0,  0,  0,   1,   255, 255,
                       255, 255, 254, 255, 40, 40, 40, 90, 90, 90, 160, 160, 160};
    const std::string path = folder.Write("row.png", PngFile({9, 1, 2, 8, false, {}, rgb}));
    // A pixel is object for black when all its channels are at most T, and for white when all are
    // at least T. With black and T 90, the greys 40 and 90 pass and 160 does not, so the limit
    // itself belongs to the object. T 255 for black and T 0 for white take in everything.
    const RuleCase cases[] = {
        {"exactly black", {}, "100000000"},
        {"exactly white", {ObjectColour::White, {}}, "000010000"},
        {"black, T 1", {ObjectColour::Black, 1}, "111100000"},
        {"black, T 90", {ObjectColour::Black, 90}, "111100110"},
        {"white, T 254", {ObjectColour::White, 254}, "000011000"},
        {"white, T 160", {ObjectColour::White, 160}, "000011001"},
        {"black, T 255", {ObjectColour::Black, 255}, "111111111"},
        {"white, T 0", {ObjectColour::White, 0}, "111111111"},
    };
    for (const RuleCase& c : cases)
        EXPECT_EQ(RowBits(DecodeMaskFile(path, c.rule, INT_MAX, INT_MAX).Plane), c.expected)
            << c.name;
}

// A soft grey edge: 70 pixels of grey 3x (0 to 207), across two 64-bit words of the plane.
TEST(DecodeMaskFile, GreyThresholdsAcrossWords) {
    TemporaryFolder folder;
    Bytes grey;
    // The last value is 3 x 69 = 207, which still fits in a byte, so the greys rise along the row
    // without wrapping.
    for (int x = 0; x < 70; ++x) grey.push_back(static_cast<std::uint8_t>(3 * x));
    const std::string path = folder.Write("edge.png", PngFile({70, 1, 0, 8, false, {}, grey}));
    // With T 30, 3x <= 30 holds for x from 0 to 10, which is 11 pixels in the first word. With T
    // 200, 3x >= 200 starts at x = 67, which leaves 67, 68 and 69, all in the second word. No grey
    // reaches 255, so exactly white finds nothing.
    const RuleCase cases[] = {
        {"exactly black", {}, "1" + std::string(69, '0')},
        {"black, T 30", {ObjectColour::Black, 30}, std::string(11, '1') + std::string(59, '0')},
        {"white, T 200", {ObjectColour::White, 200}, std::string(67, '0') + "111"},
        {"exactly white", {ObjectColour::White, {}}, std::string(70, '0')},
    };
    for (const RuleCase& c : cases)
        EXPECT_EQ(RowBits(DecodeMaskFile(path, c.rule, INT_MAX, INT_MAX).Plane), c.expected)
            << c.name;
}

// 16-bit channels meet T scaled by 257: 100 x 257 = 25700; 255 x 257 = 65535.
TEST(DecodeMaskFile, SixteenBitThresholdsScaleBy257) {
    TemporaryFolder folder;
    // The values sit one step either side of a limit. 25701 has the high byte 100 and 65534 the
    // high byte 255, so a decoder that compared high bytes alone would accept them for black T 100
    // and for exactly white.
    const std::vector<unsigned> grey = {25699, 25700, 25701, 0, 65534, 65535};
    const std::string png =
        folder.Write("g16.png", PngFile({6, 1, 0, 16, false, {}, Samples16(grey)}));
    const std::string tiff = folder.File("g16.tif");
    WriteTiffFile(tiff, {6, 1, 16, 1, 1, 1, 0, {}, Samples16(grey)});
    // For T 100 the limit is 25700: black takes 25699, 25700 and 0, white takes 25700, 25701,
    // 65534 and 65535. The pixel equal to the limit is object under both colours.
    const RuleCase cases[] = {
        {"black, T 100", {ObjectColour::Black, 100}, "110100"},
        {"white, T 100", {ObjectColour::White, 100}, "011011"},
        {"exactly black", {}, "000100"},
        {"exactly white", {ObjectColour::White, {}}, "000001"},
        {"white, T 255", {ObjectColour::White, 255}, "000001"},
        {"black, T 0", {ObjectColour::Black, 0}, "000100"},
    };
    // The same samples and expectations go through both formats, so the PNG and TIFF paths must
    // agree on scaling and byte order.
    for (const std::string& path : {png, tiff}) {
        for (const RuleCase& c : cases)
            EXPECT_EQ(RowBits(DecodeMaskFile(path, c.rule, INT_MAX, INT_MAX).Plane), c.expected)
                << path << " " << c.name;
    }
}

TEST(DecodeMaskFile, ThresholdOutsideTheScaleIsRefused) {
    TemporaryFolder folder;
    // The file itself is good, so the error can come only from the rule. The two thresholds tried
    // lie one step beyond each end of the range.
    const std::string path = folder.Write("g.png", PngFile(Png(0, 8, ToBytes(Values(0, 255)))));
    EXPECT_EQ(ErrorOf(path, {ObjectColour::Black, 256}), "threshold 256 is outside 0-255");
    EXPECT_EQ(ErrorOf(path, {ObjectColour::White, -1}), "threshold -1 is outside 0-255");
}

TEST(DecodeMaskFile, FilesOfNoKindWeReadAreNamed) {
    TemporaryFolder folder;
    // Known signatures are reported by name. Otherwise the text lists the leading bytes in hex,
    // eight at most: the 11 bytes of "hello world" give eight, and a file of one byte gives just
    // that one.
    const std::pair<Bytes, std::string> cases[] = {
        {{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P'},
         "not a BMP, PNG, TIFF, JPEG or NPY file (found: RIFF (WebP?))"},
        {{'G', 'I', 'F', '8', '9', 'a'}, "not a BMP, PNG, TIFF, JPEG or NPY file (found: GIF)"},
        {{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'},
         "not a BMP, PNG, TIFF, JPEG or NPY file (found: bytes 68 65 6C 6C 6F 20 77 6F)"},
        {{'B'}, "not a BMP, PNG, TIFF, JPEG or NPY file (found: bytes 42)"},
    };
    for (const auto& [bytes, text] : cases) {
        // The name claims PNG each time, so the refusal has to come from the content and not from
        // the extension.
        const std::string path = folder.Write("mask.png", bytes);
        try {
            DecodeMaskFile(path, {}, INT_MAX, INT_MAX);
            ADD_FAILURE() << text;
        } catch (const EUnknownImageFormat& error) {
            EXPECT_EQ(error.what(), text);
        }
    }
    // An empty file has an exception type of its own, apart from the unknown format above.
    EXPECT_THROW(DecodeMaskFile(folder.Write("empty.png", Bytes{}), {}, 400, 449), EEmptyImageFile);
    EXPECT_EQ(ErrorOf(folder.File("missing.png")),
              "Cannot open file \"" + folder.File("missing.png") + "\". No such file or directory");
}

// The CRC-32 that PNG uses for its chunks, worked out bit by bit, starting from all ones and
// inverted at the end. PngClaiming needs it to make an altered header valid again.
std::uint32_t Crc32(const std::uint8_t* bytes, std::size_t length) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::size_t i = 0; i < length; ++i) {
        crc ^= bytes[i];
        // `0u - (crc & 1)` is all ones when the low bit is set and 0 otherwise, so the polynomial
        // is applied only for a set bit, without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// The lesion's PNG with another size in its header (big-endian, at bytes 16 to 23) and the
// header's checksum made right again.
Bytes PngClaiming(std::uint32_t width, std::uint32_t height) {
    Bytes png = PngFile(Png(0, 8, ToBytes(Values(0, 255))));
    // The highest byte goes first: 30000 is 0x7530 and is stored as 00 00 75 30.
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
        png[20 + i] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
    }
    // A PNG checksum covers the chunk's type and data but not its length. After the 8 signature
    // bytes and the 4 length bytes, the type starts at 12; 4 bytes of type and 13 of header data
    // make 17, and the checksum follows at 29. Left stale, it could have the file refused for its
    // checksum and not for its size.
    const std::uint32_t crc = Crc32(&png[12], 17);
    for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    return png;
}

// A little-endian TIFF of one bilevel strip of 4 bytes whose tags claim the given size.
Bytes TiffClaiming(std::uint32_t width, std::uint32_t height) {
    // The header: byte order mark, the number 42, and the offset of the first directory, 8, which
    // is directly behind these bytes.
    Bytes tiff = {'I', 'I', 42, 0, 8, 0, 0, 0};
    // TIFF wants the tags in ascending order. Tag 273 is the strip's offset: 8 header bytes, 2 for
    // the entry count, 8 entries of 12 bytes and 4 for the next directory's offset, 110 in all.
    // Adding a tag changes this sum and the count written below. Rows per strip (278) equals the
    // height, which makes it a single strip.
    const std::pair<std::uint16_t, std::uint32_t> tags[] = {
        {256, width},  {257, height}, {258, 1}, {259, 1}, {262, 0}, {273, 8 + 2 + 8 * 12 + 4},
        {278, height}, {279, 4}};
    // Writes the low byte first, to match the 'II' mark, in as many bytes as the field is wide.
    auto put = [&](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) tiff.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    put(8, 2);
    for (const auto& [tag, value] : tags) {
        put(tag, 2);
        put(4, 2);  // LONG
        put(1, 4);
        put(value, 4);
    }
    // The offset of the next directory; 0 ends the chain, so the file has one page.
    put(0, 4);
    put(0, 4);  // the strip
    return tiff;
}

// Headers claiming 100,000 x 100,000 pixels, or 30,000 x 30,000 (each side allowed, the total
// not): errors without a large allocation, under a 256 MiB address space.
TEST(DecodeMaskFile, DecoderBombsAreRefusedBeforeAllocating) {
    TemporaryFolder folder;
    // 30,000 is under the side limit of 32,768, but 30,000 x 30,000 is 900,000,000 pixels against
    // 2^28 = 268,435,456, so only the check of the total can refuse it. The files are written
    // here, ahead of the capped run, which then has only decoding to do.
    const std::pair<std::string, std::string> cases[] = {
        {folder.Write("bomb.png", PngClaiming(100000, 100000)), "PNG: "},
        {folder.Write("wide.png", PngClaiming(30000, 30000)),
         "PNG: image of 30000 x 30000 pixels is larger than the decoder takes (32768 a side, 2^28 "
         "pixels)"},
        {folder.Write("bomb.tif", TiffClaiming(100000, 100000)),
         "TIFF: image of 100000 x 100000 pixels is larger than the decoder takes (32768 a side, "
         "2^28 pixels)"},
    };
    for (const auto& [path, text] : cases) {
        const std::string error = ErrorOf(path);
        EXPECT_TRUE(error.starts_with(text)) << error;
    }
#ifdef __SANITIZE_ADDRESS__
    // Leaves the test at this point, so the message checks above still run in a sanitizer build
    // and only the memory cap is left out.
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the cap";
#endif
    EXPECT_TRUE(SucceedsWithAddressSpaceOf(kModestAddressSpace, [&] {
        bool allRefused = true;
        // `&=` does not stop at the first failure, so each file is decoded under the cap. The
        // result says only whether all were refused; the loop above shows which message was wrong.
        for (const auto& [path, text] : cases) allRefused &= ErrorOf(path).starts_with(text);
        return allRefused;
    }));
}

// Every prefix and every single-byte change of a file gives the plane, another plane, or an
// error; never a crash (the sanitizer build sees any fault of memory). Decoded within the
// 400 x 449 pane, as the batch does by default, so that a changed size byte costs little.
void ExpectCleanOutcomes(const TemporaryFolder& folder, const Bytes& good, const char* name) {
    // Starts with the empty file and stops one byte short of the whole. Together with the loop
    // below, a file of n bytes is written and decoded 2n times, so the files passed in should be
    // small.
    for (std::size_t length = 0; length < good.size(); ++length) {
        const std::string path = folder.Write("cut", Bytes(good.begin(), good.begin() + length));
        // Both outcomes are accepted, so nothing is checked after the call. A throw of another
        // type than Exception still escapes and fails the test.
        try {
            DecodeMaskFile(path, {}, 400, 449);
        } catch (const Exception&) {
        }
    }
    for (std::size_t at = 0; at < good.size(); ++at) {
        Bytes changed = good;
        // XOR with a value other than 0 changes the byte whatever it held, so the file never
        // equals the good one.
        changed[at] ^= 0x5A;
        const std::string path = folder.Write("changed", changed);
        try {
            DecodeMaskFile(path, {}, 400, 449);
        } catch (const Exception&) {
        }
    }
    // Getting this far is the whole check, as the loops above assert nothing.
    SUCCEED() << name;
}

TEST(DecodeMaskFile, TruncatedAndCorruptFilesGiveErrors) {
    TemporaryFolder folder;
    const Bytes png = PngFile(Png(0, 8, ToBytes(Values(0, 255))));
    ExpectCleanOutcomes(folder, png, "PNG");
    const Bytes interlaced =
        PngFile(Interlaced(Png(2, 16, Samples16(Repeated(Values(0, 65535), 3)))));
    ExpectCleanOutcomes(folder, interlaced, "PNG interlaced");
    // One file of each decoding path: compressed bilevel, LZW strips, tiles, palette, RLE, a NumPy
    // array.
    const std::set<std::string> chosen = {"TIFF bilevel CCITT G4",
                                          "TIFF grey 8 MinIsWhite, LZW",
                                          "TIFF RGB 8 tiled, LZW",
                                          "TIFF palette 4",
                                          "BMP RLE8",
                                          "NPY big-endian uint16, Fortran order"};
    for (const FormatCase& c : BlackLesionFiles()) {
        // The names must match those in BlackLesionFiles letter for letter. One that matches
        // nothing is passed over without a failure, so renaming a case there means changing it
        // here too.
        if (!chosen.contains(c.name)) continue;
        // The writer returns only a path, so the file is read back to get the bytes that are to be
        // cut and changed.
        const std::string text = ReadWholeFile(c.write(folder));
        ExpectCleanOutcomes(folder, Bytes(text.begin(), text.end()), c.name);
    }

    // Cut within the image data, and a changed image data byte (its checksum then fails).
    const std::string cut = folder.Write("cut.png", Bytes(png.begin(), png.begin() + 60));
    // Unlike the sweep above, which accepts any outcome, these cases must fail, and the text must
    // begin with the name of the format.
    EXPECT_TRUE(ErrorOf(cut).starts_with("PNG: ")) << ErrorOf(cut);
    Bytes changed = png;
    // The signature and header chunk take 33 bytes, and the next chunk's length and type 8 more,
    // so byte 45 lies just inside that chunk's data.
    changed[45] ^= 0xFF;
    const std::string bad = folder.Write("bad.png", changed);
    EXPECT_TRUE(ErrorOf(bad).starts_with("PNG: ")) << ErrorOf(bad);
    // The header points to a directory at offset 8, which is exactly where the file ends.
    const std::string tiffHeader = folder.Write("cut.tif", Bytes{'I', 'I', 42, 0, 8, 0, 0, 0});
    EXPECT_TRUE(ErrorOf(tiffHeader).starts_with("TIFF: ")) << ErrorOf(tiffHeader);
}

// The public BMP suite through the decoding entry point with the default rule: every file
// decodes or fails with a clear error, every good file decodes, and the 1-bit files give the
// same object and the same error texts as the window's reader. The suite stores one picture in
// many forms: each group below must give one plane, whatever its depth, header, compression or
// row order.
TEST(DecodeMaskFile, BmpSuite) {
    const std::filesystem::path suite = KORVANE_BMP_SUITE_DIR;
    // Stops the test at once when the folder is missing, since the directory walk below would
    // throw.
    ASSERT_TRUE(std::filesystem::is_directory(suite)) << "no BMP suite at " << suite;
    // The value is either the number of object pixels as text or the full error message, the same
    // form as `outcome` below. Files that are not listed are held only to the general rules: no
    // other kind of exception, and no error at all under g/.
    const std::map<std::string, std::string> owed = {
        {"g/pal1.bmp", "5728"},
        {"g/pal1wb.bmp", "5728"},
        {"g/pal1bg.bmp", "0"},
        {"b/badbitssize.bmp", "5728"},
        {"b/baddens1.bmp", "5728"},
        {"b/baddens2.bmp", "5728"},
        {"b/badfilesize.bmp", "5728"},
        {"b/reallybig.bmp",
         "BMP: image of 3000000 x 2000000 pixels is larger than the decoder takes (32768 a side, "
         "2^28 pixels)"},
        {"b/badplanes.bmp", "Bitmap image is not valid"},
        {"b/badbitcount.bmp", "Bitmap image is not valid"},
        {"b/badwidth.bmp", "Bitmap image is not valid"},
        {"b/badheadersize.bmp", "Bitmap image is not valid"},
        {"b/shortfile.bmp", "Stream read error"},
        // An OS/2 bitmap array ("BA"): not a BMP by its signature.
        {"x/ba-bm.bmp",
         "not a BMP, PNG, TIFF, JPEG or NPY file (found: bytes 42 41 28 00 00 00 00 00)"},
    };
    // The first file of a group is the reference for the rest. Planes are compared bit for bit
    // within a group, and nothing is claimed between groups.
    const std::vector<std::vector<std::string>> samePicture = {
        {"g/pal8.bmp", "g/pal8-0.bmp", "g/pal8os2.bmp", "g/pal8rle.bmp", "g/pal8topdown.bmp",
         "g/pal8v4.bmp", "g/pal8v5.bmp", "q/pal8os2v2-16.bmp", "q/pal8oversizepal.bmp"},
        {"g/pal4.bmp", "g/pal4rle.bmp"},
        {"g/rgb24.bmp", "g/rgb24pal.bmp", "g/rgb32.bmp", "g/rgb32bf.bmp", "g/rgb32bfdef.bmp",
         "q/rgb32-xbgr.bmp", "q/rgb32h52.bmp"},
        {"g/rgb16.bmp", "g/rgb16bfdef.bmp", "q/rgba16-5551.bmp"},
        {"g/rgb16-565.bmp", "g/rgb16-565pal.bmp"},
    };
    // Nothing is caught here, so a file in these groups that fails to decode ends the test,
    // including those from the q folder.
    for (const auto& group : samePicture) {
        const ObjectPlane first =
            DecodeMaskFile((suite / group[0]).string(), {}, INT_MAX, INT_MAX).Plane;
        for (const std::string& name : group)
            EXPECT_EQ(DecodeMaskFile((suite / name).string(), {}, INT_MAX, INT_MAX).Plane, first)
                << name;
    }

    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(suite)) {
        if (entry.path().extension() != ".bmp") continue;
        ++files;
        // Taken relative to the suite, so that it has the form of the keys above, such as
        // "g/pal1.bmp", wherever the suite is stored.
        const std::string name = std::filesystem::relative(entry.path(), suite).string();
        std::string outcome;
        try {
            outcome = std::to_string(
                ObjectPixels(DecodeMaskFile(entry.path().string(), {}, INT_MAX, INT_MAX).Plane));
        } catch (const Exception& error) {
            outcome = error.what();
            // Files in the g folder are the good ones and must decode. Elsewhere an error is an
            // acceptable outcome, unless the table above expects something else.
            EXPECT_FALSE(name.starts_with("g/")) << name << ": " << outcome;
        }
        const auto it = owed.find(name);
        if (it != owed.end()) {
            EXPECT_EQ(outcome, it->second) << name;
        }
    }
    // Guards against a folder that exists but holds few or no files, where the loop would pass
    // with hardly anything checked.
    EXPECT_GT(files, 80);
}

}  // namespace
