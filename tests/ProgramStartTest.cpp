// Starting the window program: without a display, with a display nobody answers at, and under
// a file-size limit's signal.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "MaskFixtures.h"

namespace {

struct Started {
    int status;
    std::string err;
};

Started StartWithEnvironment(const std::string& environment, const std::string& arguments = "") {
    TemporaryFolder folder;
    const std::string err = folder.File("stderr");
    const std::string command = "env " + environment + " " KORVANE " " + arguments + " 2> " + err;
    return {std::system(command.c_str()), ReadWholeFile(err)};
}

TEST(ProgramStart, WithoutADisplaySaysSoInOneLineAndExitsWithOne) {
    const Started run = StartWithEnvironment("-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM");
    EXPECT_EQ(WEXITSTATUS(run.status), 1);
    EXPECT_TRUE(run.err.starts_with("korvane: no display")) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
}

// Qt aborts when its platform cannot start; the program must find out first and say which
// display it could not open, in one line.
TEST(ProgramStart, DisplayNobodyAnswersAtIsNamedInOneLineAndExitsWithOne) {
    struct Case {
        std::string environment, arguments, named;
    };
    const Case cases[] = {
        // A display given as the path of its socket, a path under a file, which no server can
        // listen at: whatever displays this machine runs, none is reached.
        {"-u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=/dev/null/x11-socket:0", "",
         "DISPLAY=/dev/null/x11-socket:0"},
        // X named by the platform alone, with no display to connect to.
        {"-u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb", "", "QT_QPA_PLATFORM=xcb"},
        {"-u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DISPLAY=korvane-no-compositor", "",
         "WAYLAND_DISPLAY=korvane-no-compositor"},
        {"-u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=bogus", "", "QT_QPA_PLATFORM=bogus"},
        // Qt's own option wins over the variable, so both are named.
        {"-u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen", "-platform bogus",
         "-platform bogus QT_QPA_PLATFORM=offscreen"},
    };
    for (const auto& [environment, arguments, named] : cases) {
        const Started run = StartWithEnvironment(environment, arguments);
        ASSERT_TRUE(WIFEXITED(run.status)) << environment;
        EXPECT_EQ(WEXITSTATUS(run.status), 1) << environment;
        EXPECT_EQ(run.err, "korvane: cannot open the window on the display " + named +
                               " (run korvane-measure for masks without a window)\n")
            << environment;
    }
}

// What Qt writes while it starts is held back only in case the start fails: once the window
// system is up it reaches standard error. Qt's plugin diagnostics name the platform plugin as it
// is loaded, in the middle of the start.
TEST(ProgramStart, QtsMessagesDuringAStartThatWorksAreShown) {
    TemporaryFolder folder;
    const std::string err = folder.File("stderr");
    const pid_t window = ::fork();
    if (window == 0) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("QT_DEBUG_PLUGINS", "1", 1);
        if (::chdir(folder.Path().c_str()) != 0) ::_exit(126);
        if (!std::freopen(err.c_str(), "w", stderr)) ::_exit(126);
        ::execl(KORVANE, KORVANE, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_GT(window, 0);
    // Long enough for a slow, sanitised start.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool shown = false;
    int status = 0;
    while (!shown && std::chrono::steady_clock::now() < deadline &&
           ::waitpid(window, &status, WNOHANG) == 0) {
        shown = ReadWholeFile(err).find("libqoffscreen.so") != std::string::npos;
        if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(window, SIGKILL);
    ::waitpid(window, &status, 0);
    EXPECT_TRUE(shown) << ReadWholeFile(err);
}

bool IgnoresFileSizeSignal(pid_t process) {
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("SigIgn:")) {
            const unsigned long long ignored = std::stoull(line.substr(7), nullptr, 16);
            return (ignored >> (SIGXFSZ - 1)) & 1;
        }
    }
    return false;
}

// The running window ignores SIGXFSZ, so a log line cut by the file-size limit is cut back
// and reported instead of the window vanishing mid-line. The child starts with the signal at
// its default action, as a shell leaves it.
TEST(ProgramStart, RunningWindowIgnoresTheFileSizeSignal) {
    TemporaryFolder folder;
    const pid_t window = ::fork();
    if (window == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        if (::chdir(folder.Path().c_str()) != 0) ::_exit(126);
        if (!std::freopen("/dev/null", "w", stderr)) ::_exit(126);
        ::execl(KORVANE, KORVANE, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_GT(window, 0);
    // Long enough for a slow, sanitised start.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool ignored = false;
    int status = 0;
    while (!ignored && std::chrono::steady_clock::now() < deadline &&
           ::waitpid(window, &status, WNOHANG) == 0) {
        ignored = IgnoresFileSizeSignal(window);
        if (!ignored) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(ignored);
    if (ignored) {
        // As the kernel sends it at the limit: the window lives on.
        ::kill(window, SIGXFSZ);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_EQ(::waitpid(window, &status, WNOHANG), 0) << "ended by the signal";
    }
    ::kill(window, SIGKILL);
    ::waitpid(window, &status, 0);
}

}  // namespace
