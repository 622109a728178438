#include "WindowSystemStart.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace {

// The one start under way; its handler reaches it here, as Qt's handler takes no context.
std::string failureText;
QtMessageHandler passOn = nullptr;
int realStandardError = -1;

void WriteAll(int descriptor, const char* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t written = ::write(descriptor, bytes, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
}

// Qt reports a window system that cannot start as a fatal message and aborts after the
// handler returns, so the handler does not return: the process ends here, as if it had never
// tried. Other messages go where standard error goes meanwhile.
void OnMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        if (realStandardError >= 0) ::dup2(realStandardError, STDERR_FILENO);
        WriteAll(STDERR_FILENO, failureText.data(), failureText.size());
        // _exit: Qt is half started; its exit handlers and the process's buffers are not to run.
        ::_exit(1);
    }
    if (passOn) passOn(type, context, text);
}

}  // namespace

WindowSystemStart::WindowSystemStart(std::string failure)
    : standardError_(-1), held_(::memfd_create("korvane-start", MFD_CLOEXEC)) {
    if (held_ >= 0) {
        standardError_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        if (standardError_ < 0 || ::dup2(held_, STDERR_FILENO) < 0) {
            // Nothing held back: Qt's diagnostics of other messages go out as they come.
            if (standardError_ >= 0) ::close(standardError_);
            standardError_ = -1;
        }
    }
    failureText = std::move(failure);
    realStandardError = standardError_;
    previousHandler_ = qInstallMessageHandler(OnMessage);
    passOn = previousHandler_;
}

WindowSystemStart::~WindowSystemStart() {
    // passOn stays: a message of another of Qt's threads may be under way in OnMessage.
    qInstallMessageHandler(previousHandler_);
    realStandardError = -1;
    if (standardError_ >= 0) {
        ::dup2(standardError_, STDERR_FILENO);
        ::close(standardError_);
        char buffer[4096];
        for (off_t at = 0;;) {
            const ssize_t got = ::pread(held_, buffer, sizeof buffer, at);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            WriteAll(STDERR_FILENO, buffer, static_cast<std::size_t>(got));
            at += got;
        }
    }
    if (held_ >= 0) ::close(held_);
}

std::string DisplaySettingsText(int argc, char** argv) {
    std::string text;
    const auto add = [&text](const std::string& name, const char* value) {
        if (!text.empty()) text += ' ';
        text += name;
        for (const char* c = value; *c; ++c) {
            text += static_cast<unsigned char>(*c) < ' ' || *c == '\x7f' ? '?' : *c;
        }
    };
    // Qt reads these options from the command line before the variables.
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string option = argv[i];
        if (option == "-platform" || option == "-display") add(option + " ", argv[i + 1]);
    }
    for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) add(std::string(name) + "=", value);
    }
    return text;
}
