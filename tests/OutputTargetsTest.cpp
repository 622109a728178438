// Outputs that would write over a mask or over each other are wrong usage, refused before
// anything is written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "CommandRunner.h"
#include "MaskFixtures.h"

namespace {

namespace fs = std::filesystem;

// The arguments double as the failure message, since the cases carry no name of their own.
struct Conflict {
    const char* Arguments;
    const char* Problem;  // the line on standard error, without the program's name and hint
};

// Each conflict refused as wrong usage, with its line, and nothing in the folder changed.
void ExpectEachRefused(const TemporaryFolder& folder, const std::vector<Conflict>& conflicts) {
    const auto before = FolderContents(folder);
    for (const Conflict& conflict : conflicts) {
        const CommandOutcome run = RunMeasure(folder, conflict.Arguments);
        EXPECT_EQ(run.Status, 2) << conflict.Arguments;
        EXPECT_EQ(run.Out, "") << conflict.Arguments;
        EXPECT_EQ(run.Err, "korvane-measure: " + std::string(conflict.Problem) +
                               " (try 'korvane-measure --help')\n")
            << conflict.Arguments;
        EXPECT_TRUE(FolderContents(folder) == before) << conflict.Arguments;
    }
}

TEST(OutputTargets, ConflictsAreWrongUsageAndNothingIsWritten) {
    TemporaryFolder folder;
    const std::vector<std::uint8_t> square = OneBitBmp(FilledRectangle(10, 10, 4, 4, 20, 20));
    folder.Write("square.bmp", square);
    folder.Write("log.txt", std::string("earlier line\r\n"));
    fs::create_directory(folder.File("masks"));
    folder.Write("masks/a.bmp", square);
    folder.Write("masks/a.initial.png", square);  // a mask, whatever its name says
    fs::create_directory(folder.File("old_files"));
    folder.Write("old_files/000001-radial.thumb.png", square);
    fs::create_directory(folder.File("elsewhere"));
    fs::create_directory_symlink("elsewhere", folder.File("linked_files"));
    fs::create_directory_symlink("masks", folder.File("masks-again"));

    ExpectEachRefused(
        folder,
        {
            {"--panes masks masks",
             "--panes would write over one of the masks: masks/a.initial.png"},
            {"--panes masks-again masks",
             "--panes would write over one of the masks: masks-again/a.initial.png"},
            {"--report old.html old_files",
             "--report would write over one of the masks: old_files/000001-radial.thumb.png"},
            {"--log log.txt --report log.txt square.bmp",
             "--log and --report would write the same file: log.txt"},
            {"--log ./log.txt --report log.txt square.bmp",
             "--log and --report would write the same file: log.txt"},
            {"--log marked/square.point.png --panes marked square.bmp",
             "--log and --panes would write the same file: marked/square.point.png"},
            {"--report marked/square.radial.png --panes marked square.bmp",
             "--report and --panes would write the same file: marked/square.radial.png"},
            {"--log page_files/log.txt --report page.html square.bmp",
             "--log lies inside the report's pictures folder page_files"},
            {"--panes page_files/marked --report page.html square.bmp",
             "--panes lies inside the report's pictures folder page_files"},
            {"--report linked.html square.bmp",
             "the report's pictures folder is a symbolic link: linked_files"},
            {"--report=square.bmp masks/a.bmp", "--report names a mask file: square.bmp"},
            {"--log masks/a.bmp masks", "--log names a mask file: masks/a.bmp"},
            {"--summary masks/a.bmp masks", "--summary names a mask file: masks/a.bmp"},
            {"--log log.txt --summary ./log.txt square.bmp",
             "--log and --summary would write the same file: ./log.txt"},
            {"--report page.html --summary page.html square.bmp",
             "--report and --summary would write the same file: page.html"},
            {"--summary marked/square.point.png --panes marked square.bmp",
             "--summary and --panes would write the same file: marked/square.point.png"},
            {"--summary page_files/images.csv --report page.html square.bmp",
             "--summary lies inside the report's pictures folder page_files"},
        });
}

// Images measured object by object have pictures of their own: each object's crop,
// NAME.label-N.png or NAME.piece-N.png, and the overview NAME.objects.png; in the report's
// folder NNNNNN-label-N.png and NNNNNN-objects.png. A mask of such a name is not written over.
TEST(OutputTargets, ObjectPicturesAreCheckedAsPanePicturesAre) {
    TemporaryFolder folder;
    const std::vector<std::uint8_t> square = OneBitBmp(FilledRectangle(10, 10, 4, 4, 20, 20));
    for (const char* name :
         {"labels/cells.bmp", "labels/cells.label-12.png", "overview/cells.bmp",
          "overview/cells.objects.png", "pieces/a.b.bmp", "pieces/a.b.piece-4294967295.png",
          "old_files/000001-label-3.png", "older_files/000001-objects.png", "square.bmp"}) {
        fs::create_directories(fs::path(folder.File(name)).parent_path());
        folder.Write(name, square);
    }
    ExpectEachRefused(
        folder, {
                    {"--labels --panes labels labels",
                     "--panes would write over one of the masks: labels/cells.label-12.png"},
                    {"--each-piece --panes overview overview",
                     "--panes would write over one of the masks: overview/cells.objects.png"},
                    {"--labels --panes overview overview",
                     "--panes would write over one of the masks: overview/cells.objects.png"},
                    {"--each-piece --panes pieces pieces",
                     "--panes would write over one of the masks: pieces/a.b.piece-4294967295.png"},
                    {"--labels --report old.html old_files",
                     "--report would write over one of the masks: old_files/000001-label-3.png"},
                    {"--each-piece --report older.html older_files",
                     "--report would write over one of the masks: older_files/000001-objects.png"},
                    {"--report marked/square.label-1.png --labels --panes marked square.bmp",
                     "--report and --panes would write the same file: marked/square.label-1.png"},
                });
}

// Names the objects' pictures never have are no conflict: another object word, a number as
// no object is numbered, a pane picture (not written for objects), a number beyond the batch.
TEST(OutputTargets, NamesNoObjectPictureHasAreWritten) {
    TemporaryFolder folder;
    const std::vector<std::uint8_t> square = OneBitBmp(FilledRectangle(10, 10, 4, 4, 20, 20));
    const char* const near[] = {"cells.label-1.png", "cells.piece-01.png",
                                "cells.piece-0.png", "cells.piece-4294967296.png",
                                "cells.initial.png", "cells.objects.png.png"};
    fs::create_directory(folder.File("masks"));
    folder.Write("masks/cells.bmp", square);
    for (const char* name : near) folder.Write(std::string("masks/") + name, square);
    const CommandOutcome run = RunMeasure(folder, "--each-piece --panes masks masks");
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(ReadWholeFile(folder.File("masks/cells.piece-1.png")).substr(1, 3), "PNG");
    for (const char* name : near) {
        EXPECT_EQ(ReadWholeFile(folder.File(std::string("masks/") + name)),
                  std::string(square.begin(), square.end()))
            << name;
    }
}

// The page replaces what its name leads to: a FIFO, a device, a link to one or a folder is
// refused before anything is written, and stays as it was.
// Root may rename over /dev/null: were the refusal to fail, the system's device would be gone,
// so the command runs as another user, who may not.
TEST(OutputTargets, APageThatIsNoRegularFileIsRefused) {
    if (::geteuid() == 0 && ::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv";
    const std::string asUser =
        ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    TemporaryFolder folder;
    fs::permissions(folder.Path(), fs::perms::all);
    folder.Write("square.bmp", OneBitBmp(FilledRectangle(10, 10, 4, 4, 20, 20)));
    ASSERT_EQ(::mkfifo(folder.File("page.fifo").c_str(), 0644), 0);
    fs::create_symlink("/dev/null", folder.File("null.html"));
    fs::create_directory(folder.File("folder.html"));
    const Conflict conflicts[] = {
        {"--report page.fifo square.bmp", "--report names a FIFO, not a regular file: page.fifo"},
        {"--report null.html square.bmp",
         "--report names a character device, not a regular file: null.html"},
        {"--report /dev/null square.bmp",
         "--report names a character device, not a regular file: /dev/null"},
        {"--report folder.html square.bmp",
         "--report names a folder, not a regular file: folder.html"},
        {"--summary page.fifo square.bmp", "--summary names a FIFO, not a regular file: page.fifo"},
        {"--summary null.html square.bmp",
         "--summary names a character device, not a regular file: null.html"},
        {"--summary /dev/null square.bmp",
         "--summary names a character device, not a regular file: /dev/null"},
    };
    for (const Conflict& conflict : conflicts) {
        const CommandOutcome run = RunMeasure(folder, conflict.Arguments, asUser);
        EXPECT_EQ(run.Status, 2) << conflict.Arguments;
        EXPECT_EQ(run.Out, "") << conflict.Arguments;
        EXPECT_EQ(run.Err, "korvane-measure: " + std::string(conflict.Problem) +
                               " (try 'korvane-measure --help')\n")
            << conflict.Arguments;
    }
    EXPECT_TRUE(fs::is_fifo(folder.File("page.fifo")));
    EXPECT_TRUE(fs::is_symlink(folder.File("null.html")));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_TRUE(fs::is_empty(folder.File("folder.html")));
    for (const char* name : {"page.fifo_files", "null_files", "folder_files", "/dev/null_files"}) {
        EXPECT_FALSE(fs::exists(fs::path(folder.File("")) / name)) << name;
    }
}

// Outputs beside the masks that touch none of them are fine.
TEST(OutputTargets, OutputsBesideTheMasksAreWritten) {
    TemporaryFolder folder;
    fs::create_directory(folder.File("masks"));
    folder.Write("masks/a.bmp", OneBitBmp(FilledRectangle(10, 10, 4, 4, 20, 20)));
    // The masks folder is input and target at once. The single expected output line shows that the
    // pictures written there during the run are not measured as masks themselves.
    const CommandOutcome run = RunMeasure(
        folder, "--format log --panes masks --report masks/page.html --log masks/log.txt masks");
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, "a.bmp" + kSquare4x4LogFields + "\n");
    // One file for each kind of output: panes, report, log and the report's pictures folder, which
    // lies beside the report and so inside masks.
    for (const char* written : {"masks/a.initial.png", "masks/page.html", "masks/log.txt",
                                "masks/page_files/000001-point.png"}) {
        EXPECT_TRUE(fs::is_regular_file(folder.File(written))) << written;
    }
}

// A mask in the report's pictures folder whose name only looks like a picture's, with a number
// too large for any batch, is no conflict.
TEST(OutputTargets, ANumberBeyondAnyBatchIsNoPictureName) {
    TemporaryFolder folder;
    fs::create_directory(folder.File("page_files"));
    // Twenty nines exceed the largest unsigned 64-bit value, 18446744073709551615, so reading the
    // digits as a number must cope with overflow. Apart from its size the name has the same form
    // as 000001-point.png.
    const std::string name = "99999999999999999999-point.png";
    folder.Write("page_files/" + name, OneBitBmp(FilledRectangle(10, 10, 4, 4, 20, 20)));
    // The report's pictures folder is also the input folder here, so only the number keeps the
    // mask's name from being a conflict.
    const CommandOutcome run = RunMeasure(folder, "--format log --report page.html page_files");
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, name + kSquare4x4LogFields + "\n");
}

}  // namespace
