// The window tests' main: one application object, as the program has, named like the installed
// program so that the error report's title is "korvane"; offscreen unless a platform is set.
#include <gtest/gtest.h>

#include "Application.h"
#include "OwnConfigurationFolder.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const OwnConfigurationFolder configuration;
    ::testing::InitGoogleTest(&argc, argv);
    char program[] = "/usr/bin/korvane";
    char* arguments[] = {program, nullptr};
    int count = 1;
    TApplication application(count, arguments);
    return RUN_ALL_TESTS();
}
