// korvane-measure as a user runs it: formats, order, exit statuses, pane pictures and the log.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <filesystem>
#include <thread>

#include "CommandRunner.h"
#include "HeadlessRunView.h"
#include "KorvaneVersion.h"
#include "MaskFixtures.h"
#include "Run.h"

namespace {

using Outcome = CommandOutcome;

// The arguments are one string that a shell splits, so a test quotes names holding commas or
// spaces and may build odd bytes with printf.
Outcome Measure(const TemporaryFolder& folder, const std::string& arguments) {
    return RunMeasure(folder, arguments);
}

// GoogleTest builds a new fixture for each test, so files that one test adds never reach another.
// The three inputs stand for the three outcomes of a batch: measured, without measures, and error.
class MeasureCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        // A 4 × 4 black square at (10, 10) in a 20 × 20 image, clear of every edge. The expected
        // rows follow from it: area 16, and 12 boundary pixels, since the inner 2 × 2 is left out.
        folder_.Write("square.bmp", OneBitBmp(FilledRectangle(10, 10, 4, 4, 20, 20)));
        // An 8 × 8 image with no black pixel decodes well but offers no object, so its status is
        // no_object.
        folder_.Write("white.bmp", OneBitBmp({8, 8, {}}));
        // The two signature bytes alone: the file begins as a BMP and ends before any header
        // field, which makes the decoder run out of data.
        folder_.Write("broken.bmp", std::string("BM"));
    }
    TemporaryFolder folder_;
};

TEST_F(MeasureCommand, LogFormatPrintsMeasuredLinesAndReportsTheRest) {
    // Two of the three inputs give no measures, so the batch exits with 1, though the good one is
    // still printed. Standard output holds only measured lines; the reasons and the totals go to
    // standard error.
    const Outcome run = Measure(folder_, "--format log square.bmp white.bmp broken.bmp");
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, "square.bmp" + kSquare4x4LogFields + "\n");
    EXPECT_EQ(run.Err,
              "white.bmp: the whole image is one colour: no object to tell from the background\n"
              "broken.bmp: Stream read error.\n"
              "korvane-measure: 1 measured, 1 without measures, 1 error\n");
    EXPECT_EQ(Measure(folder_, "square.bmp").Status, 0);
}

// CSV is the default: a row for every input, with its status, and names quoted.
TEST_F(MeasureCommand, CsvHasARowForEveryInputAndQuotesNames) {
    // A name with both a comma and quotes needs the whole cell quoted and each inner quote
    // doubled: a,"b".bmp becomes "a,""b"".bmp".
    std::filesystem::copy(folder_.File("square.bmp"), folder_.File("a,\"b\".bmp"));
    const Outcome run = Measure(folder_, "square.bmp 'a,\"b\".bmp' white.bmp broken.bmp");
    EXPECT_EQ(run.Status, 1);
    // Every row has the header's 16 columns. A measured row ends in a comma because its reason is
    // empty; a row without measures leaves image_name and the twelve columns from area to
    // touches_edge empty, so the reason still lands in the last column.
    EXPECT_EQ(
        run.Out,
        "file,image_name,status,area,perimeter,ra_metric,pa_metric,shape_factor,object,"
        "object_uncertain,object_from_set,cut_to_pane,pieces,holes,touches_edge,reason\n"
        "square.bmp,square.bmp,measured,16,13,31.200,43.800,0.8400,black,false,false,false,1,0,"
        "false,\n"
        "\"a,\"\"b\"\".bmp\",\"a,\"\"b\"\".bmp\",measured,16,13,31.200,43.800,0.8400,black,"
        "false,false,false,1,0,false,\n"
        "white.bmp,,no_object,,,,,,,,,,,,,the whole image is one colour: no object to tell "
        "from the background\n"
        "broken.bmp,,unreadable,,,,,,,,,,,,,Stream read error.\n");
}

