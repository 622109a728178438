// Outputs reached through links, and masks in the report's pictures folder whose names are no
// picture's: what korvane-measure refuses before writing anything, and what it accepts.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "CommandRunner.h"
#include "MaskFixtures.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> Square() {
    return OneBitBmp(FilledRectangle(10, 10, 4, 4, 20, 20));
}

// A mask in the pictures folder whose name is not one of the report's pictures (no number, a
// number of no mask of the batch, more digits than any number holds) is measured.
TEST(OutputTargetLinks, MasksInThePicturesFolderWithOtherNamesAreMeasured) {
    for (const std::string name : {"a.bmp", "-1.bmp", "000001.bmp", "000002-point.png",
                                   "000001-point.bmp", "123456789012345678901.png"}) {
        TemporaryFolder folder;
        fs::create_directory(folder.File("page_files"));
        folder.Write("page_files/" + name, Square());
        const CommandOutcome run =
            RunMeasure(folder, "--format log --report page.html 'page_files/" + name + "'");
        EXPECT_EQ(run.Status, 0) << name << ": " << run.Err;
        EXPECT_EQ(run.Out, name + kSquare4x4LogFields + "\n") << name;
        EXPECT_EQ(run.Err, "korvane-measure: 1 measured, 0 without measures, 0 errors\n") << name;
        EXPECT_TRUE(fs::is_regular_file(folder.File("page.html"))) << name;
    }
}

struct Refusal {
    const char* Arguments;
    const char* Problem;  // the line on standard error, without the program's name and hint
};

void ExpectRefused(const TemporaryFolder& folder, const Refusal& refusal) {
    const auto before = FolderContents(folder);
    const CommandOutcome run = RunMeasure(folder, refusal.Arguments);
    EXPECT_EQ(run.Status, 2) << refusal.Arguments;
    EXPECT_EQ(run.Out, "") << refusal.Arguments;
    EXPECT_EQ(run.Err, "korvane-measure: " + std::string(refusal.Problem) +
                           " (try 'korvane-measure --help')\n")
        << refusal.Arguments;
    EXPECT_TRUE(FolderContents(folder) == before) << refusal.Arguments;
}

// A mask named through a symbolic link whose target is a picture the batch writes into the
// panes folder: writing the picture would replace the mask.
TEST(OutputTargetLinks, AMaskLinkedIntoThePanesFolderIsRefused) {
    TemporaryFolder folder;
    folder.Write("square.bmp", Square());
    fs::create_directory(folder.File("out"));
    folder.Write("out/square.initial.png", Square());
    fs::create_symlink("out/square.initial.png", folder.File("linked.bmp"));
    ExpectRefused(folder, {"--panes out square.bmp linked.bmp",
                           "--panes would write over one of the masks: out/square.initial.png"});
    ExpectRefused(folder, {"--panes out linked.bmp square.bmp",
                           "--panes would write over one of the masks: out/square.initial.png"});
}

// The log and the page as two names of one file: the page would replace the log.
TEST(OutputTargetLinks, AReportPageHardLinkedToTheLogIsRefused) {
    TemporaryFolder folder;
    folder.Write("square.bmp", Square());
    folder.Write("log.txt", std::string("earlier line\n"));
    fs::create_hard_link(folder.File("log.txt"), folder.File("page.html"));
    ExpectRefused(folder, {"--log log.txt --report page.html square.bmp",
                           "--log and --report would write the same file: page.html"});
    ExpectRefused(folder, {"--report page.html --log log.txt square.bmp",
                           "--log and --report would write the same file: page.html"});
}

}  // namespace
