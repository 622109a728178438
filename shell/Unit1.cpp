/*
 * Builds the main window and lets it serve as the display of a run. A click on the button makes a
 * view and an empty record, and the whole run takes place inside that click handler. The view
 * passes each step on to the form's controls, draws into the panes' canvases and invalidates the
 * panes when it is destroyed.
 */
#include "Unit1.h"

#include <array>
#include <functional>

#include "KorvaneVersion.h"
#include "PaneGeometry.h"
#include "PaneMarks.h"
#include "ResultsLog.h"
#include "Run.h"

TForm1* Form1 = nullptr;

namespace {

// The run's view of the window: its panes, its labels, its dialog and the log in the working
// directory.
class WindowRunView : public RunView {
  public:
    explicit WindowRunView(TForm1& form) : form_(form) {}
    // The panes show what the run drew, whichever way it ended.
    ~WindowRunView() override {
        for (TPaintBox* pane : Panes()) pane->Invalidate();
    }

    void ClearPanes() override {
        for (TPaintBox* pane : Panes()) {
            pane->Canvas.Fill(clBtnFace);
            pane->Invalidate();
        }
    }

    void SetLabel(ResultLabel label, const std::string& text) override {
        TLabel* labels[] = {form_.Label1, form_.Label2, form_.Label3, form_.Label4, form_.Label5};
        // ResultLabel counts from 1 and the array from 0, so Area (1) takes the first label and
        // ShapeFactor (5) the last.
        labels[static_cast<int>(label) - 1]->SetCaption(text);
    }

    std::optional<std::string> ChooseMaskFile() override {
        form_.OpenPictureDialog1->Filter = "image files(*.bmp)|*.BMP";
        // A cancelled dialog gives no path, which the run treats as having no object.
        if (!form_.OpenPictureDialog1->Execute()) return std::nullopt;
        return form_.OpenPictureDialog1->FileName;
    }

    void ShowMask(const MaskImage& mask) override { DrawMask(mask, Canvases()); }

    void ShowMarks(const ObjectPlane& object, const ShapeMeasures& measures) override {
        MarkPanes(object, measures, Canvases());
    }

    void AppendToResultsLog(const std::string& line) override {
        AppendResultsLine(kResultsLogName, line);
    }

  private:
    std::array<TPaintBox*, kPaneCount> Panes() const {
        return {form_.PaintBox1, form_.PaintBox2, form_.PaintBox3};
    }

    // The order matters, because a canvas's place here picks its marks. The canvases belong to the
    // form's panes, so the pointers are good only as long as those are.
    RunPanes Canvases() const {
        return {&form_.PaintBox1->Canvas, &form_.PaintBox2->Canvas, &form_.PaintBox3->Canvas};
    }

    TForm1& form_;
};

TLabel* MakeLabel(QWidget* parent, int left, int top, const std::string& caption = "") {
    auto* label = new TLabel(parent);
    label->move(left, top);
    label->SetCaption(caption);
    return label;
}

}  // namespace

TForm1::TForm1() {
    SetCaption("Korvane " + std::string(kKorvaneVersion));
    SetBounds(39, 180, 1202, 536);

    // Created in stacking order: the panel, created last, covers the panes' lowest rows when
    // the window is made less than 504 pixels high.
    PaintBox1 = new TPaintBox(this, kPaneWidth, kPaneHeight);
    PaintBox1->move(0, 0);
    PaintBox2 = new TPaintBox(this, kPaneWidth, kPaneHeight);
    // Panes stand side by side: the first covers columns 0 to 399, so the next starts at 400.
    PaintBox2->move(400, 0);
    PaintBox3 = new TPaintBox(this, kPaneWidth, kPaneHeight);
    PaintBox3->move(800, 0);
    // The captions sit between the panes, whose last row is 448, and the panel, which starts at
    // 481.
    Label6 = MakeLabel(this, 175, 460, "Initial mask");
    Label7 = MakeLabel(this, 540, 460, "Radial-asymmetric pixels");
    Label8 = MakeLabel(this, 945, 460, "Point-asymmetric pixels");
    Panel1 = new TPanel(this);
    ::SetBounds(*Panel1, 0, 481, 1202, 55);
    // The panel's 481 + 55 reaches the form's height of 536, and the alignment keeps it at the
    // bottom edge when the window is resized.
    Panel1->Align = alBottom;
    // Positions are relative to the panel, so a top of 20 lies at 501 in the window as first laid
    // out.
    Label1 = MakeLabel(Panel1, 130, 20);
    Label2 = MakeLabel(Panel1, 220, 20);
    Label3 = MakeLabel(Panel1, 320, 20);
    Label4 = MakeLabel(Panel1, 420, 20);
    Label5 = MakeLabel(Panel1, 520, 20);
    Button1 = new TButton(Panel1);
    ::SetBounds(*Button1, 25, 15, 75, 25);
    Button1->SetCaption("Run");
    OpenPictureDialog1 = new TOpenPictureDialog(this);
    SavePictureDialog1 = new TSavePictureDialog(this);

    // The handler holds a plain pointer to the form, which must therefore still exist whenever the
    // button is clicked.
    Button1->OnClick = std::bind_front(&TForm1::Button1Click, this);
}

void TForm1::Button1Click(TObject*) {
    // The view is declared first and so destroyed last: the record is released before the panes
    // are invalidated, also when an error unwinds through here.
    WindowRunView view(*this);
    RunRecord record;
    ExecuteRun(view, OneBitBmpLoader(), record);
}
