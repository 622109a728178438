// The main window on Qt's offscreen platform, with the file dialog and the message box replaced.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <filesystem>

#include "Application.h"
#include "Exceptions.h"
#include "HeadlessRunView.h"
#include "MaskFixtures.h"
#include "MaskRun.h"
#include "PaneGeometry.h"
#include "Run.h"
#include "Unit1.h"

namespace {

// Compares a widget's whole geometry in one EXPECT_EQ, through the memberwise equality below.
struct Rect {
    int left, top, width, height;
    bool operator==(const Rect&) const = default;
};

// QWidget::geometry() is relative to the parent widget, so a child's numbers stay the same when
// only its parent moves.
Rect BoundsOf(const QWidget& widget) {
    const QRect r = widget.geometry();
    return {r.left(), r.top(), r.width(), r.height()};
}

class WindowTest : public ::testing::Test {
  protected:
    // Each test gets a new form. Errors reach the hook and are kept as "title: text", so no
    // message box has to be answered.
    void SetUp() override {
        form_ = new TForm1();
        form_->show();
        reports_.clear();
        Application->ErrorReportHook = [this](const std::string& title, const std::string& text) {
            reports_.push_back(title + ": " + text);
        };
    }
    void TearDown() override { delete form_; }

    // The dialog confirms `path`, or is cancelled when it is empty; then "Run" is clicked.
    void Run(const std::string& path) {
        // The hook stays installed after Run returns, so it captures a copy of `path`. It notes
        // FileName before overwriting it: fileNameShown_ is therefore the name left by the run
        // before. On a cancel FileName is not touched.
        form_->OpenPictureDialog1->ExecuteHook = [this, path](TOpenPictureDialog& dialog) {
            filterSeen_ = dialog.Filter;
            fileNameShown_ = dialog.FileName;
            if (path.empty()) return false;
            dialog.FileName = path;
            return true;
        };
        // click() emits its signal before it returns, so the tests can read labels, panes and log
        // straight after Run.
        form_->Button1->click();
    }

    std::vector<std::string> Labels() const {
        return {form_->Label1->Caption(), form_->Label2->Caption(), form_->Label3->Caption(),
                form_->Label4->Caption(), form_->Label5->Caption()};
    }

