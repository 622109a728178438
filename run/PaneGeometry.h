#pragma once

// Every pane is 400 × 449 pixels; a mask is measured as far as it lies on a pane.
constexpr int kPaneWidth = 400;
constexpr int kPaneHeight = 449;
