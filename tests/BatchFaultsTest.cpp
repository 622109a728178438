// korvane-measure under faults of the machine that end or starve a batch midway: a worker out
// of memory.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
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
    // 12000 x 12000: its plane takes 18 MB, a picture of it 430 MB or more.
    folder.Write("masks/c.bmp", OneBitBmp(FilledRectangle(10, 10, 4, 4, 12000, 12000)));
    constexpr rlim_t kCap = rlim_t{320} << 20;
    const int status = WaitFor(
        StartMeasure(folder, {"-j", "4", "--whole", "--report", "page.html", "masks"}, kCap));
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

}  // namespace
