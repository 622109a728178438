// The BMP reader reads only the rows used: a header's claim costs what is measured.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <memory>
#include <random>

#include "Bitmap.h"
#include "ByteSource.h"
#include "DecodeFixtures.h"
#include "DecodedMask.h"
#include "Exceptions.h"
#include "MaskFixtures.h"

namespace {

// Rows 0 to 3 of a 3 x 4 picture, each row in its own colour of the BMP palette.
const std::vector<std::string> kRows = {"#..", ".#.", "..#", "###"};

TEST(TBitmapRows, OnlyTheTopRowsUsedAreDecoded) {
    const Picture picture = PictureFromRows(kRows);
    for (BmpKind kind : {BmpKind::Indexed8, BmpKind::Rle8, BmpKind::Bgr24}) {
        const Bytes bytes = BmpFile(picture, kind);
        TBitmap bitmap;
        bitmap.LoadFromBytes(bytes.data(), bytes.size(), 2);
        EXPECT_EQ(bitmap.Width(), 3);
        EXPECT_EQ(bitmap.Height(), 4);
        EXPECT_EQ(bitmap.RowsDecoded(), 2);
        TColor row[3];
        bitmap.ReadRow(1, row, 3);
        EXPECT_EQ(row[0], clWhite);
        EXPECT_EQ(row[1], clBlack);
        EXPECT_EQ(row[2], clWhite);
        EXPECT_EQ(bitmap.Pixel(0, 0), clBlack);
        EXPECT_EQ(bitmap.Pixel(0, 2), clNone);
        bitmap.ReadRow(3, row, 3);
        EXPECT_EQ(row[0], clNone);
    }
}

// Bytes held in memory and shared with the reader, as a mask file read whole is.
class SharedSource : public ByteSource {
  public:
    explicit SharedSource(const Bytes& bytes)
        : bytes_(std::make_shared<const Bytes>(bytes)), size_(bytes.size()) {}
    std::uint64_t Size() const override { return size_; }
    void ReadAt(std::uint64_t offset, void* destination, std::size_t count) const override {
        MemoryByteSource(bytes_->data(), size_).ReadAt(offset, destination, count);
    }
    const std::uint8_t* InMemory() const override { return bytes_->data(); }
    std::shared_ptr<const std::uint8_t> SharedBytes() const override {
        return {bytes_, bytes_->data()};
    }

  private:
    std::shared_ptr<const Bytes> bytes_;
    std::size_t size_;
};

// Rows kept in the bytes a source shares against rows copied out of borrowed bytes (the plain
// reading): every pixel, every drawn row and every black bit the same, for every uncompressed
// kind, both row orders of 1 bit, any width and any number of rows used; the source is gone
// before the image is read, so rows that outlived their bytes show under the sanitizers.
TEST(TBitmapRows, RowsKeptInSharedBytesReadAsCopiedRows) {
    std::mt19937 random(20261219);
    const BmpKind kinds[] = {BmpKind::Indexed4, BmpKind::Indexed8, BmpKind::Rle8,
                             BmpKind::Bgr24,    BmpKind::Bgrx32,   BmpKind::Bitfields565};
    for (int round = 0; round < 300; ++round) {
        const int width = 1 + static_cast<int>(random() % 140);
        const int height = 1 + static_cast<int>(random() % 30);
        Bytes bytes;
        if (round % 2 == 0) {
            Mask mask{width, height, {}, round % 4 == 0 ? clBlack : clWhite, RGBColor(0, 0, 1)};
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    if (random() % 2 == 0) mask.Black.emplace_back(x, y);
                }
            }
            bytes = OneBitBmp(mask, round % 3 == 0);
        } else {
            Picture picture{width, height, {}};
            for (int i = 0; i < width * height; ++i) {
                picture.Colours.push_back(kBmpPalette[random() % kBmpPalette.size()]);
            }
            bytes = BmpFile(picture, kinds[random() % std::size(kinds)]);
        }
        const int rowsUsed = static_cast<int>(random() % static_cast<unsigned>(height + 2));
        TBitmap copied;
        copied.LoadFromBytes(bytes.data(), bytes.size(), rowsUsed);
        TBitmap kept;
        kept.LoadFromSource(SharedSource(bytes), rowsUsed);
        ASSERT_EQ(kept.RowsDecoded(), copied.RowsDecoded()) << "round " << round;
        std::vector<TColor> keptRow(static_cast<std::size_t>(width));
        std::vector<TColor> copiedRow(keptRow.size());
        std::vector<std::uint64_t> keptBits((static_cast<std::size_t>(width) + 63) / 64);
        std::vector<std::uint64_t> copiedBits(keptBits.size());
        for (int y = 0; y < height; ++y) {
            kept.ReadRow(y, keptRow.data(), width);
            copied.ReadRow(y, copiedRow.data(), width);
            kept.ReadBlackBits(y, keptBits.data(), width);
            copied.ReadBlackBits(y, copiedBits.data(), width);
            EXPECT_EQ(keptRow, copiedRow) << "round " << round << ", row " << y;
            EXPECT_EQ(keptBits, copiedBits) << "round " << round << ", row " << y;
            for (int x = 0; x < width; ++x) {
                ASSERT_EQ(kept.Pixel(x, y), copied.Pixel(x, y)) << "round " << round;
                ASSERT_EQ(keptRow[static_cast<std::size_t>(x)], copied.Pixel(x, y))
                    << "round " << round;
            }
        }
    }
}

