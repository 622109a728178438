// PNG files of palette indexes compressed by runs and repeated rows: on seeded random pictures of
// runs, repeated rows and noise, every byte the writer was given comes back out of zlib's own
// inflate, every chunk's check value holds, and libspng decodes every pixel to its palette colour.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "MaskFixtures.h"
#include "PalettePng.h"
#include "PngDecode.h"

namespace {

using Random = std::mt19937_64;

// Both ends are included, and low must not exceed high. The standard leaves the distribution's
// algorithm open, so a seed gives the same pictures only with the same standard library.
int Between(Random& random, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
}

std::uint32_t BigEndian(const std::uint8_t* at) {
    // Each byte is widened before its shift, because a byte of 0x80 or more shifted by 24 would
    // not fit a signed int. The bytes 0, 0, 1, 2 give 258.
    return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 |
           at[3];
}

// The file's compressed stream (its data chunks joined), with every chunk's check value tested.
std::vector<std::uint8_t> CompressedStream(const std::vector<std::uint8_t>& file) {
    std::vector<std::uint8_t> stream;
    // The walk starts after the 8-byte PNG signature. Twelve bytes is the smallest chunk: length,
    // type and check value of four bytes each, with no data.
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::uint32_t length = BigEndian(&file[at]);
        const std::uint8_t* type = &file[at + 4];
        // The check value covers the type and the data but not the length field, hence length + 4
        // bytes counted from the type.
        const uLong crc = crc32(crc32(0, nullptr, 0), type, length + 4);
        EXPECT_EQ(crc, BigEndian(type + 4 + length)) << std::string(type, type + 4);
        if (std::memcmp(type, "IDAT", 4) == 0)
            stream.insert(stream.end(), type + 4, type + 4 + length);
        // Steps over length, type, data and check value: the 13 data bytes of the header chunk
        // take the walk from 8 to 33.
        at += 12 + length;
    }
    return stream;
}

std::vector<std::uint8_t> Inflated(const std::vector<std::uint8_t>& stream, std::size_t size) {
    // The spare byte exposes a stream that holds more than expected: one byte too many changes the
    // returned size, and anything longer makes uncompress fail for want of room.
    std::vector<std::uint8_t> out(size + 1);
    uLongf length = out.size();
    // Z_OK also proves the stream's checksum.
    EXPECT_EQ(uncompress(out.data(), &length, stream.data(), stream.size()), Z_OK);
    out.resize(length);
    return out;
}

// Rows holds the full bytes of every row, also of those marked in Repeated, so the expected output
// can be built without knowing how a row was handed to the writer.
struct Picture {
    int Width, Height, Bits;
    std::vector<TColor> Palette;
    std::vector<std::vector<std::uint8_t>> Rows;  // packed indexes
    std::vector<bool> Repeated;                   // row given as the same as the row above
};

int IndexAt(const std::vector<std::uint8_t>& row, int x, int bits) {
    // The leftmost pixel sits in the highest bits of its byte. With 2 bits, pixel 5 starts at bit
    // 10: byte 1, shifted right by 8 - 2 - 2 = 4 and masked with 3.
    const int bit = x * bits;
    return row[static_cast<std::size_t>(bit / 8)] >> (8 - bits - bit % 8) & ((1 << bits) - 1);
}

