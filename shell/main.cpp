#include <cstdio>
#include <cstdlib>
#include <string>

#include "Application.h"
#include "DisplayProbe.h"
#include "ProcessSetup.h"
#include "Unit1.h"

namespace {

bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// Without any of these Qt has no display to try.
bool DisplayNamed() {
    return Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("QT_QPA_PLATFORM");
}

}  // namespace

int main(int argc, char** argv) {
    IgnoreFileSizeSignal();
    if (!DisplayNamed()) {
        std::fputs(
            "korvane: no display to open the window on (set DISPLAY, or run korvane-measure "
            "for masks without a window)\n",
            stderr);
        return 1;
    }
    if (!WindowSystemStarts(argc, argv)) {
        std::fprintf(stderr,
                     "korvane: cannot open the window on the display %s (run korvane-measure "
                     "for masks without a window)\n",
                     DisplaySettingsText(argc, argv).c_str());
        return 1;
    }
    TApplication application(argc, argv);
    application.CreateForm(Form1);
    return application.Run();
}