// Kinds the reader does not decode, and faulty pixel data of images that are not 1-bit, leave
// the image undecoded with the reason, and raise nothing: the window's outcome for them stays
// its message.
TEST(TBitmapRows, UndecodedKindsKeepTheirReason) {
    Bytes cut = BmpFile(PictureFromRows(kRows), BmpKind::Bgr24);
    cut.resize(cut.size() - 1);
    Bytes jpeg = BmpFile(PictureFromRows(kRows), BmpKind::Bgr24);
    jpeg[30] = 4;
    jpeg[28] = 0;
    const std::pair<Bytes, std::string> cases[] = {
        {cut, "Stream read error"},
        {jpeg, "Bitmap image not supported (bits per pixel: 0, compression: JPEG)"},
    };
    for (const auto& [bytes, reason] : cases) {
        TBitmap bitmap;
        bitmap.LoadFromBytes(bytes.data(), bytes.size());
        EXPECT_FALSE(bitmap.IsDecoded());
        EXPECT_EQ(bitmap.DecodeError(), reason);
        EXPECT_EQ(bitmap.Pixel(0, 0), clNone);
    }
}

// A 1-bit header claiming 100,000 x 320,000 pixels (4 GB of rows) over a sparse file of that
// size: the top 449 rows cost 5.6 MB and load under a 256 MiB address space; all rows are
// refused with a clear error before anything is allocated for them.
TEST(TBitmapRows, HugeSparseFileCostsOnlyTheRowsUsed) {
    TemporaryFolder folder;
    constexpr std::uint32_t kWide = 100000, kTall = 320000;
    Mask header{8, 1, {}};
    Bytes bytes = OneBitBmp(header);
    for (int i = 0; i < 4; ++i) {
        bytes[18 + i] = static_cast<std::uint8_t>(kWide >> (8 * i));
        bytes[22 + i] = static_cast<std::uint8_t>(kTall >> (8 * i));
    }
    bytes.resize(62);
    const std::uint64_t stride = (kWide + 31) / 32 * 4;
    const std::string path = folder.File("huge.bmp");
    {
        const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(file, 0);
        const bool written =
            ::write(file, bytes.data(), bytes.size()) == 62 &&
            ::ftruncate(file, static_cast<off_t>(62 + stride * kTall)) == 0 &&
            // The top row is stored last: its first pixel 0 (black), the next seven 1 (white).
            ::pwrite(file, "\x7F", 1, static_cast<off_t>(62 + stride * (kTall - 1))) == 1;
        ::close(file);
        if (!written) GTEST_SKIP() << "no room for a sparse file of 4 GB";
    }

    auto loadsTopRows = [&] {
        TBitmap bitmap;
        bitmap.LoadFromFile(path, 449);
        return bitmap.Width() == int(kWide) && bitmap.Height() == int(kTall) &&
               bitmap.RowsDecoded() == 449 && bitmap.Pixel(0, 0) == clBlack &&
               bitmap.Pixel(1, 0) == clWhite && bitmap.Pixel(1, 1) == clBlack;
    };
    EXPECT_TRUE(loadsTopRows());
    TBitmap bitmap;
    EXPECT_THROW_MSG(bitmap.LoadFromFile(path), Exception,
                     "Bitmap image is too large to hold: 100000 x 320000 pixels");

#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the cap";
#endif
    EXPECT_TRUE(SucceedsWithAddressSpaceOf(kModestAddressSpace, loadsTopRows));
}

