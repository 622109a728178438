#pragma once

#include <cstddef>

// Every pane is 400 × 449 pixels; a mask is measured as far as it lies on a pane unless the
// batch tool is asked to measure it whole.
constexpr int kPaneWidth = 400;
constexpr int kPaneHeight = 449;

// The window's three panes, left to right: the initial mask, the radial-asymmetric pixels and
// the point-asymmetric pixels.
constexpr std::size_t kPaneCount = 3;
