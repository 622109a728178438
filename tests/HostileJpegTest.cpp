// korvane-measure on JPEG files whose cost is not in their size: a progression of many scans,
// and a large progressive image whose coefficients must all be held at once. The files are
// made here, the small ones with libjpeg, the large one written by hand.
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "CommandRunner.h"
#include "DecodeFixtures.h"

namespace {

std::size_t MarkerAfter(const Bytes& file, std::size_t from) {
    for (std::size_t i = from; i + 1 < file.size(); ++i) {
        const std::uint8_t next = file[i + 1];
        if (file[i] == 0xFF && next != 0x00 && !(next >= 0xD0 && next <= 0xD7)) return i;
    }
    return file.size();
}

// A 24 x 24 grey progressive JPEG, white with a black 8 x 8 square at (8, 8): a DC scan, then
// one scan of all the AC coefficients in full, written `acScans` times. Each repeat sets the
// same coefficients again, a valid progression, and costs a pass over the whole image.
Bytes RepeatedScanJpeg(int acScans) {
    Bytes grey(24 * 24, 255);
    for (int y = 8; y < 16; ++y) {
        for (int x = 8; x < 16; ++x) grey[static_cast<std::size_t>(y * 24 + x)] = 0;
    }
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = 24;
    info.image_height = 24;
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    const jpeg_scan_info script[2] = {{1, {0, 0, 0, 0}, 0, 0, 0, 0},
                                      {1, {0, 0, 0, 0}, 1, 63, 0, 0}};
    info.scan_info = script;
    info.num_scans = 2;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = grey.data() + info.next_scanline * 24;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    const Bytes file(buffer, buffer + size);
    std::free(buffer);
    // The AC scan, with the table written before it, runs from the first marker after the DC
    // scan's data to the end of the image.
    std::size_t dcScan = 2;
    while (!(file[dcScan] == 0xFF && file[dcScan + 1] == 0xDA)) {
        dcScan += 2 + (static_cast<std::size_t>(file[dcScan + 2]) << 8 | file[dcScan + 3]);
    }
    const std::size_t acStart = MarkerAfter(file, dcScan + 2);
    const std::size_t end = file.size() - 2;
    Bytes bomb(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(acStart));
    for (int scan = 0; scan < acScans; ++scan) {
        bomb.insert(bomb.end(), file.begin() + static_cast<std::ptrdiff_t>(acStart),
                    file.begin() + static_cast<std::ptrdiff_t>(end));
    }
    bomb.insert(bomb.end(), {0xFF, 0xD9});
    return bomb;
}

// Bits into entropy-coded bytes, a 0 stuffed after each 0xFF.
class BitWriter {
  public:
    explicit BitWriter(Bytes& out) : out_(out) {}
    void Put(std::uint32_t bits, int count) {
        for (int i = count - 1; i >= 0; --i) {
            byte_ = static_cast<std::uint8_t>(byte_ << 1 | (bits >> i & 1u));
            if (++filled_ == 8) Flush();
        }
    }
    // The last byte padded with ones.
    void Finish() {
        while (filled_ != 0) Put(1, 1);
    }

