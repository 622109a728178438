#include <algorithm>

#include "ByteSource.h"
#include "DecodedMask.h"
#include "Decoders.h"
#include "Signature.h"

DecodedMask DecodeMaskFile(const std::string& path, const ObjectRule& rule, int limitWidth,
                           int limitHeight) {
    return DecodeMask(FileByteSource(path), rule, limitWidth, limitHeight);
}

DecodedMask DecodeMask(const ByteSource& source, const ObjectRule& rule, int limitWidth,
                       int limitHeight) {
    if (source.Size() == 0) throw EEmptyImageFile();
    std::uint8_t signature[kSignatureLength] = {};
    const auto length =
        static_cast<std::size_t>(std::min<std::uint64_t>(source.Size(), kSignatureLength));
    source.ReadAt(0, signature, length);
    switch (SniffImageKind(signature, length)) {
        case ImageKind::Bmp:
            return DecodeBmpMask(source, rule, limitWidth, limitHeight);
        case ImageKind::Png:
            return DecodePngMask(source, rule, limitWidth, limitHeight);
        case ImageKind::Tiff:
            return DecodeTiffMask(source, rule, limitWidth, limitHeight);
        case ImageKind::Jpeg:
            return DecodeJpegMask(source, rule, limitWidth, limitHeight);
        case ImageKind::Unknown:
            break;
    }
    throw EUnknownImageFormat(DescribeSignature(signature, length));
}
