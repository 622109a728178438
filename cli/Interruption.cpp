#include "Interruption.h"

#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <system_error>
#include <thread>

#include "TemporaryFiles.h"
#include "TextSafety.h"

namespace {

// The signals that end a batch by default and that a batch can be sent: from its terminal
// (closed: SIGHUP; Ctrl-C: SIGINT; Ctrl-\: SIGQUIT), from kill and from job schedulers
// (SIGTERM; SIGUSR1 and SIGUSR2, which some send before the end of a job's time), from a timeout
// (SIGALRM) or a CPU-time limit (SIGXCPU), and SIGPIPE sent by kill. A write to a closed pipe
// raises SIGPIPE in the writing thread, where it stays blocked: the write fails with EPIPE and
// the batch reports it. SIGXFSZ is ignored from the start (a write beyond the file-size limit
// fails instead). A signal the batch was started with ignored (nohup, a background job) stays
// ignored: a blocked signal would be kept for sigwait even so.
constexpr int kStopSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGUSR1,
                                SIGUSR2, SIGALRM, SIGXCPU, SIGPIPE};

sigset_t StopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : kStopSignals) {
        struct sigaction action {};
        if (::sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) continue;
        sigaddset(&signals, signal);
    }
    return signals;
}

[[noreturn]] void EndOnInterruption(BatchWritten& written, sigset_t signals) {
    int signal = 0;
    while (sigwait(&signals, &signal) != 0) {
    }
    written.Interrupting = true;
    // No temporary file survives, and none is made from now on.
    RemoveEveryTemporaryFile();
    // A second signal, should flushing hang on a full pipe, ends the process at once. SIGPIPE
    // stays blocked here: flushing into a closed pipe fails instead.
    for (const int stop : kStopSignals) {
        if (sigismember(&signals, stop)) std::signal(stop, SIG_DFL);
    }
    sigset_t unblocked = signals;
    sigdelset(&unblocked, SIGPIPE);
    pthread_sigmask(SIG_UNBLOCK, &unblocked, nullptr);
    // The rows of the masks done, whole, and no row after them; the log's lines likewise.
    if (HeldRows* held = written.Held.load()) held->WriteHeldRows();
    ::flockfile(stdout);
    std::fflush(stdout);
    const std::lock_guard<std::mutex> noMoreLines(written.Appending);
    // On a terminal the progress bar is cleared first, so the line is not glued to it.
    const std::string line = std::string(::isatty(STDERR_FILENO) ? "\r\x1B[K" : "") +
                             "korvane-measure: " + InterruptedLine(written) + "\n";
    for (std::size_t done = 0; done < line.size();) {
        const ssize_t wrote = ::write(STDERR_FILENO, line.data() + done, line.size() - done);
        if (wrote <= 0) break;
        done += static_cast<std::size_t>(wrote);
    }
    sigset_t received;
    sigemptyset(&received);
    sigaddset(&received, signal);
    pthread_sigmask(SIG_UNBLOCK, &received, nullptr);
    pthread_kill(pthread_self(), signal);
    ::_exit(128 + signal);  // not reached: the signal's default action ends the process
}

}  // namespace

std::string InterruptedLine(const BatchWritten& written) {
    std::string line = "interrupted after " + std::to_string(written.Reported.load()) + " of " +
                       std::to_string(written.Masks) + " masks, whose rows are on standard output";
    if (written.LogFile) {
        line += "; " + std::to_string(written.Logged.load()) + " lines appended to " +
                PrintableLine(*written.LogFile);
    }
    if (written.ReportPage) {
        line += "; report " + PrintableLine(*written.ReportPage) +
                (written.PageWritten.load() ? " written" : " not written");
    }
    if (written.ReportPage || written.PanesFolder) line += "; unfinished pictures removed";
    return line;
}

BatchWritten& WatchForInterruption(std::size_t masks, const std::optional<std::string>& logFile,
                                   const std::optional<std::string>& reportPage,
                                   const std::optional<std::string>& panesFolder) {
    // Reachable to the end: the waiting thread may read it while the process exits.
    static BatchWritten* const written = new BatchWritten;
    written->Masks = masks;
    written->LogFile = logFile;
    written->ReportPage = reportPage;
    written->PanesFolder = panesFolder;
    const sigset_t signals = StopSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    try {
        std::thread(EndOnInterruption, std::ref(*written), signals).detach();
    } catch (const std::system_error&) {
        // Without the thread, a signal ends the process as it would anyway.
        pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
    }
    return *written;
}
