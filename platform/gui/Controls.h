#pragma once

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <string>

#include "Canvas.h"

using TObject = QObject;
using TNotifyEvent = std::function<void(TObject* sender)>;

// A top-level window laid out in pixels: parts keep their positions, except panels aligned to
// the bottom edge, which span the client width and move with the bottom edge.
class TForm : public QWidget {
  public:
    TForm();
    void SetCaption(const std::string& caption);
    // Outer top-left corner and client size.
    void SetBounds(int left, int top, int clientWidth, int clientHeight);

  protected:
    void resizeEvent(QResizeEvent* event) override;
};

enum TAlign { alNone, alBottom };

class TPanel : public QFrame {
  public:
    explicit TPanel(QWidget* parent);
    TAlign Align = alNone;
};

// One line of left-aligned text that sizes itself to the text.
class TLabel : public QLabel {
  public:
    explicit TLabel(QWidget* parent);
    void SetCaption(const std::string& caption);
    std::string Caption() const { return caption_; }

  private:
    std::string caption_;
};

class TButton : public QPushButton {
  public:
    explicit TButton(QWidget* parent);
    void SetCaption(const std::string& caption) { setText(QString::fromStdString(caption)); }
    // Called for every click, with the button as sender; errors go to the error report.
    TNotifyEvent OnClick;
};

// A pane: a picture of its own that the window shows on every repaint.
class TPaintBox : public QWidget {
  public:
    TPaintBox(QWidget* parent, int width, int height);
    TCanvas Canvas;
    // Asks for a repaint that shows the canvas as it is then.
    void Invalidate() { update(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
};

void SetBounds(QWidget& control, int left, int top, int width, int height);
