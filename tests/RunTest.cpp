// Whole runs without a window: intake outcomes, drawing, labels and the log line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "Bitmap.h"
#include "Exceptions.h"
#include "HeadlessRunView.h"
#include "ImageName.h"
#include "MaskFixtures.h"
#include "MaskRun.h"
#include "ResultTexts.h"
#include "RingChoice.h"
#include "Run.h"

namespace {

// Stands for a file choice that was called off: the override gives no path at all, so a run on
// this view ends before there is a file to open.
class CancelledView : public HeadlessRunView {
  public:
    CancelledView() : HeadlessRunView("") {}
    std::optional<std::string> ChooseMaskFile() override { return std::nullopt; }
};

// Compares each pixel of each pane with clBtnFace, the colour of a pane nothing was drawn on, and
// stops at the first that differs. It looks only at colours, so it tells whether a drawing left a
// trace, not whether one was tried.
bool PanesBlank(const HeadlessRunView& view) {
    for (const TCanvas& pane : view.Panes) {
        for (TColor colour : pane.Pixels()) {
            if (colour != clBtnFace) return false;
        }
    }
    return true;
}

// Runs the view once and checks all it shows in words: the message in the first label, the other
// four emptied, nothing logged. The panes are left to the caller, because a readable mask without
// black is drawn although it ends in the same outcome. The name only tells the cases apart in a
// failure.
void ExpectNoObjectMessageOnly(HeadlessRunView& view, const char* name) {
    RunRecord record;
    EXPECT_EQ(ExecuteRun(view, OneBitBmpLoader(), record), RunOutcome::NoObject) << name;
    EXPECT_EQ(view.Labels[0], kNoObjectMessage) << name;
    for (int label = 1; label < 5; ++label) EXPECT_EQ(view.Labels[label], "") << name;
    EXPECT_TRUE(view.LogLines.empty()) << name;
}

TEST(Run, NothingToMeasureShowsTheMessageAndBlankPanes) {
    TemporaryFolder folder;
    std::vector<std::uint8_t> eightBit = OneBitBmp({4, 2, {}});
    // Byte 28 of a BMP is the low byte of its bits per pixel: 14 bytes of file header, then 14
    // into the info header. Only the stated depth changes, so the file is turned down for its
    // depth and not for a broken signature or size.
    eightBit[28] = 8;
    const std::pair<const char*, std::string> cases[] = {
        {"missing file", folder.File("missing.bmp")},
        {"folder", folder.Path().string()},
        {"zero-byte file", folder.Write("empty.bmp", std::string())},
        {"8 bits per pixel", folder.Write("grey.bmp", eightBit)},
    };
    for (const auto& [name, path] : cases) {
        HeadlessRunView view(path);
        // Labels left from an earlier run must be replaced. Had they started empty, the check
        // could not tell a cleared label from one never touched.
        view.Labels = {"old", "old", "old", "old", "old"};
        ExpectNoObjectMessageOnly(view, name);
        EXPECT_TRUE(PanesBlank(view)) << name;
    }
    CancelledView cancelled;
    ExpectNoObjectMessageOnly(cancelled, "cancelled");
    EXPECT_TRUE(PanesBlank(cancelled));
}

TEST(Run, DrawsTheMaskThroughItsColourTableCutAtThePaneEdges) {
    TemporaryFolder folder;
    // Two colours, neither black: drawn unmarked, nothing to measure.
    Mask mask = FilledRectangle(390, 440, 110, 60, 500, 500);
    // The rectangle covers columns 390 to 499 and rows 440 to 499, while a pane shows columns 0 to
    // 399 and rows 0 to 448. Only its first 10 columns and 9 rows are left after the cut.
    mask.Ink = RGBColor(10, 20, 30);
    mask.Paper = RGBColor(200, 100, 50);
    const std::string path = folder.Write("grey.bmp", OneBitBmp(mask));
    HeadlessRunView view(path);
    ExpectNoObjectMessageOnly(view, "no black");

    TBitmap bitmap;
    bitmap.LoadFromFile(path);
    for (const TCanvas& pane : view.Panes) {
        // An ASSERT ends the test at the first wrong pixel; with EXPECT, one shift in the drawing
        // could report up to 179,600 failures for each pane.
        for (int y = 0; y < 449; ++y) {
            for (int x = 0; x < 400; ++x) ASSERT_EQ(pane.Pixel(x, y), bitmap.Pixel(x, y));
        }
        // These two pin the colours to the mask itself. The loop above compares with a bitmap
        // loaded from the same file, so a colour table read wrongly on both sides would pass it.
        // The corner (399, 448) is inside the rectangle, (0, 0) outside.
        EXPECT_EQ(pane.Pixel(399, 448), mask.Ink);
        EXPECT_EQ(pane.Pixel(0, 0), mask.Paper);
    }
}

TEST(Run, MeasuresShowsAndLogsAOneBitMask) {
    TemporaryFolder folder;
    HeadlessRunView view(
        folder.Write("square 4x4.bmp", OneBitBmp(FilledRectangle(10, 10, 4, 4, 20, 20))));
    RunRecord record;
    ASSERT_EQ(ExecuteRun(view, OneBitBmpLoader(), record), RunOutcome::Measured);
    EXPECT_EQ(view.Labels, kSquare4x4Labels);
    // Comparing the whole vector also proves that a run logs exactly one line, with the blank in
    // the name kept and a carriage return and line feed at its end.
    EXPECT_EQ(view.LogLines,
              std::vector<std::string>{"square 4x4.bmp" + kSquare4x4LogFields + "\r\n"});
    // The square covers 10 to 13 both ways: (10, 10) is on its boundary and marked red, (11, 11)
    // is inside and stays black. The image ends at 19, so (20, 20) keeps the pane's own colour.
    EXPECT_EQ(view.Panes[0].Pixel(10, 10), clRed);
    EXPECT_EQ(view.Panes[0].Pixel(11, 11), clBlack);
    EXPECT_EQ(view.Panes[0].Pixel(20, 20), clBtnFace);
}

TEST(Run, SwappedColourTableMakesTheOtherBitTheObject) {
    TemporaryFolder folder;
    Mask mask = FilledRectangle(0, 0, 2, 2, 4, 4);
    std::swap(mask.Ink, mask.Paper);
    HeadlessRunView view(folder.Write("inverted.bmp", OneBitBmp(mask)));
    RunRecord record;
    ASSERT_EQ(ExecuteRun(view, OneBitBmpLoader(), record), RunOutcome::Measured);
    // With the colours swapped the 2 x 2 rectangle is white and the rest black: 16 - 4 = 12
    // pixels. A count of 4 would mean that the bit was taken for the object without asking the
    // colour table.
    EXPECT_EQ(record.Measures.ObjectCount, 12);
}

TEST(Run, InvalidFileRaisesBeforeAnythingIsDrawn) {
    TemporaryFolder folder;
    HeadlessRunView view(folder.Write("notes.bmp", std::string("not a bitmap at all")));
    RunRecord record;
    try {
        ExecuteRun(view, OneBitBmpLoader(), record);
        FAIL() << "no error";
    } catch (const Exception& error) {
        EXPECT_STREQ(error.what(), "Bitmap image is not valid");
    }
    // The view outlives the exception, so what the run did before raising can still be seen here.
    EXPECT_TRUE(PanesBlank(view));
    for (const std::string& label : view.Labels) EXPECT_EQ(label, "");
}

TEST(ImageNameOf, FileNameCutToThirtyBytesAndMadeSafeForTheLog) {
    const std::pair<std::string, std::string> cases[] = {
        {"/data/masks/mask01.bmp", "mask01.bmp"},
        {"mask01.bmp", "mask01.bmp"},
        {"/m/a name with blanks.bmp", "a name with blanks.bmp"},
        {"/m/" + std::string(30, 'x') + ".bmp", std::string(30, 'x')},
        {"/m/" + std::string(31, 'y'), std::string(30, 'y')},
        // "é" is two bytes; one starting at byte 30 is not cut in half but left out.
        {"/m/" + std::string(29, 'z') + "\xC3\xA9.bmp", std::string(29, 'z')},
        {"/m/" + std::string(28, 'z') + "\xC3\xA9.bmp", std::string(28, 'z') + "\xC3\xA9"},
        {"/m/two\r\nlines\t.bmp", "two??lines?.bmp"},
    };
    // The cut counts bytes and comes after the folders are dropped, so 30 x's lose the whole
    // extension. With 29 z's the two-byte letter would end at byte 31 and goes; with 28 it ends at
    // 30 and stays. Each control character becomes one "?", hence two for the line end.
    for (const auto& [path, name] : cases) EXPECT_EQ(ImageNameOf(path), name) << path;
}

// Every file of the public BMP suite gets the outcome it is owed: measured, the message, or an
// error text; none crashes.
TEST(Run, BmpSuiteOutcomes) {
    const std::filesystem::path suite = KORVANE_BMP_SUITE_DIR;
    ASSERT_TRUE(std::filesystem::is_directory(suite)) << "no BMP suite at " << suite;

    const std::string measured = "measured 5728 3799";
    const std::string noObject = "no object";
    // Only files whose exact outcome matters are listed; the loop holds the others to a looser
    // rule. Keys are paths relative to the suite's folder.
    const std::map<std::string, std::string> owed = {
        {"g/pal1.bmp", measured},
        {"g/pal1wb.bmp", measured},
        {"b/badbitssize.bmp", measured},
        {"b/baddens1.bmp", measured},
        {"b/baddens2.bmp", measured},
        {"b/badfilesize.bmp", measured},
        {"b/badplanes.bmp", "Bitmap image is not valid"},
        {"b/badbitcount.bmp", "Bitmap image is not valid"},
        {"b/badwidth.bmp", "Bitmap image is not valid"},
        {"b/badheadersize.bmp", "Bitmap image is not valid"},
        {"x/ba-bm.bmp", "Bitmap image is not valid"},
        {"b/shortfile.bmp", "Stream read error"},
    };
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(suite)) {
        if (entry.path().extension() != ".bmp") continue;
        ++files;
        const std::string name = std::filesystem::relative(entry.path(), suite).string();
        HeadlessRunView view(entry.path().string());
        RunRecord record;
        std::string outcome;
        try {
            // Folds the three ways a run can end into one string, so that a single comparison
            // covers them: the two counts, no object, or the error's text.
            outcome = ExecuteRun(view, OneBitBmpLoader(), record) == RunOutcome::Measured
                          ? "measured " + std::to_string(record.Measures.ObjectCount) + " " +
                                std::to_string(record.Measures.Perimeter)
                          : noObject;
        } catch (const Exception& error) {
            outcome = error.what();
        }
        const auto it = owed.find(name);
        if (it != owed.end()) {
            EXPECT_EQ(outcome, it->second) << name;
        } else {
            // The rest of g/ is valid but not 1-bit; b/ and q/ may also give a clear error.
            const bool good = name.starts_with("g/");
            EXPECT_TRUE(outcome == noObject || (!good && (outcome == "Bitmap image is not valid" ||
                                                          outcome == "Stream read error")))
                << name << ": " << outcome;
        }
    }
    // Guards against a suite that is there but nearly empty, on which the loop would pass with
    // little or nothing checked.
    EXPECT_GT(files, 80);
}

