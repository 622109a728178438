#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "Application.h"
#include "ProcessSetup.h"
#include "Unit1.h"
#include "WindowSystemStart.h"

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
    // Qt takes its own options out of argv as it starts, so the settings are named first.
    std::string unopened = "korvane: cannot open the window on the display ";
    unopened += DisplaySettingsText(argc, argv);
    unopened += " (run korvane-measure for masks without a window)\n";
    std::optional<WindowSystemStart> start(std::in_place, std::move(unopened));
    TApplication application(argc, argv);
    start.reset();  // only the start is watched: later messages go out as they come
    application.CreateForm(Form1);
    return application.Run();
}