TEST_F(MeasureCommand, JsonLinesForEveryFile) {
    const Outcome run = Measure(folder_, "--format json square.bmp white.bmp broken.bmp");
    EXPECT_EQ(run.Status, 1);
    // The whole text is compared, which pins the order of the keys too. Numbers lose the padding
    // that CSV gives them, 31.2 against 31.200, and only the measured row carries the measures.
    EXPECT_EQ(run.Out,
              "{\"file\":\"square.bmp\",\"status\":\"measured\",\"image_name\":\"square.bmp\","
              "\"area\":16,\"perimeter\":13,"
              "\"ra_metric\":31.2,\"pa_metric\":43.8,\"shape_factor\":0.84,\"centroid\":[12,12],"
              "\"boundary_count\":12,\"inner_radius\":1,\"radial_count\":11,\"point_count\":9,"
              "\"width\":20,\"height\":20,\"object\":\"black\",\"object_uncertain\":false,"
              "\"object_from_set\":false,\"cut_to_pane\":false,\"pieces\":1,\"holes\":0,\"touches_"
              "edge\":false}\n"
              "{\"file\":\"white.bmp\",\"status\":\"no_object\",\"message\":\"No object pixels, "
              "check whether you use 1-bit image\",\"reason\":\"the whole image is one colour: no "
              "object to tell from the background\"}\n"
              "{\"file\":\"broken.bmp\",\"status\":\"unreadable\",\"error\":\"Stream read "
              "error.\"}\n");
    EXPECT_EQ(run.Err, "korvane-measure: 1 measured, 1 without measures, 1 error\n");
}

TEST_F(MeasureCommand, FolderResultsComeInNameOrderWhateverTheWorkers) {
    std::filesystem::create_directory(folder_.File("masks"));
    for (int i = 0; i < 24; ++i) {
        // The leading zero makes name order equal number order, so m02 comes before m10. Every
        // third name ends in .BMP, which shows that the extension is matched whatever its case.
        const std::string name = "masks/m" + std::string(i < 10 ? "0" : "") + std::to_string(i) +
                                 (i % 3 == 0 ? ".BMP" : ".bmp");
        // Each mask has its own size, from 3 × 4 up to 164 × 119, so no two rows can be swapped
        // without the comparison noticing.
        folder_.Write(name, OneBitBmp(FilledRectangle(5, 5, 3 + i * 7, 4 + i * 5, 200, 200)));
    }
    // A file that is no image is passed over inside a folder: the batch still exits with 0 and
    // prints 24 lines, not 25.
    folder_.Write("masks/notes.txt", std::string("not a mask"));
    const Outcome serial = Measure(folder_, "--format log -j 1 masks");
    const Outcome parallel = Measure(folder_, "--format log -j 4 masks");
    EXPECT_EQ(serial.Status, 0);
    // The run with one worker is the reference; four workers may finish in another order but must
    // print the same bytes.
    EXPECT_EQ(parallel.Out, serial.Out);
    EXPECT_EQ(std::count(serial.Out.begin(), serial.Out.end(), '\n'), 24);
    EXPECT_TRUE(serial.Out.starts_with("m00.BMP "));
}