// The batch tool's --as-window gives every file of the suite the window's own outcome and text;
// its default gives the window's measures wherever black covers less of the border than white.
TEST(Run, BatchAsTheWindowOnTheBmpSuite) {
    const std::filesystem::path suite = KORVANE_BMP_SUITE_DIR;
    if (!std::filesystem::is_directory(suite)) {
        // A missing suite may be skipped on a developer's machine, but in CI a skip would hide
        // that the comparison no longer runs.
        if (std::getenv("CI")) FAIL() << "no BMP suite at " << suite;
        GTEST_SKIP() << "no BMP suite at " << suite;
    }
    BatchSettings asWindow;
    asWindow.AsWindow = true;
    asWindow.Whole = false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(suite)) {
        if (entry.path().extension() != ".bmp") continue;
        const std::string path = entry.path().string();
        HeadlessRunView view(path);
        RunRecord record;
        // Stays Failed if ExecuteRun throws, since the assignment in the try block is then never
        // reached.
        MaskResult::Kind kind = MaskResult::Kind::Failed;
        std::string text;
        try {
            kind = ExecuteRun(view, OneBitBmpLoader(), record) == RunOutcome::Measured
                       ? MaskResult::Kind::Measured
                       : MaskResult::Kind::NoObject;
            text = kind == MaskResult::Kind::Measured ? view.LogLines.back() : kNoObjectMessage;
        } catch (const Exception& error) {
            text = ErrorReportText(error.what());
        }
        const MaskResult batch = MeasureMaskFile(path, asWindow, PictureTargets{});
        EXPECT_EQ(batch.Outcome, kind) << path;
        // The batch result keeps its words in two places: the log line of a measured mask, the
        // text of the message or error otherwise. Both must match the window's to the letter.
        EXPECT_EQ(kind == MaskResult::Kind::Measured ? batch.LogLine : batch.Text, text) << path;

        // These drawings have more black than white on their border: by default their white
        // is the object.
        if (kind == MaskResult::Kind::Measured) {
            // Checks the condition the next line rests on: the border's choice must go against the
            // marked pixels, or "white" would be the wrong thing to expect.
            ASSERT_FALSE(ChooseByRing(record.Mask.Plane, true).MarkedIsObject) << path;
            EXPECT_EQ(MeasureMaskFile(path, BatchSettings{}, PictureTargets{}).Object, "white");
        }
    }
}

