// Starting the window program where there is no display.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "MaskFixtures.h"

TEST(ProgramStart, WithoutADisplaySaysSoInOneLineAndExitsWithOne) {
    TemporaryFolder folder;
    const std::string err = folder.File("stderr");
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " KORVANE " 2> " + err;
    const int status = std::system(command.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string text = ReadWholeFile(err);
    EXPECT_TRUE(text.starts_with("korvane: no display")) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
}
