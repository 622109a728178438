// korvane-measure on JPEG files whose cost is not in their size. The files are made here.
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
    EXPECT_EQ(measured, ",measured,64,31,26.600,23.400,1.2000,black,false,false,1,0,false,\n");

    const CommandOutcome most = RunMeasure(folder, "most.jpg");
    EXPECT_EQ(most.Status, 0) << most.Err;
    EXPECT_EQ(most.Out, header + "most.jpg,most.jpg" + measured);

    const CommandOutcome bomb = RunMeasure(folder, "bomb.jpg");
    const std::string reason =
        "JPEG: more than 500 scans, more than the decoder reads (a progressive image has about "
        "10)";
    EXPECT_EQ(bomb.Status, 1);
    EXPECT_EQ(bomb.Out, header + "bomb.jpg,,too_large,,,,,,,,,,,,\"" + reason + "\"\n");
    EXPECT_EQ(bomb.Err, "bomb.jpg: " + reason +
                            "\nkorvane-measure: 0 measured, 0 without measures, 1 error\n");
}

}  // namespace
