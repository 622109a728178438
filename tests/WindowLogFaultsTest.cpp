// The window's results log when data.txt is not a file: the run reports it and never waits.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>

#include "Application.h"
#include "MaskFixtures.h"
#include "Unit1.h"

namespace {

TEST(WindowLog, FifoNamedDataTxtIsReportedWithoutWaitingForAReader) {
    TemporaryFolder folder(true);
    ASSERT_EQ(::mkfifo("data.txt", 0644), 0);
    const std::string mask = folder.Write("mask.bmp", OneBitBmp(FilledRectangle(1, 1, 3, 3, 8, 8)));
    auto* form = new TForm1();
    std::vector<std::string> reports;
    Application->ErrorReportHook = [&](const std::string& title, const std::string& text) {
        reports.push_back(title + ": " + text);
    };
    form->OpenPictureDialog1->ExecuteHook = [&](TOpenPictureDialog& dialog) {
        dialog.FileName = mask;
        return true;
    };
    // A run that waits for a reader ends the test process here instead of hanging it.
    ::alarm(30);
    form->Button1->click();
    ::alarm(0);
    EXPECT_EQ(reports, std::vector<std::string>{"korvane: Log is a FIFO, not a regular file."});
    EXPECT_EQ(form->Label1->Caption(), "Area =       9");
    delete form;
}

}  // namespace
