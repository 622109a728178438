/*
 * Lets the user pick a picture file in Qt's own file dialog, extended with a preview column.
 * Execute turns the filter into a Qt name filter, inserts the preview and connects it to the
 * dialog's current file, so each change of selection reads and shows that file. FileName carries
 * the choice in both directions: it preselects a file and changes only on confirmation.
 */
#include "Dialogs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <cctype>

namespace {

constexpr int kPreviewSide = 160;

// The picture in the file, read only when it is a regular file: a FIFO or a device would hold
// the dialog (and, as the remembered name, every later opening of it) waiting for data, or
// change state by being opened, so it is not even opened. The type is checked again on the
// open descriptor, in case the name was replaced in between.
QImage ReadPictureOfRegularFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    if (::stat(name.constData(), &status) != 0 || !S_ISREG(status.st_mode)) return {};
    // O_NONBLOCK makes the open return at once if a FIFO has taken the name since the stat;
    // O_NOCTTY keeps a terminal from becoming the controlling one.
    const int descriptor = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) return {};
    QFile file;
    // Once opened, the QFile owns the descriptor and closes it on return; until then it must be
    // closed by hand.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
        !file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return {};
    }
    // Data that cannot be decoded gives a null image, which Show treats like no file.
    return QImageReader(&file).read();
}

// The preview area at the dialog's right: the selected picture scaled to fit, proportions kept
// and centred, with its size; "(None)" when nothing can be shown.
class PicturePreview : public QWidget {
  public:
    explicit PicturePreview(QWidget* parent) : QWidget(parent) {
        auto* layout = new QVBoxLayout(this);
        auto* header = new QHBoxLayout();
        size_ = new QLabel(this);
        auto* previewButton = new QPushButton(this);
        previewButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
        previewButton->setToolTip("Preview");
        previewButton->setFixedSize(23, 22);
        connect(previewButton, &QPushButton::clicked, this, &PicturePreview::ShowPreviewWindow);
        header->addWidget(size_, 1);
        header->addWidget(previewButton);
        picture_ = new QLabel(this);
        picture_->setFixedSize(kPreviewSide, kPreviewSide);
        picture_->setAlignment(Qt::AlignCenter);
        picture_->setFrameStyle(QFrame::Sunken | QFrame::Panel);
        layout->addLayout(header);
        layout->addWidget(picture_);
        layout->addStretch(1);
        // Sets the initial "(None)" state; both labels must exist by now, since Show writes to
        // them.
        Show(QString());
    }

    void Show(const QString& path) {
        image_ = path.isEmpty() ? QImage() : ReadPictureOfRegularFile(path);
        if (image_.isNull()) {
            size_->setText("");
            picture_->setPixmap(QPixmap());
            picture_->setText("(None)");
            return;
        }
        size_->setText(QString(" (%1x%2)").arg(image_.width()).arg(image_.height()));
        QImage fitted = image_;
        // Only pictures over 160 on a side are scaled, into a box of 156 that stays clear of the
        // frame: 320x240 becomes 156x117. Smaller ones are not enlarged.
        if (image_.width() > kPreviewSide || image_.height() > kPreviewSide) {
            fitted = image_.scaled(kPreviewSide - 4, kPreviewSide - 4, Qt::KeepAspectRatio);
        }
        picture_->setPixmap(QPixmap::fromImage(fitted));
    }

  private:
    void ShowPreviewWindow() {
        if (image_.isNull()) return;
        QDialog window(this);
        window.setWindowTitle("Preview");
        auto* layout = new QVBoxLayout(&window);
        auto* picture = new QLabel(&window);
        // Uses the unscaled image_, not the fitted copy in the pane.
        picture->setPixmap(QPixmap::fromImage(image_));
        layout->addWidget(picture);
        window.exec();
    }

    QLabel* size_;
    QLabel* picture_;
    QImage image_;
};

// Turns each letter of a wildcard pattern into a two-letter set and keeps other characters:
// "*.Jp2" becomes "*.[jJ][pP]2".
std::string CaseFree(const std::string& pattern) {
    std::string result;
    for (char c : pattern) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalpha(byte)) {
            result += '[';
            result += static_cast<char>(std::tolower(byte));
            result += static_cast<char>(std::toupper(byte));
            result += ']';
        } else {
            result += c;
        }
    }
    return result;
}

}  // namespace

NameFilter ParseFilter(const std::string& filter) {
    const auto bar = filter.find('|');
    // Without a bar the whole text is the description and every file matches.
    if (bar == std::string::npos) return {filter, "*"};
    return {filter.substr(0, bar), CaseFree(filter.substr(bar + 1))};
}

bool TOpenPictureDialog::Execute() {
    if (ExecuteHook) return ExecuteHook(*this);

    QFileDialog dialog(qobject_cast<QWidget*>(parent()));
    // The preview goes into the layout of Qt's own dialog, which a native one would not offer.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setSizeGripEnabled(true);
    const NameFilter nameFilter = ParseFilter(Filter);
    // Qt takes the patterns from the final parentheses, so a description may contain its own;
    // HideNameFilterDetails keeps the bracketed sets out of sight.
    dialog.setNameFilter(
        QString::fromStdString(nameFilter.Description + " (" + nameFilter.CaseFreePattern + ")"));
    if (!FileName.empty()) dialog.selectFile(QString::fromStdString(FileName));

    auto* preview = new PicturePreview(&dialog);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        // The column index equals the present column count, so the preview lands right of
        // everything and spans all rows.
        grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);
    }
    QObject::connect(&dialog, &QFileDialog::currentChanged, preview, &PicturePreview::Show);
    // selectFile ran before the signal was connected, so the remembered file has to be shown
    // explicitly.
    if (!FileName.empty()) preview->Show(QString::fromStdString(FileName));

    // On cancel FileName keeps its earlier value.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    FileName = dialog.selectedFiles().first().toStdString();
    return true;
}
