#pragma once

#include <cstddef>

#include "Limits.h"  // the pane's size

// The window's three panes, left to right: the initial mask, the radial-asymmetric pixels and
// the point-asymmetric pixels.
constexpr std::size_t kPaneCount = 3;
