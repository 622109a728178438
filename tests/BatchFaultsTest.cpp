// korvane-measure under faults of the machine that end or starve a batch midway: a worker out
// of memory, and SIGINT or SIGTERM while the report's pictures are being written.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>
#include <vector>

#include "MaskFixtures.h"

namespace {

namespace fs = std::filesystem;

// What a child is started under: caps on its address space and on the size of the files it
// writes, a signal ignored as nohup leaves SIGHUP, standard output appended to rather than
// emptied.
struct ChildSetup {
    std::optional<rlim_t> AddressSpace = {};
    std::optional<rlim_t> FileSize = {};
    int IgnoredSignal = 0;
    bool AppendToStdout = false;
};

// Starts korvane-measure in the folder with the arguments, standard output and standard error
// to the folder's files "stdout" and "stderr", as `setup` says.
pid_t StartMeasure(const TemporaryFolder& folder, const std::vector<std::string>& arguments,
                   const ChildSetup& setup = {}) {
    const pid_t child = ::fork();
    if (child != 0) return child;
    // Kept across exec: a program that hangs dies of SIGALRM and fails the test.
    ::alarm(60);
    if (::chdir(folder.Path().c_str()) != 0) ::_exit(126);
    // SIGQUIT and SIGXCPU end a process with a core dump: none is wanted.
    const rlimit noCore{0, 0};
    if (::setrlimit(RLIMIT_CORE, &noCore) != 0) ::_exit(126);
    if (setup.IgnoredSignal != 0) std::signal(setup.IgnoredSignal, SIG_IGN);
    if (!std::freopen("stdout", setup.AppendToStdout ? "a" : "w", stdout) ||
        !std::freopen("stderr", "w", stderr)) {
        ::_exit(126);
    }
    if (setup.AddressSpace) {
        const rlimit limit{*setup.AddressSpace, *setup.AddressSpace};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(126);
    }
    if (setup.FileSize) {
        // A write beyond the limit fails with EFBIG, as on a full disk, instead of ending the
        // process.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{*setup.FileSize, *setup.FileSize};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
    }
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
        folder, {"--format", "log", "-j", "1", "--whole", "--report", "page.html", "masks"},
        {.AddressSpace = kCap}));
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

// masks/m0000.bmp to m{count - 1}.bmp, each the 4 x 4 square.
void WriteSquareMasks(const TemporaryFolder& folder, int count) {
    fs::create_directory(folder.File("masks"));
    const std::string first =
        folder.Write("masks/m0000.bmp", OneBitBmp(FilledRectangle(10, 10, 4, 4, 20, 20)));
    for (int i = 1; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "masks/m%04d.bmp", i);
        fs::create_hard_link(first, folder.File(name));
    }
}

// Two workers may measure up to 64 masks each ahead of the results taken in, three pictures a
// mask: once this many pictures of a batch at -j 2 are on disk, at least 10 results are in.
constexpr std::size_t kPicturesOnceResultsAreIn = 3 * (2 * 64 + 10);

// Waits until the folder holds at least `count` files, for at most 30 seconds.
void WaitForFiles(const std::string& folder, std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        std::error_code error;
        std::size_t files = 0;
        for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
             entry.increment(error)) {
            ++files;
        }
        if (files >= count) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// The CSV rows of masks/m0000.bmp to m{count - 1}.bmp after the header.
std::string SquareCsvRows(std::size_t count) {
    std::string rows =
        "file,image_name,status,area,perimeter,ra_metric,pa_metric,shape_factor,object,"
        "object_uncertain,object_from_set,cut_to_pane,pieces,holes,touches_edge,reason\n";
    for (std::size_t i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "m%04zu.bmp", i);
        rows += "masks/" + std::string(name) + "," + name +
                ",measured,16,13,31.200,43.800,0.8400,black,false,false,false,1,0,false,\n";
    }
    return rows;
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
        {.AddressSpace = kCap}));
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string reason =
        "the mask has more than 524288 pieces: at most 524288 objects of one image are measured.";
    const std::string out = ReadWholeFile(folder.File("stdout"));
    const std::size_t rowStart = out.find('\n') + 1;
    EXPECT_EQ(out.substr(rowStart, out.find('\n', rowStart) + 1 - rowStart),
              "masks/a.bmp,,too_large,,,,,,,,,,,,,,,,,," + reason + "\n");
    EXPECT_EQ(LineCount(out), 3u);
    EXPECT_EQ(
        ReadWholeFile(folder.File("stderr")),
        "masks/a.bmp: " + reason + "\nkorvane-measure: 1 measured, 0 without measures, 1 error\n");
}

