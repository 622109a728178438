// korvane-measure under faults of the machine that end or starve a batch midway: a worker out
// of memory, and SIGINT or SIGTERM while the report's pictures are being written.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <thread>
#include <vector>

#include "MaskFixtures.h"

namespace {

namespace fs = std::filesystem;

// Starts korvane-measure in the folder with the arguments, standard output and standard error
// to the folder's files "stdout" and "stderr", its address space capped when a cap is given.
pid_t StartMeasure(const TemporaryFolder& folder, const std::vector<std::string>& arguments,
                   std::optional<rlim_t> addressSpace = {}) {
    const pid_t child = ::fork();
    if (child != 0) return child;
    // Kept across exec: a program that hangs dies of SIGALRM and fails the test.
    ::alarm(60);
    if (::chdir(folder.Path().c_str()) != 0) ::_exit(126);
    if (addressSpace) {
        const rlimit limit{*addressSpace, *addressSpace};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(126);
    }
    if (!std::freopen("stdout", "w", stdout) || !std::freopen("stderr", "w", stderr)) ::_exit(126);
    std::vector<char*> argv{const_cast<char*>(KORVANE_MEASURE)};
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(KORVANE_MEASURE, argv.data());
    ::_exit(127);
}

int WaitFor(pid_t child) {
    int status = -1;
    ::waitpid(child, &status, 0);
    return status;
}

std::size_t LineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Files left under the folder whose names say they were being written.
std::vector<std::string> TemporaryLeftovers(const TemporaryFolder& folder) {
    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(folder.Path())) {
        if (entry.path().filename().string().find(".tmp-") != std::string::npos) {
            left.push_back(entry.path().string());
        }
    }
    return left;
}

// Sanitizers reserve far more address space than any cap that starves a worker.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kUnderSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kUnderSanitizer = true;
#else
constexpr bool kUnderSanitizer = false;
#endif
#else
constexpr bool kUnderSanitizer = false;
#endif

// A mask measured whole whose pictures need more memory than the process may have: that mask
// says so by name, every other row is written, and the batch ends with status 1, not an abort.
TEST(BatchFaults, AWorkerOutOfMemoryFailsOneMaskNotTheBatch) {
    if (kUnderSanitizer) GTEST_SKIP() << "the address-space cap starves the sanitizer itself";
    TemporaryFolder folder;
    const std::vector<std::uint8_t> square = OneBitBmp(FilledRectangle(10, 10, 4, 4, 20, 20));
    fs::create_directory(folder.File("masks"));
    for (const char* name : {"a.bmp", "b.bmp", "d.bmp", "e.bmp", "f.bmp"}) {
        folder.Write(std::string("masks/") + name, square);
    }
    // 16000 x 16000: the file and its plane take 32 MB each, so its pictures cannot be had
    // within the cap, while the small masks' can. One worker, so the mask's own allocations fail
    // at the same place each time.
    folder.Write("masks/c.bmp", OneBitBmp(FilledRectangle(10, 10, 4, 4, 16000, 16000)));
    constexpr rlim_t kCap = rlim_t{100} << 20;
    const int status = WaitFor(StartMeasure(
        folder, {"--format", "log", "-j", "1", "--whole", "--report", "page.html", "masks"}, kCap));
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::string rows;
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp", "d.bmp", "e.bmp", "f.bmp"}) {
        rows += name + kSquare4x4LogFields + "\n";
    }
    EXPECT_EQ(ReadWholeFile(folder.File("stdout")), rows);
    EXPECT_EQ(ReadWholeFile(folder.File("stderr")),
              "korvane-measure: masks/c.bmp: not enough memory to write its pictures\n"
              "korvane-measure: 6 measured, 0 without measures, 0 errors\n");
    EXPECT_TRUE(fs::is_regular_file(folder.File("page.html")));
    EXPECT_EQ(TemporaryLeftovers(folder), std::vector<std::string>());
}

