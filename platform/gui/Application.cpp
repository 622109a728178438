/*
 * Runs the program around one global application object: Run shows the main form, if any, and
 * enters Qt's loop, while HandleEvent passes a handler's std::exception to ShowException for the
 * hook or a message box.
 */
#include "Application.h"

#include <QMessageBox>
#include <cctype>

#include "Exceptions.h"
#include "FileSystem.h"

TApplication* Application = nullptr;

// qt_ is declared first, so it exists before the main form and outlives it.
TApplication::TApplication(int& argc, char** argv)
    : qt_(argc, argv), title_(TitleFromProgramPath(argc > 0 ? argv[0] : "")) {
    Application = this;
}

int TApplication::Run() {
    if (mainForm_) mainForm_->show();
    return QApplication::exec();
}

void TApplication::ShowException(const std::exception& error) {
    const std::string text = ErrorReportText(error.what());
    if (ErrorReportHook) {
        ErrorReportHook(title_, text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(title_),
                    QString::fromStdString(text), QMessageBox::Ok, mainForm_.get());
    box.exec();
}

std::string TitleFromProgramPath(const std::string& programPath) {
    std::string title = ExtractFileName(programPath);
    // "/opt/DEMO.Main" gives "DEMO", then "Demo"; without a dot, find returns npos and the whole
    // name stays.
    title = title.substr(0, title.find('.'));
    for (std::size_t i = 1; i < title.size(); ++i) {
        title[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(title[i])));
    }
    return title;
}

void HandleEvent(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        if (Application) Application->ShowException(error);
    }
}
