#pragma once

#include <ostream>
#include <string>

#include "Canvas.h"
#include "ShapeMeasures.h"

// The two engines that measure a mask drawn into three panes: the pixel-by-pixel passes kept as
// the reference, and the bit-plane engine the run uses.
enum class Engine { Reference, Plane };
std::string NameOf(Engine engine);
// How GoogleTest shows an engine in its messages.
void PrintTo(Engine engine, std::ostream* out);

// Measures the object the mask (maskWidth × maskHeight, drawn at the panes' top-left corner)
// shows in pane 1 and marks the panes. Found is false, and the panes are left as they were, when
// pane 1 shows no object pixel; otherwise every field of Measures is filled, derived ones too.
struct EngineOutcome {
    bool Found = false;
    ShapeMeasures Measures;
};
EngineOutcome RunEngine(Engine engine, TCanvas& pane1, TCanvas& pane2, TCanvas& pane3,
                        int maskWidth, int maskHeight);

// Where two pictures first differ, as "(x, y): colour vs colour", or "" when they are equal.
std::string FirstDifference(const TCanvas& a, const TCanvas& b);
