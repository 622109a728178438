// The picture dialog's preview on Qt's offscreen platform: it reads pictures only from regular
// files, so a FIFO among the masks cannot hold the dialog.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <thread>

#include "Dialogs.h"
#include "MaskFixtures.h"
#include "OwnConfigurationFolder.h"

namespace {

// The texts the dialog's labels show that belong to the preview: "(None)" or the picture's
// size, " (WxH)".
QStringList PreviewTexts(const QWidget& dialog) {
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->text() == "(None)" || label->text().startsWith(" (")) texts << label->text();
    }
    return texts;
}

// Watches a FIFO from another thread: opening it for writing without blocking succeeds only
// while someone has it open for reading, and that opening lets a blocked reader go on, so a
// preview that opens the FIFO is caught instead of hanging the test.
class FifoReaderWatch {
  public:
    explicit FifoReaderWatch(std::string fifo)
        : fifo_(std::move(fifo)), thread_([this] { Watch(); }) {}
    ~FifoReaderWatch() {
        done_ = true;
        thread_.join();
    }
    bool ReaderSeen() const { return readerSeen_; }

  private:
    void Watch() {
        while (!done_) {
            const int writer = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) {
                readerSeen_ = true;
                ::close(writer);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    std::string fifo_;
    std::atomic<bool> done_{false};
    std::atomic<bool> readerSeen_{false};
    std::thread thread_;
};

TEST(PicturePreview, ShowsNoneForAFifoWithoutOpeningItAndPicturesOfFiles) {
    TemporaryFolder folder;
    const std::string fifo = folder.File("pipe.bmp");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string mask =
        folder.Write("square.bmp", OneBitBmp(FilledRectangle(2, 2, 3, 3, 20, 12)));
    FifoReaderWatch watch(fifo);

    TOpenPictureDialog dialog(nullptr);
    dialog.Filter = "image files(*.bmp)|*.BMP";
    dialog.FileName = fifo;  // as remembered after a run on the FIFO's name
    QStringList atOpening, forTheMask, forTheFifo;
    QTimer::singleShot(0, [&] {
        auto* fileDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(fileDialog, nullptr);
        atOpening = PreviewTexts(*fileDialog);
        emit fileDialog->currentChanged(QString::fromStdString(mask));
        forTheMask = PreviewTexts(*fileDialog);
        emit fileDialog->currentChanged(QString::fromStdString(fifo));
        forTheFifo = PreviewTexts(*fileDialog);
        fileDialog->reject();
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_FALSE(watch.ReaderSeen()) << "the preview opened the FIFO";
    EXPECT_EQ(atOpening, QStringList{"(None)"});
    EXPECT_EQ(forTheMask, QStringList{" (20x12)"});
    EXPECT_EQ(forTheFifo, QStringList{"(None)"});
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const OwnConfigurationFolder configuration;
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