// A mask of a million one-pixel pieces (a 500 KB 1-bit BMP) asks for a row per piece: it is
// refused, naming the limit, before the pieces' rows are held, so it fails within a cap that
// holding them (about 1.2 GB) would break, and the next mask is measured.
TEST(BatchFaults, AMaskOfMorePiecesThanTheLimitIsRefusedWithinAMemoryCap) {
    if (kUnderSanitizer) GTEST_SKIP() << "the address-space cap starves the sanitizer itself";
    TemporaryFolder folder;
    Mask specks{2000, 2000, {}};
    for (int y = 0; y < 2000; y += 2) {
        for (int x = 0; x < 2000; x += 2) specks.Black.emplace_back(x, y);
    }
    fs::create_directory(folder.File("masks"));
    folder.Write("masks/a.bmp", OneBitBmp(specks));
    folder.Write("masks/b.bmp", OneBitBmp(FilledRectangle(10, 10, 4, 4, 20, 20)));
    constexpr rlim_t kCap = rlim_t{400} << 20;
    const int status = WaitFor(StartMeasure(
        folder, {"--format", "csv", "-j", "1", "--each-piece", "--object", "black", "masks"},
        kCap));
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string reason =
        "the mask has more than 524288 pieces: at most 524288 objects of one image are measured.";
    const std::string out = ReadWholeFile(folder.File("stdout"));
    const std::size_t rowStart = out.find('\n') + 1;
    EXPECT_EQ(out.substr(rowStart, out.find('\n', rowStart) + 1 - rowStart),
              "masks/a.bmp,,too_large,,,,,,,,,,,,,,,,," + reason + "\n");
    EXPECT_EQ(LineCount(out), 3u);
    EXPECT_EQ(
        ReadWholeFile(folder.File("stderr")),
        "masks/a.bmp: " + reason + "\nkorvane-measure: 1 measured, 0 without measures, 1 error\n");
}

// Interrupted while it writes a report's pictures, a batch leaves no temporary file, flushes the
// rows of the masks done, says on standard error what was and was not written, and ends by the
// signal.
TEST(BatchFaults, AnInterruptedBatchCleansUpAndSaysWhatItWrote) {
    for (const int signal : {SIGINT, SIGTERM}) {
        TemporaryFolder folder;
        fs::create_directory(folder.File("masks"));
        const std::string first =
            folder.Write("masks/m0000.bmp", OneBitBmp(FilledRectangle(10, 10, 4, 4, 20, 20)));
        constexpr int kMasks = 3000;
        for (int i = 1; i < kMasks; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "masks/m%04d.bmp", i);
            fs::create_hard_link(first, folder.File(name));
        }
        const pid_t child = StartMeasure(folder, {"--format", "log", "-j", "2", "--log", "log.txt",
                                                  "--report", "page.html", "masks"});
        // Signalled once some masks are done, well before the last.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (LineCount(ReadWholeFile(folder.File("log.txt"))) < 5 &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ::kill(child, signal);
        const int status = WaitFor(child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), signal);

        EXPECT_EQ(TemporaryLeftovers(folder), std::vector<std::string>());
        EXPECT_FALSE(fs::exists(folder.File("page.html")));
        const std::string out = ReadWholeFile(folder.File("stdout"));
        const std::size_t done = LineCount(out);
        ASSERT_GE(done, 5U);
        ASSERT_LT(done, static_cast<std::size_t>(kMasks));
        std::string rows;
        for (std::size_t i = 0; i < done; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "m%04zu.bmp", i);
            rows += name + kSquare4x4LogFields + "\n";
        }
        EXPECT_EQ(out, rows);
        // The last row's log line may not have been appended yet.
        const std::size_t logged = LineCount(ReadWholeFile(folder.File("log.txt")));
        EXPECT_TRUE(logged == done || logged + 1 == done) << logged << " " << done;
        EXPECT_EQ(ReadWholeFile(folder.File("stderr")),
                  "korvane-measure: interrupted after " + std::to_string(done) + " of " +
                      std::to_string(kMasks) + " masks, whose rows are on standard output; " +
                      std::to_string(logged) +
                      " lines appended to log.txt; report page.html not written; unfinished "
                      "pictures removed\n");
    }
}

}  // namespace
