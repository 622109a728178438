/*
 * Turns an image source into an object mask, or into rows for a caller's sink, by picking a
 * decoder from the file's first bytes. The mask overloads narrow step by step, from path to source
 * to sniffed kind, and the last one runs the decoder into a sink that builds the mask. Both routes
 * meet in one dispatch function, which also raises the errors for empty and unrecognised input.
 */
#include <algorithm>

#include "ByteSource.h"
#include "DecodedMask.h"
#include "Decoders.h"
#include "ObjectRuleSink.h"
#include "Signature.h"

DecodedMask DecodeMaskFile(const std::string& path, const ObjectRule& rule, int limitWidth,
                           int limitHeight) {
    // The temporary source lives until this full expression ends, so it outlasts the whole decode.
    return DecodeMask(FileByteSource(path), rule, limitWidth, limitHeight);
}

DecodedMask DecodeMask(const ByteSource& source, const ObjectRule& rule, int limitWidth,
                       int limitHeight) {
    return DecodeMask(SniffImageKind(source), source, rule, limitWidth, limitHeight);
}

DecodedMask DecodeMask(ImageKind kind, const ByteSource& source, const ObjectRule& rule,
                       int limitWidth, int limitHeight) {
    ObjectRuleSink sink(rule, limitWidth, limitHeight);
    DecodeImageOfKind(kind, source, sink, limitWidth, limitHeight);
    // Reached only if decoding did not throw, so a failed decode never yields a partial mask.
    return std::move(sink).Take();
}

ImageKind SniffImageKind(const ByteSource& source) {
    if (source.Size() == 0) return ImageKind::Unknown;
    std::uint8_t signature[kSignatureLength] = {};
    // The minimum is taken in 64 bits before narrowing; a 3-byte file gives length 3.
    const auto length =
        static_cast<std::size_t>(std::min<std::uint64_t>(source.Size(), kSignatureLength));
    source.ReadAt(0, signature, length);
    return SniffImageKind(signature, length);
}

ImageKind DecodeImage(const ByteSource& source, RowSink& sink, int limitWidth, int limitHeight) {
    const ImageKind kind = SniffImageKind(source);
    DecodeImageOfKind(kind, source, sink, limitWidth, limitHeight);
    return kind;
}

void DecodeImageOfKind(ImageKind kind, const ByteSource& source, RowSink& sink, int limitWidth,
                       int limitHeight) {
    // Tested before the switch because an empty source sniffs as Unknown and would otherwise be
    // reported as an unknown format.
    if (source.Size() == 0) throw EEmptyImageFile();
    switch (kind) {
        case ImageKind::Bmp:
            DecodeBmpImage(source, sink, limitWidth, limitHeight);
            return;
        case ImageKind::Png:
            DecodePngImage(source, sink, limitWidth, limitHeight);
            return;
        case ImageKind::Tiff:
            DecodeTiffImage(source, sink, limitWidth, limitHeight);
            return;
        case ImageKind::Jpeg:
            DecodeJpegImage(source, sink, limitWidth, limitHeight);
            return;
        case ImageKind::Npy:
            DecodeNpyImage(source, sink, limitWidth, limitHeight);
            return;
        case ImageKind::Unknown:
            break;
    }
    std::uint8_t signature[kSignatureLength] = {};
    const auto length =
        static_cast<std::size_t>(std::min<std::uint64_t>(source.Size(), kSignatureLength));
    source.ReadAt(0, signature, length);
    throw EUnknownImageFormat(DescribeSignature(signature, length));
}