// A 1-bit BMP whose black covers less of the border than its white, or as much, is measured by
// default exactly as the window measures it.
TEST(Run, BatchDefaultIsTheWindowWhenBlackCoversLessOfTheBorder) {
    TemporaryFolder folder;
    Mask touching = FilledRectangle(0, 0, 30, 449);  // along the left edge and both corners
    const Mask masks[] = {FilledRectangle(10, 10, 4, 4, 20, 20), Disc(120, 90, 2500),
                          Checkerboard(40, 30), touching};
    // Numbers the files m0.bmp to m3.bmp, so that a failure's path tells which mask it was.
    int number = 0;
    for (const Mask& mask : masks) {
        const std::string path =
            folder.Write("m" + std::to_string(number++) + ".bmp", OneBitBmp(mask));
        HeadlessRunView view(path);
        RunRecord record;
        ASSERT_EQ(ExecuteRun(view, OneBitBmpLoader(), record), RunOutcome::Measured) << path;
        const MaskResult byDefault = MeasureMaskFile(path, BatchSettings{}, PictureTargets{});
        // The log line carries the name and the measures together, so one comparison covers both;
        // the colour is checked apart.
        EXPECT_EQ(byDefault.LogLine, view.LogLines.back()) << path;
        EXPECT_EQ(byDefault.Object, "black") << path;
    }
}

}  // namespace
