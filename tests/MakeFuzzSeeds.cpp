// Writes the fuzz targets' seeds of every layout into a folder (fuzz/seeds): small masks in each
// way BMP, PNG, TIFF and JPEG store them, label images of each sample type (NumPy arrays too),
// and ZIP archives of masks. Run again after a new layout is read: korvane_make_fuzz_seeds
// fuzz/seeds
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "DecodeFixtures.h"
#include "MaskFixtures.h"
#include "MaskSetFiles.h"

namespace {

// A lesion-like blob with a hole and a second small piece, off the edges, 24 x 16: enough rows
// and columns for every decoder's word and strip boundaries to be met.
const std::vector<std::string> kMask = {
    "........................", "........................", ".....######.............",
    "....#########...........", "...###########..........", "...####..#####..........",
    "...####..######.........", "....###########.........", ".....#########..........",
    "......######............", "........................", "..................##....",
    "..................##....", "........................", "........................",
    "........................",
};
constexpr int kWidth = 24, kHeight = 16;

bool In(int x, int y) {
    return kMask[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#';
}

// One value a pixel: `in` on the object, `out` elsewhere.
std::vector<unsigned> Values(unsigned in, unsigned out) {
    std::vector<unsigned> values;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) values.push_back(In(x, y) ? in : out);
    }
    return values;
}

// `channels` samples a pixel from the object's and the background's colours.
Bytes Interleaved(const std::vector<std::uint8_t>& in, const std::vector<std::uint8_t>& out) {
    Bytes samples;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const auto& colour = In(x, y) ? in : out;
            samples.insert(samples.end(), colour.begin(), colour.end());
        }
    }
    return samples;
}

Bytes Bytes8(const std::vector<unsigned>& values) {
    return Bytes(values.begin(), values.end());
}

Bytes Samples32(const std::vector<unsigned>& values) {
    Bytes samples(values.size() * 4);
    std::memcpy(samples.data(), values.data(), samples.size());
    return samples;
}

Bytes TiffBytes(const TiffImage& image) {
    const TemporaryFolder folder;
    WriteTiffFile(folder.File("seed.tif"), image);
    const std::string bytes = ReadWholeFile(folder.File("seed.tif"));
    return Bytes(bytes.begin(), bytes.end());
}

