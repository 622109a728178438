// A folder whose name only begins with that of the report's pictures folder lies beside it,
// not inside it: outputs there are no conflict.
#include <gtest/gtest.h>

#include <filesystem>

#include "CommandRunner.h"
#include "MaskFixtures.h"

namespace {

TEST(OutputTargets, AFolderBesideThePicturesFolderIsNotInsideIt) {
    TemporaryFolder folder;
    folder.Write("square.bmp", OneBitBmp(FilledRectangle(10, 10, 4, 4, 20, 20)));
    std::filesystem::create_directory(folder.File("page_files2"));
    const CommandOutcome run =
        RunMeasure(folder,
                   "--format log --log page_files2/log.txt --panes page_filesX --report page.html "
                   "square.bmp");
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, std::string("square.bmp") + kSquare4x4LogFields + "\n");
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.File("page_files2/log.txt")));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.File("page_filesX/square.initial.png")));
}

}  // namespace
