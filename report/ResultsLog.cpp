#include "ResultsLog.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "Exceptions.h"

namespace {

[[noreturn]] void RaiseInOutError(int code) {
    throw EInOutError(code, InOutErrorMessage(code));
}

// The open log; closed on every path out, so a failed run leaves nothing held open.
class OpenLog {
  public:
    explicit OpenLog(const std::string& path)
        // O_APPEND without O_TRUNC: a log that appears after any check is appended to, never
        // emptied.
        : descriptor_(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666)) {
        if (descriptor_ < 0) RaiseInOutError(errno);
        // While one program appends, no other may write: a log another program holds locked
        // fails at once with the system's code (EWOULDBLOCK), never waits.
        if (::flock(descriptor_, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            RaiseInOutError(errno);
        }
    }
    ~OpenLog() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    OpenLog(const OpenLog&) = delete;
    OpenLog& operator=(const OpenLog&) = delete;

    void WriteWhole(const std::string& line) {
        struct stat status {};
        const bool regular = ::fstat(descriptor_, &status) == 0 && S_ISREG(status.st_mode);
        std::size_t written = 0;
        while (written < line.size()) {
            const ssize_t n = ::write(descriptor_, line.data() + written, line.size() - written);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                const int code = n < 0 ? errno : EIO;
                // A half line would glue the next run's line onto it: cut back to the old end.
                if (regular) (void)::ftruncate(descriptor_, status.st_size);
                RaiseInOutError(code);
            }
            written += static_cast<std::size_t>(n);
        }
    }

    void SyncAndClose() {
        // Devices that cannot be synchronised say so with EINVAL or EROFS; nothing is lost.
        if (::fsync(descriptor_) != 0 && errno != EINVAL && errno != EROFS) RaiseInOutError(errno);
        const int result = ::close(descriptor_);
        descriptor_ = -1;
        if (result != 0) RaiseInOutError(errno);
    }

  private:
    int descriptor_;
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

void AppendResultsLine(const std::string& logPath, const std::string& line) {
    OpenLog log(logPath);
    log.WriteWhole(line);
    log.SyncAndClose();
}
