// korvane-measure as a user runs it: formats, order, exit statuses, pane pictures and the log.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QImage>
#include <filesystem>

#include "HeadlessRunView.h"
#include "MaskFixtures.h"
#include "Run.h"

namespace {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Runs the command with the arguments (no shell quoting needed for the test's own paths).
Outcome Measure(const TemporaryFolder& folder, const std::string& arguments) {
    const std::string out = folder.File("stdout");
    const std::string err = folder.File("stderr");
    const std::string command = "cd '" + folder.Path().string() + "' && " KORVANE_MEASURE " " +
                                arguments + " > " + out + " 2> " + err;
    const int status = std::system(command.c_str());
    return {WEXITSTATUS(status), ReadWholeFile(out), ReadWholeFile(err)};
}

class MeasureCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_.Write("square.bmp", OneBitBmp(FilledRectangle(10, 10, 4, 4, 20, 20)));
        folder_.Write("white.bmp", OneBitBmp({8, 8, {}}));
        folder_.Write("broken.bmp", std::string("BM"));
    }
    TemporaryFolder folder_;
};

TEST_F(MeasureCommand, LogFormatPrintsMeasuredLinesAndReportsTheRest) {
    const Outcome run = Measure(folder_, "square.bmp white.bmp broken.bmp");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "square.bmp       16      13   31.200   43.800   0.8400\n");
    EXPECT_EQ(run.err,
              "white.bmp: No object pixels, check whether you use 1-bit image\n"
              "broken.bmp: Stream read error.\n");
    EXPECT_EQ(Measure(folder_, "square.bmp").status, 0);
}

TEST_F(MeasureCommand, CsvQuotesNamesWithCommasAndQuotes) {
    std::filesystem::copy(folder_.File("square.bmp"), folder_.File("a,\"b\".bmp"));
    const Outcome run = Measure(folder_, "--format csv square.bmp 'a,\"b\".bmp'");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "file,image_name,area,perimeter,ra_metric,pa_metric,shape_factor\n"
              "square.bmp,square.bmp,16,13,31.200,43.800,0.8400\n"
              "\"a,\"\"b\"\".bmp\",\"a,\"\"b\"\".bmp\",16,13,31.200,43.800,0.8400\n");
}

TEST_F(MeasureCommand, JsonLinesForEveryFile) {
    const Outcome run = Measure(folder_, "--format json square.bmp white.bmp broken.bmp");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out,
              "{\"file\":\"square.bmp\",\"image_name\":\"square.bmp\",\"area\":16,\"perimeter\":13,"
              "\"ra_metric\":31.2,\"pa_metric\":43.8,\"shape_factor\":0.84,\"centroid\":[12,12],"
              "\"boundary_count\":12,\"inner_radius\":1,\"radial_count\":11,\"point_count\":9,"
              "\"width\":20,\"height\":20}\n"
              "{\"file\":\"white.bmp\",\"message\":\"No object pixels, check whether you use "
              "1-bit image\"}\n"
              "{\"file\":\"broken.bmp\",\"error\":\"Stream read error.\"}\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(MeasureCommand, FolderResultsComeInNameOrderWhateverTheWorkers) {
    std::filesystem::create_directory(folder_.File("masks"));
    for (int i = 0; i < 24; ++i) {
        const std::string name = "masks/m" + std::string(i < 10 ? "0" : "") + std::to_string(i) +
                                 (i % 3 == 0 ? ".BMP" : ".bmp");
        folder_.Write(name, OneBitBmp(FilledRectangle(5, 5, 3 + i * 7, 4 + i * 5, 200, 200)));
    }
    folder_.Write("masks/notes.txt", std::string("not a mask"));
    const Outcome serial = Measure(folder_, "-j 1 masks");
    const Outcome parallel = Measure(folder_, "-j 4 masks");
    EXPECT_EQ(serial.status, 0);
    EXPECT_EQ(parallel.out, serial.out);
    EXPECT_EQ(std::count(serial.out.begin(), serial.out.end(), '\n'), 24);
    EXPECT_TRUE(serial.out.starts_with("m00.BMP "));
}

TEST_F(MeasureCommand, WrongUsageGivesStatusTwoAndAHint) {
    for (const char* arguments : {"", "--format xml square.bmp", "-j 0 square.bmp", "--bogus"}) {
        const Outcome run = Measure(folder_, arguments);
        EXPECT_EQ(run.status, 2) << arguments;
        EXPECT_NE(run.err.find("try 'korvane-measure --help'"), std::string::npos) << arguments;
    }
    EXPECT_EQ(Measure(folder_, "--version").out, "korvane-measure 2.1\n");
    EXPECT_NE(Measure(folder_, "--help").out.find("SYNOPSIS"), std::string::npos);
}

TEST_F(MeasureCommand, PanePicturesHoldThePanesPixelForPixel) {
    ASSERT_EQ(Measure(folder_, "--panes marked square.bmp").status, 0);
    HeadlessRunView view(folder_.File("square.bmp"));
    RunRecord record;
    ExecuteRun(view, record);
    const char* const names[] = {"square.initial.png", "square.radial.png", "square.point.png"};
    for (int pane = 0; pane < 3; ++pane) {
        const QImage picture(
            QString::fromStdString(folder_.File(std::string("marked/") + names[pane])));
        ASSERT_EQ(picture.size(), QSize(400, 449)) << names[pane];
        for (int y = 0; y < 449; ++y) {
            for (int x = 0; x < 400; ++x) {
                ASSERT_EQ(picture.pixel(x, y), view.Panes[pane].Pixel(x, y)) << names[pane];
            }
        }
    }
}

TEST_F(MeasureCommand, LogAppendsCrLfLinesAndAFailingLogEndsTheBatch) {
    folder_.Write("data.txt", std::string("old\r\n"));
    EXPECT_EQ(Measure(folder_, "--log data.txt square.bmp white.bmp square.bmp").status, 1);
    const std::string line = "square.bmp       16      13   31.200   43.800   0.8400\r\n";
    EXPECT_EQ(ReadWholeFile(folder_.File("data.txt")), "old\r\n" + line + line);

    std::filesystem::create_directory(folder_.File("folder.txt"));
    const Outcome failing = Measure(folder_, "--log folder.txt square.bmp square.bmp");
    EXPECT_EQ(failing.status, 1);
    EXPECT_EQ(failing.err, "korvane-measure: folder.txt: I/O error 21.\n");
    EXPECT_EQ(std::count(failing.out.begin(), failing.out.end(), '\n'), 1);
}

}  // namespace
