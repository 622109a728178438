#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A picture as 8-bit red, green and blue bytes, rows top first, no padding between rows: the
// layout a PNG of colour type RGB stores.
struct RgbPicture {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Bytes;  // 3 × Width × Height

    static constexpr std::size_t kBytesPerPixel = 3;

    RgbPicture() = default;
    RgbPicture(int width, int height)
        : Width(width),
          Height(height),
          Bytes(kBytesPerPixel * static_cast<std::size_t>(width) *
                static_cast<std::size_t>(height)) {}

    std::size_t RowBytes() const { return kBytesPerPixel * static_cast<std::size_t>(Width); }
    std::uint8_t* Row(int y) { return Bytes.data() + RowBytes() * static_cast<std::size_t>(y); }
    const std::uint8_t* Row(int y) const {
        return Bytes.data() + RowBytes() * static_cast<std::size_t>(y);
    }

    bool operator==(const RgbPicture&) const = default;
};
