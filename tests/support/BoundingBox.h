#pragma once

#include <cstdint>
#include <span>

#include "Thumbnail.h"

// The smallest box holding every listed pixel (xs[k], ys[k]); empty for no pixels.
PixelBox BoundingBox(std::span<const std::int32_t> xs, std::span<const std::int32_t> ys);