// Interrupted while it writes a report's pictures, a batch leaves no temporary file, flushes the
// rows of the masks done, says on standard error what was and was not written, and ends by the
// signal.
TEST(BatchFaults, AnInterruptedBatchCleansUpAndSaysWhatItWrote) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        TemporaryFolder folder;
        constexpr int kMasks = 3000;
        WriteSquareMasks(folder, kMasks);
        const pid_t child = StartMeasure(folder, {"--format", "log", "-j", "2", "--log", "log.txt",
                                                  "--report", "page.html", "masks"});
        // Signalled once some results are in, well before the last: the rows wait for the
        // whole folder, and are written as they stand.
        WaitForFiles(folder.File("page_files"), kPicturesOnceResultsAreIn);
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

// Every other signal that ends a process by default and that a batch can be sent (a closed
// terminal, Ctrl-\, a job scheduler's warning, a timeout, a CPU-time limit, kill -PIPE) ends it
// as SIGTERM does: pane pictures written whole or not at all, the CSV rows of the masks done and
// whole, the line that says so, the end by the signal.
TEST(BatchFaults, EveryStopSignalEndsABatchAsSigtermDoes) {
    for (const int signal : {SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGPIPE}) {
        TemporaryFolder folder;
        constexpr int kMasks = 3000;
        WriteSquareMasks(folder, kMasks);
        const pid_t child = StartMeasure(folder, {"-j", "2", "--panes", "marked", "masks"});
        WaitForFiles(folder.File("marked"), kPicturesOnceResultsAreIn);
        ::kill(child, signal);
        const int status = WaitFor(child);
        ASSERT_TRUE(WIFSIGNALED(status))
            << strsignal(signal) << ": exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), signal) << strsignal(signal);

        EXPECT_EQ(TemporaryLeftovers(folder), std::vector<std::string>()) << strsignal(signal);
        const std::string out = ReadWholeFile(folder.File("stdout"));
        ASSERT_GE(LineCount(out), 1U) << strsignal(signal);
        const std::size_t done = LineCount(out) - 1;
        // Rows still waiting for the rest of their folder are written as they stand.
        ASSERT_GE(done, 10U) << strsignal(signal);
        ASSERT_LT(done, static_cast<std::size_t>(kMasks)) << strsignal(signal);
        EXPECT_EQ(out, SquareCsvRows(done)) << strsignal(signal);
        EXPECT_EQ(ReadWholeFile(folder.File("stderr")),
                  "korvane-measure: interrupted after " + std::to_string(done) + " of " +
                      std::to_string(kMasks) +
                      " masks, whose rows are on standard output; unfinished pictures removed\n")
            << strsignal(signal);
    }
}

// A batch started with a signal ignored goes on when it comes: SIGHUP as nohup starts it, SIGINT
// as a shell starts a job in the background.
TEST(BatchFaults, ASignalIgnoredAtTheStartStaysIgnored) {
    for (const int signal : {SIGHUP, SIGINT}) {
        TemporaryFolder folder;
        constexpr int kMasks = 1000;
        WriteSquareMasks(folder, kMasks);
        const pid_t child = StartMeasure(folder, {"-j", "2", "--panes", "marked", "masks"},
                                         {.IgnoredSignal = signal});
        WaitForFiles(folder.File("marked"), 30);
        ::kill(child, signal);
        const int status = WaitFor(child);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(ReadWholeFile(folder.File("stdout")), SquareCsvRows(kMasks));
        EXPECT_EQ(ReadWholeFile(folder.File("stderr")),
                  "korvane-measure: 1000 measured, 0 without measures, 0 errors\n");
    }
}

