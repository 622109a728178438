/*
 * Builds the window parts on top of Qt widgets placed by pixel coordinates rather than by layouts.
 * A form repositions its bottom panels on each resize, a button routes clicks through HandleEvent,
 * and a paint box copies its canvas to the screen whenever Qt repaints it.
 */
#include "Controls.h"

#include <QPainter>
#include <QResizeEvent>
#include <algorithm>

#include "Application.h"
#include "PanePicture.h"

namespace {

constexpr QRgb kButtonFace = clBtnFace;

QFont WindowFont() {
    // Metric-compatible stand-ins keep the labels' widths close to the layout's.
    QFont::insertSubstitutions("MS Sans Serif",
                               {"Liberation Sans", "Arimo", "Arial", "Nimbus Sans"});
    QFont font("MS Sans Serif");
    // A size in pixels, unlike one in points, does not change with the screen's DPI.
    font.setPixelSize(11);
    return font;
}

}  // namespace

void SetBounds(QWidget& control, int left, int top, int width, int height) {
    control.setGeometry(left, top, width, height);
}

TForm::TForm() {
    setFont(WindowFont());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor::fromRgb(kButtonFace));
    setPalette(palette);
    setAutoFillBackground(true);
}

void TForm::SetCaption(const std::string& caption) {
    setWindowTitle(QString::fromStdString(caption));
}

void TForm::SetBounds(int left, int top, int clientWidth, int clientHeight) {
    move(left, top);
    resize(clientWidth, clientHeight);
}

void TForm::resizeEvent(QResizeEvent* event) {
    for (QObject* child : children()) {
        auto* panel = dynamic_cast<TPanel*>(child);
        if (!panel || panel->Align != alBottom) continue;
        const int height = panel->height();
        // The panel keeps its height: one 40 high in a client area 300 high goes to y 260.
        panel->setGeometry(0, event->size().height() - height, event->size().width(), height);
    }
    QWidget::resizeEvent(event);
}

TPanel::TPanel(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setAutoFillBackground(true);
}

TLabel::TLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    SetCaption("");
}

void TLabel::SetCaption(const std::string& caption) {
    caption_ = caption;
    const QString text = QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
    setText(text);
    // An empty label keeps a width of 3 pixels.
    resize(std::max(3, fontMetrics().horizontalAdvance(text)), fontMetrics().height());
}

TButton::TButton(QWidget* parent) : QPushButton(parent) {
    connect(this, &QPushButton::clicked, this, [this] {
        // OnClick is looked up at each click, so it may be set after construction; while empty,
        // clicks do nothing.
        if (OnClick) HandleEvent([this] { OnClick(this); });
    });
}

TPaintBox::TPaintBox(QWidget* parent, int width, int height)
    : QWidget(parent), Canvas(width, height, clBtnFace) {
    resize(width, height);
}

void TPaintBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The view borrows the canvas's pixels and ends with this call, so later drawing cannot leave
    // it stale.
    painter.drawImage(0, 0, ImageViewOf(Canvas));
}