// Labels 1 to 6 in blocks, touching, with a sparse large value where the sample holds one.
std::vector<unsigned> LabelValues(unsigned largest) {
    std::vector<unsigned> values;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const unsigned block = static_cast<unsigned>(x / 8 + 3 * (y / 8)) + 1;
            values.push_back(x % 8 == 7 || y % 8 == 7 ? 0 : block == 6 ? largest : block);
        }
    }
    return values;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvane_make_fuzz_seeds FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    int written = 0;
    const auto write = [&](const std::string& name, const Bytes& bytes) {
        std::ofstream(folder + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        ++written;
    };
    const auto side = [](int n) { return static_cast<std::uint32_t>(n); };
    const std::uint32_t w = side(kWidth), h = side(kHeight);

    // BMP: 1 bit, the indexed depths, run-length, and the direct colours.
    Mask mask{kWidth, kHeight, {}};
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (In(x, y)) mask.Black.emplace_back(x, y);
        }
    }
    write("bmp-1bit.bmp", OneBitBmp(mask));
    write("bmp-1bit-top-down.bmp", OneBitBmp(mask, true));
    std::vector<std::string> rows(kMask.begin(), kMask.end());
    const Picture picture = PictureFromRows(rows, clBlack, clWhite);
    const std::pair<const char*, BmpKind> bmpKinds[] = {
        {"bmp-4bit.bmp", BmpKind::Indexed4},
        {"bmp-8bit.bmp", BmpKind::Indexed8},
        {"bmp-rle8.bmp", BmpKind::Rle8},
        {"bmp-24bit.bmp", BmpKind::Bgr24},
        {"bmp-32bit.bmp", BmpKind::Bgrx32},
        {"bmp-565.bmp", BmpKind::Bitfields565},
        {"bmp-bitfields32.bmp", BmpKind::Bitfields32},
    };
    for (const auto& [name, kind] : bmpKinds) write(name, BmpFile(picture, kind));

    // PNG: grey of every depth, interlaced, with alpha, colour, palette, alpha only.
    for (const int bits : {1, 2, 4, 8}) {
        const unsigned top = (1u << bits) - 1;
        write("png-grey" + std::to_string(bits) + ".png",
              PngFile({w,
                       h,
                       0,
                       static_cast<std::uint8_t>(bits),
                       false,
                       {},
                       bits == 8 ? Bytes8(Values(0, top))
                                 : PackRows(Values(0, top), kWidth, kHeight, bits)}));
    }
    write("png-grey8-interlaced.png", PngFile({w, h, 0, 8, true, {}, Bytes8(Values(255, 0))}));
    write("png-grey16.png", PngFile({w, h, 0, 16, false, {}, Samples16(Values(60000, 900))}));
    write("png-grey-alpha.png",
          PngFile({w, h, 4, 8, false, {}, Interleaved({0, 255}, {255, 255})}));
    write("png-rgb.png",
          PngFile({w, h, 2, 8, false, {}, Interleaved({200, 30, 40}, {20, 20, 90})}));
    write("png-rgba.png",
          PngFile({w, h, 6, 8, false, {}, Interleaved({200, 30, 40, 255}, {20, 20, 90, 128})}));
    write("png-alpha-only.png",
          PngFile({w, h, 6, 8, false, {}, Interleaved({0, 0, 0, 255}, {0, 0, 0, 0})}));
    write("png-palette1.png",
          PngFile(
              {w, h, 3, 1, false, {clBlack, clWhite}, PackRows(Values(0, 1), kWidth, kHeight, 1)}));
    write("png-palette8.png",
          PngFile({w, h, 3, 8, false, {clRed, clBlack, clWhite}, Bytes8(Values(0, 2))}));

    // TIFF: 1 bit either way round, grey, palette, colour, tiles.
    write("tiff-bilevel-miniswhite.tif",
          TiffBytes({w, h, 1, 1, 0, 1, 0, {}, PackRows(Values(1, 0), kWidth, kHeight, 1)}));
    write("tiff-bilevel-minisblack.tif",
          TiffBytes({w, h, 1, 1, 1, 1, 0, {}, PackRows(Values(0, 1), kWidth, kHeight, 1)}));
    write("tiff-grey8-tiles.tif", TiffBytes({w, h, 8, 1, 1, 1, 16, {}, Bytes8(Values(0, 255))}));
    write("tiff-grey16.tif", TiffBytes({w, h, 16, 1, 1, 1, 0, {}, Samples16(Values(0, 65535))}));
    write("tiff-rgb.tif",
          TiffBytes({w, h, 8, 3, 2, 1, 0, {}, Interleaved({255, 255, 255}, {10, 40, 10})}));
    std::vector<TColor> palette(256, clWhite);
    palette[1] = clBlack;
    write("tiff-palette8.tif", TiffBytes({w, h, 8, 1, 3, 1, 0, palette, Bytes8(Values(1, 0))}));

    // JPEG: grey, colour, progressive.
    write("jpeg-grey.jpg", JpegFile(Bytes8(Values(0, 255)), kWidth, kHeight, 1, false));
    write("jpeg-rgb.jpg",
          JpegFile(Interleaved({230, 220, 210}, {40, 20, 10}), kWidth, kHeight, 3, false));
    write("jpeg-grey-progressive.jpg", JpegFile(Bytes8(Values(255, 0)), kWidth, kHeight, 1, true));

    // Label images: 8, 16 and 32-bit unsigned, 16-bit signed, palette indices.
    write("labels-grey8.png", PngFile({w, h, 0, 8, false, {}, Bytes8(LabelValues(200))}));
    write("labels-grey16.png", PngFile({w, h, 0, 16, false, {}, Samples16(LabelValues(65535))}));
    write("labels-32bit.tif",
          TiffBytes({w, h, 32, 1, 1, 1, 0, {}, Samples32(LabelValues(4294967295u))}));
    TiffImage signed16{w, h, 16, 1, 1, 1, 0, {}, Samples16(LabelValues(32767))};
    signed16.SampleFormat = 2;
    write("labels-signed16.tif", TiffBytes(signed16));
    write("labels-palette.png",
          PngFile({w, h, 3, 8, false, std::vector<TColor>(256, clRed), Bytes8(LabelValues(255))}));

    // NumPy arrays: labels in C and Fortran order, little and big-endian, a 64-bit array.
    const std::vector<unsigned> labels = LabelValues(65535);
    const std::vector<std::int64_t> wide(labels.begin(), labels.end());
    write("labels-u2.npy", NpyFile(wide, w, h, {"<u2"}));
    write("labels-big-i4-fortran.npy", NpyFile(wide, w, h, {">i4", true, 2}));
    write("labels-i8.npy", NpyFile(wide, w, h, {"<i8", false, 3}));

    // ZIP: masks of three kinds in folders, a text beside them.
    write(
        "zip-masks.zip",
        ZipFile({{"set/b.png", PngFile({w, h, 0, 8, false, {}, Bytes8(Values(255, 0))})},
                 {"set/a.bmp", OneBitBmp(mask)},
                 {"LICENSE.txt", Bytes{'f', 'r', 'e', 'e'}},
                 {"set/sub/c.jpg", JpegFile(Bytes8(Values(0, 255)), kWidth, kHeight, 1, false)}}));
    write("zip-one-label-image.zip",
          ZipFile({{"labels.png", PngFile({w, h, 0, 8, false, {}, Bytes8(LabelValues(9))})}}));
    std::printf("%d seeds written to %s\n", written, folder.c_str());
    return 0;
}
