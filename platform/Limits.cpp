/*
 * Puts the size limits into words for messages, building each text from the constants at every
 * call.
 */
#include "Limits.h"

std::string PaneSizeText() {
    return std::to_string(kPaneWidth) + " x " + std::to_string(kPaneHeight);
}

std::string DecodedSizeLimitText() {
    // The exponent is printed, not the pixel count; kMaxDecodedPixels is shifted from the same
    // constant, so the two agree.
    return std::to_string(kMaxDecodedSide) + " a side, 2^" +
           std::to_string(kMaxDecodedPixelsPower) + " pixels";
}

std::string ArraySideLimitText() {
    return "at most " + std::to_string(kMaxArraySide) + " rows and columns";
}

std::string ZipInflationLimitText() {
    // The shift turns bytes into whole MiB, 128 << 20 giving 128; a limit between two MiB would be
    // rounded down.
    return std::to_string(kMaxZipInflationRatio) + " times the archive's size, plus " +
           std::to_string(kMaxZipMemberBytes >> 20) + " MiB";
}

std::string TooManyObjectsText(const std::string& whole, const std::string& objects) {
    const std::string limit = std::to_string(kMaxObjectsPerImage);
    return whole + " has more than " + limit + " " + objects + ": at most " + limit +
           " objects of one image are measured";
}
