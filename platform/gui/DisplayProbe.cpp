#include "DisplayProbe.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace {

// Qt's own diagnostics of a failed start span several lines and advise reinstalling; the
// caller prints one line instead.
void SilenceStandardError() {
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere >= 0) ::dup2(nowhere, STDERR_FILENO);
}

}  // namespace

bool WindowSystemStarts(int argc, char** argv) {
    const pid_t child = ::fork();
    if (child < 0) return true;  // no probe possible: let Qt try and speak for itself
    if (child == 0) {
        SilenceStandardError();
        QGuiApplication probe(argc, argv);
        // _exit: the parent's buffers and exit handlers are not the child's to run.
        ::_exit(0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return true;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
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
