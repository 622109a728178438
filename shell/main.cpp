#include <cstdio>
#include <cstdlib>

#include "Application.h"
#include "Unit1.h"

namespace {

// Without a display Qt aborts; say what is missing instead.
bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

bool DisplayAvailable() {
    return Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("QT_QPA_PLATFORM");
}

}  // namespace

int main(int argc, char** argv) {
    if (!DisplayAvailable()) {
        std::fputs(
            "korvane: no display to open the window on (set DISPLAY, or run korvane-measure "
            "for masks without a window)\n",
            stderr);
        return 1;
    }
    TApplication application(argc, argv);
    application.CreateForm(Form1);
    return application.Run();
}