    // Created in SetUp and owned by the fixture until TearDown deletes it.
    TForm1* form_ = nullptr;
    std::vector<std::string> reports_;
    std::string filterSeen_;
    std::string fileNameShown_;
};

TEST_F(WindowTest, LayoutAndTextsAtStart) {
    EXPECT_EQ(form_->windowTitle().toStdString(), "Korvane 2.1");
    EXPECT_EQ(form_->width(), 1202);
    EXPECT_EQ(form_->height(), 536);
    // The panes stand side by side, 3 * 400 = 1200 of the 1202 columns, and the panel ends at the
    // form's lower edge, 481 + 55 = 536.
    const std::pair<QWidget*, Rect> layout[] = {
        {form_->PaintBox1, {0, 0, 400, 449}},   {form_->PaintBox2, {400, 0, 400, 449}},
        {form_->PaintBox3, {800, 0, 400, 449}}, {form_->Panel1, {0, 481, 1202, 55}},
        {form_->Button1, {25, 15, 75, 25}},
    };
    for (const auto& [widget, bounds] : layout) EXPECT_EQ(BoundsOf(*widget), bounds);

    const std::tuple<TLabel*, int, int, std::string> labels[] = {
        {form_->Label6, 175, 460, "Initial mask"},
        {form_->Label7, 540, 460, "Radial-asymmetric pixels"},
        {form_->Label8, 945, 460, "Point-asymmetric pixels"},
        {form_->Label1, 130, 20, ""},
        {form_->Label2, 220, 20, ""},
        {form_->Label3, 320, 20, ""},
        {form_->Label4, 420, 20, ""},
        {form_->Label5, 520, 20, ""},
    };
    for (const auto& [label, left, top, text] : labels) {
        EXPECT_EQ(label->pos(), QPoint(left, top)) << text;
        EXPECT_EQ(label->Caption(), text);
    }
    EXPECT_EQ(form_->Label1->parentWidget(), form_->Panel1);
    EXPECT_EQ(form_->Button1->text().toStdString(), "Run");
    // A pane has 400 * 449 = 179600 pixels. ASSERT_EQ stops at the first wrong one, where
    // EXPECT_EQ would report each.
    for (TPaintBox* pane : {form_->PaintBox1, form_->PaintBox2, form_->PaintBox3}) {
        for (TColor colour : pane->Canvas.Pixels()) ASSERT_EQ(colour, clBtnFace);
    }
}

TEST_F(WindowTest, PanelKeepsToTheBottomEdgeAndPanesStayPut) {
    form_->resize(1400, 450);
    // Lets pending resize and layout events take effect before the geometry is read.
    QApplication::processEvents();
    // The panel's top follows the new height, 450 - 55 = 395, and its width follows the form's.
    EXPECT_EQ(BoundsOf(*form_->Panel1), (Rect{0, 395, 1400, 55}));
    // Row 440 belongs to both the panel (395 to 449) and the first pane (0 to 448), so this checks
    // which lies on top. Column 10 is left of the button, which would otherwise be found instead.
    EXPECT_EQ(form_->childAt(10, 440), form_->Panel1);  // the panel covers the panes' lowest rows
    EXPECT_EQ(BoundsOf(*form_->PaintBox3), (Rect{800, 0, 400, 449}));
    EXPECT_EQ(BoundsOf(*form_->Button1), (Rect{25, 15, 75, 25}));
}

TEST_F(WindowTest, RunMeasuresShowsAndLogsInTheWorkingDirectory) {
    TemporaryFolder folder(true);
    const std::string mask =
        folder.Write("mask.bmp", OneBitBmp(FilledRectangle(10, 10, 4, 4, 20, 20)));
    Run(mask);
    EXPECT_TRUE(reports_.empty());
    EXPECT_EQ(filterSeen_, "image files(*.bmp)|*.BMP");
    EXPECT_EQ(Labels(), std::vector<std::string>(kSquare4x4Labels.begin(), kSquare4x4Labels.end()));
    EXPECT_EQ(ReadWholeFile("data.txt"), "mask.bmp" + kSquare4x4LogFields + "\r\n");
    // The square's corner touches background above and to the left, so it is a boundary pixel and
    // shown red.
    EXPECT_EQ(form_->PaintBox1->Canvas.Pixel(10, 10), clRed);

    // The next run shows the last confirmed name; cancelling it leaves only the message.
    Run("");
    // The second run confirmed nothing, so this is the name the first run left in FileName.
    EXPECT_EQ(fileNameShown_, mask);
    EXPECT_EQ(Labels(),
              (std::vector<std::string>{"No object pixels, check whether you use 1-bit image", "",
                                        "", "", ""}));
    // Panes are cleared even when no mask follows, so the red corner of the first run is gone.
    EXPECT_EQ(form_->PaintBox1->Canvas.Pixel(10, 10), clBtnFace);
    // A run without object pixels adds no line to the log.
    EXPECT_EQ(ReadWholeFile("data.txt"), "mask.bmp" + kSquare4x4LogFields + "\r\n");
}

TEST_F(WindowTest, ErrorsGoToTheReportAndTheNextRunWorks) {
    TemporaryFolder folder(true);
    // Two bytes are too few for a bitmap header, so loading fails before any label gets a text.
    Run(folder.Write("short.bmp", std::string("BM")));
    EXPECT_EQ(reports_, std::vector<std::string>{"korvane: Stream read error."});
    EXPECT_EQ(Labels(), (std::vector<std::string>{"", "", "", "", ""}));

    // A log that cannot be written: the results stay on screen.
    std::filesystem::create_directory("data.txt");
    Run(folder.Write("mask.bmp", OneBitBmp(FilledRectangle(1, 1, 3, 3, 8, 8))));
    // 21 is EISDIR on Linux, the error for opening a directory to write. The first run's report is
    // still in the list, hence back().
    EXPECT_EQ(reports_.back(), "korvane: I/O error 21.");
    // The labels are set before the log is written, so the failed write does not take them back; 3
    // * 3 pixels give 9.
    EXPECT_EQ(Labels()[0], "Area =       9");

    std::filesystem::remove("data.txt");
    Run(folder.File("mask.bmp"));
    // Still the two reports of the failed runs: this run added none.
    EXPECT_EQ(reports_.size(), 2u);
    // A single line: neither failed run left one to be written later.
    EXPECT_EQ(ReadWholeFile("data.txt"), "mask.bmp        9       9   0.000   0.000   0.7200\r\n");
}

// Also with the window shrunk: pixels hidden by the panel or the frame measure as they are.
TEST_F(WindowTest, BatchToolRunsTheSamePipeline) {
    TemporaryFolder folder(true);
    // Panes 2 and 3 start at columns 400 and 800, beyond a frame 300 wide, and the panel covers
    // part of pane 1.
    form_->resize(300, 200);
    QApplication::processEvents();
    Mask mask = Disc(120, 90, 2500);
    mask.Black.emplace_back(300, 300);  // a stray pixel makes every measure less regular
    const std::string path = folder.Write("disc.bmp", OneBitBmp(mask));
    Run(path);

    HeadlessRunView view(path);
    RunRecord record;
    // Runs the same file on plain canvases that no window can cover; its log line stays in
    // view.LogLines and does not reach data.txt.
    ExecuteRun(view, OneBitBmpLoader(), record);
    EXPECT_EQ(Labels(), std::vector<std::string>(view.Labels.begin(), view.Labels.end()));
    const TPaintBox* panes[] = {form_->PaintBox1, form_->PaintBox2, form_->PaintBox3};
    for (int pane = 0; pane < 3; ++pane) {
        EXPECT_EQ(panes[pane]->Canvas.Pixels(), view.Panes[pane].Pixels()) << "pane " << pane + 1;
    }

    // The batch tool paints its pictures only after measuring, from the measures.
    PictureTargets pictures;
    pictures.Panes = {folder.File("disc.initial.png"), folder.File("disc.radial.png"),
                      folder.File("disc.point.png")};
    const MaskResult batch = MeasureMaskFile(path, BatchSettings{}, pictures);
    EXPECT_EQ(batch.Outcome, MaskResult::Kind::Measured);
    // data.txt holds just the line from the window's run, so equality also shows that the batch
    // call appended nothing there.
    EXPECT_EQ(ReadWholeFile("data.txt"), batch.LogLine);
    const std::string* files[] = {&pictures.Panes[0], &pictures.Panes[1], &pictures.Panes[2]};
    for (int pane = 0; pane < 3; ++pane) {
        const QImage picture =
            QImage(QString::fromStdString(*files[pane])).convertToFormat(QImage::Format_RGB32);
        // Must hold before the pixels are copied below, since the copy takes its length from the
        // pane size and not from the picture.
        ASSERT_EQ(picture.size(), QSize(kPaneWidth, kPaneHeight));
        // RGB32 takes four bytes a pixel, so rows have no padding and the whole picture can be
        // read as one run of values.
        const TColor* first = reinterpret_cast<const TColor*>(picture.constBits());
        EXPECT_EQ(std::vector<TColor>(first, first + kPaneWidth * kPaneHeight),
                  panes[pane]->Canvas.Pixels())
            << "picture of pane " << pane + 1;
    }
}

// The real dialog, answered from a timer as a user would: a typed name of a file that does not
// exist is accepted, and the confirmed name is offered again next time.
TEST(OpenPictureDialog, AcceptsTypedNamesAndRemembersTheLastOne) {
    TemporaryFolder folder;
    TOpenPictureDialog dialog(nullptr);
    dialog.Filter = "image files(*.bmp)|*.BMP";
    const std::string typed = folder.File("not there.bmp");
    QStringList filtersSeen;
    QString offered;
    // Execute blocks until the dialog closes, so the answer is queued first; the timer fires
    // inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* fileDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(fileDialog, nullptr);
        filtersSeen = fileDialog->nameFilters();
        fileDialog->selectFile(QString::fromStdString(typed));
        // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the
        // file dialog's own version still runs.
        static_cast<QDialog*>(fileDialog)->accept();  // as the Open button does
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, typed);
    // The text before the bar is kept, and the pattern after it becomes one that matches either
    // case of each letter.
    EXPECT_EQ(filtersSeen, QStringList{"image files(*.bmp) (*.[bB][mM][pP])"});

