#pragma once

#include "Controls.h"
#include "Dialogs.h"

// The main window: three panes with their captions, and a bottom panel with the "Run" button
// and the five result labels (area, perimeter, RA metric, PA metric, shape factor).
class TForm1 : public TForm {
  public:
    TForm1();

    TPanel* Panel1;
    TPaintBox* PaintBox1;  // "Initial mask": boundary and centroid in red
    TButton* Button1;      // "Run"
    TOpenPictureDialog* OpenPictureDialog1;
    TSavePictureDialog* SavePictureDialog1;
    TLabel* Label1;        // area, or the no-object message
    TLabel* Label2;        // perimeter
    TLabel* Label3;        // RA metric
    TLabel* Label4;        // PA metric
    TLabel* Label5;        // shape factor
    TPaintBox* PaintBox2;  // "Radial-asymmetric pixels": black outside the inner circle
    TPaintBox* PaintBox3;  // "Point-asymmetric pixels": black without a mirror partner
    TLabel* Label6;
    TLabel* Label7;
    TLabel* Label8;

    // One whole run: choose a mask, draw, measure, show and log the results.
    void Button1Click(TObject* sender);
};

extern TForm1* Form1;
