// JPEG masks at their edges, through korvane-measure: a file cut short, stray bytes between
// markers, and an image wider and taller than the pane.
#include <gtest/gtest.h>

#include <string>

#include "CommandRunner.h"
#include "MaskFixtures.h"
#include "MaskSetFiles.h"

namespace {

// Black inside the box, white outside; the box on 8-pixel boundaries, so a JPEG keeps its edges.
Bytes BoxSamples(int width, int height, int left, int top, int right, int bottom) {
    Bytes grey(static_cast<std::size_t>(width * height), 255);
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) grey[static_cast<std::size_t>(y * width + x)] = 0;
    }
    return grey;
}

// A 48 x 48 mask with a 16 x 16 square in the middle.
Bytes SquareJpeg() {
    return GreyJpegFile(BoxSamples(48, 48, 16, 16, 32, 32), 48, 48);
}

// The square's log line after the name, as the same square in a 1-bit BMP gives it.
const std::string kSquareLog = "      256      67   23.800   12.100   1.4000";

// Damaged data would leave a grey rest, a wrong mask: a file cut anywhere in its scan is
// unreadable. Bytes between two markers are skipped as libjpeg skips them: the mask is the same.
TEST(JpegEdges, ACutFileIsUnreadableAndStrayBytesBetweenMarkersAreNot) {
    TemporaryFolder folder;
    const Bytes whole = SquareJpeg();
    folder.Write("whole.jpg", whole);
    const CommandOutcome reference = RunMeasure(folder, "--format log whole.jpg");
    ASSERT_EQ(reference.Status, 0) << reference.Err;
    EXPECT_EQ(reference.Out, "whole.jpg" + kSquareLog + "\n");
    folder.Write("square.bmp", OneBitBmp(FilledRectangle(16, 16, 16, 16, 48, 48)));
    EXPECT_EQ(RunMeasure(folder, "--format log square.bmp").Out, "square.bmp" + kSquareLog + "\n");

    // After the start of image and the 18-byte JFIF segment: three bytes that are no marker.
    ASSERT_EQ(whole[20], 0xFF);
    Bytes stray = whole;
    stray.insert(stray.begin() + 20, {0x00, 0x13, 0x37});
    folder.Write("stray.jpg", stray);
    const CommandOutcome strayRun = RunMeasure(folder, "--format log stray.jpg");
    EXPECT_EQ(strayRun.Status, 0) << strayRun.Err;
    EXPECT_EQ(strayRun.Out, "stray.jpg" + kSquareLog + "\n");
    EXPECT_EQ(strayRun.Err, "korvane-measure: 1 measured, 0 without measures, 0 errors\n");

    for (const std::size_t kept : {whole.size() - 2, whole.size() * 3 / 4, whole.size() / 2}) {
        folder.Write("cut.jpg", Bytes(whole.begin(), whole.begin() + kept));
        const CommandOutcome cut = RunMeasure(folder, "cut.jpg");
        EXPECT_EQ(cut.Status, 1) << kept;
        EXPECT_EQ(cut.Out.substr(cut.Out.find('\n') + 1),
                  "cut.jpg,,unreadable,,,,,,,,,,,,,JPEG: Premature end of JPEG file.\n")
            << kept;
        EXPECT_EQ(cut.Err,
                  "cut.jpg: JPEG: Premature end of JPEG file.\n"
                  "korvane-measure: 0 measured, 0 without measures, 1 error\n")
            << kept;
    }
}

// With --pane, a 600 x 450 image is measured in the pane's 400 x 449: 400 columns and 449 rows, the
// same mask as the same image stored as a BMP.
TEST(JpegEdges, AnImageLargerThanThePaneKeepsItsColumnsAndRows) {
    TemporaryFolder folder;
    // Columns 8 to 591 and rows 424 to 449: 392 columns and 25 rows lie within the pane.
    const Bytes grey = BoxSamples(600, 450, 8, 424, 592, 450);
    folder.Write("wide.jpg", GreyJpegFile(grey, 600, 450));
    Mask box{600, 450, {}};
    for (int y = 424; y < 450; ++y) {
        for (int x = 8; x < 592; ++x) box.Black.emplace_back(x, y);
    }
    folder.Write("wide.bmp", OneBitBmp(box));
    const std::string row =
        ",measured,9800,925,94.600,0.300,6.9500,black,false,false,true,1,0,true,";
    // The object found, or named: the named one is decoded only as far as the pane reaches.
    for (const std::string options : {"--pane ", "--pane --object black "}) {
        for (const std::string name : {"wide.jpg", "wide.bmp"}) {
            const CommandOutcome run = RunMeasure(folder, options + name);
            EXPECT_EQ(run.Status, 0) << options << name << ": " << run.Err;
            EXPECT_EQ(run.Out.substr(run.Out.find('\n') + 1), name + "," + name + row + "\n")
                << options << name;
            EXPECT_EQ(run.Err, name +
                                   ": 600 x 450 mask measured as far as it lies on the 400 x 449 "
                                   "pane; leave out --pane to measure all of it\n"
                                   "korvane-measure: 1 measured (1 cut to the pane), 0 without "
                                   "measures, 0 errors\n")
                << options << name;
        }
    }
}

}  // namespace
