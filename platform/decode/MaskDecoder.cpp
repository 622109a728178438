/*
 * Finds out a file's kind from its first bytes and hands the source to the matching decoder, whose
 * rows go straight into the caller's sink. For a mask that sink applies the object rule, and the
 * finished plane is moved out of it once decoding has returned. Failures leave as exceptions, so
 * no half-filled mask is returned.
 */
#include <algorithm>

#include "ByteSource.h"
#include "DecodedMask.h"
#include "Decoders.h"
#include "ObjectRuleSink.h"
#include "Signature.h"

DecodedMask DecodeMaskFile(const std::string& path, const ObjectRule& rule, int limitWidth,
                           int limitHeight) {
    return DecodeMask(FileByteSource(path), rule, limitWidth, limitHeight);
}

DecodedMask DecodeMask(const ByteSource& source, const ObjectRule& rule, int limitWidth,
                       int limitHeight) {
    ObjectRuleSink sink(rule, limitWidth, limitHeight);
    DecodeImage(source, sink, limitWidth, limitHeight);
    return std::move(sink).Take();
}

ImageKind DecodeImage(const ByteSource& source, RowSink& sink, int limitWidth, int limitHeight) {
    // Tested first, so that an empty file is reported as such and not as an unknown signature.
    if (source.Size() == 0) throw EEmptyImageFile();
    std::uint8_t signature[kSignatureLength] = {};
    // A file shorter than the signature is read only to its own length.
    const auto length =
        static_cast<std::size_t>(std::min<std::uint64_t>(source.Size(), kSignatureLength));
    source.ReadAt(0, signature, length);
    const ImageKind kind = SniffImageKind(signature, length);
    switch (kind) {
        case ImageKind::Bmp:
            DecodeBmpImage(source, sink, limitWidth, limitHeight);
            return kind;
        case ImageKind::Png:
            DecodePngImage(source, sink, limitWidth, limitHeight);
            return kind;
        case ImageKind::Tiff:
            DecodeTiffImage(source, sink, limitWidth, limitHeight);
            return kind;
        case ImageKind::Jpeg:
            DecodeJpegImage(source, sink, limitWidth, limitHeight);
            return kind;
        case ImageKind::Unknown:
            break;
    }
    throw EUnknownImageFormat(DescribeSignature(signature, length));
}
