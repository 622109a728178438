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
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) Fail(errno);
    return failure_.empty();
}

void StandardOutput::Flush() {
    if (!failure_.empty()) return;
    errno = 0;
    if (std::fflush(stdout) != 0) Fail(errno);
}

bool StandardOutput::Finish() {
    Flush();
    errno = 0;
    if (std::fclose(stdout) != 0) Fail(errno);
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
    std::fprintf(stderr, "%s\n", line.c_str());
}
