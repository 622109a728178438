/*
 * Checked writing to standard output, and lines for standard error that keep their place after it.
 * The first failure is kept and turns later writes and flushes into no-ops, while Finish still
 * closes the file. Diagnostics clears the progress bar and flushes the output before each line.
 */
#include "Console.h"

#include <cerrno>
#include <cstdio>

#include "FileSystem.h"
#include "TextSafety.h"

void StandardOutput::Fail(int error) {
    if (failure_.empty()) failure_ = SystemErrorText(error ? error : EIO);
}

bool StandardOutput::Write(const std::string& text) {
    if (!failure_.empty()) return false;
    // Cleared first, so that a stale errno is not taken for this failure's reason; if it stays 0,
    // Fail reports EIO.
    errno = 0;
    if (!stream_.write(text.data(), static_cast<std::streamsize>(text.size()))) Fail(errno);
    return failure_.empty();
}

void StandardOutput::Flush() {
    if (!failure_.empty()) return;
    errno = 0;
    if (!stream_.flush()) Fail(errno);
}

bool StandardOutput::Finish() {
    Flush();
    if (file_) {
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
