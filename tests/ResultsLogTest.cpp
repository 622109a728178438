// The results log: appending, and what every failure leaves behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

#include "Exceptions.h"
#include "MaskFixtures.h"
#include "ProcessSetup.h"
#include "ResultsLog.h"

namespace {

// Carries its own line end, so the tests can expect the old content followed by exactly these
// bytes.
const std::string kLine = "mask01.bmp     1234     131   12.300   7.500   1.1100\r\n";

// The line goes straight behind the existing bytes. After "a\r\nb" no line end is put in, so the
// new text continues the line that holds "b".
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
        // An empty name stands for a log that does not exist yet. The zero-byte case has the same
        // empty content but does create the file.
        if (!name.empty()) folder.Write("data.txt", before);
        AppendResultsLine(log, kLine);
        EXPECT_EQ(ReadWholeFile(log), before + kLine) << name;
    }
}

// Runs the append in a child process, so that limits and lost privileges stay there; returns
// the error text, or "" when the append succeeded.
std::string AppendInChild(const std::string& log, const std::function<void()>& prepareChild) {
    // The child has its own copy of the memory, so a string set there never reaches the parent;
    // the pipe carries the text back.
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return "pipe failed";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        // An append that blocks ends the child, with no text, instead of hanging the test.
        ::alarm(10);
        // Runs in the child just before the append, so the test process keeps its own rights and
        // limits for the cases that follow.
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
    // The read returns 0 only when no write end is open any more, so the parent has to close its
    // own copy first. Reading before waiting also means the child cannot get stuck on a full pipe.
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    ::close(pipeEnds[0]);
    ::waitpid(child, nullptr, 0);
    return text;
}

// The group goes first: once the user is no longer root, the process may not change its group. A
// failure ends the child without a text, which the case then sees as a wrong message.
void DropToNobody() {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(1);
}

// The first function runs in the parent and prepares the folder, the second runs in the child. An
// empty message means that the append has to succeed.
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
             // Root ignores permission bits and would write to the read-only log. The folder is
             // open to everyone, so the refusal comes from the log's own mode.
             if (::geteuid() == 0) DropToNobody();
         },
         "File access denied"},
        {"full disk",
         [](const TemporaryFolder& folder) {
             // This device can be opened, but each write to it fails with ENOSPC, number 28.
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
             // Passing the limit raises a signal that ends the process by default. With it
             // ignored, the write fails with EFBIG, number 27, and the append can clean up.
             IgnoreFileSizeSignal();
             // The log holds 6 bytes and may grow to 16, so just "mask01.bmp" fits before the next
             // write fails. Those ten bytes have to be gone again afterwards.
             const rlimit limit{before.size() + 10, before.size() + 10};
             ::setrlimit(RLIMIT_FSIZE, &limit);
         },
         "I/O error 27"},
        {"FIFO without a reader",
         [](const TemporaryFolder& folder) { ::mkfifo(folder.File("data.txt").c_str(), 0644); },
         [] {}, "Log is a FIFO, not a regular file"},
        {"FIFO with a reader",
         [](const TemporaryFolder& folder) { ::mkfifo(folder.File("data.txt").c_str(), 0644); },
         [] {
             // The child's own reader: opening for writing no longer fails, yet the log is
             // still refused.
             (void)::open("data.txt", O_RDONLY | O_NONBLOCK);
         },
         "Log is a FIFO, not a regular file"},
        {"socket",
         [](const TemporaryFolder& folder) {
             // Zeroed first, and the copy leaves out the last byte, so the path always ends with a
             // null.
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::strncpy(address.sun_path, folder.File("data.txt").c_str(),
                          sizeof address.sun_path - 1);
             // The socket's file stays after the socket is closed, and opens as no other.
             const int endpoint = ::socket(AF_UNIX, SOCK_STREAM, 0);
             ::bind(endpoint, reinterpret_cast<const sockaddr*>(&address), sizeof address);
             ::close(endpoint);
         },
         [] {}, "Log is a socket, not a regular file"},
        {"character device that takes every line",
         [](const TemporaryFolder& folder) {
             // Not a regular file either, yet accepted: the refusal is for FIFOs and sockets, not
             // for everything that is no regular file.
             std::filesystem::create_symlink("/dev/null", folder.File("data.txt"));
         },
         [] {}, ""},
    };
    for (const auto& c : cases) {
        TemporaryFolder folder(true);  // entered, so the FIFO's reader finds "data.txt"
        c.arrange(folder);
        // The case is recognised by its message, which no other case here uses. Its log path gets
        // a folder that was never created.
        const bool missingFolder = c.message == "File not found";
        const std::string log =
            missingFolder ? folder.File("gone/data.txt") : folder.File("data.txt");
        EXPECT_EQ(AppendInChild(log, c.prepareChild), c.message) << c.name;

        // The link test is needed because the second test follows links: /proc/version counts as a
        // regular file and would be compared with the old content. This leaves the read-only log
        // and the one with the size limit.
        if (!std::filesystem::is_symlink(log) && std::filesystem::is_regular_file(log)) {
            EXPECT_EQ(ReadWholeFile(log), before) << c.name << ": the log holds nothing new";
            ::chmod(log.c_str(), 0644);
            // Runs in the parent, which has neither the size limit nor the lowered rights. With
            // the mode restored, it shows that the failed run left no obstacle behind.
            AppendResultsLine(log, kLine);
            EXPECT_EQ(ReadWholeFile(log), before + kLine) << c.name << ": the next run appends";
        }
    }
}

