/*
 * Raises the size refusal the decoders share; a size within the limits passes silently, so
 * decoders call it before reading pixels.
 */
#include "DecodeLimits.h"

#include "Exceptions.h"

void CheckDecodedSize(const std::string& format, std::uint64_t width, std::uint64_t height) {
    if (DecodersTake(width, height)) return;
    throw EImageTooLarge(format + ": image of " + std::to_string(width) + " x " +
                         std::to_string(height) + " pixels is larger than the decoder takes (" +
                         DecodedSizeLimitText() + ")");
}
