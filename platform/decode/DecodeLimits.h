#pragma once

#include <cstdint>
#include <string>

#include "Exceptions.h"
#include "Limits.h"  // the largest image the decoders take

// An image larger than the decoders take.
class EImageTooLarge : public Exception {
  public:
    using Exception::Exception;
};

// Raises EImageTooLarge "FORMAT: image of W x H pixels is larger than ..." beyond those limits.
void CheckDecodedSize(const std::string& format, std::uint64_t width, std::uint64_t height);
