#include "DecodeLimits.h"

#include "Exceptions.h"

void CheckDecodedSize(const std::string& format, std::uint64_t width, std::uint64_t height) {
    if (width <= kMaxDecodedSide && height <= kMaxDecodedSide &&
        width * height <= kMaxDecodedPixels)
        return;
    throw EImageTooLarge(format + ": image of " + std::to_string(width) + " x " +
                         std::to_string(height) +
                         " pixels is larger than the decoder takes (32768 a side, 2^28 pixels)");
}