// Every usage error says what to type, in the tool's words.
TEST_F(MeasureCommand, WrongUsageGivesStatusTwoAndSaysWhatToType) {
    // The upper limit depends on the machine, so it is computed here: 8 cores give 1 to 32.
    // hardware_concurrency may return 0 when the count is unknown, and max then makes the limit 4.
    const std::string jobs = "-j takes a whole number of workers from 1 to " +
                             std::to_string(4 * std::max(1u, std::thread::hardware_concurrency())) +
                             " (4 per core)";
    const std::string threshold = "--threshold takes a whole number from 0 to 255";
    // Each case pairs the arguments with the text between the program's name and the hint to try
    // --help. In "square.bmp -j" the option comes last and has no value; sizes.csv is never
    // written to the folder, so its table cannot be read.
    const std::pair<const char*, std::string> cases[] = {
        {"", "give the mask files, folders or ZIP archives to measure"},
        {"--format xml square.bmp", "--format takes csv (the default), json or log"},
        {"-j 0 square.bmp", jobs},
        {"-j 99999 square.bmp", jobs},
        {"-j two square.bmp", jobs},
        {"square.bmp -j", jobs},
        {"--bogus square.bmp", "--bogus: not an option of korvane-measure"},
        {"--panes '' square.bmp", "--panes takes the name of a folder for the pictures"},
        {"--log '' square.bmp", "--log takes the name of a file to append the results lines to"},
        {"--report '' square.bmp",
         "--report takes the name of the page to write, such as results.html"},
        {"--threshold 256 square.bmp", threshold},
        {"--threshold 0.5 square.bmp", threshold},
        {"--threshold -1 square.bmp", threshold},
        {"--object grey square.bmp", "--object takes auto (the default), black or white"},
        {"--pane --whole square.bmp", "--pane and --whole contradict each other; give one"},
        {"--as-window --object white square.bmp",
         "--as-window measures exactly as the window does: leave out --object, --threshold, "
         "--whole, --largest and --fill-holes"},
        {"--pixel-size sizes.csv square.bmp", "--pixel-size table sizes.csv cannot be read"},
    };
    for (const auto& [arguments, text] : cases) {
        const Outcome run = Measure(folder_, arguments);
        EXPECT_EQ(run.Status, 2) << arguments;
        // Comparing all of standard error shows that a usage error prints this one line and no
        // totals.
        EXPECT_EQ(run.Err, "korvane-measure: " + text + " (try 'korvane-measure --help')\n")
            << arguments;
    }
    EXPECT_EQ(Measure(folder_, "--version").Out,
              std::string("korvane-measure ") + kKorvaneVersion + "\n");
    EXPECT_NE(Measure(folder_, "--help").Out.find("SYNOPSIS"), std::string::npos);
}

TEST_F(MeasureCommand, PanePicturesAsTheWindowHoldThePanesPixelForPixel) {
    ASSERT_EQ(Measure(folder_, "--as-window --panes marked square.bmp").Status, 0);
    // The same image is run in this process through the headless view, whose panes then serve as
    // the reference for the pictures the command wrote.
    HeadlessRunView view(folder_.File("square.bmp"));
    RunRecord record;
    ExecuteRun(view, OneBitBmpLoader(), record);
    // The order must match the indices of view.Panes, since one index picks both the file and the
    // pane.
    const char* const names[] = {"square.initial.png", "square.radial.png", "square.point.png"};
    for (int pane = 0; pane < 3; ++pane) {
        const QImage picture(
            QString::fromStdString(folder_.File(std::string("marked/") + names[pane])));
        // A picture that is missing or cannot be read loads as a null QImage of size 0 × 0, so
        // this stops the test before any pixel is asked for.
        ASSERT_EQ(picture.size(), QSize(400, 449)) << names[pane];
        for (int y = 0; y < 449; ++y) {
            for (int x = 0; x < 400; ++x) {
                // ASSERT ends the test at the first differing pixel; EXPECT could report up to
                // 179600 failures for one pane.
                ASSERT_EQ(picture.pixel(x, y), view.Panes[pane].Pixel(x, y)) << names[pane];
            }
        }
    }
}

TEST_F(MeasureCommand, LogAppendsCrLfLinesAndAFailingLogEndsTheBatch) {
    // The log already has a line, which must still stand first afterwards: results are appended,
    // not written over it.
    folder_.Write("data.txt", std::string("old\r\n"));
    EXPECT_EQ(Measure(folder_, "--log data.txt square.bmp white.bmp square.bmp").Status, 1);
    const std::string line = "square.bmp" + kSquare4x4LogFields + "\r\n";
    // The square is given twice and logged twice, while white.bmp leaves no line. The log's lines
    // end in CR LF, unlike those on standard output.
    EXPECT_EQ(ReadWholeFile(folder_.File("data.txt")), "old\r\n" + line + line);

    // A directory under the log's name makes opening it for writing fail with error 21 on Linux,
    // even for root, whom file permissions would not stop.
    std::filesystem::create_directory(folder_.File("folder.txt"));
    const Outcome failing = Measure(folder_, "--format log --log folder.txt square.bmp square.bmp");
    EXPECT_EQ(failing.Status, 1);
    // The batch ends at the first line it cannot log: the first square counts as measured and is
    // printed, the second is never reached. The totals show 0 errors, yet the status is 1.
    EXPECT_EQ(failing.Err,
              "folder.txt: I/O error 21: Is a directory\n"
              "korvane-measure: 1 measured, 0 without measures, 0 errors\n");
    EXPECT_EQ(std::count(failing.Out.begin(), failing.Out.end(), '\n'), 1);
}

