#pragma once

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>

// Rows a batch holds back until the other masks of their set are in: an interruption writes
// them as they stand, each mask measured by its own rule, before it flushes standard output.
class HeldRows {
  public:
    virtual void WriteHeldRows() = 0;

  protected:
    ~HeldRows() = default;
};

// What a batch has written so far, kept up to date by the batch as it goes, for the line an
// interruption leaves on standard error.
struct BatchWritten {
    std::size_t Masks = 0;  // how many the batch measures
    std::optional<std::string> LogFile;
    std::optional<std::string> ReportPage;
    std::optional<std::string> PanesFolder;
    std::atomic<std::size_t> Reported{0};  // masks whose rows went to standard output
    std::atomic<std::size_t> Logged{0};    // lines appended to the log
    // Held while a line is appended and counted, so that the count an interruption shows is
    // the log's.
    std::mutex Appending;
    std::atomic<bool> PageWritten{false};
    // Set before an interruption removes the unfinished pictures: pictures then failing to be
    // written are its doing, and the line it leaves says so; no warning of their own.
    std::atomic<bool> Interrupting{false};
    std::atomic<HeldRows*> Held{nullptr};
};

// Held while a row is written to standard output and counted: an interruption flushes exactly
// the rows it counts.
class RowHold {
  public:
    RowHold() { ::flockfile(stdout); }
    ~RowHold() { ::funlockfile(stdout); }
    RowHold(const RowHold&) = delete;
    RowHold& operator=(const RowHold&) = delete;
};

// SIGINT, SIGTERM, SIGHUP and the other signals that end a process by default and that a batch
// can be sent (see Interruption.cpp) end a batch cleanly: the temporary files of pictures and of
// the page being written are removed, the rows so far are flushed to standard output, and standard
// error says what was and was not written; then the process ends by the same signal, as a shell
// expects. Called before any other thread starts: the signals are blocked in every thread and a
// thread of its own waits for them. A second signal while this goes on ends the process at once.
// The record returned lives as long as the process, for the batch to keep up to date.
BatchWritten& WatchForInterruption(std::size_t masks, const std::optional<std::string>& logFile,
                                   const std::optional<std::string>& reportPage,
                                   const std::optional<std::string>& panesFolder);

// The line standard error shows after an interruption, without the program's name.
std::string InterruptedLine(const BatchWritten& written);
