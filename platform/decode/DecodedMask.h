#pragma once

#include <optional>
#include <string>

#include "Exceptions.h"
#include "ObjectPlane.h"
#include "ObjectRule.h"
#include "Signature.h"

class ByteSource;

// A mask file decoded into its object pixels.
struct DecodedMask {
    int Width = 0;  // the image's full size
    int Height = 0;
    // The object pixels of columns 0 to min(Width, limitWidth) - 1 and rows 0 to
    // min(Height, limitHeight) - 1.
    ObjectPlane Plane;
    // Whether an object pixel lies outside the plane; known only when decoding went through the
    // whole image anyway (an interlaced PNG, limits that take it all), so that a caller need
    // not decode the file again to find out.
    std::optional<bool> ObjectBeyondPlane;
};

// A file that is none of the kinds DecodeMaskFile reads; Signature names what it found.
class EUnknownImageFormat : public Exception {
  public:
    explicit EUnknownImageFormat(const std::string& signature)
        : Exception(std::string("not a ") + kReadImageKinds + " file (found: " + signature + ")"),
          Signature(signature) {}
    std::string Signature;
};

// A file of 0 bytes: it holds no image of any kind.
class EEmptyImageFile : public Exception {
  public:
    EEmptyImageFile() : Exception("empty file") {}
};

// Decodes a BMP, PNG, TIFF, JPEG or NPY file, chosen by its first bytes, and applies the rule to
// the pixels within the limits; only the rows and columns within them are kept, and PNG, JPEG and
// BMP stop reading after the last row needed. Raises EFOpenError when the file cannot be
// opened, EEmptyImageFile for 0 bytes, EUnknownImageFormat for other kinds, and Exception with
// the cause for anything else: the BMP reader's texts (so a 1-bit BMP fails exactly as in the
// window), "PNG: ...", "TIFF: ..." and "JPEG: ..." with the decoder's reason, and an image too
// large to decode.
DecodedMask DecodeMaskFile(const std::string& path, const ObjectRule& rule, int limitWidth,
                           int limitHeight);

// The same for bytes from any source (memory, for instance, for fuzzing the decoders).
DecodedMask DecodeMask(const ByteSource& source, const ObjectRule& rule, int limitWidth,
                       int limitHeight);
// The same for bytes whose kind the caller found already (SniffImageKind, SampleRows.h).
DecodedMask DecodeMask(ImageKind kind, const ByteSource& source, const ObjectRule& rule,
                       int limitWidth, int limitHeight);