// Standard output that cannot be written fails the batch instead of ending it with status 0.
TEST_F(MeasureCommand, StandardOutputFailuresAreReported) {
    // Two ways for output to fail: /dev/full accepts the open but refuses each write for lack of
    // space, and >&- starts the command with standard output closed.
    for (const char* redirect : {"> /dev/full", ">&-"}) {
        const std::string command = "cd '" + folder_.Path().string() +
                                    "' && " KORVANE_MEASURE " square.bmp " + redirect + " 2> err";
        const int status = std::system(command.c_str());
        // std::system returns a wait status, not the exit code, so the code has to be extracted
        // before it is compared.
        EXPECT_EQ(WEXITSTATUS(status), 1) << redirect;
        const std::string err = ReadWholeFile(folder_.File("err"));
        EXPECT_NE(err.find("korvane-measure: standard output: "), std::string::npos) << err;
    }
}

TEST_F(MeasureCommand, FoldersThatCannotBeListedOrHoldNoMaskFail) {
    std::filesystem::create_directory(folder_.File("empty"));
    folder_.Write("empty/notes.txt", std::string("not a mask"));
    const Outcome empty = Measure(folder_, "empty");
    // Nothing failed to decode and the totals show 0 errors, but a batch that found no mask at all
    // still exits with 1.
    EXPECT_EQ(empty.Status, 1);
    EXPECT_EQ(empty.Err,
              "korvane-measure: empty: skipped 1 file that is not an image\n"
              "korvane-measure: 0 measured, 0 without measures, 0 errors, 1 file skipped\n");

    // Root reads any folder, so the unlistable one is tried as another user.
    std::filesystem::create_directory(folder_.File("closed"));
    std::filesystem::permissions(folder_.File("closed"), std::filesystem::perms::none);
    // The other user must be able to pass through the temporary folder to reach "closed";
    // otherwise the refusal could come from the parent. The files out and err are opened by the
    // outer shell, before setpriv changes the user.
    std::filesystem::permissions(folder_.Path(), std::filesystem::perms::all);
    const std::string command = "cd '" + folder_.Path().string() + "' && " +
                                (::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 "
                                                    "--clear-groups "
                                                  : "") +
                                KORVANE_MEASURE " closed > out 2> err";
    const int status = std::system(command.c_str());
    // The permissions are given back before the checks, so a failed check cannot leave behind a
    // folder that its owner cannot list.
    std::filesystem::permissions(folder_.File("closed"), std::filesystem::perms::owner_all);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_TRUE(ReadWholeFile(folder_.File("err")).starts_with("closed: Permission denied\n"))
        << ReadWholeFile(folder_.File("err"));
}

// Pictures of masks with the same name in different folders all survive; the log is never
// one of the masks.
TEST_F(MeasureCommand, PictureNamesAreUniqueAndTheLogIsNeverAMask) {
    // Three folders each hold an x.bmp, so their pictures would overwrite one another in "marked".
    // The first keeps the plain name, the later ones become x-2 and x-3.
    for (const char* folder : {"a", "b", "c"}) {
        std::filesystem::create_directory(folder_.File(folder));
        std::filesystem::copy(folder_.File("square.bmp"),
                              folder_.File(folder + std::string("/x.bmp")));
    }
    EXPECT_EQ(Measure(folder_, "--panes marked a b c").Status, 0);
    for (const char* name : {"x", "x-2", "x-3"}) {
        for (const char* pane : {".initial.png", ".radial.png", ".point.png"}) {
            EXPECT_TRUE(std::filesystem::exists(folder_.File("marked/" + std::string(name) + pane)))
                << name << pane;
        }
    }
    // The bytes are kept to show that the refused runs below leave the mask as it was, not merely
    // that they exit with 2.
    const std::string before = ReadWholeFile(folder_.File("square.bmp"));
    // square.bmp is not among the inputs here and is refused as a log all the same. The next run
    // names a mask that is reached only through its folder.
    const Outcome intoMask = Measure(folder_, "--log=square.bmp white.bmp");
    EXPECT_EQ(intoMask.Status, 2);
    EXPECT_EQ(ReadWholeFile(folder_.File("square.bmp")), before);
    EXPECT_EQ(Measure(folder_, "--log a/x.bmp a").Status, 2);
    EXPECT_EQ(Measure(folder_, "--report square.bmp white.bmp").Status, 2);
    EXPECT_EQ(ReadWholeFile(folder_.File("square.bmp")), before);
}