    QTimer::singleShot(0, [&] {
        auto* fileDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(fileDialog, nullptr);
        // value(0) yields an empty string when nothing is selected, so a missing name fails the
        // comparison below instead of crashing.
        offered = fileDialog->selectedFiles().value(0);
        fileDialog->reject();
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(offered.toStdString(), typed);
    // Cancelling leaves the confirmed name in place for the next time.
    EXPECT_EQ(dialog.FileName, typed);
}

// A final full stop, blank or double quote keeps the text as it is, while a digit or slash gets a
// full stop. An empty message stays empty.
TEST(ErrorReportText, AddsAFullStopAfterCharactersThatFollowIt) {
    const std::pair<std::string, std::string> cases[] = {
        {"Stream read error", "Stream read error."},
        {"I/O error 5", "I/O error 5."},
        {"Done.", "Done."},
        {"trailing blank ", "trailing blank "},
        {"quoted \"x\"", "quoted \"x\""},
        {"path/", "path/."},
        {"", ""},
    };
    for (const auto& [message, text] : cases) EXPECT_EQ(ErrorReportText(message), text);
}

// "/opt/KORVANE.bin.old" loses its folder, is cut at the first dot to "KORVANE", then keeps the K
// and lowers the rest. A small first letter stays small.
TEST(TitleFromProgramPath, NameBeforeItsFirstDotInLowerCaseAfterTheFirstCharacter) {
    EXPECT_EQ(TitleFromProgramPath("/usr/local/bin/korvane"), "korvane");
    EXPECT_EQ(TitleFromProgramPath("/opt/KORVANE.bin.old"), "Korvane");
    EXPECT_EQ(TitleFromProgramPath("Korvane"), "Korvane");
}

}  // namespace
