#include <algorithm>
#include <vector>

#include "Bitmap.h"
#include "DecodeLimits.h"
#include "Decoders.h"
#include "PlaneRow.h"

DecodedMask DecodeBmpMask(const ByteSource& source, const ObjectRule& rule, int limitWidth,
                          int limitHeight) {
    const ColourTest isObject(rule);
    TBitmap bitmap;
    // The headers first, so that the size used is checked before any row is read.
    bitmap.LoadFromSource(source, 0);
    const int width = std::min(bitmap.Width(), std::max(limitWidth, 0));
    const int height = std::min(bitmap.Height(), std::max(limitHeight, 0));
    CheckDecodedSize("BMP", static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));
    bitmap.LoadFromSource(source, height);
    if (!bitmap.IsDecoded()) throw Exception(bitmap.DecodeError());

    DecodedMask mask{bitmap.Width(), bitmap.Height(), ObjectPlane(width, height)};
    std::vector<TColor> colours(static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y) {
        bitmap.ReadRow(y, colours.data(), width);
        FillPlaneRow(mask.Plane, y, [&](int x) { return isObject.Colour(colours[x]); });
    }
    return mask;
}
