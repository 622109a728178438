#include "ResultsLog.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "Exceptions.h"
#include "FileSystem.h"

namespace {

[[noreturn]] void RaiseInOutError(int code) {
    throw EInOutError(code, InOutErrorMessage(code), SystemErrorText(code));
}

// What a log may not be, in words; nullptr for a regular file or a character device. A
// character device such as /dev/null takes a line and returns at once; a FIFO or a socket
// waits for a reader, and a block device would have its first bytes overwritten.
const char* KindThatCannotHoldALog(mode_t mode) {
    if (S_ISREG(mode) || S_ISCHR(mode)) return nullptr;
    if (S_ISFIFO(mode)) return "FIFO";
    if (S_ISSOCK(mode)) return "socket";
    if (S_ISBLK(mode)) return "block device";
    if (S_ISDIR(mode)) return "folder";
    return "special file";
}

// The system's code for such a file: what opening a FIFO without a reader, or a socket, for
// writing answers.
constexpr int kNotALogFileCode = ENXIO;

[[noreturn]] void RaiseNotALogFile(const char* kind) {
    const std::string what = std::string("a ") + kind + ", not a regular file";
    throw EInOutError(kNotALogFileCode, "Log is " + what, what);
}

// The longest sleep between two tries for the lock: short against the milliseconds an append
// holds it, so a waiting writer finds the lock free between the appends of others.
constexpr std::chrono::milliseconds kLongestLockPause{10};

// The open log; closed on every path out, so a failed run leaves nothing held open.
class OpenLog {
  public:
    OpenLog(const std::string& path, std::chrono::milliseconds lockWait)
        // O_APPEND without O_TRUNC: a log that appears after any check is appended to, never
        // emptied. O_NONBLOCK: a FIFO without a reader fails at once instead of waiting for
        // one; O_NOCTTY: a terminal named as the log does not become the controlling one.
        : descriptor_(::open(path.c_str(),
                             O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY,
                             0666)) {
        if (descriptor_ < 0) RaiseOpenError(path, errno);
        RefuseAnythingButAFile();
        // Writes to a character device may wait, as they would in any program.
        ::fcntl(descriptor_, F_SETFL, ::fcntl(descriptor_, F_GETFL) & ~O_NONBLOCK);
        LockAgainstOtherWriters(lockWait);
        RememberTheOldEnd();
    }
    ~OpenLog() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    OpenLog(const OpenLog&) = delete;
    OpenLog& operator=(const OpenLog&) = delete;

    void WriteWhole(const std::string& line) {
        std::size_t written = 0;
        while (written < line.size()) {
            const ssize_t n = ::write(descriptor_, line.data() + written, line.size() - written);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                const int code = n < 0 ? errno : EIO;
                CutBackToTheOldEnd();
                RaiseInOutError(code);
            }
            written += static_cast<std::size_t>(n);
        }
    }

    void SyncAndClose(const std::function<int(int)>& sync) {
        const int synced = sync ? sync(descriptor_) : ::fsync(descriptor_);
        // Devices that cannot be synchronised say so with EINVAL or EROFS; nothing is lost.
        if (synced != 0 && errno != EINVAL && errno != EROFS) {
            const int code = errno;
            // The line may not be on the disk; left in the file, a user who runs the mask
            // again after the error would find it twice.
            CutBackToTheOldEnd();
            RaiseInOutError(code);
        }
        const int result = ::close(descriptor_);
        descriptor_ = -1;
        if (result != 0) RaiseInOutError(errno);
    }

  private:
    // A FIFO or a socket without a reader fails to open with ENXIO; say what it is.
    static void RaiseOpenError(const std::string& path, int code) {
        struct stat status {};
        if (code == ENXIO && ::stat(path.c_str(), &status) == 0) {
            if (const char* kind = KindThatCannotHoldALog(status.st_mode)) RaiseNotALogFile(kind);
        }
        RaiseInOutError(code);
    }

    void RefuseAnythingButAFile() const {
        struct stat status {};
        if (::fstat(descriptor_, &status) != 0) RaiseInOutError(errno);
        if (const char* kind = KindThatCannotHoldALog(status.st_mode)) RaiseNotALogFile(kind);
    }

    // While one Korvane process appends, no other may write: it waits its turn, for a bounded
    // time, in short sleeps.
    void LockAgainstOtherWriters(std::chrono::milliseconds wait) const {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        std::chrono::milliseconds pause{1};
        while (::flock(descriptor_, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR) continue;
            // A file system without locks still keeps each O_APPEND write at the end.
            if (errno != EWOULDBLOCK) return;
            const auto now = std::chrono::steady_clock::now();
            if (now >= deadline) {
                throw EInOutError(EWOULDBLOCK, InOutErrorMessage(EWOULDBLOCK),
                                  "locked by another program");
            }
            std::this_thread::sleep_for(
                std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
            pause = std::min(pause * 2, kLongestLockPause);
        }
    }

    // Read under the lock, so no other Korvane line can land between it and ours.
    void RememberTheOldEnd() {
        struct stat status {};
        regular_ = ::fstat(descriptor_, &status) == 0 && S_ISREG(status.st_mode);
        oldEnd_ = status.st_size;
    }

    // A half line would glue the next run's line onto it.
    void CutBackToTheOldEnd() const {
        if (regular_) (void)::ftruncate(descriptor_, oldEnd_);
    }

    int descriptor_;
    bool regular_ = false;
    off_t oldEnd_ = 0;
};

}  // namespace

std::string InOutErrorMessage(int code) {
    switch (code) {
        case ENOENT:
            return "File not found";
        case ENOTDIR:
            return "Invalid filename";
        case EMFILE:
        case ENFILE:
            return "Too many open files";
        case EACCES:
        case EPERM:
        case EROFS:
            return "File access denied";
        default:
            return "I/O error " + std::to_string(code);
    }
}

void AppendResultsLine(const std::string& logPath, const std::string& line,
                       const LogAppendSettings& settings) {
    OpenLog log(logPath, settings.LockWait);
    log.WriteWhole(line);
    log.SyncAndClose(settings.Sync);
}