  private:
    void Flush() {
        out_.push_back(byte_);
        if (byte_ == 0xFF) out_.push_back(0);
        byte_ = 0;
        filled_ = 0;
    }
    Bytes& out_;
    std::uint8_t byte_ = 0;
    int filled_ = 0;
};

void Segment(Bytes& file, std::uint8_t marker, const Bytes& body) {
    const std::size_t length = body.size() + 2;
    file.insert(file.end(), {0xFF, marker, static_cast<std::uint8_t>(length >> 8),
                             static_cast<std::uint8_t>(length)});
    file.insert(file.end(), body.begin(), body.end());
}

// A progressive colour JPEG of side x side pixels (a multiple of 8), three components at full
// resolution (4:4:4), white with a black 16 x 16 square at (8, 8). Every block is flat, so the
// file is a DC scan (a 1-bit code for "no change" in a block) and one AC scan a component of
// nothing but end-of-band runs: a few hundred kilobytes for a 10000 x 10000 image whose
// coefficients take 6 bytes a pixel to decode.
Bytes FlatProgressiveJpeg(int side) {
    const auto s = static_cast<std::uint8_t>(side >> 8);
    const auto t = static_cast<std::uint8_t>(side);
    Bytes file = {0xFF, 0xD8};
    Bytes quantisation = {0x00};
    quantisation.resize(65, 8);  // DC steps of 8: a DC of d is a level of d + 128
    Segment(file, 0xDB, quantisation);
    Segment(file, 0xC2, {8, s, t, s, t, 3, 1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0});
    // DC: "no change" 0, category 7 10, category 8 110.
    Segment(file, 0xC4, {0x00, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 8});
    // AC: the fifteen end-of-band runs, 2^r to 2^(r+1) - 1 blocks for r = 0 to 14, in 4 bits.
    Bytes ac = {0x10, 0, 0, 0, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (std::uint8_t r = 0; r < 15; ++r) ac.push_back(static_cast<std::uint8_t>(r << 4));
    Segment(file, 0xC4, ac);
    Segment(file, 0xDA, {3, 1, 0x00, 2, 0x00, 3, 0x00, 0, 0, 0});
    const int blocks = side / 8;
    {
        BitWriter bits(file);
        int previous = 0;
        for (int by = 0; by < blocks; ++by) {
            for (int bx = 0; bx < blocks; ++bx) {
                const bool black = bx >= 1 && bx < 3 && by >= 1 && by < 3;
                const int dc = black ? -128 : 127;
                const int change = dc - previous;
                previous = dc;
                if (change == 0) {
                    bits.Put(0, 1);
                } else if (change == 127) {
                    bits.Put(0b10, 2);
                    bits.Put(127, 7);
                } else {
                    bits.Put(0b110, 3);
                    bits.Put(change > 0 ? 0xFFu : 0x00u, 8);  // +255 or -255
                }
                bits.Put(0, 1);  // Cb: no change from 0
                bits.Put(0, 1);  // Cr
            }
        }
        bits.Finish();
    }
    const long total = static_cast<long>(blocks) * blocks;
    for (std::uint8_t component = 1; component <= 3; ++component) {
        Segment(file, 0xDA, {1, component, 0x00, 1, 63, 0});
        BitWriter bits(file);
        for (long left = total; left > 0;) {
            const long run = std::min(left, 32767L);
            int r = 0;
            while ((2L << r) <= run) ++r;
            bits.Put(static_cast<std::uint32_t>(r), 4);
            bits.Put(static_cast<std::uint32_t>(run - (1L << r)), r);
            left -= run;
        }
        bits.Finish();
    }
    file.insert(file.end(), {0xFF, 0xD9});
    return file;
}

std::string RowWithout(const std::string& out, const std::string& name) {
    const std::size_t start = out.find('\n') + 1;
    std::string row = out.substr(start);
    if (row.compare(0, name.size(), name) == 0) row.erase(0, name.size());
    return row;
}

// Up to 500 scans a JPEG is read (and measured as with two); beyond, it is refused before the
// rest of its scans are decoded.
TEST(HostileJpeg, ScansBeyondTheLimitAreRefused) {
    TemporaryFolder folder;
    folder.Write("plain.jpg", RepeatedScanJpeg(1));
    folder.Write("most.jpg", RepeatedScanJpeg(499));
    folder.Write("bomb.jpg", RepeatedScanJpeg(500));
    const CommandOutcome plain = RunMeasure(folder, "plain.jpg");
    ASSERT_EQ(plain.Status, 0) << plain.Err;
    const std::string header = plain.Out.substr(0, plain.Out.find('\n') + 1);
    const std::string measured = RowWithout(plain.Out, "plain.jpg,plain.jpg");
    EXPECT_EQ(measured,
              ",measured,64,31,26.600,23.400,1.2000,black,false,false,false,1,0,false,\n");

    const CommandOutcome most = RunMeasure(folder, "most.jpg");
    EXPECT_EQ(most.Status, 0) << most.Err;
    EXPECT_EQ(most.Out, header + "most.jpg,most.jpg" + measured);

    const CommandOutcome bomb = RunMeasure(folder, "bomb.jpg");
    const std::string reason =
        "JPEG: more than 500 scans, more than the decoder reads (a progressive image has about "
        "10)";
    EXPECT_EQ(bomb.Status, 1);
    EXPECT_EQ(bomb.Out, header + "bomb.jpg,,too_large,,,,,,,,,,,,,\"" + reason + "\"\n");
    EXPECT_EQ(bomb.Err, "bomb.jpg: " + reason +
                            "\nkorvane-measure: 0 measured, 0 without measures, 1 error\n");
}

// A progressive colour image holds all its coefficients while it is read: 600 MB for
// 10000 x 10000 at full colour resolution, which is measured; an image whose coefficients
// exceed what the decoder holds is refused, naming the limit.
TEST(HostileJpeg, LargeProgressiveColourImagesAreMeasuredWithinTheMemoryLimit) {
    TemporaryFolder folder;
    folder.Write("large.jpg", FlatProgressiveJpeg(10000));
    folder.Write("huge.jpg", FlatProgressiveJpeg(16384));
    // Measured as the same square in a 1-bit BMP of the pane's size.
    folder.Write("square.bmp", OneBitBmp(FilledRectangle(8, 8, 16, 16)));
    const CommandOutcome square = RunMeasure(folder, "square.bmp");
    ASSERT_EQ(square.Status, 0) << square.Err;
    const std::string header = square.Out.substr(0, square.Out.find('\n') + 1);
    const CommandOutcome large = RunMeasure(folder, "large.jpg");
    EXPECT_EQ(large.Status, 0) << large.Err;
    EXPECT_EQ(large.Out,
              header + "large.jpg,large.jpg" + RowWithout(square.Out, "square.bmp,square.bmp"));

    const CommandOutcome huge = RunMeasure(folder, "huge.jpg");
    const std::string reason =
        "JPEG: image of 16384 x 16384 pixels needs more memory to decode than the decoder "
        "takes (1024 MiB)";
    EXPECT_EQ(huge.Status, 1);
    EXPECT_EQ(huge.Out, header + "huge.jpg,,too_large,,,,,,,,,,,,," + reason + "\n");
    EXPECT_EQ(huge.Err, "huge.jpg: " + reason +
                            "\nkorvane-measure: 0 measured, 0 without measures, 1 error\n");
}

}  // namespace
