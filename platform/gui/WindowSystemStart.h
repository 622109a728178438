#pragma once

#include <QtGlobal>
#include <string>

// Qt ends the process with abort() when its window system cannot start (a display nobody
// answers at, a compositor that is gone, an unknown platform name), after several lines of its
// own diagnostics that advise reinstalling. While one of these lives, such a failure instead
// writes `failure` alone to standard error and ends the process with exit status 1. What Qt
// and its libraries write to standard error meanwhile is held back, and passed on once the
// window system has started. One at a time: the process has one standard error.
class WindowSystemStart {
  public:
    explicit WindowSystemStart(std::string failure);
    // The window system has started: standard error and Qt's message handler are as before,
    // with what was held back written out.
    ~WindowSystemStart();
    WindowSystemStart(const WindowSystemStart&) = delete;
    WindowSystemStart& operator=(const WindowSystemStart&) = delete;

  private:
    int standardError_;  // a copy of the real standard error; -1 when nothing is held back
    int held_;           // where standard error goes meanwhile
    QtMessageHandler previousHandler_;
};

// The settings that choose the display, for a message: "DISPLAY=:55", or several of Qt's
// -platform and -display options and QT_QPA_PLATFORM, WAYLAND_DISPLAY and DISPLAY separated
// by blanks; control characters shown as "?" so that the message stays one line.
std::string DisplaySettingsText(int argc, char** argv);
