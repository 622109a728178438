#pragma once

#include <string>

// Whether Qt can open its window system here, tried in a child process: Qt ends the process
// with abort() when its platform cannot start (a display nobody answers at, a compositor that
// is gone, an unknown platform name), so only a child can find out and live.
bool WindowSystemStarts(int argc, char** argv);

// The settings that choose the display, for a message: "DISPLAY=:55", or several of Qt's
// -platform and -display options and QT_QPA_PLATFORM, WAYLAND_DISPLAY and DISPLAY separated
// by blanks; control characters shown as "?" so that the message stays one line.
std::string DisplaySettingsText(int argc, char** argv);