// Rows of long runs, rows like the row above (given either way), rows of noise, and rows that
// differ from the row above in one pixel; the unused bits of the last byte 0, as packing leaves
// them.
Picture RandomPicture(Random& random, int width, int height, int bits) {
    Picture picture{width, height, bits, {}, {}, {}};
    // The palette may be smaller than the bits allow. Indexes are drawn below this count, so each
    // one has a colour.
    const int colours = Between(random, 1, 1 << bits);
    for (int i = 0; i < colours; ++i) {
        picture.Palette.push_back(0xFF000000u | static_cast<TColor>(random() & 0xFFFFFF));
    }
    // Rounds up to whole bytes: 9 pixels of 1 bit take 2 bytes.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * bits + 7) / 8;
    for (int y = 0; y < height; ++y) {
        // Kind 0 is noise, 1 and 2 are runs, 3 copies the row above and 4 copies it with one pixel
        // redrawn. The first row has no row above, so it can only be 0 or 1.
        const int kind = y == 0 ? Between(random, 0, 1) : Between(random, 0, 4);
        std::vector<std::uint8_t> row(rowBytes, 0);
        std::vector<int> indexes(static_cast<std::size_t>(width));
        if (kind >= 3) {
            for (int x = 0; x < width; ++x) indexes[x] = IndexAt(picture.Rows.back(), x, bits);
            // The new index may equal the old one, so a row of this kind can still come out
            // identical to the one above.
            if (kind == 4) indexes[Between(random, 0, width - 1)] = Between(random, 0, colours - 1);
        } else {
            // A longest run of 1 draws each pixel separately. At 8 bits, runs of up to 700 pixels
            // go well past 258 bytes, the longest single deflate copy.
            const int longestRun = kind == 0 ? 1 : Between(random, 1, 700);
            for (int x = 0; x < width;) {
                const int index = Between(random, 0, colours - 1);
                const int end = std::min(width, x + Between(random, 1, longestRun));
                for (; x < end; ++x) indexes[x] = index;
            }
        }
        for (int x = 0; x < width; ++x) {
            const int bit = x * bits;
            // The inverse of IndexAt. The row starts as zeros, so OR is enough and the padding
            // bits stay 0.
            row[static_cast<std::size_t>(bit / 8)] |=
                static_cast<std::uint8_t>(indexes[x] << (8 - bits - bit % 8));
        }
        // About half of the copied rows go in through AddRepeatedRow and the rest through AddRow
        // as ordinary bytes, so both ways are tested on equal rows.
        picture.Repeated.push_back(kind == 3 && Between(random, 0, 1) == 1);
        picture.Rows.push_back(std::move(row));
    }
    return picture;
}

std::vector<std::uint8_t> Written(const Picture& picture) {
    std::vector<std::uint8_t> file;
    // The writer hands over its bytes in pieces through the callback, which appends them to file
    // in order; file is declared first so that it outlives the writer.
    PalettePngWriter writer(picture.Width, picture.Height, picture.Bits, picture.Palette,
                            [&](const std::uint8_t* bytes, std::size_t count) {
                                file.insert(file.end(), bytes, bytes + count);
                            });
    for (int y = 0; y < picture.Height; ++y) {
        if (picture.Repeated[y]) {
            // Refers to the row given just before, so the first row of a picture must never be
            // marked as repeated.
            writer.AddRepeatedRow();
        } else {
            writer.AddRow(picture.Rows[y].data());
        }
    }
    writer.Finish();
    return file;
}

void ExpectReadBack(const Picture& picture, const std::string& what) {
    const std::vector<std::uint8_t> file = Written(picture);
    std::vector<std::uint8_t> filtered;
    for (const auto& row : picture.Rows) {
        // In a PNG stream each row is preceded by its filter type, and 0 means unfiltered. The
        // writer is thus held to that filter on every row.
        filtered.push_back(0);
        filtered.insert(filtered.end(), row.begin(), row.end());
    }
    // A failed ASSERT leaves only this helper; the calling test goes on with its next picture.
    ASSERT_EQ(Inflated(CompressedStream(file), filtered.size()), filtered) << what;
    TemporaryFolder folder;
    const std::string path = folder.Write("p.png", std::string(file.begin(), file.end()));
    RgbPicture expected(picture.Width, picture.Height);
    for (int y = 0; y < picture.Height; ++y) {
        for (int x = 0; x < picture.Width; ++x) {
            // The second check goes through the decoder and the palette: colour 0xFF102030 must
            // come back as the bytes 10, 20, 30 in hexadecimal. The top byte is not compared.
            const TColor colour = picture.Palette[IndexAt(picture.Rows[y], x, picture.Bits)];
            std::uint8_t* pixel = expected.Row(y) + 3 * x;
            pixel[0] = static_cast<std::uint8_t>(colour >> 16);
            pixel[1] = static_cast<std::uint8_t>(colour >> 8);
            pixel[2] = static_cast<std::uint8_t>(colour);
        }
    }
    ASSERT_EQ(DecodePngFile(path), expected) << what;
}