// Names a user does not control stay data: CSV cells are never formulas, JSON is valid UTF-8
// with the exact bytes beside it, and standard error cannot be given a forged line.
TEST_F(MeasureCommand, HostileNamesStayData) {
    // A spreadsheet may take a cell that begins with = for a formula. The file cell begins with ./
    // and needs no change; image_name would begin with =, so it gets a leading apostrophe.
    std::filesystem::copy(folder_.File("square.bmp"), folder_.File("=cmd.bmp"));
    const Outcome csv = Measure(folder_, "--format csv ./=cmd.bmp");
    EXPECT_EQ(
        csv.Out.substr(csv.Out.find('\n') + 1),
        R"(./=cmd.bmp,'=cmd.bmp,measured,16,13,31.200,43.800,0.8400,black,false,false,false,1,0,)"
        R"(false,)"
        "\n");

    // The byte E9 alone is not valid UTF-8. In the JSON both names show U+FFFD in its place, and
    // file_bytes keeps the original eight bytes in base64, so the file can still be identified.
    std::filesystem::copy(folder_.File("square.bmp"), folder_.File("caf\xE9.bmp"));
    const Outcome json = Measure(folder_, "--format json caf$(printf '\\351').bmp");
    EXPECT_EQ(
        json.Out,
        "{\"file\":\"caf\xEF\xBF\xBD.bmp\",\"file_bytes\":\"Y2Fm6S5ibXA=\",\"status\":\"measured\","
        "\"image_name\":\"caf\xEF\xBF\xBD.bmp\","
        R"("area":16,"perimeter":13,"ra_metric":31.2,"pa_metric":43.8,"shape_factor":0.84,)"
        R"("centroid":[12,12],"boundary_count":12,"inner_radius":1,"radial_count":11,)"
        R"("point_count":9,"width":20,"height":20,"object":"black","object_uncertain":false,"object_from_set":false,)"
        R"("cut_to_pane":false,"pieces":1,"holes":0,"touches_edge":false})"
        "\n");

    // The shell's printf puts a real line break into the name. The message must show it as a
    // backslash and an n, or the second half would read as a line about square.bmp.
    const Outcome forged = Measure(folder_, "\"$(printf 'gone\\nsquare.bmp: fine')\"");
    EXPECT_EQ(forged.Err,
              "gone\\nsquare.bmp: fine: file not found\n"
              "korvane-measure: 0 measured, 1 without measures, 0 errors\n");
}

// On a terminal the progress bar is cleared before any other line, so no message is glued to it;
// `script` gives the command a terminal for standard error while its results go to a file.
TEST_F(MeasureCommand, ProgressBarIsClearedBeforeEveryMessage) {
    // With -e, script exits with the command's own status, and /dev/null takes its typescript.
    // Results are redirected inside the quoted command, so only standard error reaches the
    // terminal and the file of that name.
    const std::string command = "cd '" + folder_.Path().string() + "' && script -q -e -c \"" +
                                KORVANE_MEASURE " square.bmp missing.bmp square.bmp > out\" " +
                                "/dev/null > terminal";
    ASSERT_EQ(WEXITSTATUS(std::system(command.c_str())), 1);  // missing.bmp has no measures
    const std::string terminal = ReadWholeFile(folder_.File("terminal"));
    EXPECT_NE(terminal.find("] 1/3 "), std::string::npos) << terminal;
    // The carriage return and the erase sequence clear the bar right before the message. The
    // message ends in \r\n because the terminal turns each line feed into that pair.
    EXPECT_NE(terminal.find(" left \r\x1B[Kmissing.bmp: file not found\r\n"), std::string::npos)
        << terminal;
    const std::string out = ReadWholeFile(folder_.File("out"));
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 4);  // the header and a row each
}

}  // namespace
