#pragma once

#include <QApplication>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>
#include <string>

// The application object: the event loop, the main window and the default error report.
class TApplication {
  public:
    TApplication(int& argc, char** argv);

    // The first form created becomes the main window.
    template <typename Form>
    void CreateForm(Form*& reference) {
        reference = new Form();
        if (!mainForm_) mainForm_.reset(reference);
    }
    // Shows the main window and handles events until it is closed; returns the exit status.
    int Run();

    // The default error report: the error's text, with "." added by ErrorReportText, in a modal
    // message box with the stop icon, titled with the application title.
    void ShowException(const std::exception& error);
    // Replaces the message box, for tests: receives the title and the text.
    std::function<void(const std::string& title, const std::string& text)> ErrorReportHook;

  private:
    QApplication qt_;
    std::string title_;
    std::unique_ptr<QWidget> mainForm_;
};

extern TApplication* Application;

// The application title: the program file's name without its folder, cut before its first ".",
// every character after the first in lower case.
std::string TitleFromProgramPath(const std::string& programPath);

// Calls a handler and shows whatever error it raises in the default error report, as the
// event loop does for every handler.
void HandleEvent(const std::function<void()>& handler);
