// Floating-point TIFF masks (as tifffile and ImageJ save a thresholded or probability image):
// the 16-bit grey levels they are handed on as, on the scale of the range each uses, and the
// samples that are no numbers refused with their place.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "ByteSource.h"
#include "DecodeFixtures.h"
#include "Exceptions.h"
#include "MaskFixtures.h"
#include "SampleRows.h"
#include "TiffWriter.h"

namespace {

// Every row a decoder hands on, as the format's samples, and the format.
class LevelLog : public RowSink {
  public:
    // Must come before the first Row, which reads the width and the sample size kept here.
    void Begin(const ImageExtent& extent, const SampleFormat& format) override {
        Extent = extent;
        Format = format;
    }
    // Expects whole rows, starting at column 0 with no columns skipped, and appends them to Levels
    // with no mark between rows: a picture of six pixels gives six entries in a line.
    void Row(const SampleRow& row) override {
        EXPECT_EQ(row.First, 0);
        EXPECT_EQ(row.Step, 1);
        for (int x = 0; x < Extent.KeptWidth; ++x)
            Levels.push_back(SampleAt(row.Samples, Format.Bits, static_cast<std::size_t>(x)));
    }
    ImageExtent Extent;
    SampleFormat Format;
    std::vector<std::uint32_t> Levels;
};

Bytes Float32Samples(const std::vector<double>& values) {
    Bytes bytes;
    for (const double value : values) {
        // Shifting the bit pattern out low byte first gives little-endian bytes on any host: 1.0
        // is 0x3F800000 and becomes 00 00 80 3F.
        const auto bits = std::bit_cast<std::uint32_t>(static_cast<float>(value));
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    return bytes;
}

Bytes Float64Samples(const std::vector<double>& values) {
    Bytes bytes;
    for (const double value : values) {
        const auto bits = std::bit_cast<std::uint64_t>(value);
        for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    return bytes;
}

// A one-row grey float TIFF written by libtiff: 32 or 64 bits, deflate with the floating-point
// predictor where asked.
Bytes FloatTiff(const TemporaryFolder& folder, std::uint16_t bits, const Bytes& samples,
                std::uint16_t photometric = 1, std::uint16_t compression = 1) {
    // The width follows from the byte count: four 64-bit samples are 32 bytes, and 32 / (64 / 8) =
    // 4.
    const std::uint32_t width = static_cast<std::uint32_t>(samples.size() / (bits / 8));
    TiffImage image{width, 1, bits, 1, photometric, compression, 0, {}, samples};
    // 3 is TIFF's code for IEEE floating-point samples; the bit depth alone would not tell them
    // from integers.
    image.SampleFormat = 3;
    // Each call overwrites the same file, which is why the bytes are read back and returned
    // instead of the path.
    const std::string path = folder.File("float.tif");
    WriteTiffFile(path, image);
    const std::string bytes = ReadWholeFile(path);
    return {bytes.begin(), bytes.end()};
}

// An exception from the decoder passes through to the caller, which ErrorOf relies on.
LevelLog LevelsOf(const Bytes& file) {
    const MemoryByteSource source(file.data(), file.size());
    LevelLog log;
    DecodeImage(source, log);
    return log;
}

// Gives the empty string when the file decodes, so a file accepted by mistake fails the comparison
// with its expected message. Exceptions of other types are not caught.
std::string ErrorOf(const Bytes& file) {
    try {
        LevelsOf(file);
    } catch (const Exception& error) {
        return error.what();
    }
    return "";
}

struct ScaleCase {
    const char* Name;
    // On the 0 to 1 scale 0.75 gives 0.75 × 65535 = 49151.25, so 49151. On the 0 to 255 scale a
    // step is 65535 / 255 = 257, so 128 gives 32896. On a mask's own range of -1 to 3, the value 0
    // lies a quarter of the way up and gives 16384. Two equal values of 300 leave a range of no
    // width, and both give 0.
    std::vector<double> Values;
    std::vector<std::uint32_t> Levels;
};

// The range a mask uses picks its scale: 0 to 1 (1 white), else 0 to 255 (255 white), else
// its own lowest to highest value. Halves round to even.
const ScaleCase kScaleCases[] = {
    {"0 and 1", {0, 1, 1, 0}, {0, 65535, 65535, 0}},
    {"a probability", {0, 0.25, 0.5, 0.75, 1}, {0, 16384, 32768, 49151, 65535}},
    {"within 0 to 1, neither end reached", {0.25, 0.5}, {16384, 32768}},
    {"0 and 255", {0, 255, 128, 1}, {0, 65535, 32896, 257}},
    {"within 0 to 255", {2, 100}, {514, 25700}},
    {"its own range", {1000, 4000, 2500, 1750}, {0, 65535, 32768, 16384}},
    {"negative values", {-1, 3, 1, 0}, {0, 65535, 32768, 16384}},
    {"one value beyond 255", {300, 300}, {0, 0}},
};

TEST(FloatTiff, SamplesBecomeLevelsOnTheScaleOfTheirRange) {
    TemporaryFolder folder;
    for (const ScaleCase& c : kScaleCases) {
        for (const std::uint16_t bits : {std::uint16_t{32}, std::uint16_t{64}}) {
            const Bytes samples = bits == 32 ? Float32Samples(c.Values) : Float64Samples(c.Values);
            // In TIFF 1 is no compression and 8 is deflate; the levels must not depend on which is
            // used.
            for (const std::uint16_t compression : {std::uint16_t{1}, std::uint16_t{8}}) {
                const LevelLog log = LevelsOf(FloatTiff(folder, bits, samples, 1, compression));
                EXPECT_EQ(log.Format.Kind, SampleKind::Grey);
                // The format describes the levels handed on, not the 32 or 64 bits stored, so
                // FromFloat is what shows where they came from.
                EXPECT_EQ(log.Format.Bits, 16u);
                EXPECT_TRUE(log.Format.FromFloat);
                EXPECT_EQ(log.Levels, c.Levels) << c.Name << ", " << bits << " bits";
            }
        }
    }
}

TEST(FloatTiff, MinIsWhiteTurnsTheScaleOver) {
    TemporaryFolder folder;
    const LevelLog log =
        LevelsOf(FloatTiff(folder, 32, Float32Samples({0, 1, 0.25}), /*photometric=*/0));
    // Photometric 0 means the lowest value is white. The range still picks the 0 to 1 scale, then
    // each level is turned over: 0.25 gives 65535 - 16384 = 49151.
    EXPECT_EQ(log.Levels, (std::vector<std::uint32_t>{65535, 0, 49151}));
}

// The hand-written writer's file in either byte order, in strips of 2 rows: the same levels.
TEST(FloatTiff, EitherByteOrder) {
    const std::vector<double> values = {0, 1, 1, 0.5, 0, 1};
    std::vector<std::uint32_t> stored;
    // Keeps whole bit patterns rather than bytes, so the same numbers serve both passes and the
    // byte order is left to the writer.
    for (const double value : values) stored.push_back(std::bit_cast<std::uint32_t>(float(value)));
    for (const bool bigEndian : {false, true}) {
        TiffLayout layout;
        layout.BigEndian = bigEndian;
        layout.Bits = 32;
        layout.Float = true;
        layout.RowsPerStrip = 2;
        const LevelLog log = LevelsOf(TiffFileOf(layout, 2, 3, stored));
        EXPECT_EQ(log.Levels, (std::vector<std::uint32_t>{0, 65535, 65535, 32768, 0, 65535}))
            << (bigEndian ? "big-endian" : "little-endian");
    }
}

TEST(FloatTiff, SamplesThatAreNoNumbersAreRefused) {
    TemporaryFolder folder;
    const auto float32 = [](std::uint32_t bits) {
        // Overwrites bytes 4 to 7, the second of three samples, hence column 1 in the message.
        // Patching the bytes keeps the exact pattern, whereas a signalling NaN sent through the
        // double to float conversion could come out quiet.
        Bytes bytes = Float32Samples({0, 1, 0});
        for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
        return bytes;
    };
    const std::string place = "TIFF: the sample at stored row 0, column 1 is ";
    const std::string why = ": a floating-point mask holds finite numbers";
    // An exponent of all ones marks the values refused: with a zero mantissa it is an infinity,
    // otherwise a NaN. The message is the same for either sign of infinity and for both kinds of
    // NaN.
    const std::pair<Bytes, std::string> cases[] = {
        // A signalling NaN: the quiet bit clear, the lowest mantissa bit set.
        {FloatTiff(folder, 32, float32(0x7F800001u)), place + "NaN (not a number)" + why},
        {FloatTiff(folder, 32, float32(0x7FC00000u)), place + "NaN (not a number)" + why},
        {FloatTiff(folder, 32, float32(0xFF800000u)), place + "infinite" + why},
        {FloatTiff(folder, 32, float32(0x7F800000u)), place + "infinite" + why},
        {FloatTiff(folder, 64, Float64Samples({0, std::numeric_limits<double>::quiet_NaN()})),
         place + "NaN (not a number)" + why},
        {FloatTiff(folder, 64, Float64Samples({1, -std::numeric_limits<double>::infinity()})),
         place + "infinite" + why},
    };
    for (const auto& [file, message] : cases) EXPECT_EQ(ErrorOf(file), message);
}

TEST(FloatTiff, OtherFloatLayoutsAreNamed) {
    TemporaryFolder folder;
    // The bytes are two little-endian half floats, 0 and 1 (0x3C00). The values are ordinary, so
    // the refusal rests on the 16-bit depth.
    TiffImage half{2, 1, 16, 1, 1, 1, 0, {}, {0, 0, 0, 0x3C}};
    half.SampleFormat = 3;
    WriteTiffFile(folder.File("half.tif"), half);
    // One pixel of three 32-bit samples: the depth is one that is read, but the three samples a
    // pixel are not. Both messages quote the layout found.
    TiffImage rgb{1, 1, 32, 3, 2, 1, 0, {}, Float32Samples({0, 1, 0})};
    rgb.SampleFormat = 3;
    WriteTiffFile(folder.File("rgb.tif"), rgb);
    const auto errorOfFile = [&](const std::string& name) {
        const std::string bytes = ReadWholeFile(folder.File(name));
        return ErrorOf(Bytes(bytes.begin(), bytes.end()));
    };
    EXPECT_EQ(errorOfFile("half.tif"),
              "TIFF: floating-point samples are read as grey of 32 or 64 bits, one sample a pixel "
              "(this file has 1 of 16 bits, photometric 1)");
    EXPECT_EQ(errorOfFile("rgb.tif"),
              "TIFF: floating-point samples are read as grey of 32 or 64 bits, one sample a pixel "
              "(this file has 3 of 32 bits, photometric 2)");
}

}  // namespace
