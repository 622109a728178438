#pragma once

#include <QObject>
#include <functional>
#include <string>

// The open-file dialog with a picture preview. Its filter is "description|pattern", the pattern
// matched in any letter case; a typed name is accepted whether or not the file exists.
class TOpenPictureDialog : public QObject {
  public:
    explicit TOpenPictureDialog(QObject* owner) : QObject(owner) {}

    std::string Filter;
    // The confirmed file's full path; shown filled in at the next opening.
    std::string FileName;

    // Runs the dialog modally; true when the user confirmed a file.
    bool Execute();
    // Replaces the dialog, for tests: given the dialog, sets FileName and says whether a file
    // was confirmed.
    std::function<bool(TOpenPictureDialog&)> ExecuteHook;
};

// The picture-save dialog; the window carries one, nothing opens it.
class TSavePictureDialog : public QObject {
  public:
    explicit TSavePictureDialog(QObject* owner) : QObject(owner) {}
    std::string Filter;
    std::string FileName;
};

// "image files(*.bmp)|*.BMP" as the dialog's name filter and its patterns, any letter case.
struct NameFilter {
    std::string Description;
    std::string CaseFreePattern;  // "*.[bB][mM][pP]"
};
NameFilter ParseFilter(const std::string& filter);
