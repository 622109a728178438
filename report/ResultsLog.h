#pragma once

#include <chrono>
#include <functional>
#include <string>

// The results log's name; a bare name, so it is the file in the working directory.
inline const std::string kResultsLogName = "data.txt";

// How long an append waits while another program holds the log locked. Korvane's own appends
// hold the lock for one write and one fsync, milliseconds even with several batches queued on
// a slow disk; 10 s rides out an fsync stalled by a busy disk, yet reports a log that some
// other program keeps locked before a user gives up waiting.
inline constexpr std::chrono::milliseconds kLogLockWait{10'000};

// Settings of an append that tests change.
struct LogAppendSettings {
    std::chrono::milliseconds LockWait = kLogLockWait;
    // Hands the written line to stable storage, as fsync does; empty means fsync.
    std::function<int(int descriptor)> Sync;
};

// Appends one line to the log, creating the file when there is none. The line is written whole
// or not at all (a failed write or fsync cuts the file back to its old end), reaches stable
// storage before the log is closed, and an existing log is never truncated. Only a regular
// file or a character device (such as /dev/null) is written: a FIFO, a socket or a block
// device is refused without waiting for a reader. While another program holds the log locked,
// waits up to settings.LockWait. Raises EInOutError with the system's error number, the
// message InOutErrorMessage gives for it (or one naming the kind of file refused), and a
// reason for a line beside the log's name.
void AppendResultsLine(const std::string& logPath, const std::string& line,
                       const LogAppendSettings& settings = {});

// The message for a failed file operation's error number.
std::string InOutErrorMessage(int code);