TEST(PalettePng, RandomPicturesReadBackByteForByteAndPixelForPixel) {
    Random random(20261215);
    const int widths[] = {1, 2, 3, 7, 8, 9, 31, 64, 65, 255, 400, 1031};
    for (int round = 0; round < 400; ++round) {
        // The upper bound is the last index of widths and has to follow when a width is added or
        // removed.
        const int width = widths[Between(random, 0, 11)];
        const int bits = 1 << Between(random, 0, 3);
        const Picture picture = RandomPicture(random, width, Between(random, 1, 70), bits);
        ExpectReadBack(picture, "round " + std::to_string(round) + ": " + std::to_string(width) +
                                    " pixels of " + std::to_string(bits) + " bits");
    }
}

TEST(PalettePng, RowsBeyondACopysReachAndPicturesOfManyPieces) {
    Random random(7);
    // Rows of 40,000 bytes are farther back than a deflate copy reaches; 3,000 x 60 of noise are
    // several pieces of compressed bytes.
    struct Case {
        int width, height, bits;
    } const cases[] = {{40000, 12, 8}, {320000, 5, 1}, {3000, 60, 8}, {3000, 200, 2}};
    // At 1 bit, 320,000 pixels also make rows of 40,000 bytes. The last case has rows of 751 bytes
    // with the filter byte, so there the rows above stay within reach.
    for (const auto& c : cases) {
        ExpectReadBack(RandomPicture(random, c.width, c.height, c.bits),
                       std::to_string(c.width) + " x " + std::to_string(c.height));
    }
}

TEST(PalettePng, OnePixelPicturesOfOneRowRepeated) {
    // The shortest rows: a repeated row of two bytes is shorter than any copy.
    for (const int height : {1, 2, 3, 4, 300}) {
        Picture picture{1, height, 1, {0xFF102030, 0xFFFFFFFF}, {}, {}};
        for (int y = 0; y < height; ++y) {
            // The top bit is the only pixel, so 0x80 is index 1, the second palette colour.
            picture.Rows.push_back({0x80});
            picture.Repeated.push_back(y > 0);
        }
        ExpectReadBack(picture, std::to_string(height) + " rows");
    }
}

TEST(PalettePng, PicturesOfByteIndexesAreStoredWithTheFewestBitsAndReadBack) {
    Random random(96);
    // Palettes just within and just past each packing; rows repeated as a grown thumbnail's are.
    for (const int colours : {1, 2, 3, 4, 5, 16, 17, 255, 256}) {
        for (const int width : {1, 5, 9, 96}) {
            const int height = Between(random, 1, 40);
            std::vector<TColor> palette;
            for (int i = 0; i < colours; ++i)
                palette.push_back(0xFF000000u | (random() & 0xFFFFFF));
            std::vector<std::uint8_t> indexes(static_cast<std::size_t>(width * height));
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    // A third of the pixels repeat the one above, which gives partly matching
                    // rows. Testing y first keeps the first row from reading above the picture.
                    indexes[y * width + x] =
                        y > 0 && Between(random, 0, 2) == 0
                            ? indexes[(y - 1) * width + x]
                            : static_cast<std::uint8_t>(Between(random, 0, colours - 1));
                }
                if (y > 0 && Between(random, 0, 1) == 0) {
                    std::copy_n(&indexes[(y - 1) * width], width, &indexes[y * width]);
                }
            }
            // Unlike the writer's AddRepeatedRow, this call receives no hint about which rows are
            // equal.
            const std::string file = PalettePngBytes(width, height, palette, indexes.data());
            TemporaryFolder folder;
            const std::string path = folder.Write("p.png", file);
            // The narrowest depth that holds the colours: 2 need 1 bit, 3 need 2, 5 need 4 and 17
            // need 8.
            const int bits = colours <= 2 ? 1 : colours <= 4 ? 2 : colours <= 16 ? 4 : 8;
            EXPECT_EQ(PngPixelFormat(path), "palette " + std::to_string(bits) + "-bit");
            RgbPicture expected(width, height);
            // Indexes and RGB bytes both run row after row without padding, so one counter serves
            // both.
            for (std::size_t i = 0; i < indexes.size(); ++i) {
                const TColor colour = palette[indexes[i]];
                expected.Bytes[3 * i] = static_cast<std::uint8_t>(colour >> 16);
                expected.Bytes[3 * i + 1] = static_cast<std::uint8_t>(colour >> 8);
                expected.Bytes[3 * i + 2] = static_cast<std::uint8_t>(colour);
            }
            ASSERT_EQ(DecodePngFile(path), expected) << colours << " colours, width " << width;
        }
    }
}

}  // namespace