// A small run-length file claiming 597,850 x 449 pixels: a pane keeps 400 columns of each
// row, so the expansion holds 400 x 449 indices, not 268 MB, and fits a modest address space;
// the pixels past the kept columns read as undecoded. Decoded whole, it is refused as larger
// than a mask, before anything is expanded.
TEST(TBitmapRows, RunLengthRowsKeepOnlyTheColumnsUsed) {
    constexpr std::uint32_t kClaimedWidth = 597850, kHeight = 449;
    Bytes bytes = BmpFile(PictureFromRows({"#.", ".."}), BmpKind::Rle8);
    for (int i = 0; i < 4; ++i) {
        bytes[18 + i] = static_cast<std::uint8_t>(kClaimedWidth >> (8 * i));
        bytes[22 + i] = static_cast<std::uint8_t>(kHeight >> (8 * i));
    }
    auto loadsThePane = [&] {
        TBitmap bitmap;
        bitmap.LoadFromBytes(bytes.data(), bytes.size(), 449, 400);
        TColor row[401];
        bitmap.ReadRow(448, row, 401);
        return bitmap.Width() == int(kClaimedWidth) && bitmap.ColumnsDecoded() == 400 &&
               bitmap.RowsDecoded() == 449 && bitmap.DecodeError().empty() &&
               bitmap.Pixel(400, 448) == clNone && row[400] == clNone;
    };
    EXPECT_TRUE(loadsThePane());
    const MemoryByteSource source(bytes.data(), bytes.size());
    EXPECT_THROW_MSG(DecodeMask(source, {}, INT_MAX, INT_MAX), Exception,
                     "BMP: image of 597850 x 449 pixels is larger than the decoder takes (32768 a "
                     "side, 2^28 pixels)");
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the cap";
#endif
    EXPECT_TRUE(SucceedsWithAddressSpaceOf(kModestAddressSpace, loadsThePane));
}

// A file of up to 1 MiB is read whole when it is opened (one open, read and close): cutting it
// afterwards changes nothing. A larger one is read where asked, so the cut shows.
TEST(FileByteSource, SmallFilesAreReadWholeAtOpen) {
    TemporaryFolder folder;
    for (const std::size_t size :
         {std::size_t{100}, std::size_t{1} << 20, (std::size_t{1} << 20) + 1}) {
        Bytes bytes(size);
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i % 251);
        const std::string path = folder.Write("file", bytes);
        const FileByteSource source(path);
        ASSERT_EQ(::truncate(path.c_str(), 0), 0);
        std::uint8_t last[2] = {};
        const bool readWhole = size <= (std::size_t{1} << 20);
        if (readWhole) {
            source.ReadAt(size - 2, last, 2);
            EXPECT_EQ(last[0], bytes[size - 2]) << size;
            EXPECT_EQ(last[1], bytes[size - 1]) << size;
        } else {
            EXPECT_THROW(source.ReadAt(size - 2, last, 2), EReadError) << size;
        }
    }
}

}  // namespace