// Standard output in a regular file that fails midway (a file-size limit here, a full disk
// alike) ends with its last whole row, whether it was emptied or appended to: never with a half
// row that reads as a row. The batch stops and says why.
TEST(BatchFaults, StandardOutputInAFileThatFailsEndsWithAWholeRow) {
    TemporaryFolder folder;
    constexpr int kMasks = 300;
    WriteSquareMasks(folder, kMasks);
    // Past the first 4 KB that standard output buffers, and within a row.
    constexpr rlim_t kLimit = 5000;
    struct Case {
        std::vector<std::string> Arguments;
        bool Append;
    };
    const Case cases[] = {
        {{"masks"}, false},
        {{"--format", "json", "masks"}, false},
        {{"--format", "log", "masks"}, false},
        {{"masks"}, true},
    };
    for (const Case& run : cases) {
        const std::string before = run.Append ? "earlier,rows\n" : "";
        folder.Write("stdout", before);
        const int whole =
            WaitFor(StartMeasure(folder, run.Arguments, {.AppendToStdout = run.Append}));
        ASSERT_TRUE(WIFEXITED(whole) && WEXITSTATUS(whole) == 0) << run.Arguments[0];
        const std::string all = ReadWholeFile(folder.File("stdout"));
        ASSERT_GT(all.size(), kLimit);
        ASSERT_EQ(all.substr(0, before.size()), before);

        folder.Write("stdout", before);
        const int status = WaitFor(StartMeasure(
            folder, run.Arguments, {.FileSize = kLimit, .AppendToStdout = run.Append}));
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 1) << run.Arguments[0];
        const std::string cut = all.substr(0, all.rfind('\n', kLimit - 1) + 1);
        const std::string out = ReadWholeFile(folder.File("stdout"));
        EXPECT_EQ(out, cut) << run.Arguments[0];
        // The summary counts the masks measured before the failure was seen, rows lost or not.
        const std::string err = ReadWholeFile(folder.File("stderr"));
        const std::size_t measured = std::strtoul(err.c_str() + err.find(": ") + 2, nullptr, 10);
        EXPECT_GE(measured, LineCount(cut) - LineCount(before) - 1) << run.Arguments[0];
        EXPECT_LT(measured, static_cast<std::size_t>(kMasks)) << run.Arguments[0];
        EXPECT_EQ(err, "korvane-measure: " + std::to_string(measured) +
                           " measured, 0 without measures, 0 errors\n"
                           "korvane-measure: standard output: File too large\n")
            << run.Arguments[0];
    }
}

// A summary table beyond the file-size limit is not written at all: the one there stays whole,
// no temporary file is left, and the batch says why and ends with status 1.
TEST(BatchFaults, ASummaryTableBeyondTheFileSizeLimitLeavesTheOldOne) {
    TemporaryFolder folder;
    WriteSquareMasks(folder, 3);
    folder.Write("images.csv", std::string("earlier,table\n"));
    // The three log lines fit; the table's header alone does not.
    constexpr rlim_t kLimit = 400;
    const int status = WaitFor(StartMeasure(
        folder, {"--format", "log", "--summary", "images.csv", "masks"}, {.FileSize = kLimit}));
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(LineCount(ReadWholeFile(folder.File("stdout"))), 3u);
    EXPECT_EQ(ReadWholeFile(folder.File("stderr")),
              "korvane-measure: Cannot write \"images.csv\": File too large\n"
              "korvane-measure: 3 measured, 0 without measures, 0 errors\n");
    EXPECT_EQ(ReadWholeFile(folder.File("images.csv")), "earlier,table\n");
    EXPECT_EQ(TemporaryLeftovers(folder), std::vector<std::string>{});
}

}  // namespace
