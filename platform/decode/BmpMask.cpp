#include <algorithm>
#include <vector>

#include "Bitmap.h"
#include "DecodeLimits.h"
#include "Decoders.h"
#include "Exceptions.h"

namespace {

SampleFormat FormatOf(const BitmapPixelFormat& pixels) {
    SampleFormat format;
    if (!pixels.IsIndexed()) {
        format.Kind = SampleKind::Rgb;
        format.Bits = 8;
        return format;
    }
    format.Kind = SampleKind::Palette;
    format.Bits = pixels.BitCount();
    format.PaletteBits = 8;
    for (const TColor colour : pixels.Table()) {
        format.Palette.push_back({static_cast<std::uint16_t>(colour >> 16 & 0xFF),
                                  static_cast<std::uint16_t>(colour >> 8 & 0xFF),
                                  static_cast<std::uint16_t>(colour & 0xFF), 255});
    }
    return format;
}

}  // namespace

// Colour-table images as their indices (run-length images expanded to 8-bit indices); every
// other depth as 8-bit red, green and blue, masked channels rounded to that scale.
void DecodeBmpImage(const ByteSource& source, RowSink& sink, int limitWidth, int limitHeight) {
    TBitmap bitmap;
    // The headers first, so that the size used is checked before any row is read.
    bitmap.LoadFromSource(source, 0);
    const int width = KeptSide(bitmap.Width(), limitWidth);
    const int height = KeptSide(bitmap.Height(), limitHeight);
    CheckDecodedSize("BMP", static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));
    bitmap.LoadFromSource(source, height);
    if (!bitmap.IsDecoded()) throw Exception(bitmap.DecodeError());

    const BitmapPixelFormat& pixels = bitmap.PixelFormat();
    const SampleFormat format = FormatOf(pixels);
    sink.Begin({bitmap.Width(), bitmap.Height(), width, height}, format);
    std::vector<std::uint8_t> rgb(pixels.IsIndexed() ? 0 : 3 * static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* stored = bitmap.StoredRowBytes(y);
        if (pixels.IsIndexed()) {
            sink.Row({y, stored, 0, 1});
        } else {
            pixels.RgbRow(stored, rgb.data(), width);
            sink.Row({y, rgb.data(), 0, 1});
        }
    }
    sink.End();
}
