#pragma once

#include <cstdint>
#include <string>

#include "Exceptions.h"

// The largest image the decoders take. Lesion masks run up to about 6000 x 4000 pixels
// (2.4 x 10^7); 32,768 a side and 2^28 pixels in all (a 32 MiB object plane) leave ample room for
// them while a header's claim of gigabytes is refused before anything is allocated for it.
constexpr std::uint32_t kMaxDecodedSide = 32768;
constexpr std::uint64_t kMaxDecodedPixels = std::uint64_t{1} << 28;

// An image larger than the decoders take.
class EImageTooLarge : public Exception {
  public:
    using Exception::Exception;
};

// Raises EImageTooLarge "FORMAT: image of W x H pixels is larger than ..." beyond those limits.
void CheckDecodedSize(const std::string& format, std::uint64_t width, std::uint64_t height);
