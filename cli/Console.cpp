#include "Console.h"

#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "FileSystem.h"
#include "TextSafety.h"

namespace {

// Rows whose ends are kept before a flush makes them whole on the file: an extra flush for so
// many rows costs nothing beside them, and the ends kept stay a few pages.
constexpr std::size_t kRowEndsKept = 4096;

}  // namespace

StandardOutput::StandardOutput(std::ostream& stream, std::FILE* file)
    : stream_(stream), file_(file) {
    if (!file_) return;
    const int descriptor = ::fileno(file_);
    struct stat status {};
    if (descriptor < 0 || ::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) return;
    const int flags = ::fcntl(descriptor, F_GETFL);
    appending_ = flags >= 0 && (flags & O_APPEND) != 0;
    // Appended to, the rows go after what the file holds; else where the descriptor stands.
    const off_t start = appending_ ? status.st_size : ::lseek(descriptor, 0, SEEK_CUR);
    if (start < 0) return;
    regular_ = true;
    flushedEnd_ = end_ = start;
}

void StandardOutput::Fail(int error) {
    if (!failure_.empty()) return;
    failure_ = SystemErrorText(error ? error : EIO);
    if (regular_) CutBackToTheLastWholeRow();
}

void StandardOutput::CutBackToTheLastWholeRow() {
    const int descriptor = ::fileno(file_);
    struct stat status {};
    const off_t reached = appending_ ? (::fstat(descriptor, &status) == 0 ? status.st_size : -1)
                                     : ::lseek(descriptor, 0, SEEK_CUR);
    if (reached < 0) return;
    off_t whole = flushedEnd_;
    for (const off_t rowEnd : rowEnds_) {
        if (rowEnd <= reached) whole = rowEnd;
    }
    if (whole >= reached) return;
    (void)::ftruncate(descriptor, whole);
    // What is still buffered is dropped: written later, it would glue a half row on again.
    (void)::lseek(descriptor, whole, SEEK_SET);
    ::__fpurge(file_);
}

bool StandardOutput::Write(const std::string& text) {
    if (!failure_.empty()) return false;
    errno = 0;
    if (!stream_.write(text.data(), static_cast<std::streamsize>(text.size()))) {
        Fail(errno);
        return false;
    }
    if (!regular_) return true;
    end_ += static_cast<off_t>(text.size());
    rowEnds_.push_back(end_);
    if (rowEnds_.size() >= kRowEndsKept) Flush();
    return failure_.empty();
}

void StandardOutput::Flush() {
    if (!failure_.empty()) return;
    errno = 0;
    if (!stream_.flush()) {
        Fail(errno);
        return;
    }
    flushedEnd_ = end_;
    rowEnds_.clear();
}

bool StandardOutput::Finish() {
    Flush();
    if (file_) {
        // Everything is flushed whole by now; once closed, the file cannot be cut back.
        regular_ = false;
        errno = 0;
        if (std::fclose(file_) != 0) Fail(errno);
        file_ = nullptr;
    }
    return failure_.empty();
}

void Diagnostics::About(const std::string& path, const std::string& text) {
    Line(PrintableLine(path) + ": " + text);
}

void Diagnostics::Say(const std::string& text) {
    Line("korvane-measure: " + text);
}

void Diagnostics::Line(const std::string& line) {
    progress_.Clear();
    output_.Flush();
    const std::string text = line + "\n";  // one write, as one line
    stream_.write(text.data(), static_cast<std::streamsize>(text.size()));
    stream_.flush();
}
