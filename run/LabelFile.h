#pragma once

#include "Exceptions.h"
#include "LabelImage.h"

class ByteSource;

// An image that holds no labels: colour or grey-and-alpha pixels, not one integer each.
class ENotALabelImage : public Exception {
  public:
    using Exception::Exception;
};

// The labels of a BMP, PNG or TIFF file, whole: grey samples of 1 to 32 bits, signed or
// unsigned, as their integers, kept at the file's own sample size (1 to 8-bit in bytes), and
// palette images by their indices, whatever the palette's colours. Raises ENotALabelImage for
// colour images, and what DecodeImage raises for the rest.
LabelImage DecodeLabelImage(const ByteSource& source);
