// The BMP reader: what each kind of file gives, and the exact error texts.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "Bitmap.h"
#include "Exceptions.h"
#include "MaskFixtures.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Nine columns make each row spill into a second byte, so the black pixel at (8, 0) tests the step
// from one byte to the next. With BMP's padding to 4 bytes a row, the pixel data is 3 x 4 = 12
// bytes.
const Mask kSmallMask{9, 3, {{0, 0}, {8, 0}, {4, 1}, {0, 2}}};

Bytes SmallMask() {
    return OneBitBmp(kSmallMask);
}

// Cuts the valid file short. Callers pass less than its full size, since resize would otherwise
// append zeros.
Bytes Prefix(std::size_t length) {
    Bytes bytes = SmallMask();
    bytes.resize(length);
    return bytes;
}

// Changes act on a fresh copy at byte offsets from the start of the file: 10 pixel data offset, 14
// header size, 18 width, 22 height, 26 planes, 28 bits per pixel, 30 compression.
Bytes Patched(std::function<void(Bytes&)> change) {
    Bytes bytes = SmallMask();
    change(bytes);
    return bytes;
}

// An 8-bit image with a grey colour table: valid, but not 1 bit per pixel.
Bytes EightBitImage() {
    // Four pixels of one byte fill a row of exactly 4 bytes, so the two rows need no padding.
    Bytes bytes(14 + 40 + 256 * 4 + 4 * 2, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    Put32(bytes, 10, 14 + 40 + 256 * 4);
    Put32(bytes, 14, 40);
    Put32(bytes, 18, 4);
    Put32(bytes, 22, 2);
    Put16(bytes, 26, 1);
    Put16(bytes, 28, 8);
    return bytes;
}

// The same small mask behind a 12-byte core header with 3-byte colour table entries.
Bytes CoreHeaderMask() {
    const Bytes info = SmallMask();
    Bytes bytes(14 + 12 + 6, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    Put32(bytes, 10, 14 + 12 + 6);
    Put32(bytes, 14, 12);
    // The core header stores width and height in 16 bits each, which moves planes to offset 22 and
    // bits per pixel to 24.
    Put16(bytes, 18, kSmallMask.Width);
    Put16(bytes, 20, kSmallMask.Height);
    Put16(bytes, 22, 1);
    Put16(bytes, 24, 1);
    // Copies both colours at once, dropping the fourth byte of each entry: the source entries
    // start at 54 and 58, the 3-byte ones at 26 and 29.
    for (int i = 0; i < 3; ++i) {
        bytes[26 + i] = info[54 + i];
        bytes[29 + i] = info[58 + i];
    }
    // The rows can be taken over unchanged, because both header kinds pad them to 4 bytes.
    bytes.insert(bytes.end(), info.begin() + 62, info.end());
    return bytes;
}

// An empty result means that loading raised nothing. Only Exception is turned into text; an
// unrelated type such as std::bad_alloc passes through to the caller.
std::string LoadError(const Bytes& bytes) {
    try {
        TBitmap bitmap;
        bitmap.LoadFromBytes(bytes.data(), bytes.size());
    } catch (const Exception& error) {
        return error.what();
    }
    return "";
}

struct ErrorCase {
    const char* name;
    Bytes bytes;
    std::string error;
};

TEST(TBitmap, ErrorTexts) {
    const ErrorCase cases[] = {
        {"1 byte", Bytes{'B'}, "Stream read error"},
        {"13 bytes", Bytes(13, 'B'), "Stream read error"},
        {"text of 14 bytes",
         Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!', '!'},
         "Bitmap image is not valid"},
        {"ends within the image header", Prefix(30), "Stream read error"},
        {"unknown header size", Patched([](Bytes& b) { Put32(b, 14, 66); }),
         "Bitmap image is not valid"},
        {"no planes", Patched([](Bytes& b) { Put16(b, 26, 0); }), "Bitmap image is not valid"},
        {"two planes", Patched([](Bytes& b) { Put16(b, 26, 2); }), "Bitmap image is not valid"},
        {"width 0", Patched([](Bytes& b) { Put32(b, 18, 0); }), "Bitmap image is not valid"},
        {"negative width", Patched([](Bytes& b) { Put32(b, 18, 0xFFFFFF81); }),
         "Bitmap image is not valid"},
        {"height 0", Patched([](Bytes& b) { Put32(b, 22, 0); }), "Bitmap image is not valid"},
        {"3 bits per pixel", Patched([](Bytes& b) { Put16(b, 28, 3); }),
         "Bitmap image is not valid"},
        {"unknown compression", Patched([](Bytes& b) { Put32(b, 30, 99); }),
         "Bitmap image is not valid"},
        {"ends within the colour table", Prefix(58), "Stream read error"},
        {"ends within the pixel data", Prefix(SmallMask().size() - 1), "Stream read error"},
        {"claims 100,000 x 100,000 pixels", Patched([](Bytes& b) {
             // A row of 100,000 bits takes 12,500 bytes, so the claim is 1.25 GB of pixel data
             // against the 12 bytes present.
             Put32(b, 18, 100000);
             Put32(b, 22, 100000);
         }),
         "Stream read error"},
        {"claims 2^31 - 1 x 2^31 - 1 pixels, top-down", Patched([](Bytes& b) {
             // As a signed number 0x80000001 is -(2^31 - 1), and a negative height means top-down.
             // Rows of 2^28 bytes bring the total near 2^59, far beyond 32-bit arithmetic.
             Put32(b, 18, 0x7FFFFFFF);
             Put32(b, 22, 0x80000001);
         }),
         "Stream read error"},
        {"pixel offset beyond the file", Patched([](Bytes& b) { Put32(b, 10, 0xFFFFFFFF); }),
         "Stream read error"},
    };
    for (const auto& c : cases) EXPECT_EQ(LoadError(c.bytes), c.error) << c.name;
}

TEST(TBitmap, CannotOpenNamesThePathAndTheReason) {
    TBitmap bitmap;
    EXPECT_THROW_MSG(bitmap.LoadFromFile("/nonexistent/mask.bmp"), EFOpenError,
                     "Cannot open file \"/nonexistent/mask.bmp\". No such file or directory");
}

// Zero bytes load without an error, whereas a single byte is already a read error in ErrorTexts.
TEST(TBitmap, EmptyFileGivesAnEmptyImage) {
    TemporaryFolder folder;
    TBitmap bitmap;
    bitmap.LoadFromFile(folder.Write("empty.bmp", Bytes{}));
    EXPECT_TRUE(bitmap.Empty());
    EXPECT_FALSE(bitmap.HasOneBitPerPixel());
}

// Both files load without raising. The second still has a bit count of 1, so the compression field
// alone must make HasOneBitPerPixel false.
TEST(TBitmap, OtherDepthsAndCompressionAreNotOneBit) {
    const std::pair<const char*, Bytes> cases[] = {
        {"8 bits", EightBitImage()},
        {"1 bit, compressed", Patched([](Bytes& b) { Put32(b, 30, 3); })},
    };
    for (const auto& [name, bytes] : cases) {
        TBitmap bitmap;
        bitmap.LoadFromBytes(bytes.data(), bytes.size());
        EXPECT_FALSE(bitmap.Empty()) << name;
        EXPECT_FALSE(bitmap.HasOneBitPerPixel()) << name;
    }
}

TEST(TBitmap, DecodesOneBitPixelsThroughTheColourTable) {
    Mask swapped = kSmallMask;
    std::swap(swapped.Ink, swapped.Paper);
    const std::pair<const char*, Bytes> cases[] = {
        {"bottom-up", SmallMask()},
        {"top-down", OneBitBmp(kSmallMask, true)},
        {"core header", CoreHeaderMask()},
    };
    for (const auto& [name, bytes] : cases) {
        TBitmap bitmap;
        bitmap.LoadFromBytes(bytes.data(), bytes.size());
        ASSERT_TRUE(bitmap.HasOneBitPerPixel()) << name;
        EXPECT_EQ(bitmap.Width(), 9) << name;
        EXPECT_EQ(bitmap.Height(), 3) << name;
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 9; ++x) {
                const bool black = std::find(kSmallMask.Black.begin(), kSmallMask.Black.end(),
                                             std::pair{x, y}) != kSmallMask.Black.end();
                EXPECT_EQ(bitmap.Pixel(x, y), black ? clBlack : clWhite)
                    << name << " " << x << "," << y;
            }
        }
    }
    // With ink and paper exchanged, the listed pixel (0, 0) must read white and its unlisted
    // neighbour black, which a reader assuming fixed colours for the bit values would get wrong.
    TBitmap inverted;
    const Bytes bytes = OneBitBmp(swapped);
    inverted.LoadFromBytes(bytes.data(), bytes.size());
    EXPECT_EQ(inverted.Pixel(0, 0), clWhite);
    EXPECT_EQ(inverted.Pixel(1, 0), clBlack);
}

// A header's claim must not turn into an allocation: with the address space capped at 256 MiB a
// claim of 2^31 x 2^31 pixels in a small file still gets its error text.
TEST(TBitmap, HugeClaimsAllocateNothingForThem) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the cap";
#endif
    EXPECT_TRUE(SucceedsWithAddressSpaceOf(kModestAddressSpace, [] {
        Bytes bytes = SmallMask();
        Put32(bytes, 18, 0x7FFFFFFF);
        Put32(bytes, 22, 0x7FFFFFFF);
        // Zeros lengthen the file to 1024 bytes, so some rows' worth of data follows the headers
        // but still falls far short of the claim.
        bytes.resize(1024);
        return LoadError(bytes) == "Stream read error";
    }));
}

}  // namespace
