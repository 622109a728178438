// korvane-measure's log under faults of the machine: a file-size limit and other batches
// appending to the same log at the same time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <map>
#include <optional>
#include <vector>

#include "MaskFixtures.h"

namespace {

struct Finished {
    int status;  // as waitpid gives it
    std::string err;
};

// Starts korvane-measure with the arguments, standard output thrown away, under a file-size
// limit when one is given, with SIGXFSZ at its default action as a shell would leave it.
pid_t StartMeasure(const std::vector<std::string>& arguments, std::optional<rlim_t> fileSizeLimit,
                   int errWriteEnd) {
    const pid_t child = ::fork();
    if (child != 0) return child;
    std::signal(SIGXFSZ, SIG_DFL);
    // Kept across exec: a program that hangs dies of SIGALRM and fails the test.
    ::alarm(60);
    if (fileSizeLimit) {
        const rlimit limit{*fileSizeLimit, *fileSizeLimit};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
    }
    if (!std::freopen("/dev/null", "w", stdout)) ::_exit(126);
    ::dup2(errWriteEnd, STDERR_FILENO);
    std::vector<char*> argv{const_cast<char*>(KORVANE_MEASURE)};
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(KORVANE_MEASURE, argv.data());
    ::_exit(127);
}

Finished Measure(const std::vector<std::string>& arguments,
                 std::optional<rlim_t> fileSizeLimit = {}) {
    int errPipe[2];
    if (::pipe(errPipe) != 0) return {-1, "pipe failed"};
    const pid_t child = StartMeasure(arguments, fileSizeLimit, errPipe[1]);
    ::close(errPipe[1]);
    std::string err;
    char buffer[512];
    for (ssize_t n; (n = ::read(errPipe[0], buffer, sizeof buffer)) > 0;) err.append(buffer, n);
    ::close(errPipe[0]);
    int status = -1;
    ::waitpid(child, &status, 0);
    return {status, err};
}

// The log line of the 4 × 4 square in a 20 × 20 mask, worked by hand: area 16, perimeter 13,
// RA 31.2 %, PA 43.8 %, shape factor 0.84.
std::string SquareLine(const std::string& name) {
    return name + kSquare4x4LogFields + "\r\n";
}

const Mask kSquare = FilledRectangle(10, 10, 4, 4, 20, 20);

// The file-size limit lets 10 bytes of the line in: the program must cut them back and report
// the failure, not die of SIGXFSZ between two writes and leave a half line.
TEST(MeasureLog, FileSizeLimitLeavesTheLogWholeAndExitsWithOne) {
    TemporaryFolder folder;
    const std::string mask = folder.Write("square.bmp", OneBitBmp(kSquare));
    const std::string before = "a\r\nb\r\n";
    const std::string log = folder.Write("log.txt", before);
    const Finished run = Measure({"--log", log, mask}, before.size() + 10);
    ASSERT_TRUE(WIFEXITED(run.status)) << "ended by signal " << WTERMSIG(run.status);
    EXPECT_EQ(WEXITSTATUS(run.status), 1) << run.err;
    EXPECT_NE(run.err.find(log), std::string::npos) << run.err;
    EXPECT_EQ(ReadWholeFile(log), before);
}

// A FIFO named as the log is refused at once, whether or not something reads it.
TEST(MeasureLog, FifoAsTheLogIsRefusedWithoutWaiting) {
    TemporaryFolder folder;
    const std::string mask = folder.Write("square.bmp", OneBitBmp(kSquare));
    const std::string fifo = folder.File("log.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    for (const bool withReader : {false, true}) {
        const int reader = withReader ? ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK) : -1;
        const Finished run = Measure({"--log", fifo, mask});
        ASSERT_TRUE(WIFEXITED(run.status)) << "ended by signal " << WTERMSIG(run.status);
        EXPECT_EQ(WEXITSTATUS(run.status), 1) << run.err;
        EXPECT_NE(run.err.find("FIFO"), std::string::npos) << run.err;
        if (reader >= 0) ::close(reader);
    }
}

// Four batches of 500 masks each append to one log at once: each waits its turn for the lock,
// so every line is there once and whole.
TEST(MeasureLog, ConcurrentBatchesLoseAndDoubleNoLine) {
    constexpr int kBatches = 4;
    constexpr int kMasksPerBatch = 500;
    TemporaryFolder folder;
    const std::vector<std::uint8_t> bytes = OneBitBmp(kSquare);
    std::map<std::string, int> expected;
    for (int batch = 0; batch < kBatches; ++batch) {
        const std::string sub = "batch" + std::to_string(batch);
        std::filesystem::create_directory(folder.File(sub));
        for (int i = 0; i < kMasksPerBatch; ++i) {
            // std::string first: GCC 12 at -O3 takes `"b" + std::to_string(...)` for an
            // overlapping copy (a false -Wrestrict).
            const std::string name = std::string("b")
                                         .append(std::to_string(batch))
                                         .append("-")
                                         .append(std::to_string(i))
                                         .append(".bmp");
            folder.Write(sub + "/" + name, bytes);
            expected[SquareLine(name)] = 1;
        }
    }
    const std::string log = folder.File("log.txt");
    int errPipe[2];
    ASSERT_EQ(::pipe(errPipe), 0);
    std::vector<pid_t> batches;
    for (int batch = 0; batch < kBatches; ++batch) {
        batches.push_back(StartMeasure({"--log", log, folder.File("batch" + std::to_string(batch))},
                                       {}, errPipe[1]));
    }
    ::close(errPipe[1]);
    std::string err;
    char buffer[512];
    for (ssize_t n; (n = ::read(errPipe[0], buffer, sizeof buffer)) > 0;) err.append(buffer, n);
    ::close(errPipe[0]);
    for (const pid_t batch : batches) {
        int status = -1;
        ::waitpid(batch, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    // Nothing but each batch's summary: no lock ran out.
    std::string summaries;
    for (int batch = 0; batch < kBatches; ++batch) {
        summaries += "korvane-measure: " + std::to_string(kMasksPerBatch) +
                     " measured, 0 without measures, 0 errors\n";
    }
    EXPECT_EQ(err, summaries);

    std::map<std::string, int> found;
    const std::string text = ReadWholeFile(log);
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find("\r\n", start);
        ASSERT_NE(end, std::string::npos) << "a line without its end: " << text.substr(start);
        ++found[text.substr(start, end + 2 - start)];
        start = end + 2;
    }
    EXPECT_EQ(found.size(), expected.size());
    EXPECT_TRUE(found == expected);
}

}  // namespace