struct SyncCase {
    const char* name;
    int error;            // errno of the failed fsync; 0 when it succeeds
    std::string message;  // "" when the append succeeds
    std::string reason;
};

// An fsync that fails after the write succeeded (a disk that fails to store the line) must
// not leave the line in the log: a user who runs the mask again would find it twice.
TEST(ResultsLog, FailedSyncCutsTheLineBackOut) {
    // Only the sync is replaced; the write to the file is real. The line is therefore in the log
    // by the time the failure is reported, and the append has to take it out again.
    const std::string before = "a\r\nb\r\n";
    const SyncCase cases[] = {
        {"stored", 0, "", ""},
        {"the disk fails", EIO, "I/O error 5", "Input/output error"},
        {"the disk is full", ENOSPC, "I/O error 28", "No space left on device"},
        {"no room in the quota", EDQUOT, "I/O error 122", "Disk quota exceeded"},
        // What a file that cannot be synchronised answers; the line is kept.
        {"nothing to synchronise", EINVAL, "", ""},
    };
    for (const auto& c : cases) {
        TemporaryFolder folder;
        const std::string log = folder.Write("data.txt", before);
        LogAppendSettings settings;
        settings.Sync = [&](int descriptor) {
            if (c.error == 0) return ::fsync(descriptor);
            // Set before returning -1, as the real call does, because the append reads the cause
            // from there.
            errno = c.error;
            return -1;
        };
        std::string message, reason;
        try {
            AppendResultsLine(log, kLine, settings);
        } catch (const EInOutError& error) {
            message = error.what();
            reason = error.Reason;
        }
        EXPECT_EQ(message, c.message) << c.name;
        EXPECT_EQ(reason, c.reason) << c.name;
        // The content follows from the message: no error means the line stays, which includes
        // EINVAL, and any error means the old bytes alone.
        EXPECT_EQ(ReadWholeFile(log), c.message.empty() ? before + kLine : before) << c.name;
    }
}

// Each test starts with the log locked by the fixture. Such a lock belongs to the opened file, not
// to the process, so the append, which opens the log itself, is kept out even within the same
// process.
class LockedLog : public ::testing::Test {
  protected:
    void SetUp() override {
        log_ = folder_.Write("data.txt", std::string("a\r\n"));
        holder_ = ::open(log_.c_str(), O_RDONLY);
        // A fatal failure here skips the test body, which would prove nothing without the lock.
        ASSERT_EQ(::flock(holder_, LOCK_EX), 0);
    }
    // Closing the descriptor also gives up a lock that is still held.
    void TearDown() override { ::close(holder_); }

    TemporaryFolder folder_;
    std::string log_;
    int holder_ = -1;
};

TEST_F(LockedLog, HeldLongerThanTheWaitGivesTheLockError) {
    LogAppendSettings settings;
    // A short wait keeps the test quick while still leaving a span that can be measured.
    settings.LockWait = std::chrono::milliseconds(300);
    const auto start = std::chrono::steady_clock::now();
    try {
        AppendResultsLine(log_, kLine, settings);
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& error) {
        EXPECT_STREQ(error.what(), "I/O error 11");
        EXPECT_EQ(error.Code, 11);
        EXPECT_EQ(error.Reason, "locked by another program");
    }
    // The append has to use up the whole wait before it gives up; an error at the first try would
    // fail here. The steady clock is not moved by changes to the system time.
    EXPECT_GE(std::chrono::steady_clock::now() - start, settings.LockWait);
    EXPECT_EQ(ReadWholeFile(log_), "a\r\n");
}

TEST_F(LockedLog, ReleasedWithinTheWaitTheLineIsAppended) {
    // Unlocks through the fixture's own descriptor while the append is waiting, 200 ms after the
    // thread starts.
    std::thread releaser([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ::flock(holder_, LOCK_UN);
    });
    AppendResultsLine(log_, kLine);  // the shipped wait
    // Joined before the thread object goes out of scope, which would otherwise end the program,
    // and before the descriptor is closed.
    releaser.join();
    EXPECT_EQ(ReadWholeFile(log_), "a\r\n" + kLine);
}

// Several codes share one text: EACCES, EPERM and EROFS all read as denied access. ENOSPC has no
// text of its own and falls back to its number, 28.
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
