// The results log: appending, and what every failure leaves behind.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include "Exceptions.h"
#include "MaskFixtures.h"
#include "ResultsLog.h"

namespace {

const std::string kLine = "mask01.bmp     1234     131   12.300   7.500   1.1100\r\n";

TEST(ResultsLog, AppendsToWhatIsThere) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},  // no log yet: created
        {"zero-byte log", ""},
        {"three lines", "a\r\nb\r\nc\r\n"},
        {"last line without a line end", "a\r\nb"},
    };
    for (const auto& [name, before] : cases) {
        TemporaryFolder folder;
        const std::string log = folder.File("data.txt");
        if (!name.empty()) folder.Write("data.txt", before);
        AppendResultsLine(log, kLine);
        EXPECT_EQ(ReadWholeFile(log), before + kLine) << name;
    }
}

// Runs the append in a child process, so that limits and lost privileges stay there; returns
// the error text, or "" when the append succeeded.
std::string AppendInChild(const std::string& log, const std::function<void()>& prepareChild) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return "pipe failed";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        prepareChild();
        std::string text;
        try {
            AppendResultsLine(log, kLine);
        } catch (const EInOutError& error) {
            text = error.what();
        }
        (void)!::write(pipeEnds[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    ::close(pipeEnds[0]);
    ::waitpid(child, nullptr, 0);
    return text;
}

void DropToNobody() {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(1);
}

struct FaultCase {
    const char* name;
    std::function<void(const TemporaryFolder&)> arrange;
    std::function<void()> prepareChild;
    std::string message;
};

TEST(ResultsLog, FailuresLeaveNoPartOfTheLineAndDoNotBlockTheNextRun) {
    const std::string before = "a\r\nb\r\n";
    const FaultCase cases[] = {
        {"read-only log",
         [&](const TemporaryFolder& folder) {
             ::chmod(folder.Path().c_str(), 0777);
             ::chmod(folder.Write("data.txt", before).c_str(), 0444);
         },
         [] {
             if (::geteuid() == 0) DropToNobody();
         },
         "File access denied"},
        {"full disk",
         [](const TemporaryFolder& folder) {
             std::filesystem::create_symlink("/dev/full", folder.File("data.txt"));
         },
         [] {}, "I/O error 28"},
        {"device that fails writes",
         [](const TemporaryFolder& folder) {
             std::filesystem::create_symlink("/proc/version", folder.File("data.txt"));
         },
         // Root may open it for writing and fails on the write; others fail to open it.
         [] {}, ::geteuid() == 0 ? "I/O error 5" : "File access denied"},
        {"folder named data.txt",
         [](const TemporaryFolder& folder) {
             std::filesystem::create_directory(folder.File("data.txt"));
         },
         [] {}, "I/O error 21"},
        {"log inside a missing folder", [](const TemporaryFolder&) {}, [] {}, "File not found"},
        {"file size limit reached part-way through the line",
         [&](const TemporaryFolder& folder) { folder.Write("data.txt", before); },
         [&] {
             std::signal(SIGXFSZ, SIG_IGN);
             const rlimit limit{before.size() + 10, before.size() + 10};
             ::setrlimit(RLIMIT_FSIZE, &limit);
         },
         "I/O error 27"},
    };
    for (const auto& c : cases) {
        TemporaryFolder folder;
        c.arrange(folder);
        const bool missingFolder = c.message == "File not found";
        const std::string log =
            missingFolder ? folder.File("gone/data.txt") : folder.File("data.txt");
        EXPECT_EQ(AppendInChild(log, c.prepareChild), c.message) << c.name;

        if (!std::filesystem::is_symlink(log) && std::filesystem::is_regular_file(log)) {
            EXPECT_EQ(ReadWholeFile(log), before) << c.name << ": the log holds nothing new";
            ::chmod(log.c_str(), 0644);
            AppendResultsLine(log, kLine);
            EXPECT_EQ(ReadWholeFile(log), before + kLine) << c.name << ": the next run appends";
        }
    }
}

TEST(ResultsLog, LogLockedByAnotherWriterFailsAtOnce) {
    TemporaryFolder folder;
    const std::string log = folder.Write("data.txt", std::string("a\r\n"));
    const int holder = ::open(log.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    try {
        AppendResultsLine(log, kLine);
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& error) {
        EXPECT_STREQ(error.what(), ("I/O error " + std::to_string(EWOULDBLOCK)).c_str());
    }
    ::close(holder);
    EXPECT_EQ(ReadWholeFile(log), "a\r\n");
}

TEST(InOutErrorMessage, NamesTheCommonFailures) {
    const std::pair<int, std::string> cases[] = {
        {ENOENT, "File not found"},      {ENOTDIR, "Invalid filename"},
        {EMFILE, "Too many open files"}, {ENFILE, "Too many open files"},
        {EACCES, "File access denied"},  {EPERM, "File access denied"},
        {EROFS, "File access denied"},   {ENOSPC, "I/O error 28"},
    };
    for (const auto& [code, message] : cases) EXPECT_EQ(InOutErrorMessage(code), message);
}

}  // namespace
